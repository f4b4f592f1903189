// Reading and writing the numbers of MPS value fields.
#include "mpsread/mps_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace lp::mpsread {
namespace {

// The largest integer below which every integer is a double exactly.
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

// The least integer of 16 digits.
constexpr std::uint64_t kFifteenDigits = 1000000000000000u;

// 10^0 to 10^22, each a double exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool same_word(std::string_view a, std::string_view upper) {
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// Significant digits of a magnitude: at most 17, no trailing zeros, and
// the decimal exponent of the first one.
struct Digits {
  char d[24];
  int n = 0;
  int exp10 = 0;
};

// Digits out of a scientific text "d.ddde[+-]xx" or "de[+-]xx".
void scan_scientific(const char* s, const char* end, Digits& out) {
  out.n = 0;
  for (; s != end && *s != 'e'; ++s)
    if (*s != '.') out.d[out.n++] = *s;
  while (out.n > 1 && out.d[out.n - 1] == '0') --out.n;
  out.exp10 = 0;
  if (end - s < 2) return;
  std::from_chars(s + (s[1] == '+' ? 2 : 1), end, out.exp10);
}

// The value's magnitude rounded to p significant digits.
void rounded_digits(double magnitude, int p, Digits& out) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", p - 1, magnitude);
  scan_scientific(buf, buf + std::strlen(buf), out);
}

// The text of the digits in fixed form when that fits a field, otherwise in
// exponent form. A magnitude below 1 has no 0 before the point.
std::string compose(bool negative, const Digits& g) {
  const std::size_t sign = negative ? 1 : 0;
  const auto nd = static_cast<std::size_t>(g.n);
  char exp_text[8];
  const auto e = std::to_chars(exp_text, exp_text + sizeof exp_text, g.exp10);
  const auto exp_len = static_cast<std::size_t>(e.ptr - exp_text);
  const std::size_t expo_len = sign + 2 + (nd - 1) + 1 + exp_len;
  std::size_t fixed_len = 0;
  if (g.exp10 >= 0) {
    const auto int_len = static_cast<std::size_t>(g.exp10) + 1;
    fixed_len = sign + (nd <= int_len ? int_len : nd) + 1;
  } else {
    fixed_len = sign + 1 + static_cast<std::size_t>(-g.exp10 - 1) + nd;
  }
  std::string s;
  if (fixed_len <= 12 || fixed_len <= expo_len) {
    s.reserve(fixed_len);
    if (negative) s.push_back('-');
    if (g.exp10 >= 0) {
      const auto int_len = static_cast<std::size_t>(g.exp10) + 1;
      if (nd <= int_len) {
        s.append(g.d, nd);
        s.append(int_len - nd, '0');
        s.push_back('.');
      } else {
        s.append(g.d, int_len);
        s.push_back('.');
        s.append(g.d + int_len, nd - int_len);
      }
    } else {
      s.push_back('.');
      s.append(static_cast<std::size_t>(-g.exp10 - 1), '0');
      s.append(g.d, nd);
    }
  } else {
    s.reserve(expo_len);
    if (negative) s.push_back('-');
    s.push_back(g.d[0]);
    s.push_back('.');
    s.append(g.d + 1, nd - 1);
    s.push_back('E');
    s.append(exp_text, exp_len);
  }
  return s;
}

double read_back(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

constexpr std::size_t kWidth = 12;

// The search itself: the fewest digits from `first` on whose text fits and
// gives back the value, else the most digits that fit.
std::string search_text(double value, int first, bool& lost) {
  lost = false;
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  Digits g;
  for (int p = first; p <= 17; ++p) {
    rounded_digits(magnitude, p, g);
    std::string s = compose(negative, g);
    if (s.size() <= kWidth && read_back(s) == value) return s;
  }
  for (int p = 17; p >= 1; --p) {
    rounded_digits(magnitude, p, g);
    std::string s = compose(negative, g);
    if (s.size() > kWidth) continue;
    lost = static_cast<float>(read_back(s)) != static_cast<float>(value);
    return s;
  }
  // Not reached: one digit in exponent form always fits.
  lost = true;
  return "0.";
}

}  // namespace

bool parse_mps_number(std::string_view field, double& value, FieldDigits* digits) {
  if (digits != nullptr) *digits = FieldDigits{};
  std::string_view t = field;
  bool negative = false;
  std::string_view body = t;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (same_word(body, "INF") || same_word(body, "INFINITY")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return true;
  }
  // The grammar first, so that strtod's wider one (hexadecimal, NAN) is not
  // taken: digits with at most one point, then an optional exponent (E or
  // D, an optional sign, digits). On the way, the digits as one integer,
  // the places after the point and the exponent, for the exact short way.
  std::size_t p = 0;
  int ndigits = 0;
  bool point = false;
  std::uint64_t mantissa = 0;
  bool mantissa_exact = true;
  int places = 0;
  for (; p < body.size(); ++p) {
    const char c = body[p];
    if (c >= '0' && c <= '9') {
      ++ndigits;
      if (mantissa > (kExactMantissa - 9) / 10) mantissa_exact = false;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) ++places;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (ndigits == 0) return false;
  const std::size_t number_end = p;  // where the exponent letter stands, if any
  int exponent = 0;
  if (p < body.size()) {
    const char c = body[p];
    if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return false;
    ++p;
    bool minus = false;
    if (p < body.size() && (body[p] == '+' || body[p] == '-')) minus = body[p++] == '-';
    if (p >= body.size()) return false;
    for (; p < body.size(); ++p) {
      if (body[p] < '0' || body[p] > '9') return false;
      if (exponent < 10000) exponent = exponent * 10 + (body[p] - '0');
    }
    if (minus) exponent = -exponent;
  }
  // The exact short way: an integer of at most 2^53 and a power of ten of
  // at most 10^22 are both doubles exactly, so one multiplication or
  // division rounds once, correctly, as from_chars and strtod do.
  if (mantissa_exact) {
    const int scale = exponent - places;
    if (scale >= -22 && scale <= 22) {
      const auto m = static_cast<double>(mantissa);
      const double v = scale >= 0 ? m * kPowersOfTen[scale] : m / kPowersOfTen[-scale];
      value = negative ? -v : v;
      if (digits != nullptr && mantissa != 0) {
        // Trailing zeros dropped: at most 15 significant digits left?
        std::uint64_t d = mantissa;
        int e = scale;
        while (d % 10 == 0) d /= 10, ++e;
        if (d < kFifteenDigits) *digits = FieldDigits{true, d, e};
      }
      return true;
    }
  }
  // The number copied with 'e' for its exponent letter (a short field on
  // the stack) for the general reading.
  std::string long_text;
  char short_text[64];
  char* text = short_text;
  if (body.size() + 2 > sizeof short_text) {
    long_text.resize(body.size() + 2);
    text = long_text.data();
  }
  std::size_t len = 0;
  if (negative) text[len++] = '-';
  for (std::size_t k = 0; k < body.size(); ++k) text[len++] = k == number_end ? 'e' : body[k];
  text[len] = '\0';
  // from_chars gives the same correctly rounded value as strtod; beyond the
  // range of a double (where it leaves the value alone) strtod gives the
  // infinity or the underflowed value.
  const auto r = std::from_chars(text, text + len, value, std::chars_format::general);
  if (r.ec != std::errc{} || r.ptr != text + len) value = std::strtod(text, nullptr);
  return true;
}

namespace {

// The text from the value's shortest digits when they are at most 15: up
// to 15 digits the nearest decimals of that length lie more than four
// units of the last place of the value apart, so the one within half a
// unit of it (the shortest digits) is the correctly rounded one.
std::string text_of_shortest(double value, const Digits& shortest, bool& lost) {
  std::string s = compose(value < 0.0, shortest);
  if (s.size() <= kWidth) return s;
  return search_text(value, shortest.n, lost);
}

}  // namespace

std::string value_text(double value, const FieldDigits& digits, bool& lost) {
  if (!digits.known || value == 0.0) return value_text(value, lost);
  lost = false;
  Digits shortest;
  const auto r = std::to_chars(shortest.d, shortest.d + sizeof shortest.d, digits.digits);
  shortest.n = static_cast<int>(r.ptr - shortest.d);
  shortest.exp10 = digits.exponent + shortest.n - 1;
  return text_of_shortest(value, shortest, lost);
}

std::string value_text(double value, bool& lost) {
  lost = false;
  if (value == 0.0) return "0.";
  const double magnitude = std::fabs(value);
  // The shortest digits that give back the value: no fewer correctly rounded
  // digits can give it back, so when the correctly rounded digits of that
  // length are these and their text fits, the search would end here.
  // (Within these magnitudes every exponent has two digits, so the shortest
  // text is the one with the fewest digits.)
  if (magnitude >= 1e-90 && magnitude <= 1e90) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    Digits shortest;
    scan_scientific(buf, r.ptr, shortest);
    if (shortest.n <= 15) return text_of_shortest(value, shortest, lost);
    char rbuf[64];
    const auto rr = std::to_chars(rbuf, rbuf + sizeof rbuf, magnitude,
                                  std::chars_format::scientific, shortest.n - 1);
    Digits rounded;
    scan_scientific(rbuf, rr.ptr, rounded);
    if (rounded.n == shortest.n && rounded.exp10 == shortest.exp10 &&
        std::memcmp(rounded.d, shortest.d, static_cast<std::size_t>(shortest.n)) == 0) {
      std::string s = compose(value < 0.0, shortest);
      if (s.size() <= kWidth) return s;
      return search_text(value, shortest.n, lost);
    }
  }
  return search_text(value, 1, lost);
}

std::string value_text_by_search(double value, bool& lost) {
  lost = false;
  if (value == 0.0) return "0.";
  return search_text(value, 1, lost);
}

}  // namespace lp::mpsread
