// The picture of a parametric run as an SVG document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan.h"

namespace lp::plot {

// The lines of the SVG document (UTF-8) for a report with at least one
// point: axes with ticks and labels for the parameter and the objective,
// the curve through the points in parameter order, a marker and the
// iteration number at every basis change, the event texts at the report
// points, the title from the first header line and the infeasible points
// drawn apart, with a legend.
std::vector<std::string> svg_document(const Report& report);

// Text for XML character data and attribute values: the five special
// characters as entities, control characters left out.
std::string xml_escape(std::string_view utf8);

// Round numbers for an axis over [lo, hi]: the first and last tick and the
// step between ticks, with the decimals a tick label needs.
struct Axis {
  double lo;
  double hi;
  double step;
  int decimals;
};
Axis nice_axis(double lo, double hi);

// The label of a tick value.
std::string tick_label(double v, int decimals);

}  // namespace lp::plot
