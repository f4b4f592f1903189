// The picture of a parametric run as an SVG document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lpplot/captions.h"
#include "lpplot/scan.h"

namespace lp::plot {

// The lines of the SVG document (UTF-8) for a report with at least one
// point: axes with ticks and labels for the parameter and the objective,
// the curve through the points in parameter order (the objective in the
// user's sense), a marker and the iteration number at every basis change,
// the event texts at the report points, the captions and the infeasible
// points drawn apart, with a legend.
std::vector<std::string> svg_document(const Report& report, const Captions& captions);
// The same with the captions of the report alone (no files beside it).
std::vector<std::string> svg_document(const Report& report);

// The lines of the SVG document of lpsolve's iteration log (a report with at
// least one line of it): the objective by iteration in the user's sense and
// the sum of infeasibilities by iteration, each in a panel of its own when
// both occur; the stretches of phase 1 (infeasible basis) shaded, the
// re-inversions (the eta file shorter than on the line before) and the
// outcome texts marked, with a legend.
std::vector<std::string> solve_document(const Report& report, const Captions& captions);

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

// Drawing helpers shared by the pictures.
// The page of every picture, in pixels.
inline constexpr double kPageWidth = 960;
inline constexpr double kPageHeight = 660;
// The plot area inside the page (both panels of the two-panel picture
// together), in pixels.
inline constexpr double kLeft = 110;
inline constexpr double kRight = 920;
inline constexpr double kTop = 80;
inline constexpr double kBottom = 500;
// The opening of a picture: the svg element, its title, the white page, and
// the title and subtitle centred at the given heights.
void svg_page_head(std::vector<std::string>& out, const Captions& captions, int title_y,
                   int subtitle_y);
// A coordinate with two decimals ("-0.00" written as "0.00").
std::string svg_number(double v);

// Maps values of one axis onto pixels.
struct Scale {
  Axis axis;
  double from;  // pixel of axis.lo
  double to;    // pixel of axis.hi
  double operator()(double v) const {
    // An axis too narrow for the precision of its numbers puts all in the middle.
    const double span = axis.hi - axis.lo;
    if (!(span > 0.0)) return (from + to) / 2;
    return from + (v - axis.lo) / span * (to - from);
  }
};

// The ticks of an axis: lo, lo + step, ... up to hi (at most 51).
std::vector<double> axis_ticks(const Axis& a);

}  // namespace lp::plot
