// Rounding of F and D fields against a plain reference: the exact decimal
// expansion of the value, rounded half away from zero. Values cover ties
// (k / 2^n), 4-byte reals as the models hold them, and wide magnitudes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "common/layout.h"

namespace lp {
namespace {

// Exact digits of |v| with 1100 decimals (every double has a finite expansion).
std::string exact(double v) {
  static char buf[1500];
  std::snprintf(buf, sizeof buf, "%.1100f", std::fabs(v));
  return buf;
}

// F12.5 by hand: round half away from zero at 5 decimals.
std::string reference_f(double v) {
  std::string e = exact(v);
  std::size_t point = e.find('.');
  std::string digits = e.substr(0, point) + e.substr(point + 1, 5);
  if (e[point + 6] >= '5') {
    std::size_t i = digits.size();
    while (i-- > 0) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  std::string ip = digits.substr(0, digits.size() - 5);
  std::string fp = digits.substr(digits.size() - 5);
  ip.erase(0, std::min(ip.find_first_not_of('0'), ip.size()));
  bool nonzero = digits.find_first_not_of('0') != std::string::npos;
  std::string s = (std::signbit(v) && nonzero ? "-" : "") + ip + "." + fp;
  return s.size() > 12 ? std::string(12, '*') : std::string(12 - s.size(), ' ') + s;
}

// D12.5 by hand: five significant digits rounded half away from zero.
std::string reference_d(double v) {
  if (v == 0.0) return "  .00000D+00";
  std::string e = exact(v);
  std::size_t point = e.find('.');
  std::string all = e.substr(0, point) + e.substr(point + 1);
  std::size_t first = all.find_first_not_of('0');
  long exponent = static_cast<long>(point) - static_cast<long>(first);
  std::string sig = all.substr(first, 5);
  while (sig.size() < 5) sig.push_back('0');
  if (first + 5 < all.size() && all[first + 5] >= '5') {
    std::size_t i = 5;
    bool carry = true;
    while (carry && i-- > 0) {
      if (sig[i] == '9') {
        sig[i] = '0';
      } else {
        ++sig[i];
        carry = false;
      }
    }
    if (carry) {
      sig = "10000";
      ++exponent;
    }
  }
  char tail[32];
  std::snprintf(tail, sizeof tail, "D%c%02ld", exponent < 0 ? '-' : '+', std::labs(exponent));
  std::string s = std::string(std::signbit(v) ? "-" : "") + "." + sig + tail;
  return std::string(12 - s.size(), ' ') + s;
}

TEST(Rounding, FixedAndExponentFormsAgreeWithTheExactExpansion) {
  std::mt19937_64 rng(20261220);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-12, 7);
  std::uniform_int_distribution<long> k(-2000000, 2000000);
  std::uniform_int_distribution<int> n(0, 12);
  for (int i = 0; i < 20000; ++i) {
    double v;
    switch (i % 3) {
      case 0:  // ties and near-ties: k / 2^n
        v = std::ldexp(static_cast<double>(k(rng)), -n(rng));
        break;
      case 1:  // 4-byte reals, as the models hold them
        v = static_cast<double>(static_cast<float>(unit(rng) * std::pow(10.0, scale(rng))));
        break;
      default:
        v = unit(rng) * std::pow(10.0, scale(rng));
    }
    ASSERT_EQ(format_field("F12.5", Out(v)), reference_f(v)) << v;
    ASSERT_EQ(format_field("D12.5", Out(v)), reference_d(v)) << v;
  }
}

TEST(Rounding, TiesGoAwayFromZero) {
  struct Case {
    double v;
    const char* f;
  } cases[] = {
      {0.000005, "      .00001"},     {2.5e-6, "      .00000"},    {-0.125, "     -.12500"},
      {1.0 / 64, "      .01563"},     {-1.0 / 64, "     -.01563"}, {0.5, "      .50000"},
      {99999.999995, "100000.00000"}, {9999999.0, "************"}, {1.0 / 1024, "      .00098"}};
  for (const auto& c : cases) EXPECT_EQ(format_field("F12.5", Out(c.v)), c.f) << c.v;
  EXPECT_EQ(format_field("D12.5", Out(1.03125)), "  .10313D+01");
  EXPECT_EQ(format_field("D12.5", Out(-1.03125)), " -.10313D+01");
}

}  // namespace
}  // namespace lp
