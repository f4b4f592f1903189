// lpplot: log lines and event texts read from reports written with the
// layouts of the parametric log, and the SVG picture drawn from them.
#include "lpplot/plot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/layout.h"
#include "common/units.h"
#include "lpplot/scan.h"
#include "lpplot/svg.h"
#include "tests/common/test_util.h"
#include "tests/lpplot/svg_check.h"

namespace lp::plot {
namespace {

using testing::run_with_input;
using testing::Shown;
using testing::shown_points;
using testing::slurp;
using testing::spit;
using testing::TempDir;
using testing::well_formed;

// The layouts with which the parametric programs write their reports.
constexpr const char* kHeading =
    "(//1H0,' итер   вв.  выв.      параметр   функционал'        ,' недопустим. "
    "число,длина',//'                     ',25X,        'прямые  дв. столб. файла')";
constexpr const char* kEvent = "(1H0,3A8)";

// One log line of a report as the test writes it.
struct Line {
  int iter, jin, jout;
  double param, value;
  int ninf;
  int event;  // the event text before the line, 0 for none
};

// The text of a number as the log writes it, without its blanks.
std::string field(const char* descriptor, double v) {
  std::string s = format_field(descriptor, v);
  return s.substr(s.find_first_not_of(' '));
}

// A report written through the units with the layouts of the parametric
// programs: header lines, the log heading, event texts and log lines, and
// between them the other lines a report holds (a solution report line, a
// message, a dump line, a line of lpsolve's own log).
void write_report(const std::string& name, const std::vector<Line>& lines, bool noise = true) {
  run_with_input(
      [&] {
        open_new(3, name, FileKind::text);
        write(3, "(' Столбец параметризации: ',A8)", {std::string("RHS2    ")});
        write(3, "(' Параметры:',F9.4,'(',F9.4,')',F9.4)", {0.0, 4.0, 10.0});
        write(3, kHeading);
        for (const Line& l : lines) {
          if (l.event != 0) {
            OutList pieces;
            std::string text = event_name(l.event);
            text.resize(24, ' ');
            text_items(pieces, text, 8);
            write(3, kEvent, pieces);
          }
          write(3, kLogLineLayout, {l.iter, l.jin, l.jout, l.param, l.value, l.ninf, 0, 3, 12});
          if (noise && l.event != 0) {
            write(3,
                  "('  секция строк'//'  строка       N тип доп.переменная'    ,"
                  "' нижняя граница  верхняя граница   дв. оценка'/)");
            write(3, "(20A4)",
                  {" ", "    ", "LIM1", "    ", "   3", " BS ", "     1.50000", "    ",
                   "   (NONE)   ", "    ", "     4.00000", "    ", "      .     "});
            write(3, "(' Проверьте ошибки после инверсии'/)");
            write(3, "(3I5,F12.5,4F15.7)", {1, 4, 0, 1.0, 0.5, 1.25, 0.0, -2.0});
            write(3, "(1H ,I4,1X,A1,I3,I5,A1,F14.4,1X,F15.5,4I5)",
                  {7, " ", 3, 2, " ", -1.5, 12.0, 0, 0, 3, 12});
            write(3, kHeading);
          }
        }
        close_unit(3);
      },
      "");
}

std::vector<Shown> expected_points(const std::vector<Line>& lines) {
  std::vector<Shown> out;
  for (const Line& l : lines)
    out.push_back({std::to_string(l.iter), field("F14.4", l.param), field("F15.5", l.value),
                   std::to_string(l.ninf), std::to_string(l.event)});
  return out;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// The whole program in-process, with its normal end.
testing::Run run_plot(const std::string& typed) {
  set_normal_end({"10"});
  return run_with_input(lpplot_body, typed);
}

// Well-formed XML, checked by a parser outside this program.
// A run from 0 to 10 with step 4: basis changes at iterations 1 to 3,
// reports at 4 and 8 (each followed by the line after the fresh inversion)
// and the end value 10.
const std::vector<Line> kRun = {
    {0, 0, 0, 0.0, -12.5, 0, 0}, {1, 5, 2, 1.5, -10.25, 0, 0}, {2, 6, 3, 3.0, -7.0, 0, 0},
    {2, 0, 4, 4.0, -6.0, 0, 3},  {2, 6, 0, 4.0, -6.0, 0, 0},   {3, 7, 1, 6.25, -0.5, 0, 0},
    {3, 0, 0, 8.0, 1.75, 0, 3},  {3, 7, 0, 8.0, 1.75, 0, 0},   {3, 0, 0, 10.0, 3.75, 0, 6},
};

TEST(LpplotSvg, PointsEqualTheLogLinesInOrder) {
  TempDir dir;
  write_report("RLPOUT.DAT", kRun);
  auto r = run_plot("\n");
  EXPECT_EQ(r.status, 0);
  // The question, the count of points and the picture's name, stop "10".
  EXPECT_EQ(r.console, to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n") +
                           to_cp866("   9 точек, рисунок в RLPOUT.SVG") + "\r\n10\r\n");
  const std::string svg = slurp("RLPOUT.SVG");
  EXPECT_EQ(shown_points(svg), expected_points(kRun));
  EXPECT_TRUE(well_formed("RLPOUT.SVG"));
  // The title names the moving vector, the subtitle the range and step of
  // the parameter in plain numbers; without a start file beside the report
  // the sense is unknown, and the subtitle says so.
  EXPECT_NE(svg.find("<text id=\"title\" x=\"480.00\" y=\"34\" text-anchor=\"middle\" "
                     "font-size=\"19\" font-weight=\"bold\">Функционал при правой части b + p × "
                     "RHS2</text>"),
            std::string::npos);
  EXPECT_NE(svg.find(">от 0 до 10, шаг 4; направление оптимизации неизвестно (рядом с отчетом нет "
                     "LPTEMP.DAT): функционал со знаком журнала</text>"),
            std::string::npos);
  // Markers and numbers at the three basis changes; the event texts at the
  // three report points; one curve through all points.
  EXPECT_EQ(count(svg, "<text class=\"iteration\""), 3);
  for (const char* it : {">1</text>", ">2</text>", ">3</text>"})
    EXPECT_TRUE(
        std::regex_search(svg, std::regex("<text class=\"iteration\"[^>]*" + std::string(it))))
        << it;
  EXPECT_EQ(count(svg, "<text class=\"event\""), 3);
  EXPECT_EQ(count(svg, ">приращение параметра</text>"), 2);
  EXPECT_EQ(count(svg, ">параметр на границе</text>"), 1);
  EXPECT_EQ(count(svg, "<polyline class=\"objective\""), 1);
  EXPECT_EQ(count(svg, "<polyline class=\"infeasible\""), 0);
  EXPECT_EQ(count(svg, "сумма недопустимостей"), 0);
  // Axes with their names and tick labels: the parameter from 0 to 10 in
  // steps of 2, the objective in steps of 2 as well.
  EXPECT_NE(svg.find(">параметр</text>"), std::string::npos);
  EXPECT_NE(svg.find(">функционал</text>"), std::string::npos);
  for (const char* t : {">0</text>", ">2</text>", ">10</text>", ">-14</text>", ">4</text>"})
    EXPECT_NE(svg.find(std::string("text-anchor=\"") + (t[1] == '-' ? "end" : "middle") +
                       "\" stroke=\"none\"" + t),
              std::string::npos)
        << t;
  // The curve goes through the points in parameter order.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("class=\"objective\"[^>]*points=\"([^\"]*)\"")));
  std::vector<double> xs;
  const std::string pts = m[1];
  const std::regex x_of("([0-9.]+),");
  for (auto it = std::sregex_iterator(pts.begin(), pts.end(), x_of); it != std::sregex_iterator();
       ++it)
    xs.push_back(std::stod((*it)[1]));
  ASSERT_EQ(xs.size(), kRun.size());
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  EXPECT_DOUBLE_EQ(xs.front(), 110.0);
  EXPECT_DOUBLE_EQ(xs.back(), 920.0);
}

TEST(LpplotSvg, InfeasibleStretchDrawnApart) {
  TempDir dir;
  // An lprhs run that ends with an infeasible basis (code 2) and the lines
  // of an lpobj run whose basis is infeasible for a while: the value shown
  // there is the sum of infeasibilities.
  const std::vector<Line> run = {
      {0, 0, 0, 0.0, 5.0, 0, 0},  {1, 4, 2, 1.0, 6.0, 0, 0}, {2, 3, 1, 2.0, 0.75, 2, 0},
      {3, 5, 6, 2.5, 0.25, 1, 0}, {4, 6, 5, 3.0, 8.5, 0, 0}, {5, 2, 3, 3.5, 1.5, 1, 0},
      {5, 2, 3, 3.5, 1.5, 1, 2},
  };
  write_report("PLPOUT.DAT", run);
  auto r = run_plot("PLPOUT.DAT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find(to_cp866("   7 точек, рисунок в PLPOUT.SVG") + "\r\n10"),
            std::string::npos);
  const std::string svg = slurp("PLPOUT.SVG");
  EXPECT_EQ(shown_points(svg), expected_points(run));
  EXPECT_TRUE(well_formed("PLPOUT.SVG"));
  // Square markers for the four infeasible points; in parameter order the
  // points fall into the pieces 0-1 (objective), 2-2.5 (dashed), 3 (a
  // point alone, joined to no infeasible point) and 3.5 twice (dashed).
  EXPECT_EQ(count(svg, "class=\"point infeasible\""), 4);
  EXPECT_EQ(count(svg, "<rect class=\"point infeasible\""), 4);
  EXPECT_EQ(count(svg, "<polyline class=\"infeasible\""), 2);
  EXPECT_EQ(count(svg, "<polyline class=\"objective\""), 1);
  EXPECT_NE(svg.find(">базис недопустим: показана сумма недопустимостей</text>"),
            std::string::npos);
  EXPECT_EQ(count(svg, ">BASIS на BASIS   файл</text>"), 1);
}

TEST(LpplotSvg, SinglePointDraws) {
  TempDir dir;
  const std::vector<Line> run = {{0, 0, 0, 2.0, -3.5, 0, 5}};
  write_report("ONE.DAT", run, false);
  auto r = run_plot("ONE.DAT\n");
  EXPECT_EQ(r.status, 0);
  const std::string svg = slurp("ONE.SVG");
  EXPECT_EQ(shown_points(svg), expected_points(run));
  EXPECT_TRUE(well_formed("ONE.SVG"));
  // No curve and no basis change; the axes widened around the one point.
  EXPECT_EQ(count(svg, "<polyline"), 0);
  EXPECT_EQ(count(svg, "<text class=\"iteration\""), 0);
  EXPECT_EQ(count(svg, ">параметр не ограничен</text>"), 1);
  EXPECT_NE(svg.find("cx=\"515.00\" cy=\"290.00\""), std::string::npos);
}

TEST(LpplotSvg, TextIsEscaped) {
  TempDir dir;
  run_with_input(
      [] {
        open_new(3, "RLPOUT.DAT", FileKind::text);
        write(3, "(' Столбец параметризации: ',A8)", {std::string("R&D<1>\"'")});
        write(3, kLogLineLayout, {0, 0, 0, 0.0, 1.0, 0, 0, 0, 0});
        write(3, kLogLineLayout, {1, 2, 3, 1.0, 2.0, 0, 0, 1, 4});
        close_unit(3);
      },
      "");
  auto r = run_plot("\n");
  EXPECT_EQ(r.status, 0);
  const std::string svg = slurp("RLPOUT.SVG");
  EXPECT_TRUE(well_formed("RLPOUT.SVG"));
  EXPECT_NE(svg.find(">Функционал при правой части b + p × R&amp;D&lt;1&gt;&quot;&apos;</text>"),
            std::string::npos);
  EXPECT_EQ(xml_escape("a\x01\tb\x7F<"), "a\tb&lt;");
}

TEST(LpplotRun, MissingFileIsAFileError) {
  TempDir dir;
  auto r = run_plot("NONE.DAT\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console, to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n") +
                           "File error: file does not exist - NONE.DAT\r\n");
  // A blank answer looks for RLPOUT.DAT.
  r = run_plot("   \n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("File error: file does not exist - RLPOUT.DAT"), std::string::npos);
}

TEST(LpplotRun, NoLogLinesStops399WithoutPicture) {
  TempDir dir;
  // Headers, headings, event texts and the other lines of a report, and
  // lpsolve's own log, but no line of the parametric log.
  spit("LPOUT.DAT", to_cp866("\r\n Столбец параметризации: RHS2\r\n\n\n итер\r\n\nпараметр на "
                             "границе     \r\n   4 U  3    2U        -1.5000        12.00000    0  "
                             "  0    3   12\r\n    1    4    0     1.00000"));
  auto r = run_plot("LPOUT.DAT\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n") +
                           to_cp866("В файле нет строк журнала ***") + "\r\n399\r\n");
  EXPECT_FALSE(file_exists("LPOUT.SVG"));
  // An empty file too.
  spit("EMPTY", "");
  r = run_plot("EMPTY\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(file_exists("EMPTY.SVG"));
}

TEST(LpplotScan, LogLineShapes) {
  // Lines written with the log layout read back; every other shape is no
  // log line.
  const auto line = [](const OutList& v) {
    return format_lines(kLogLineLayout, v).at(0).substr(1);
  };
  struct Case {
    std::string text;
    bool is_log;
    long iter;
    double param, value;
    std::string param_text, value_text;
    long ninf, netel;
  };
  const std::vector<Case> cases = {
      {line({12, 3, 104, 4.0, -6.25, 0, 0, 3, 12}), true, 12, 4.0, -6.25, "4.0000", "-6.25000", 0,
       12},
      {line({0, 0, 0, 0.5, -0.125, 2, 1, 0, 1}), true, 0, 0.5, -0.125, ".5000", "-.12500", 2, 1},
      {line({99999, -1, 0, -1234.5678, 1.0e8, 1, 0, 99, 9999}), true, 99999, -1234.5678, 1.0e8,
       "-1234.5678", "100000000.00000", 1, 9999},
      // Numbers too wide for their fields are asterisks.
      {line({1, 2, 3, 1.0e12, 1.0, 0, 0, 0, 0}), false, 0, 0, 0, "", "", 0, 0},
      {line({1, 2, 3, 1.0, 1.0e12, 0, 0, 0, 0}), false, 0, 0, 0, "", "", 0, 0},
      // lpsolve's log line, with and without its U flags.
      {format_lines("(1H ,I4,1X,A1,I3,I5,A1,F14.4,1X,F15.5,4I5)",
                    {7, " ", 3, 2, " ", -1.5, 12.0, 0, 0, 3, 12})
           .at(0)
           .substr(1),
       false, 0, 0, 0, "", "", 0, 0},
      // A dump line, a line cut short, a line with one more column.
      {format_lines("(3I5,F12.5,4F15.7)", {1, 4, 0, 1.0, 0.5, 1.25, 0.0, -2.0}).at(0), false, 0, 0,
       0, "", "", 0, 0},
      {line({1, 2, 3, 1.0, 1.0, 0, 0, 0, 0}).substr(1), false, 0, 0, 0, "", "", 0, 0},
      {line({1, 2, 3, 1.0, 1.0, 0, 0, 0, 0}) + " ", false, 0, 0, 0, "", "", 0, 0},
      {std::string(65, ' '), false, 0, 0, 0, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = parse_log_line(c.text);
    ASSERT_EQ(p.has_value(), c.is_log);
    if (!p) continue;
    EXPECT_EQ(p->iter, c.iter);
    EXPECT_DOUBLE_EQ(p->param, c.param);
    EXPECT_DOUBLE_EQ(p->value, c.value);
    EXPECT_EQ(p->param_text, c.param_text);
    EXPECT_EQ(p->value_text, c.value_text);
    EXPECT_EQ(p->ninf, c.ninf);
    EXPECT_EQ(p->netel, c.netel);
  }
}

TEST(LpplotScan, EventTexts) {
  for (int code = 1; code <= 6; ++code) {
    std::string padded = event_name(code);
    padded.resize(24, ' ');
    EXPECT_EQ(event_code(padded), code);
    EXPECT_EQ(event_code(event_name(code)), code);
    EXPECT_EQ(event_code(" " + event_name(code)), 0);
  }
  EXPECT_EQ(event_code(to_cp866("оптимальное решение.")), 0);
  EXPECT_EQ(event_code(""), 0);
}

TEST(LpplotScan, PictureNameAndAxes) {
  EXPECT_EQ(picture_name("RLPOUT.DAT"), "RLPOUT.SVG");
  EXPECT_EQ(picture_name("PLPOUT"), "PLPOUT.SVG");
  EXPECT_EQ(picture_name("A.B.DAT"), "A.B.SVG");
  EXPECT_EQ(picture_name("./run/OUT"), "./run/OUT.SVG");
  struct Case {
    double lo, hi, want_lo, want_hi, want_step;
    int decimals;
  };
  for (const Case& c : std::vector<Case>{{0, 10, 0, 10, 2, 0},
                                         {-12.5, 3.75, -14, 4, 2, 0},
                                         {0.001, 0.0042, 0.001, 0.0045, 0.0005, 4},
                                         {5, 5, 4.4, 5.6, 0.2, 1},
                                         {0, 0, -1, 1, 0.5, 1},
                                         {-3e6, 7e6, -4e6, 8e6, 2e6, 0}}) {
    const Axis a = nice_axis(c.lo, c.hi);
    EXPECT_NEAR(a.lo, c.want_lo, 1e-12 * std::max(1.0, std::fabs(c.want_lo))) << c.lo;
    EXPECT_NEAR(a.hi, c.want_hi, 1e-12 * std::max(1.0, std::fabs(c.want_hi))) << c.hi;
    EXPECT_NEAR(a.step, c.want_step, 1e-12 * c.want_step) << c.lo;
    EXPECT_EQ(a.decimals, c.decimals) << c.lo;
  }
  EXPECT_EQ(tick_label(-0.0, 1), "0.0");
  EXPECT_EQ(tick_label(-1e-17, 2), "0.00");
  EXPECT_EQ(tick_label(2.5, 1), "2.5");
  EXPECT_EQ(tick_label(3e12, 0), "3e+12");
}

// The real program, with the typed name on standard input.
TEST(LpplotRun, RealProgram) {
  TempDir dir;
  write_report("RLPOUT.DAT", kRun);
  const std::string cmd = std::string("printf 'RLPOUT.DAT\\n' | ") + LPPLOT_EXE + " > console.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  EXPECT_EQ(slurp("console.txt"), to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n") +
                                      to_cp866("   9 точек, рисунок в RLPOUT.SVG") + "\r\n10\r\n");
  EXPECT_EQ(shown_points(slurp("RLPOUT.SVG")), expected_points(kRun));
  // Nothing but the report, the picture and the console text is left.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 3);
}

}  // namespace
}  // namespace lp::plot

namespace lp::plot {
namespace {

// A long parametric log made up: a report point (event 1) at every line, a
// basis change every `every` lines, an infeasible stretch in the middle
// and the end at the boundary (event 6).
Report long_log(std::size_t n, std::size_t every) {
  Report r;
  r.title = "T";
  for (std::size_t i = 0; i < n; ++i) {
    LogPoint p;
    p.iter = static_cast<long>(i / every);
    p.param = static_cast<double>(i) / static_cast<double>(n - 1) * 10.0;
    p.value = -p.param * p.param;
    p.ninf = i > n / 2 && i < n / 2 + n / 10 ? 1 : 0;
    p.param_text = "p" + std::to_string(i);
    p.value_text = "v";
    p.event = i + 1 == n ? 6 : i % 7 == 3 ? 3 : 1;
    r.points.push_back(p);
  }
  return r;
}

std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Up to 2000 log lines every point is drawn, as always.
TEST(LpplotThinning, UpToTwoThousandPointsEveryPointIsDrawn) {
  const std::string svg = joined(svg_document(long_log(2000, 100)));
  EXPECT_EQ(occurrences(svg, "class=\"point"), 2000U);
  EXPECT_EQ(occurrences(svg, "<text class=\"iteration\""), 19U);
}

// Above that the picture draws what it can show: a few points per pixel
// column, the curve through the first, lowest, highest and last point of a
// column, an event line at least every 14 pixels and every event named; the
// work grows with the points (a million would not end if it grew faster).
TEST(LpplotThinning, ALongLogDrawsWhatThePictureShows) {
  const std::size_t n = 300000;
  const std::string svg = joined(svg_document(long_log(n, 1000)));
  const std::size_t columns = static_cast<std::size_t>(kRight - kLeft) + 1;
  const std::size_t points = occurrences(svg, "class=\"point");
  EXPECT_GE(points, columns);
  EXPECT_LE(points, 3 * 2 * columns);
  EXPECT_LT(svg.size(), 2000000U);
  // The first and the last log line are drawn.
  EXPECT_NE(svg.find("data-param=\"p0\""), std::string::npos);
  EXPECT_NE(svg.find("data-param=\"p" + std::to_string(n - 1) + "\""), std::string::npos);
  // Event lines every 14 pixels or so across the whole width, the last at
  // the end with the boundary named, and every kind of event named.
  const std::size_t lines = occurrences(svg, "<line class=\"event\"");
  EXPECT_GE(lines, 50U);
  EXPECT_LE(lines, 60U);
  const std::size_t last = svg.rfind("<text class=\"event\"");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(svg.find("параметр на границе", last), std::string::npos);
  for (const char* name : {"(предусмотренный вывод)", "приращение параметра"})
    EXPECT_NE(svg.find(name), std::string::npos) << name;
  // Both curves, thinned to at most four points per column.
  EXPECT_EQ(occurrences(svg, "<polyline class=\"objective\""), 2U);
  EXPECT_EQ(occurrences(svg, "<polyline class=\"infeasible\""), 1U);
  std::size_t curve_points = 0;
  for (std::size_t p = svg.find("points=\""); p != std::string::npos;
       p = svg.find("points=\"", p + 1))
    curve_points += 1 + static_cast<std::size_t>(std::count(
                            svg.begin() + static_cast<std::ptrdiff_t>(p),
                            svg.begin() + static_cast<std::ptrdiff_t>(svg.find('"', p + 8)), ' '));
  EXPECT_LE(curve_points, 4 * 2 * columns);
  // Every basis change falls in a column that shows one.
  EXPECT_GE(occurrences(svg, "<text class=\"iteration\""), 250U);
}

}  // namespace
}  // namespace lp::plot
