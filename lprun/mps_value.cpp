// Reading and writing the numbers of MPS value fields.
#include "lprun/mps_value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace lp::lprun {
namespace {

bool same_word(std::string_view a, std::string_view upper) {
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The value written with p significant digits, in fixed form when that fits
// a field, otherwise in exponent form. Trailing zeros
// of the digits are dropped; a magnitude below 1 has no 0 before the point.
std::string with_digits(double v, int p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", p - 1, std::fabs(v));
  // buf: d.ddddde[+-]xx
  std::string digits;
  const char* s = buf;
  for (; *s != 'e'; ++s)
    if (*s != '.') digits.push_back(*s);
  const int exp10 = std::atoi(s + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const std::string sign = v < 0.0 ? "-" : "";

  std::string fixed = sign;
  if (exp10 >= 0) {
    const auto int_len = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= int_len) {
      fixed += digits + std::string(int_len - digits.size(), '0') + ".";
    } else {
      fixed += digits.substr(0, int_len) + "." + digits.substr(int_len);
    }
  } else {
    fixed += "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
  }
  std::string expo =
      sign + digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(exp10);
  return fixed.size() <= 12 || fixed.size() <= expo.size() ? fixed : expo;
}

double read_back(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

bool parse_mps_number(std::string_view field, double& value) {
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
  // taken.
  std::string text;
  if (negative) text.push_back('-');
  std::size_t p = 0;
  int ndigits = 0;
  bool point = false;
  for (; p < body.size(); ++p) {
    const char c = body[p];
    if (c >= '0' && c <= '9') {
      ++ndigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text.push_back(c);
  }
  if (ndigits == 0) return false;
  if (p < body.size()) {
    const char c = body[p];
    if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return false;
    text.push_back('e');
    ++p;
    if (p < body.size() && (body[p] == '+' || body[p] == '-')) text.push_back(body[p++]);
    if (p >= body.size()) return false;
    for (; p < body.size(); ++p) {
      if (body[p] < '0' || body[p] > '9') return false;
      text.push_back(body[p]);
    }
  }
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

std::string value_text(double value, bool& lost) {
  lost = false;
  if (value == 0.0) return "0.";
  constexpr std::size_t kWidth = 12;
  for (int p = 1; p <= 17; ++p) {
    std::string s = with_digits(value, p);
    if (s.size() <= kWidth && read_back(s) == value) return s;
  }
  for (int p = 17; p >= 1; --p) {
    std::string s = with_digits(value, p);
    if (s.size() > kWidth) continue;
    lost = static_cast<float>(read_back(s)) != static_cast<float>(value);
    return s;
  }
  // Not reached: one digit in exponent form always fits.
  lost = true;
  return "0.";
}

}  // namespace lp::lprun
