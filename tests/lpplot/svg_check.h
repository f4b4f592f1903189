// What the tests read back from a picture: its points as their data
// attributes hold them, and whether the file is well-formed XML.
#pragma once

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace lp::testing {

// A point: iteration, parameter, value, infeasibilities, event code.
struct Shown {
  std::string iter, param, value, ninf, event;
  bool operator==(const Shown&) const = default;
};

// The points of an SVG in document order.
inline std::vector<Shown> shown_points(const std::string& svg) {
  std::vector<Shown> out;
  const std::regex point(
      "class=\"point[^\"]*\"[^>]*data-iter=\"([^\"]*)\" data-param=\"([^\"]*)\" "
      "data-value=\"([^\"]*)\" data-ninf=\"([^\"]*)\" data-event=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), point); it != std::sregex_iterator();
       ++it)
    out.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5]});
  return out;
}

// Parsed by python3's minidom, or by xmllint where python3 lacks it.
inline bool well_formed(const std::string& file) {
  const std::string py =
      "python3 -c \"import xml.dom.minidom,sys; xml.dom.minidom.parse(sys.argv[1])\" " + file +
      " 2>&1";
  if (std::system("python3 -c 'import xml.dom.minidom' >/dev/null 2>&1") == 0)
    return std::system(py.c_str()) == 0;
  return std::system(("xmllint --noout " + file).c_str()) == 0;
}

}  // namespace lp::testing
