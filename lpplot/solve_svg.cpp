// The picture of lpsolve's iteration log: how the run converged.
//
// The log shows, line by line, the iteration, the objective (or, while the
// basis is infeasible, the sum of infeasibilities with the count of
// infeasibilities), and the size of the eta file. The picture puts the
// iterations along the axis and draws the objective, in the user's sense,
// in one panel and the sum of infeasibilities in another below it (a run
// with only one of them gets one panel). The stretches of phase 1, where the
// basis is infeasible, are shaded across both panels and named, as are the
// stretches of phase 2; a line of the eta file shorter than on the line
// before (fewer vectors or fewer elements) is a re-inversion and gets a
// dotted line; the outcome texts of the log stand at their lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "lpplot/svg.h"

namespace lp::plot {
namespace {

constexpr double kGap = 40;  // between the two panels

constexpr const char* kObjectiveColour = "#1f5fbf";
constexpr const char* kInfeasibleColour = "#c62828";
constexpr const char* kPhaseOneFill = "#fbe9e7";
constexpr const char* kInversionColour = "#7b1fa2";
constexpr const char* kOutcomeColour = "#6d6d6d";

std::string num(double v) {
  return svg_number(v);
}

bool feasible(const SolvePoint& p) {
  return p.ninf == 0;
}

// A re-inversion before line i: the eta file holds fewer vectors or fewer
// elements than on the line before.
bool reinversion(const std::vector<SolvePoint>& pts, std::size_t i) {
  return i > 0 && (pts[i].neta < pts[i - 1].neta || pts[i].netel < pts[i - 1].netel);
}

// One panel: its pixel range and the scale of its values.
struct Panel {
  double top, bottom;
  Scale sy;
};

// A panel over [lo, hi] widened a little; a range of values that are none
// of them negative keeps 0 as its lowest tick.
Panel make_panel(double top, double bottom, double lo, double hi) {
  const double pad = (hi - lo) * 0.06;
  const double from = lo >= 0.0 ? std::max(0.0, lo - pad) : lo - pad;
  return {top, bottom, Scale{nice_axis(from, hi + pad), bottom, top}};
}

}  // namespace

std::vector<std::string> solve_document(const Report& report, const Captions& captions) {
  const std::vector<SolvePoint>& pts = report.solve_points;
  std::vector<std::string> out;
  const auto shown = [&captions](const SolvePoint& p) {
    return captions.flip && feasible(p) ? -p.value : p.value;
  };

  // The value ranges of both kinds of points.
  bool any_feasible = false, any_infeasible = false, any_inversion = false, any_outcome = false;
  double omin = 0, omax = 0, smin = 0, smax = 0;
  long imin = pts.empty() ? 0 : pts.front().iter, imax = imin;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const double v = shown(pts[i]);
    imin = std::min(imin, pts[i].iter);
    imax = std::max(imax, pts[i].iter);
    if (feasible(pts[i])) {
      omin = any_feasible ? std::min(omin, v) : v;
      omax = any_feasible ? std::max(omax, v) : v;
      any_feasible = true;
    } else {
      smin = any_infeasible ? std::min(smin, v) : v;
      smax = any_infeasible ? std::max(smax, v) : v;
      any_infeasible = true;
    }
    any_inversion = any_inversion || reinversion(pts, i);
    any_outcome = any_outcome || pts[i].outcome != 0;
  }
  // The sum of infeasibilities is drawn from 0.
  smin = std::min(smin, 0.0);

  // The panels: the objective above, the infeasibilities below.
  const bool both = any_feasible && any_infeasible;
  const double split = kTop + (kBottom - kTop - kGap) * 0.58;
  const Panel obj = make_panel(kTop, both ? split : kBottom, omin, omax);
  const Panel inf = make_panel(both ? split + kGap : kTop, kBottom, smin, smax);
  // Iterations: whole numbers along the axis.
  Axis ax = nice_axis(static_cast<double>(imin), static_cast<double>(std::max(imax, imin + 1)));
  if (ax.step < 1.0) {
    ax.step = 1.0;
    ax.lo = std::floor(ax.lo);
    ax.hi = std::ceil(ax.hi);
    ax.decimals = 0;
  }
  const Scale sx{ax, kLeft, kRight};
  std::vector<const Panel*> panels;
  if (any_feasible || !any_infeasible) panels.push_back(&obj);
  if (any_infeasible) panels.push_back(&inf);

  svg_page_head(out, captions, 30, 52);

  // The phases: a stretch of infeasible lines is phase 1 up to the line that
  // follows it; shaded across the panels, each stretch named above them.
  out.push_back("<g id=\"phases\" font-size=\"11\" text-anchor=\"middle\">");
  for (std::size_t s = 0; s < pts.size();) {
    const bool one = !feasible(pts[s]);
    std::size_t e = s;
    while (e < pts.size() && feasible(pts[e]) != one) ++e;
    const double x0 = sx(static_cast<double>(pts[s].iter));
    const double x1 = sx(static_cast<double>(e < pts.size() ? pts[e].iter : pts[e - 1].iter));
    const double top = panels.front()->top;
    if (one)
      for (const Panel* p : panels)
        out.push_back("<rect class=\"phase1\" x=\"" + num(x0) + "\" y=\"" + num(p->top) +
                      "\" width=\"" + num(std::max(x1 - x0, 2.0)) + "\" height=\"" +
                      num(p->bottom - p->top) + "\" fill=\"" + kPhaseOneFill + "\"/>");
    // The name over the middle of the stretch, kept clear of the frame's corners.
    const double mid = std::clamp((x0 + x1) / 2, kLeft + 24, kRight - 24);
    out.push_back(std::string("<text class=\"phase\" x=\"") + num(mid) + "\" y=\"" + num(top - 6) +
                  "\" fill=\"" + (one ? kInfeasibleColour : kObjectiveColour) + "\">" +
                  (one ? "фаза 1" : "фаза 2") + "</text>");
    s = e;
  }
  out.push_back("</g>");

  // Grid, frames, ticks and the names of the axes.
  out.push_back("<g id=\"axes\" stroke=\"black\" stroke-width=\"1\" font-size=\"12\">");
  for (const Panel* p : panels) {
    for (double t : axis_ticks(ax))
      out.push_back("<line x1=\"" + num(sx(t)) + "\" y1=\"" + num(p->top) + "\" x2=\"" +
                    num(sx(t)) + "\" y2=\"" + num(p->bottom) + "\" stroke=\"#e6e6e6\"/>");
    for (double t : axis_ticks(p->sy.axis)) {
      const std::string y = num(p->sy(t));
      out.push_back("<line x1=\"" + num(kLeft) + "\" y1=\"" + y + "\" x2=\"" + num(kRight) +
                    "\" y2=\"" + y + "\" stroke=\"#e6e6e6\"/>");
      out.push_back("<line x1=\"" + num(kLeft - 6) + "\" y1=\"" + y + "\" x2=\"" + num(kLeft) +
                    "\" y2=\"" + y + "\"/>");
      out.push_back("<text class=\"tick y\" x=\"" + num(kLeft - 10) + "\" y=\"" +
                    num(p->sy(t) + 4) + "\" text-anchor=\"end\" stroke=\"none\">" +
                    xml_escape(tick_label(t, p->sy.axis.decimals)) + "</text>");
    }
    out.push_back("<rect x=\"" + num(kLeft) + "\" y=\"" + num(p->top) + "\" width=\"" +
                  num(kRight - kLeft) + "\" height=\"" + num(p->bottom - p->top) +
                  "\" fill=\"none\"/>");
    const bool objective = p == &obj;
    out.push_back("<text class=\"ylabel\" transform=\"translate(28," +
                  num((p->top + p->bottom) / 2) +
                  ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\" stroke=\"none\">" +
                  (objective ? "функционал" : "сумма недопустимостей") + "</text>");
  }
  for (double t : axis_ticks(ax)) {
    const std::string x = num(sx(t));
    out.push_back("<line x1=\"" + x + "\" y1=\"" + num(kBottom) + "\" x2=\"" + x + "\" y2=\"" +
                  num(kBottom + 6) + "\"/>");
    out.push_back("<text class=\"tick x\" x=\"" + x + "\" y=\"" + num(kBottom + 21) +
                  "\" text-anchor=\"middle\" stroke=\"none\">" + xml_escape(tick_label(t, 0)) +
                  "</text>");
  }
  out.push_back("</g>");
  out.push_back("<text id=\"xlabel\" x=\"" + num((kLeft + kRight) / 2) + "\" y=\"" +
                num(kBottom + 44) + "\" text-anchor=\"middle\" font-size=\"14\">итерация</text>");

  // The re-inversions: a dotted line across the panels.
  const double top = panels.front()->top, bottom = panels.back()->bottom;
  out.push_back("<g id=\"inversions\" stroke=\"" + std::string(kInversionColour) +
                "\" stroke-width=\"1.2\" stroke-dasharray=\"1 3\">");
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (!reinversion(pts, i)) continue;
    const std::string x = num(sx(static_cast<double>(pts[i].iter)));
    out.push_back("<line class=\"inversion\" x1=\"" + x + "\" y1=\"" + num(top) + "\" x2=\"" + x +
                  "\" y2=\"" + num(bottom) + "\" data-iter=\"" + std::to_string(pts[i].iter) +
                  "\"/>");
  }
  out.push_back("</g>");

  // The outcome texts at their lines; texts that fall together share one line.
  out.push_back("<g id=\"outcomes\" font-size=\"11\" fill=\"" + std::string(kOutcomeColour) +
                "\">");
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (pts[i].outcome == 0) continue;
    const double x = sx(static_cast<double>(pts[i].iter));
    bool drawn_before = false;
    for (std::size_t k = 0; k < i; ++k)
      if (pts[k].outcome != 0 && std::fabs(sx(static_cast<double>(pts[k].iter)) - x) < 14)
        drawn_before = true;
    if (drawn_before) continue;
    std::string text;
    for (std::size_t k = i; k < pts.size(); ++k) {
      if (pts[k].outcome == 0 || std::fabs(sx(static_cast<double>(pts[k].iter)) - x) >= 14)
        continue;
      const std::string name = xml_escape(from_cp866(outcome_name(pts[k].outcome)));
      if (text.find(name) != std::string::npos) continue;
      text += (text.empty() ? "" : "; ") + name;
    }
    out.push_back("<line class=\"outcome\" x1=\"" + num(x) + "\" y1=\"" + num(top) + "\" x2=\"" +
                  num(x) + "\" y2=\"" + num(bottom) + "\" stroke=\"" + kOutcomeColour +
                  "\" stroke-dasharray=\"4 3\"/>");
    const double tx = x - kLeft < 16 ? x + 13 : x - 5;
    out.push_back("<text class=\"outcome\" transform=\"translate(" + num(tx) + "," +
                  num(bottom - 6) + ") rotate(-90)\">" + text + "</text>");
  }
  out.push_back("</g>");

  // The curves: pieces of consecutive lines of one kind, in the order of
  // the log, each in its own panel.
  out.push_back("<g id=\"curves\" fill=\"none\" stroke-width=\"2\">");
  for (std::size_t s = 0; s < pts.size();) {
    const bool ok = feasible(pts[s]);
    std::size_t e = s;
    while (e < pts.size() && feasible(pts[e]) == ok) ++e;
    if (e - s >= 2) {
      const Panel& p = ok ? obj : inf;
      std::string line = std::string("<polyline class=\"") + (ok ? "objective" : "infeasible") +
                         "\" stroke=\"" + (ok ? kObjectiveColour : kInfeasibleColour) +
                         "\" points=\"";
      for (std::size_t k = s; k < e; ++k)
        line += (k == s ? "" : " ") + num(sx(static_cast<double>(pts[k].iter))) + "," +
                num(p.sy(shown(pts[k])));
      out.push_back(line + "\"/>");
    }
    s = e;
  }
  out.push_back("</g>");

  // Every log line as a point, in the order of the log.
  const double r = pts.size() > 80 ? 2.0 : 3.0;
  out.push_back("<g id=\"steps\" stroke-width=\"1.2\">");
  for (const SolvePoint& p : pts) {
    const bool ok = feasible(p);
    const double x = sx(static_cast<double>(p.iter));
    const double y = (ok ? obj : inf).sy(shown(p));
    const std::string data = " data-iter=\"" + std::to_string(p.iter) + "\" data-value=\"" +
                             xml_escape(p.value_text) + "\" data-ninf=\"" + std::to_string(p.ninf) +
                             "\" data-outcome=\"" + std::to_string(p.outcome) + "\" data-neta=\"" +
                             std::to_string(p.neta) + "\" data-netel=\"" + std::to_string(p.netel) +
                             "\"";
    const char* colour = ok ? kObjectiveColour : kInfeasibleColour;
    const std::string paint = std::string(" fill=\"white\" stroke=\"") + colour + "\"";
    if (ok)
      out.push_back("<circle class=\"step objective\" cx=\"" + num(x) + "\" cy=\"" + num(y) +
                    "\" r=\"" + num(r) + "\"" + paint + data + "/>");
    else
      out.push_back("<rect class=\"step infeasible\" x=\"" + num(x - r) + "\" y=\"" + num(y - r) +
                    "\" width=\"" + num(2 * r) + "\" height=\"" + num(2 * r) + "\"" + paint + data +
                    "/>");
  }
  out.push_back("</g>");

  // The legend below the axis label, two entries to a row.
  struct Entry {
    std::string sample;
    std::string text;
  };
  std::vector<Entry> legend;
  if (any_feasible)
    legend.push_back({"<line x1=\"0\" y1=\"0\" x2=\"28\" y2=\"0\" stroke=\"" +
                          std::string(kObjectiveColour) +
                          "\" stroke-width=\"2\"/><circle cx=\"14\" cy=\"0\" r=\"3\" "
                          "fill=\"white\" stroke=\"" +
                          kObjectiveColour + "\"/>",
                      "функционал (фаза 2: базис допустим)"});
  if (any_infeasible)
    legend.push_back({"<rect x=\"0\" y=\"-7\" width=\"28\" height=\"14\" fill=\"" +
                          std::string(kPhaseOneFill) +
                          "\"/><rect x=\"11\" y=\"-3\" width=\"6\" "
                          "height=\"6\" fill=\"white\" stroke=\"" +
                          kInfeasibleColour + "\"/>",
                      "сумма недопустимостей (фаза 1)"});
  if (any_inversion)
    legend.push_back({"<line x1=\"14\" y1=\"-8\" x2=\"14\" y2=\"8\" stroke=\"" +
                          std::string(kInversionColour) +
                          "\" stroke-width=\"1.2\" stroke-dasharray=\"1 3\"/>",
                      "повторная инверсия (файл эта короче)"});
  if (any_outcome)
    legend.push_back({"<line x1=\"14\" y1=\"-8\" x2=\"14\" y2=\"8\" stroke=\"" +
                          std::string(kOutcomeColour) + "\" stroke-dasharray=\"4 3\"/>",
                      "итог журнала"});
  out.push_back("<g id=\"legend\" font-size=\"12\">");
  for (std::size_t k = 0; k < legend.size(); ++k) {
    const double x = kLeft + static_cast<double>(k % 2) * 410;
    const double y = kBottom + 80 + static_cast<double>(k / 2) * 26;
    out.push_back("<g class=\"entry\" transform=\"translate(" + num(x) + "," + num(y) + ")\">" +
                  legend[k].sample + "<text x=\"38\" y=\"4\">" + legend[k].text + "</text></g>");
  }
  out.push_back("</g>");
  out.push_back("</svg>");
  return out;
}

}  // namespace lp::plot
