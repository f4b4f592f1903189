// Fields written straight into a line (put_fixed_field, put_real4_field,
// put_int_field and their forms for a field of blanks) hold the characters that the formatter
// gives for the same descriptor, over values that reach every way of the
// formatter: ties, zeros of both signs, real4 values, widths just met and
// just missed, the slow way for many decimals, infinities and NaN.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/layout.h"

namespace lp {
namespace {

struct Descriptor {
  const char* name;  // the test's name for it
  int w;
  int d;  // -1: an integer field
};

std::string descriptor_text(const Descriptor& f) {
  return f.d < 0 ? "I" + std::to_string(f.w)
                 : "F" + std::to_string(f.w) + "." + std::to_string(f.d);
}

// Values for fixed fields: chosen edges and then random ones.
std::vector<double> fixed_values() {
  std::vector<double> v = {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           1.0,
                           -1.0,
                           0.125,
                           -0.125,
                           2.5e-6,
                           0.000005,
                           -0.000005,
                           0.00005,
                           1e-12,
                           -1e-12,
                           99999.999995,
                           9999.99995,
                           -9999.99995,
                           999999.5,
                           1e11,
                           -1e11,
                           123456789012.5,
                           1e22,
                           1e300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // Powers of ten and their neighbours, as real8 and as real4.
  for (int e = -8; e <= 13; ++e) {
    const double p = std::pow(10.0, e);
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), -p})
      v.insert(v.end(), {x, static_cast<double>(static_cast<float>(x))});
  }
  std::mt19937_64 rng(20261220);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-9, 12);
  for (int k = 0; k < 3000; ++k) {
    const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    v.push_back(x);
    v.push_back(static_cast<double>(static_cast<float>(x)));
    // Halves at the last decimals: ties in some fields.
    v.push_back(std::round(x * 64.0) / 64.0);
  }
  return v;
}

std::vector<long> int_values() {
  std::vector<long> v = {0,     1,     -1,    9,      -9,     10,       -10,     99,
                         -99,   100,   -100,  999,    -999,   1000,     -1000,   9999,
                         -9999, 10000, 99999, -99999, 100000, LONG_MAX, LONG_MIN};
  std::mt19937_64 rng(17);
  for (int k = 0; k < 2000; ++k) {
    const int digits = static_cast<int>(rng() % 19);
    const long m =
        static_cast<long>(rng() % static_cast<unsigned long>(std::pow(10.0, digits) + 1));
    v.push_back(rng() % 2 != 0 ? -m : m);
  }
  return v;
}

class FieldInPlace : public ::testing::TestWithParam<Descriptor> {};

TEST_P(FieldInPlace, HoldsTheCharactersOfTheFormatter) {
  const Descriptor& f = GetParam();
  const std::string descriptor = descriptor_text(f);
  const auto w = static_cast<std::size_t>(f.w);
  // The field stands between two guard characters that must stay.
  std::string line(w + 2, '|');
  std::string blanks(w + 2, ' ');
  blanks.front() = blanks.back() = '|';
  auto check = [&](const std::string& want, const std::string& got, const char* how) {
    ASSERT_EQ(got.front(), '|') << how;
    ASSERT_EQ(got.back(), '|') << how;
    ASSERT_EQ(got.substr(1, w), want) << how;
  };
  if (f.d < 0) {
    for (long v : int_values()) {
      SCOPED_TRACE(v);
      const std::string want = format_field(descriptor, Out(v));
      line.assign(w + 2, '|');
      put_int_field(line.data() + 1, v, f.w);
      check(want, line, "put_int_field");
      std::string b = blanks;
      put_int_into_blanks(b.data() + 1, v, f.w);
      check(want, b, "put_int_into_blanks");
    }
    return;
  }
  for (double v : fixed_values()) {
    SCOPED_TRACE(v);
    const std::string want = format_field(descriptor, Out(v));
    line.assign(w + 2, '|');
    put_fixed_field(line.data() + 1, v, f.w, f.d);
    check(want, line, "put_fixed_field");
    std::string b = blanks;
    put_fixed_into_blanks(b.data() + 1, v, f.w, f.d);
    check(want, b, "put_fixed_into_blanks");
    // A real4 value through its own scaling: the characters of the value
    // as real8.
    const auto r = static_cast<float>(v);
    line.assign(w + 2, '|');
    put_real4_field(line.data() + 1, r, f.w, f.d);
    check(format_field(descriptor, Out(static_cast<double>(r))), line, "put_real4_field");
  }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, FieldInPlace,
                         ::testing::Values(Descriptor{"F14_4", 14, 4}, Descriptor{"F15_5", 15, 5},
                                           Descriptor{"F12_5", 12, 5}, Descriptor{"F6_0", 6, 0},
                                           Descriptor{"F1_0", 1, 0}, Descriptor{"F4_1", 4, 1},
                                           Descriptor{"F9_3", 9, 3}, Descriptor{"F20_12", 20, 12},
                                           Descriptor{"F25_13", 25, 13}, Descriptor{"I1", 1, -1},
                                           Descriptor{"I3", 3, -1}, Descriptor{"I4", 4, -1},
                                           Descriptor{"I5", 5, -1}, Descriptor{"I20", 20, -1}),
                         [](const ::testing::TestParamInfo<Descriptor>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lp
