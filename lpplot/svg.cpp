// The picture of a parametric run: the objective as a function of the
// parameter, piecewise linear with a corner at every basis change.
//
// Reads the points of the log (parameter, value, iteration count, number of
// infeasibilities, event code) and returns the lines of an SVG document. The
// points are drawn in the order of the log lines, each with its numbers in
// data attributes; the objective is drawn in the user's sense (negated for
// a maximisation, which the log shows negated); the curve joins the points
// in parameter order (a stable sort, so points of equal parameter keep the
// order of the log). A point whose
// basis was infeasible shows the sum of infeasibilities, not the objective:
// it gets a square marker of its own colour, and its curve pieces are
// dashed and never joined to the objective curve. A basis change is a point
// whose iteration count differs from that of the line before it.
#include "lpplot/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>

#include "common/cp866.h"

namespace lp::plot {
namespace {

constexpr const char* kCurveColour = "#1f5fbf";
constexpr const char* kInfeasibleColour = "#c62828";
constexpr const char* kEventColour = "#6d6d6d";

std::string num(double v) {
  return svg_number(v);
}

std::string utf8(std::string_view cp866) {
  return xml_escape(from_cp866(cp866));
}

std::vector<double> ticks(const Axis& a) {
  return axis_ticks(a);
}

bool basis_change(const std::vector<LogPoint>& pts, std::size_t i) {
  return i > 0 && pts[i].iter != pts[i - 1].iter;
}

}  // namespace

std::string svg_number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  if (s == "-0.00") s = "0.00";
  return s;
}

void svg_page_head(std::vector<std::string>& out, const Captions& captions, int title_y,
                   int subtitle_y) {
  out.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kPageWidth) +
                "\" height=\"" + num(kPageHeight) + "\" viewBox=\"0 0 " + num(kPageWidth) + " " +
                num(kPageHeight) +
                "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\">");
  out.push_back("<title>" + xml_escape(captions.title) + "</title>");
  out.push_back("<rect x=\"0\" y=\"0\" width=\"" + num(kPageWidth) + "\" height=\"" +
                num(kPageHeight) + "\" fill=\"white\"/>");
  out.push_back("<text id=\"title\" x=\"" + num(kPageWidth / 2) + "\" y=\"" +
                std::to_string(title_y) +
                "\" text-anchor=\"middle\" font-size=\"19\" font-weight=\"bold\">" +
                xml_escape(captions.title) + "</text>");
  out.push_back("<text id=\"subtitle\" x=\"" + num(kPageWidth / 2) + "\" y=\"" +
                std::to_string(subtitle_y) +
                "\" text-anchor=\"middle\" font-size=\"13\" fill=\"#444444\">" +
                xml_escape(captions.subtitle) + "</text>");
}

std::vector<double> axis_ticks(const Axis& a) {
  std::vector<double> t;
  const long n = std::lround((a.hi - a.lo) / a.step);
  for (long k = 0; k <= n && k <= 50; ++k) t.push_back(a.lo + static_cast<double>(k) * a.step);
  return t;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // XML has no place for control characters other than tab.
        if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t') out += c;
    }
  }
  return out;
}

Axis nice_axis(double lo, double hi) {
  // A range of one value is widened around it.
  if (!(hi > lo)) {
    double pad = std::fabs(lo) * 0.1;
    if (pad < 1e-6) pad = 1.0;
    lo -= pad;
    hi += pad;
  }
  // A step of 1, 2 or 5 times a power of ten, about six ticks.
  const double raw = (hi - lo) / 6.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / mag;
  const double step = (f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0) * mag;
  Axis a;
  a.step = step;
  a.lo = std::floor(lo / step + 1e-9) * step;
  a.hi = std::ceil(hi / step - 1e-9) * step;
  if (!(a.hi > a.lo)) a.hi = a.lo + step;
  a.decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
  return a;
}

std::string tick_label(double v, int decimals) {
  char buf[64];
  if (decimals <= 6 && std::fabs(v) < 1e9) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  } else {
    std::snprintf(buf, sizeof buf, "%.4g", v);
  }
  std::string s(buf);
  // No minus sign before a zero.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

namespace {

// Offsets of the texts and marks from the plot area, in pixels.
constexpr double kTickLength = 6;
constexpr double kTickLabelBelow = 21;  // x tick labels below the axis
constexpr double kTickLabelLeft = 10;   // y tick labels left of the axis
constexpr double kAxisLabelBelow = 48;  // the parameter's label below the axis
constexpr double kEventsApart = 14;     // event lines closer than this share one
constexpr double kLegendBelow = 88;     // the first legend row below the axis
constexpr double kLegendColumn = 410;   // the second legend entry of a row
constexpr double kLegendRow = 26;

// Up to this many log lines every point is drawn. Above it, the picture
// draws in each pixel column of the plot (for feasible and infeasible
// points apart) only the first point, the first basis change and the first
// point of an event other than a scheduled report, and the curve only
// through the first, lowest, highest and last point of each column: all
// that the picture can show, so that its size no longer grows with the
// log. Every event text stays (they are drawn once per place anyway).
constexpr std::size_t kThinAbove = 2000;

// The objective in the user's sense; a sum of infeasibilities as it is.
double shown_value(const LogPoint& p, const Captions& c) {
  return c.flip && p.ninf == 0 ? -p.value : p.value;
}

// The picture under construction: the points, both scales and the lines.
struct Picture {
  const std::vector<LogPoint>& pts;
  const Captions& captions;
  Scale sx;
  Scale sy;
  std::vector<std::string>& out;
  std::vector<std::size_t> drawn = {};  // the points drawn, in the order of the log

  double y_of(const LogPoint& p) const { return sy(shown_value(p, captions)); }
  // The pixel column of a point, with its feasibility: the key of thinning.
  long column(const LogPoint& p) const {
    return 2 * static_cast<long>(std::floor(sx(p.param))) + (p.ninf != 0 ? 1 : 0);
  }

  std::vector<std::size_t> drawn_points() const;
  void thin_piece(const std::vector<std::size_t>& order, std::size_t s, std::size_t e,
                  std::vector<std::size_t>& keep) const;
  void frame();
  void events();
  void curve();
  void points();
  void changes();
  void legend(bool any_change, bool any_infeasible, bool any_event);
};

// The points drawn: every one, or above kThinAbove those that add to what
// their pixel column shows (see there).
std::vector<std::size_t> Picture::drawn_points() const {
  std::vector<std::size_t> keep;
  if (pts.size() <= kThinAbove) {
    for (std::size_t i = 0; i < pts.size(); ++i) keep.push_back(i);
    return keep;
  }
  // What each column has shown: 1 a point, 2 a basis change, 4 an event.
  std::map<long, int> shown;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const int kind = 1 | (basis_change(pts, i) ? 2 : 0) | (pts[i].event > 1 ? 4 : 0);
    int& seen = shown[column(pts[i])];
    if ((kind & ~seen) == 0) continue;
    seen |= kind;
    keep.push_back(i);
  }
  return keep;
}

// The points of one piece of the curve (order[s..e), in parameter order)
// that the curve goes through above kThinAbove: in each pixel column the
// first, the lowest, the highest and the last, in their order.
void Picture::thin_piece(const std::vector<std::size_t>& order, std::size_t s, std::size_t e,
                         std::vector<std::size_t>& keep) const {
  for (std::size_t a = s; a < e;) {
    const long col = column(pts[order[a]]);
    std::size_t b = a, low = a, high = a;
    for (; b < e && column(pts[order[b]]) == col; ++b) {
      if (y_of(pts[order[b]]) < y_of(pts[order[low]])) low = b;
      if (y_of(pts[order[b]]) > y_of(pts[order[high]])) high = b;
    }
    std::size_t marks[4] = {a, std::min(low, high), std::max(low, high), b - 1};
    for (std::size_t k = 0; k < 4; ++k)
      if (k == 0 || marks[k] != marks[k - 1]) keep.push_back(order[marks[k]]);
    a = b;
  }
}

// The page, the title and the line below it; grid, frame, ticks and their
// labels; the labels of both axes.
void Picture::frame() {
  svg_page_head(out, captions, 34, 58);
  out.push_back("<g id=\"grid\" stroke=\"#e6e6e6\" stroke-width=\"1\">");
  for (double t : ticks(sx.axis))
    out.push_back("<line x1=\"" + num(sx(t)) + "\" y1=\"" + num(kTop) + "\" x2=\"" + num(sx(t)) +
                  "\" y2=\"" + num(kBottom) + "\"/>");
  for (double t : ticks(sy.axis))
    out.push_back("<line x1=\"" + num(kLeft) + "\" y1=\"" + num(sy(t)) + "\" x2=\"" + num(kRight) +
                  "\" y2=\"" + num(sy(t)) + "\"/>");
  out.push_back("</g>");
  out.push_back("<g id=\"axes\" stroke=\"black\" stroke-width=\"1\" font-size=\"12\">");
  out.push_back("<rect x=\"" + num(kLeft) + "\" y=\"" + num(kTop) + "\" width=\"" +
                num(kRight - kLeft) + "\" height=\"" + num(kBottom - kTop) + "\" fill=\"none\"/>");
  for (double t : ticks(sx.axis)) {
    const std::string x = num(sx(t));
    out.push_back("<line x1=\"" + x + "\" y1=\"" + num(kBottom) + "\" x2=\"" + x + "\" y2=\"" +
                  num(kBottom + kTickLength) + "\"/>");
    out.push_back("<text class=\"tick x\" x=\"" + x + "\" y=\"" + num(kBottom + kTickLabelBelow) +
                  "\" text-anchor=\"middle\" stroke=\"none\">" +
                  xml_escape(tick_label(t, sx.axis.decimals)) + "</text>");
  }
  for (double t : ticks(sy.axis)) {
    const std::string y = num(sy(t));
    out.push_back("<line x1=\"" + num(kLeft - kTickLength) + "\" y1=\"" + y + "\" x2=\"" +
                  num(kLeft) + "\" y2=\"" + y + "\"/>");
    out.push_back("<text class=\"tick y\" x=\"" + num(kLeft - kTickLabelLeft) + "\" y=\"" +
                  num(sy(t) + 4) + "\" text-anchor=\"end\" stroke=\"none\">" +
                  xml_escape(tick_label(t, sy.axis.decimals)) + "</text>");
  }
  out.push_back("</g>");
  out.push_back("<text id=\"xlabel\" x=\"" + num((kLeft + kRight) / 2) + "\" y=\"" +
                num(kBottom + kAxisLabelBelow) +
                "\" text-anchor=\"middle\" font-size=\"14\">параметр</text>");
  out.push_back("<text id=\"ylabel\" transform=\"translate(28," + num((kTop + kBottom) / 2) +
                ") rotate(-90)\" text-anchor=\"middle\" font-size=\"14\">функционал</text>");
}

// The event texts at the report points: a dashed line across the plot and
// the text along it; texts of points that fall together share one line.
// An event is drawn unless an earlier one (in the order of the log; above
// kThinAbove an earlier one drawn) lies within kEventsApart of it; its text
// names every event from it on that lies so near. The near ones are found among the events sorted
// by place, so that the work grows with the number of events times its logarithm.
void Picture::events() {
  out.push_back("<g id=\"events\" font-size=\"11\" fill=\"" + std::string(kEventColour) + "\">");
  struct Placed {
    double x;
    std::size_t i;  // the point's place in the log
  };
  std::vector<Placed> by_x;
  for (std::size_t i = 0; i < pts.size(); ++i)
    if (pts[i].event != 0) by_x.push_back({sx(pts[i].param), i});
  std::sort(by_x.begin(), by_x.end(), [](const Placed& a, const Placed& b) {
    return a.x < b.x || (a.x == b.x && a.i < b.i);
  });
  // The places of the events met so far in the log.
  std::multiset<double> earlier;
  std::vector<std::size_t> near;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (pts[i].event == 0) continue;
    const double x = sx(pts[i].param);
    // The nearest earlier places on either side decide.
    bool drawn_before = false;
    const auto up = earlier.lower_bound(x);
    if (up != earlier.end() && std::fabs(*up - x) < kEventsApart) drawn_before = true;
    if (up != earlier.begin() && std::fabs(*std::prev(up) - x) < kEventsApart) drawn_before = true;
    // Above kThinAbove only the lines drawn count, so that dense events
    // (a report point at every step) still give a line every kEventsApart
    // and no event is left without one within kEventsApart.
    if (pts.size() <= kThinAbove || !drawn_before) earlier.insert(x);
    if (drawn_before) continue;
    // The events near it, from it on, in the order of the log.
    near.clear();
    auto k = std::lower_bound(by_x.begin(), by_x.end(), x - 2 * kEventsApart,
                              [](const Placed& a, double v) { return a.x < v; });
    for (; k != by_x.end() && k->x < x + 2 * kEventsApart; ++k)
      if (k->i >= i && std::fabs(k->x - x) < kEventsApart) near.push_back(k->i);
    std::sort(near.begin(), near.end());
    std::string text;
    for (const std::size_t n : near) {
      const std::string name = utf8(event_name(pts[n].event));
      if (text.find(name) != std::string::npos) continue;
      text += (text.empty() ? "" : "; ") + name;
    }
    out.push_back("<line class=\"event\" x1=\"" + num(x) + "\" y1=\"" + num(kTop) + "\" x2=\"" +
                  num(x) + "\" y2=\"" + num(kBottom) + "\" stroke=\"" + kEventColour +
                  "\" stroke-dasharray=\"3 3\"/>");
    // Inside the frame: left of the line, except at the left edge; at the
    // top when the point lies in the lower half of the plot, else at the
    // bottom, so that the text keeps off the curve there.
    const double tx = x - kLeft < 16 ? x + 13 : x - 5;
    const bool top = y_of(pts[i]) > (kTop + kBottom) / 2;
    out.push_back("<text class=\"event\" transform=\"translate(" + num(tx) + "," +
                  num(top ? kTop + 6 : kBottom - 6) + ") rotate(-90)\" text-anchor=\"" +
                  (top ? "end" : "start") + "\">" + text + "</text>");
  }
  out.push_back("</g>");
}

// The curve in parameter order, in pieces of equal feasibility.
void Picture::curve() {
  std::vector<std::size_t> order(pts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return pts[a].param < pts[b].param; });
  out.push_back("<g id=\"curve\" fill=\"none\" stroke-width=\"2\">");
  for (std::size_t s = 0; s < order.size();) {
    const bool infeasible = pts[order[s]].ninf != 0;
    std::size_t e = s;
    while (e < order.size() && (pts[order[e]].ninf != 0) == infeasible) ++e;
    std::vector<std::size_t> piece;
    if (pts.size() > kThinAbove) thin_piece(order, s, e, piece);
    if (e - s >= 2) {
      if (pts.size() <= kThinAbove)
        piece.assign(order.begin() + static_cast<std::ptrdiff_t>(s),
                     order.begin() + static_cast<std::ptrdiff_t>(e));
      std::string line = infeasible ? "<polyline class=\"infeasible\" stroke=\"" +
                                          std::string(kInfeasibleColour) +
                                          "\" stroke-dasharray=\"6 4\" points=\""
                                    : "<polyline class=\"objective\" stroke=\"" +
                                          std::string(kCurveColour) + "\" points=\"";
      for (std::size_t k = 0; k < piece.size(); ++k)
        line += (k == 0 ? "" : " ") + num(sx(pts[piece[k]].param)) + "," + num(y_of(pts[piece[k]]));
      out.push_back(line + "\"/>");
    }
    s = e;
  }
  out.push_back("</g>");
}

// Every log line as a point, in the order of the log; filled at a basis
// change, a square where the basis was infeasible.
void Picture::points() {
  out.push_back("<g id=\"points\" stroke-width=\"1.5\">");
  for (const std::size_t i : drawn) {
    const LogPoint& p = pts[i];
    const double x = sx(p.param), y = y_of(p);
    const bool change = basis_change(pts, i);
    const char* colour = p.ninf != 0 ? kInfeasibleColour : kCurveColour;
    const std::string data = " data-iter=\"" + std::to_string(p.iter) + "\" data-param=\"" +
                             xml_escape(p.param_text) + "\" data-value=\"" +
                             xml_escape(p.value_text) + "\" data-ninf=\"" + std::to_string(p.ninf) +
                             "\" data-event=\"" + std::to_string(p.event) + "\"";
    const std::string paint =
        std::string(" fill=\"") + (change ? colour : "white") + "\" stroke=\"" + colour + "\"";
    if (p.ninf != 0) {
      out.push_back("<rect class=\"point infeasible\" x=\"" + num(x - 4) + "\" y=\"" + num(y - 4) +
                    "\" width=\"8\" height=\"8\"" + paint + data + "/>");
    } else {
      out.push_back("<circle class=\"point\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" +
                    (change ? "4.5" : "3.5") + "\"" + paint + data + "/>");
    }
  }
  out.push_back("</g>");
}

// The markers of the basis changes once more on top, so that a later line
// at the same place does not hide them, and their iteration numbers.
void Picture::changes() {
  out.push_back("<g id=\"changes\" stroke-width=\"1.5\">");
  for (const std::size_t i : drawn) {
    if (!basis_change(pts, i)) continue;
    const double x = sx(pts[i].param), y = y_of(pts[i]);
    const std::string colour = pts[i].ninf != 0 ? kInfeasibleColour : kCurveColour;
    const std::string paint = " fill=\"" + colour + "\" stroke=\"" + colour + "\"/>";
    out.push_back(pts[i].ninf != 0 ? "<rect class=\"change\" x=\"" + num(x - 4) + "\" y=\"" +
                                         num(y - 4) + "\" width=\"8\" height=\"8\"" + paint
                                   : "<circle class=\"change\" cx=\"" + num(x) + "\" cy=\"" +
                                         num(y) + "\" r=\"4.5\"" + paint);
  }
  out.push_back("</g>");
  out.push_back("<g id=\"iterations\" font-size=\"10\" text-anchor=\"middle\">");
  for (const std::size_t i : drawn) {
    if (!basis_change(pts, i)) continue;
    out.push_back("<text class=\"iteration\" x=\"" + num(sx(pts[i].param)) + "\" y=\"" +
                  num(y_of(pts[i]) - 9) + "\">" + std::to_string(pts[i].iter) + "</text>");
  }
  out.push_back("</g>");
}

// The legend below the axis label, two entries to a row.
void Picture::legend(bool any_change, bool any_infeasible, bool any_event) {
  struct Entry {
    std::string sample;  // the drawing of the entry, at the origin
    std::string text;
  };
  std::vector<Entry> legend;
  legend.push_back({"<line x1=\"0\" y1=\"0\" x2=\"28\" y2=\"0\" stroke=\"" +
                        std::string(kCurveColour) +
                        "\" stroke-width=\"2\"/><circle cx=\"14\" cy=\"0\" r=\"3.5\" "
                        "fill=\"white\" stroke=\"" +
                        kCurveColour + "\" stroke-width=\"1.5\"/>",
                    "функционал, базис допустим (строка журнала)"});
  if (any_change)
    legend.push_back({"<circle cx=\"14\" cy=\"0\" r=\"4.5\" fill=\"" + std::string(kCurveColour) +
                          "\" stroke=\"" + kCurveColour + "\"/>",
                      "смена базиса, над точкой номер итерации"});
  if (any_infeasible)
    legend.push_back({"<line x1=\"0\" y1=\"0\" x2=\"28\" y2=\"0\" stroke=\"" +
                          std::string(kInfeasibleColour) +
                          "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/><rect x=\"10\" "
                          "y=\"-4\" width=\"8\" height=\"8\" fill=\"white\" stroke=\"" +
                          kInfeasibleColour + "\" stroke-width=\"1.5\"/>",
                      "базис недопустим: показана сумма недопустимостей"});
  if (any_event)
    legend.push_back({"<line x1=\"14\" y1=\"-8\" x2=\"14\" y2=\"8\" stroke=\"" +
                          std::string(kEventColour) + "\" stroke-dasharray=\"3 3\"/>",
                      "точка отчета и ее событие"});
  out.push_back("<g id=\"legend\" font-size=\"12\">");
  for (std::size_t k = 0; k < legend.size(); ++k) {
    const double x = kLeft + static_cast<double>(k % 2) * kLegendColumn;
    const double y = kBottom + kLegendBelow + static_cast<double>(k / 2) * kLegendRow;
    out.push_back("<g class=\"entry\" transform=\"translate(" + num(x) + "," + num(y) + ")\">" +
                  legend[k].sample + "<text x=\"38\" y=\"4\">" + legend[k].text + "</text></g>");
  }
  out.push_back("</g>");
}

}  // namespace

std::vector<std::string> svg_document(const Report& report) {
  return svg_document(report, parametric_captions(report, RunContext{}));
}

std::vector<std::string> svg_document(const Report& report, const Captions& captions) {
  const std::vector<LogPoint>& pts = report.points;
  std::vector<std::string> out;
  bool any_infeasible = false;
  bool any_event = false;
  bool any_change = false;
  // The ranges of both axes, the values widened a little so that no point
  // sits on the frame.
  double xmin = pts.empty() ? 0.0 : pts[0].param, xmax = xmin;
  double ymin = pts.empty() ? 0.0 : shown_value(pts[0], captions), ymax = ymin;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    xmin = std::min(xmin, pts[i].param);
    xmax = std::max(xmax, pts[i].param);
    ymin = std::min(ymin, shown_value(pts[i], captions));
    ymax = std::max(ymax, shown_value(pts[i], captions));
    any_infeasible = any_infeasible || pts[i].ninf != 0;
    any_event = any_event || pts[i].event != 0;
    any_change = any_change || basis_change(pts, i);
  }
  const double ypad = (ymax - ymin) * 0.04;
  Picture pic{pts, captions, Scale{nice_axis(xmin, xmax), kLeft, kRight},
              Scale{nice_axis(ymin - ypad, ymax + ypad), kBottom, kTop}, out};
  pic.drawn = pic.drawn_points();
  pic.frame();
  pic.events();
  pic.curve();
  pic.points();
  pic.changes();
  pic.legend(any_change, any_infeasible, any_event);
  out.push_back("</svg>");
  return out;
}

}  // namespace lp::plot
