// The picture of a branch-and-bound search.
//
// The nodes solved go along the axis; the best bound and the best integer
// solution, in the problem's own sense, are drawn as steps (each holds
// until the next point), the bound in one colour, the solution in another
// with a marker where a better one was found; the space between them, the
// gap still open, is shaded. A minimum's bound lies below its solutions, a
// maximum's above.
#include "lpplot/search_svg.h"

#include <algorithm>
#include <cmath>

#include "lpplot/svg.h"

namespace lp::plot {
namespace {

constexpr const char* kBoundColour = "#1f5fbf";
constexpr const char* kSolutionColour = "#2e7d32";
constexpr const char* kGapFill = "#e8f0fb";

std::string num(double v) {
  return svg_number(v);
}

// The steps through the points: each value holds until the next point.
std::string steps(const std::vector<SearchPoint>& pts, const Scale& sx, const Scale& sy,
                  bool solution) {
  std::string p;
  bool any = false;
  double last_y = 0.0;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    if (solution && !pts[k].has_solution) continue;
    const double x = sx(static_cast<double>(pts[k].nodes));
    const double y = sy(solution ? pts[k].solution : pts[k].bound);
    if (any) p += " " + num(x) + "," + num(last_y);
    p += (any ? " " : "") + num(x) + "," + num(y);
    any = true;
    last_y = y;
  }
  // The last value up to the last node.
  if (any) p += " " + num(sx(static_cast<double>(pts.back().nodes))) + "," + num(last_y);
  return p;
}

}  // namespace

std::vector<std::string> search_document(const std::vector<SearchPoint>& pts,
                                         const Captions& captions) {
  std::vector<std::string> out;
  // The value range of both curves.
  double lo = pts.front().bound, hi = lo;
  long nmax = 1;
  bool any_solution = false;
  for (const SearchPoint& p : pts) {
    lo = std::min(lo, p.bound);
    hi = std::max(hi, p.bound);
    if (p.has_solution) {
      lo = std::min(lo, p.solution);
      hi = std::max(hi, p.solution);
      any_solution = true;
    }
    nmax = std::max(nmax, p.nodes);
  }
  const double pad = std::max((hi - lo) * 0.06, 1.0E-9 * std::max(1.0, std::fabs(hi)));
  const Scale sy{nice_axis(lo - pad, hi + pad), kBottom, kTop};
  Axis ax = nice_axis(0.0, static_cast<double>(nmax));
  if (ax.step < 1.0) ax = {0.0, std::ceil(ax.hi), 1.0, 0};
  ax.decimals = 0;
  const Scale sx{ax, kLeft, kRight};

  svg_page_head(out, captions, 30, 52);

  // Grid, frame, ticks and the names of the axes.
  out.push_back("<g id=\"axes\" stroke=\"black\" stroke-width=\"1\" font-size=\"12\">");
  for (double t : axis_ticks(ax)) {
    const std::string x = num(sx(t));
    out.push_back("<line x1=\"" + x + "\" y1=\"" + num(kTop) + "\" x2=\"" + x + "\" y2=\"" +
                  num(kBottom) + "\" stroke=\"#e6e6e6\"/>");
    out.push_back("<line x1=\"" + x + "\" y1=\"" + num(kBottom) + "\" x2=\"" + x + "\" y2=\"" +
                  num(kBottom + 6) + "\"/>");
    out.push_back("<text class=\"tick x\" x=\"" + x + "\" y=\"" + num(kBottom + 21) +
                  "\" text-anchor=\"middle\" stroke=\"none\">" + xml_escape(tick_label(t, 0)) +
                  "</text>");
  }
  for (double t : axis_ticks(sy.axis)) {
    const std::string y = num(sy(t));
    out.push_back("<line x1=\"" + num(kLeft) + "\" y1=\"" + y + "\" x2=\"" + num(kRight) +
                  "\" y2=\"" + y + "\" stroke=\"#e6e6e6\"/>");
    out.push_back("<line x1=\"" + num(kLeft - 6) + "\" y1=\"" + y + "\" x2=\"" + num(kLeft) +
                  "\" y2=\"" + y + "\"/>");
    out.push_back("<text class=\"tick y\" x=\"" + num(kLeft - 10) + "\" y=\"" + num(sy(t) + 4) +
                  "\" text-anchor=\"end\" stroke=\"none\">" +
                  xml_escape(tick_label(t, sy.axis.decimals)) + "</text>");
  }
  out.push_back("<rect x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" +
                num(kRight - kLeft) + "\" height=\"" + num(kBottom - kTop) + "\" fill=\"none\"/>");
  out.push_back("<text class=\"ylabel\" transform=\"translate(28," + num((kTop + kBottom) / 2) +
                ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\" "
                "stroke=\"none\">функционал</text>");
  out.push_back("</g>");
  out.push_back("<text id=\"xlabel\" x=\"" + num((kLeft + kRight) / 2) + "\" y=\"" +
                num(kBottom + 44) + "\" text-anchor=\"middle\" font-size=\"14\">узлов решено</text>");

  // The gap still open: between the bound and the solution, from the
  // first solution on.
  out.push_back("<g id=\"gap\" fill=\"" + std::string(kGapFill) + "\" stroke=\"none\">");
  for (std::size_t k = 0; k < pts.size(); ++k) {
    if (!pts[k].has_solution) continue;
    const double x0 = sx(static_cast<double>(pts[k].nodes));
    const double x1 = sx(static_cast<double>(k + 1 < pts.size() ? pts[k + 1].nodes : pts[k].nodes));
    const double y0 = sy(pts[k].solution), y1 = sy(pts[k].bound);
    out.push_back("<rect x=\"" + num(x0) + "\" y=\"" + num(std::min(y0, y1)) + "\" width=\"" +
                  num(std::max(x1 - x0, 0.5)) + "\" height=\"" + num(std::fabs(y1 - y0)) + "\"/>");
  }
  out.push_back("</g>");

  // The two curves, then a marker at every better integer solution.
  out.push_back("<g id=\"curves\" fill=\"none\" stroke-width=\"2\">");
  out.push_back("<polyline class=\"bound\" stroke=\"" + std::string(kBoundColour) + "\" points=\"" +
                steps(pts, sx, sy, false) + "\"/>");
  if (any_solution)
    out.push_back("<polyline class=\"solution\" stroke=\"" + std::string(kSolutionColour) +
                  "\" points=\"" + steps(pts, sx, sy, true) + "\"/>");
  out.push_back("</g>");
  out.push_back("<g id=\"solutions\" stroke-width=\"1.5\">");
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const SearchPoint& p = pts[k];
    if (!p.has_solution || (k > 0 && pts[k - 1].has_solution && pts[k - 1].solution == p.solution))
      continue;
    out.push_back("<circle class=\"point solution\" cx=\"" + num(sx(static_cast<double>(p.nodes))) +
                  "\" cy=\"" + num(sy(p.solution)) + "\" r=\"4\" fill=\"white\" stroke=\"" +
                  kSolutionColour + "\" data-nodes=\"" + std::to_string(p.nodes) +
                  "\" data-value=\"" + xml_escape(plain_number(p.solution)) + "\"/>");
  }
  out.push_back("</g>");

  // The legend below the axis label.
  const double ly = kBottom + 72;
  out.push_back("<g id=\"legend\" font-size=\"12\">");
  out.push_back("<line x1=\"" + num(kLeft) + "\" y1=\"" + num(ly) + "\" x2=\"" + num(kLeft + 28) +
                "\" y2=\"" + num(ly) + "\" stroke=\"" + kBoundColour + "\" stroke-width=\"2\"/>");
  out.push_back("<text x=\"" + num(kLeft + 36) + "\" y=\"" + num(ly + 4) +
                "\">лучшая граница (релаксация открытых узлов)</text>");
  const double x2 = (kLeft + kRight) / 2;
  out.push_back("<line x1=\"" + num(x2) + "\" y1=\"" + num(ly) + "\" x2=\"" + num(x2 + 28) +
                "\" y2=\"" + num(ly) + "\" stroke=\"" + kSolutionColour +
                "\" stroke-width=\"2\"/><circle cx=\"" + num(x2 + 14) + "\" cy=\"" + num(ly) +
                "\" r=\"4\" fill=\"white\" stroke=\"" + kSolutionColour + "\"/>");
  out.push_back("<text x=\"" + num(x2 + 36) + "\" y=\"" + num(ly + 4) +
                "\">лучшее целочисленное решение</text>");
  out.push_back("<rect x=\"" + num(kLeft) + "\" y=\"" + num(ly + 18) +
                "\" width=\"28\" height=\"12\" fill=\"" + kGapFill + "\"/>");
  out.push_back("<text x=\"" + num(kLeft + 36) + "\" y=\"" + num(ly + 28) +
                "\">разрыв между ними</text>");
  out.push_back("</g>");
  out.push_back("</svg>");
  return out;
}

}  // namespace lp::plot
