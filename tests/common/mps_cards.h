// The cards of a model in the package's fixed-column MPS form, built by
// the tests that write their own models: one value field, one COLUMNS, RHS
// or RANGES card, one bound card, and any card by its fixed fields.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

namespace lp::testing {

// A value in the 12 columns of a card, with a decimal point (ten
// significant digits, the trailing zeros of the fraction dropped so that
// the value fits).
inline std::string num12(double v) {
  std::ostringstream o;
  o.precision(10);
  o << std::showpoint << v;
  std::string t = o.str();
  if (t.find('e') == std::string::npos) {
    while (t.size() > 1 && t.back() == '0') t.pop_back();
  }
  return std::string(12 - std::min<std::size_t>(12, t.size()), ' ') + t.substr(0, 12);
}

// One card of the COLUMNS, RHS or RANGES section in its fixed columns:
// the vector in 5-12, one or two rows in 15-22 and 40-47 with their values
// in 25-36 and 50-61.
inline std::string card(const std::string& vec, const std::string& r1, double v1,
                        const std::string& r2 = "", double v2 = 0.0) {
  std::string s(61, ' ');
  s.replace(4, vec.size(), vec);
  s.replace(14, r1.size(), r1);
  s.replace(24, 12, num12(v1));
  if (!r2.empty()) {
    s.replace(39, r2.size(), r2);
    s.replace(49, 12, num12(v2));
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + "\n";
}

// A bound card of the set BND: type, column, value.
inline std::string bound(const std::string& type, const std::string& col, double v) {
  std::string s(36, ' ');
  s.replace(1, type.size(), type);
  s.replace(4, 3, "BND");
  s.replace(14, col.size(), col);
  s.replace(24, 12, num12(v));
  return s + "\n";
}

// One card of any section by its six fixed fields, without its line end:
// the type in column 2, names in 5 and 15 and 40, values right-justified
// to end in 36 and 61; trailing blanks dropped.
inline std::string fixed_card(std::string_view f1, std::string_view f2, std::string_view f3 = "",
                              std::string_view v4 = "", std::string_view f5 = "",
                              std::string_view v6 = "") {
  std::string l(61, ' ');
  auto put = [&l](std::size_t col, std::string_view s) { l.replace(col - 1, s.size(), s); };
  auto right = [&l](std::size_t end, std::string_view s) {
    l.replace(end - s.size(), s.size(), s);
  };
  put(2, f1);
  put(5, f2);
  put(15, f3);
  if (!v4.empty()) right(36, v4);
  put(40, f5);
  if (!v6.empty()) right(61, v6);
  while (!l.empty() && l.back() == ' ') l.pop_back();
  return l;
}

}  // namespace lp::testing
