// The picture of a branch-and-bound search: the best integer solution and
// the best bound against the nodes solved.
#pragma once

#include <string>
#include <vector>

#include "lpplot/captions.h"

namespace lp::plot {

// One moment of the search: nodes solved, seconds, the best integer
// solution (if any) and the best bound, both in the problem's own sense.
struct SearchPoint {
  long nodes = 0;
  double seconds = 0.0;
  bool has_solution = false;
  double solution = 0.0;
  double bound = 0.0;
};

// The lines of the SVG document (UTF-8) for at least one point: the best
// bound and the best integer solution as steps along the nodes, a marker at
// every better integer solution, the gap between them shaded, axes, the
// captions and a legend.
std::vector<std::string> search_document(const std::vector<SearchPoint>& points,
                                         const Captions& captions);

}  // namespace lp::plot
