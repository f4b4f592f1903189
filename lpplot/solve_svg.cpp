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

// The picture of one log, put together step by step into out.
class SolvePicture {
 public:
  SolvePicture(const Report& report, const Captions& captions)
      : pts_(report.solve_points), captions_(captions) {}

  std::vector<std::string> document() {
    ranges();
    lay_out();
    svg_page_head(out_, captions_, 30, 52);
    phases();
    axes();
    inversions();
    outcomes();
    curves();
    steps();
    legend();
    out_.push_back("</svg>");
    return std::move(out_);
  }

 private:
  double shown(const SolvePoint& p) const {
    return captions_.flip && feasible(p) ? -p.value : p.value;
  }
  double x_of(const SolvePoint& p) const { return sx_(static_cast<double>(p.iter)); }

  // The value ranges of both kinds of points.
  void ranges() {
    imin_ = pts_.empty() ? 0 : pts_.front().iter;
    imax_ = imin_;
    for (std::size_t i = 0; i < pts_.size(); ++i) {
      const double v = shown(pts_[i]);
      imin_ = std::min(imin_, pts_[i].iter);
      imax_ = std::max(imax_, pts_[i].iter);
      if (feasible(pts_[i])) {
        omin_ = any_feasible_ ? std::min(omin_, v) : v;
        omax_ = any_feasible_ ? std::max(omax_, v) : v;
        any_feasible_ = true;
      } else {
        smin_ = any_infeasible_ ? std::min(smin_, v) : v;
        smax_ = any_infeasible_ ? std::max(smax_, v) : v;
        any_infeasible_ = true;
      }
      any_inversion_ = any_inversion_ || reinversion(pts_, i);
      any_outcome_ = any_outcome_ || pts_[i].outcome != 0;
    }
    // The sum of infeasibilities is drawn from 0.
    smin_ = std::min(smin_, 0.0);
  }

  // The panels: the objective above, the infeasibilities below; the
  // iterations, whole numbers, along the axis.
  void lay_out() {
    const bool both = any_feasible_ && any_infeasible_;
    const double split = kTop + (kBottom - kTop - kGap) * 0.58;
    obj_ = make_panel(kTop, both ? split : kBottom, omin_, omax_);
    inf_ = make_panel(both ? split + kGap : kTop, kBottom, smin_, smax_);
    ax_ = nice_axis(static_cast<double>(imin_), static_cast<double>(std::max(imax_, imin_ + 1)));
    if (ax_.step < 1.0) {
      ax_.step = 1.0;
      ax_.lo = std::floor(ax_.lo);
      ax_.hi = std::ceil(ax_.hi);
      ax_.decimals = 0;
    }
    sx_ = Scale{ax_, kLeft, kRight};
    if (any_feasible_ || !any_infeasible_) panels_.push_back(&obj_);
    if (any_infeasible_) panels_.push_back(&inf_);
    top_ = panels_.front()->top;
    bottom_ = panels_.back()->bottom;
  }

  // The phases: a stretch of infeasible lines is phase 1 up to the line that
  // follows it; shaded across the panels, each stretch named above them.
  void phases() {
    out_.push_back("<g id=\"phases\" font-size=\"11\" text-anchor=\"middle\">");
    for (std::size_t s = 0; s < pts_.size();) {
      const bool one = !feasible(pts_[s]);
      std::size_t e = s;
      while (e < pts_.size() && feasible(pts_[e]) != one) ++e;
      const double x0 = x_of(pts_[s]);
      const double x1 = x_of(e < pts_.size() ? pts_[e] : pts_[e - 1]);
      if (one)
        for (const Panel* p : panels_)
          out_.push_back("<rect class=\"phase1\" x=\"" + num(x0) + "\" y=\"" + num(p->top) +
                         "\" width=\"" + num(std::max(x1 - x0, 2.0)) + "\" height=\"" +
                         num(p->bottom - p->top) + "\" fill=\"" + kPhaseOneFill + "\"/>");
      // The name over the middle of the stretch, kept clear of the frame's corners.
      const double mid = std::clamp((x0 + x1) / 2, kLeft + 24, kRight - 24);
      out_.push_back(std::string("<text class=\"phase\" x=\"") + num(mid) + "\" y=\"" +
                     num(top_ - 6) + "\" fill=\"" + (one ? kInfeasibleColour : kObjectiveColour) +
                     "\">" + (one ? "фаза 1" : "фаза 2") + "</text>");
      s = e;
    }
    out_.push_back("</g>");
  }

  // Grid, frames, ticks and the names of the axes.
  void axes() {
    out_.push_back("<g id=\"axes\" stroke=\"black\" stroke-width=\"1\" font-size=\"12\">");
    for (const Panel* p : panels_) panel_axes(*p);
    for (double t : axis_ticks(ax_)) {
      const std::string x = num(sx_(t));
      out_.push_back("<line x1=\"" + x + "\" y1=\"" + num(kBottom) + "\" x2=\"" + x + "\" y2=\"" +
                     num(kBottom + 6) + "\"/>");
      out_.push_back("<text class=\"tick x\" x=\"" + x + "\" y=\"" + num(kBottom + 21) +
                     "\" text-anchor=\"middle\" stroke=\"none\">" + xml_escape(tick_label(t, 0)) +
                     "</text>");
    }
    out_.push_back("</g>");
    out_.push_back("<text id=\"xlabel\" x=\"" + num((kLeft + kRight) / 2) + "\" y=\"" +
                   num(kBottom + 44) +
                   "\" text-anchor=\"middle\" font-size=\"14\">итерация</text>");
  }

  // One panel's grid, ticks, frame and name.
  void panel_axes(const Panel& p) {
    for (double t : axis_ticks(ax_))
      out_.push_back("<line x1=\"" + num(sx_(t)) + "\" y1=\"" + num(p.top) + "\" x2=\"" +
                     num(sx_(t)) + "\" y2=\"" + num(p.bottom) + "\" stroke=\"#e6e6e6\"/>");
    for (double t : axis_ticks(p.sy.axis)) {
      const std::string y = num(p.sy(t));
      out_.push_back("<line x1=\"" + num(kLeft) + "\" y1=\"" + y + "\" x2=\"" + num(kRight) +
                     "\" y2=\"" + y + "\" stroke=\"#e6e6e6\"/>");
      out_.push_back("<line x1=\"" + num(kLeft - 6) + "\" y1=\"" + y + "\" x2=\"" + num(kLeft) +
                     "\" y2=\"" + y + "\"/>");
      out_.push_back("<text class=\"tick y\" x=\"" + num(kLeft - 10) + "\" y=\"" +
                     num(p.sy(t) + 4) + "\" text-anchor=\"end\" stroke=\"none\">" +
                     xml_escape(tick_label(t, p.sy.axis.decimals)) + "</text>");
    }
    out_.push_back("<rect x=\"" + num(kLeft) + "\" y=\"" + num(p.top) + "\" width=\"" +
                   num(kRight - kLeft) + "\" height=\"" + num(p.bottom - p.top) +
                   "\" fill=\"none\"/>");
    const bool objective = &p == &obj_;
    out_.push_back("<text class=\"ylabel\" transform=\"translate(28," +
                   num((p.top + p.bottom) / 2) +
                   ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\" stroke=\"none\">" +
                   (objective ? "функционал" : "сумма недопустимостей") + "</text>");
  }

  // The re-inversions: a dotted line across the panels.
  void inversions() {
    out_.push_back("<g id=\"inversions\" stroke=\"" + std::string(kInversionColour) +
                   "\" stroke-width=\"1.2\" stroke-dasharray=\"1 3\">");
    for (std::size_t i = 0; i < pts_.size(); ++i) {
      if (!reinversion(pts_, i)) continue;
      const std::string x = num(x_of(pts_[i]));
      out_.push_back("<line class=\"inversion\" x1=\"" + x + "\" y1=\"" + num(top_) + "\" x2=\"" +
                     x + "\" y2=\"" + num(bottom_) + "\" data-iter=\"" +
                     std::to_string(pts_[i].iter) + "\"/>");
    }
    out_.push_back("</g>");
  }

  // The outcome texts at their lines; texts that fall together share one line.
  void outcomes() {
    out_.push_back("<g id=\"outcomes\" font-size=\"11\" fill=\"" + std::string(kOutcomeColour) +
                   "\">");
    for (std::size_t i = 0; i < pts_.size(); ++i) {
      if (pts_[i].outcome == 0) continue;
      const double x = x_of(pts_[i]);
      bool drawn_before = false;
      for (std::size_t k = 0; k < i; ++k)
        if (pts_[k].outcome != 0 && std::fabs(x_of(pts_[k]) - x) < 14) drawn_before = true;
      if (drawn_before) continue;
      std::string text;
      for (std::size_t k = i; k < pts_.size(); ++k) {
        if (pts_[k].outcome == 0 || std::fabs(x_of(pts_[k]) - x) >= 14) continue;
        const std::string name = xml_escape(from_cp866(outcome_name(pts_[k].outcome)));
        if (text.find(name) != std::string::npos) continue;
        text += (text.empty() ? "" : "; ") + name;
      }
      out_.push_back("<line class=\"outcome\" x1=\"" + num(x) + "\" y1=\"" + num(top_) +
                     "\" x2=\"" + num(x) + "\" y2=\"" + num(bottom_) + "\" stroke=\"" +
                     kOutcomeColour + "\" stroke-dasharray=\"4 3\"/>");
      const double tx = x - kLeft < 16 ? x + 13 : x - 5;
      out_.push_back("<text class=\"outcome\" transform=\"translate(" + num(tx) + "," +
                     num(bottom_ - 6) + ") rotate(-90)\">" + text + "</text>");
    }
    out_.push_back("</g>");
  }

  // The curves: pieces of consecutive lines of one kind, in the order of
  // the log, each in its own panel.
  void curves() {
    out_.push_back("<g id=\"curves\" fill=\"none\" stroke-width=\"2\">");
    for (std::size_t s = 0; s < pts_.size();) {
      const bool ok = feasible(pts_[s]);
      std::size_t e = s;
      while (e < pts_.size() && feasible(pts_[e]) == ok) ++e;
      if (e - s >= 2) {
        const Panel& p = ok ? obj_ : inf_;
        std::string line = std::string("<polyline class=\"") + (ok ? "objective" : "infeasible") +
                           "\" stroke=\"" + (ok ? kObjectiveColour : kInfeasibleColour) +
                           "\" points=\"";
        for (std::size_t k = s; k < e; ++k)
          line += (k == s ? "" : " ") + num(x_of(pts_[k])) + "," + num(p.sy(shown(pts_[k])));
        out_.push_back(line + "\"/>");
      }
      s = e;
    }
    out_.push_back("</g>");
  }

  // Every log line as a point, in the order of the log.
  void steps() {
    const double r = pts_.size() > 80 ? 2.0 : 3.0;
    out_.push_back("<g id=\"steps\" stroke-width=\"1.2\">");
    for (const SolvePoint& p : pts_) {
      const bool ok = feasible(p);
      const double x = x_of(p);
      const double y = (ok ? obj_ : inf_).sy(shown(p));
      const std::string data =
          " data-iter=\"" + std::to_string(p.iter) + "\" data-value=\"" + xml_escape(p.value_text) +
          "\" data-ninf=\"" + std::to_string(p.ninf) + "\" data-outcome=\"" +
          std::to_string(p.outcome) + "\" data-neta=\"" + std::to_string(p.neta) +
          "\" data-netel=\"" + std::to_string(p.netel) + "\"";
      const char* colour = ok ? kObjectiveColour : kInfeasibleColour;
      const std::string paint = std::string(" fill=\"white\" stroke=\"") + colour + "\"";
      if (ok)
        out_.push_back("<circle class=\"step objective\" cx=\"" + num(x) + "\" cy=\"" + num(y) +
                       "\" r=\"" + num(r) + "\"" + paint + data + "/>");
      else
        out_.push_back("<rect class=\"step infeasible\" x=\"" + num(x - r) + "\" y=\"" +
                       num(y - r) + "\" width=\"" + num(2 * r) + "\" height=\"" + num(2 * r) +
                       "\"" + paint + data + "/>");
    }
    out_.push_back("</g>");
  }

  // The legend below the axis label, two entries to a row.
  void legend() {
    struct Entry {
      std::string sample;
      std::string text;
    };
    std::vector<Entry> legend;
    if (any_feasible_)
      legend.push_back({"<line x1=\"0\" y1=\"0\" x2=\"28\" y2=\"0\" stroke=\"" +
                            std::string(kObjectiveColour) +
                            "\" stroke-width=\"2\"/><circle cx=\"14\" cy=\"0\" r=\"3\" "
                            "fill=\"white\" stroke=\"" +
                            kObjectiveColour + "\"/>",
                        "функционал (фаза 2: базис допустим)"});
    if (any_infeasible_)
      legend.push_back({"<rect x=\"0\" y=\"-7\" width=\"28\" height=\"14\" fill=\"" +
                            std::string(kPhaseOneFill) +
                            "\"/><rect x=\"11\" y=\"-3\" width=\"6\" "
                            "height=\"6\" fill=\"white\" stroke=\"" +
                            kInfeasibleColour + "\"/>",
                        "сумма недопустимостей (фаза 1)"});
    if (any_inversion_)
      legend.push_back({"<line x1=\"14\" y1=\"-8\" x2=\"14\" y2=\"8\" stroke=\"" +
                            std::string(kInversionColour) +
                            "\" stroke-width=\"1.2\" stroke-dasharray=\"1 3\"/>",
                        "повторная инверсия (файл эта короче)"});
    if (any_outcome_)
      legend.push_back({"<line x1=\"14\" y1=\"-8\" x2=\"14\" y2=\"8\" stroke=\"" +
                            std::string(kOutcomeColour) + "\" stroke-dasharray=\"4 3\"/>",
                        "итог журнала"});
    out_.push_back("<g id=\"legend\" font-size=\"12\">");
    for (std::size_t k = 0; k < legend.size(); ++k) {
      const double x = kLeft + static_cast<double>(k % 2) * 410;
      const double y = kBottom + 80 + static_cast<double>(k / 2) * 26;
      out_.push_back("<g class=\"entry\" transform=\"translate(" + num(x) + "," + num(y) + ")\">" +
                     legend[k].sample + "<text x=\"38\" y=\"4\">" + legend[k].text + "</text></g>");
    }
    out_.push_back("</g>");
  }

  const std::vector<SolvePoint>& pts_;
  const Captions& captions_;
  std::vector<std::string> out_;
  bool any_feasible_ = false, any_infeasible_ = false, any_inversion_ = false, any_outcome_ = false;
  double omin_ = 0, omax_ = 0, smin_ = 0, smax_ = 0;
  long imin_ = 0, imax_ = 0;
  Panel obj_{}, inf_{};
  Axis ax_{};
  Scale sx_{};
  std::vector<const Panel*> panels_;
  // The top of the first panel and the bottom of the last.
  double top_ = 0, bottom_ = 0;
};

}  // namespace

std::vector<std::string> solve_document(const Report& report, const Captions& captions) {
  return SolvePicture(report, captions).document();
}

}  // namespace lp::plot
