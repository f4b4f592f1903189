// Names of parameterised test cases, so that the test list and a failure
// say which case it is: "Cases/RnudelSteps.AdvancesToTheRightPoint/
// report_point_reached_first" rather than a dump of the case's bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lp::testing {

// A case's own label as a test name: ASCII letters and digits kept, every
// run of other characters one underscore, none at either end.
inline std::string case_name(std::string_view label) {
  std::string out;
  bool gap = false;
  for (const char c : label) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += c;
  }
  return out.empty() ? std::string("case") : out;
}

// A formatted text (a field such as "  -.50000" or "****") as a name: the
// signs, points and asterisks spelt out, so that "-.5" and ".5" differ.
inline std::string text_name(std::string_view text) {
  std::string spelt;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '-') {
      spelt += " minus ";
    } else if (c == '+') {
      spelt += " plus ";
    } else if (c == '.') {
      spelt += "p";
    } else if (c == '*') {
      if (k == 0 || text[k - 1] != '*') spelt += " stars ";
    } else {
      spelt += c;
    }
  }
  return case_name(spelt);
}

// A number as a name: "-1e-09" gives minus_1e_minus_09, 0.5 gives 0p5.
inline std::string number_name(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return text_name(buf);
}

}  // namespace lp::testing
