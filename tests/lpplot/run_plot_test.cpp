// lpplot with the files of its run beside the report: the sense of the
// optimisation and the names from the start file and the model file, the
// captions made of them, and the picture of lpsolve's iteration log; every
// kind of picture rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/events.h"
#include "common/modelfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpplot/captions.h"
#include "lpplot/context.h"
#include "lpplot/plot.h"
#include "lpplot/scan.h"
#include "tests/common/case_name.h"
#include "tests/common/test_util.h"
#include "tests/lpplot/svg_check.h"

namespace lp::plot {
namespace {

using testing::run_with_input;
using testing::slurp;
using testing::spit;
using testing::TempDir;
using testing::well_formed;

// Held as UTF-8 like the other literals here. The program prints CP866, so a test passes this
// through to_cp866 before comparing it with the console bytes.
constexpr const char* kQuestion = "НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n";

// A start file with the facts the picture reads: the model's name and size,
// the objective row, the right-hand side in use, the sign of the objective
// row's price and the twelve vector names.
void write_start(const std::string& path, const std::string& name, int m, float objsgn,
                 int iobj = 1, int irhs = 1) {
  StartFile s;
  // Names take exactly 8 characters in the file: resize pads a short name with blanks and cuts a
  // longer one. "PLAN" is stored as "PLAN    ", and the context test expects "PLAN" back, so the
  // reader has to drop the padding.
  s.hdr.NAME = name;
  s.hdr.NAME.resize(8, ' ');
  s.hdr.M = static_cast<int16>(m);
  s.hdr.N = 1;
  s.ctl.IOBJ = static_cast<int16>(iobj);
  // The index counts from 1 over the 8-character names set in vecnames below. The default 1
  // selects "RHS1", which is the rhs_name the tests expect.
  s.ctl.IRHS = static_cast<int16>(irhs);
  // The sign alone carries the sense: -1 is read back as a maximisation and +1 as a minimisation,
  // while 0 and a value that is not a number leave it unknown.
  s.ctl.OBJSGN = objsgn;
  s.dir(kDirETAROW) = 1;
  // Two names padded to 8 characters, then blanks up to the full size of the table, so the
  // remaining vector names are blank. Changing the width of the first name would shift DELTA out
  // of its slot.
  s.vecnames = "RHS1    DELTA   ";
  s.vecnames.resize(kVecNameBytes, ' ');
  // The body runs with no typed input and writes through the shared unit and start file routines,
  // so the tests do not repeat the byte layout. The unit is closed before the body ends, and the
  // caller can then read or cut the file.
  run_with_input(
      [&] {
        open_new(1, path, FileKind::record);
        write_start_file(1, s);
        close_unit(1);
      },
      "");
}

// A model file with row names.
void write_model(const std::string& path, const std::string& name,
                 const std::vector<std::string>& rows) {
  ModelFile m;
  m.hdr.NAME = name;
  m.hdr.NAME.resize(8, ' ');
  // M follows from the number of rows passed in. The reader compares it with M of the start file,
  // so a test that wants its row names accepted must pass as many rows as the m it gave to
  // write_start.
  m.hdr.M = static_cast<int16>(rows.size());
  m.hdr.N = 1;
  m.rowtype = std::string(rows.size(), 'F');
  // One more entry than there are columns: column 1 starts at 1 and the next would start at 1 too,
  // so the single column holds no elements.
  m.colst = {1, 1};
  // Taken by value, because the padding to 8 characters must not change the caller's list.
  for (std::string r : rows) {
    r.resize(8, ' ');
    m.rownames.push_back(r);
  }
  m.colnames = {"X1      "};
  run_with_input(
      [&] {
        open_new(1, path, FileKind::record);
        write_model_file(1, m);
        close_unit(1);
      },
      "");
}

// ---------------------------------------------------------------------------
// The files beside the report.

TEST(LpplotContext, SenseAndNamesFromTheFilesBesideTheReport) {
  // TempDir makes its directory the current one, so it has to exist before the first relative name
  // is used. The steps below build on each other: each check depends on the files written or
  // replaced before it, and their order matters.
  TempDir dir;
  std::filesystem::create_directory("run");
  // Nothing beside the report: nothing known.
  EXPECT_FALSE(read_context("run/RLPOUT.DAT").maximize.has_value());
  // The start file beside it, not the one in the current directory.
  write_start("LPTEMP.DAT", "OTHER", 3, 1.0F);
  // The two start files have opposite signs and different names, so reading the wrong one would
  // show up both in maximize and in problem. The objective row 2 differs from the default 1 for
  // the same reason.
  write_start("run/LPTEMP.DAT", "PLAN", 3, -1.0F, 2, 1);
  RunContext c = read_context("run/RLPOUT.DAT");
  ASSERT_TRUE(c.maximize.has_value());
  EXPECT_TRUE(*c.maximize);
  EXPECT_EQ(c.problem, "PLAN");
  EXPECT_EQ(c.iobj, 2);
  EXPECT_EQ(c.rhs_name, "RHS1");
  EXPECT_TRUE(c.row_names.empty());  // no model file yet
  // The same call for a report in the current directory finds the other start file, whose sign +1
  // means a minimum.
  EXPECT_FALSE(*read_context("RLPOUT.DAT").maximize);
  // The model file of that name gives the row names.
  write_model("run/PLAN.DAT", "PLAN", {"COST2", "PROFIT", "LIM"});
  c = read_context("run/RLPOUT.DAT");
  EXPECT_EQ(c.row_names, (std::vector<std::string>{"COST2", "PROFIT", "LIM"}));
  // Row numbers count from 1: 2 gives the second name. Numbers outside the list, 0 below and 4
  // above the three rows, give an empty string rather than an error.
  EXPECT_EQ(row_name(c, 2), "PROFIT");
  EXPECT_EQ(row_name(c, 0), "");
  EXPECT_EQ(row_name(c, 4), "");
  // A model file of another size is not this model's.
  write_model("run/PLAN.DAT", "PLAN", {"COST2", "PROFIT"});
  // Two rows against M = 3 in the start file: the names are dropped altogether instead of being
  // used for the rows that exist.
  EXPECT_TRUE(read_context("run/RLPOUT.DAT").row_names.empty());
  // A model name that leads out of the report's directory is not followed.
  write_model("UP.DAT", "../UP", {"A", "B", "C"});
  // Seen from run/, "../UP" leads to the UP.DAT just written, which has the right name and the
  // right three rows. Nothing but the rule on leaving the directory can therefore keep row_names
  // empty. The sense still comes through, since it needs the start file alone.
  write_start("run/LPTEMP.DAT", "../UP", 3, 1.0F);
  c = read_context("run/RLPOUT.DAT");
  EXPECT_FALSE(*c.maximize);
  EXPECT_TRUE(c.row_names.empty());
}

// One way to spoil a start file: either it is cut after keep bytes, or it stays whole and its sign
// is unusable.
struct DamagedCase {
  const char* label;
  std::size_t keep;  // bytes of the start file kept; 0: all
  float objsgn;
};

class LpplotDamagedStart : public ::testing::TestWithParam<DamagedCase> {};

// A start file that is cut short, or whose objective row has no sign, leaves
// the sense unknown; reading it never ends the program or writes anything.
TEST_P(LpplotDamagedStart, LeavesTheSenseUnknown) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  write_start("LPTEMP.DAT", "PLAN", 3, c.objsgn);
  // The cases that cut the file carry the valid sign 1.0, so an unknown sense can come only from
  // the cut. The cases with keep 0 leave the file whole, so there the sign alone decides.
  if (c.keep != 0) {
    std::string bytes = slurp("LPTEMP.DAT");
    spit("LPTEMP.DAT", bytes.substr(0, c.keep));
  }
  EXPECT_FALSE(read_context("RLPOUT.DAT").maximize.has_value());
}

// The cuts move forward through the file, so each stops the reader in a different part. The last
// cut falls after the control block, which shows that a sense already within reach is not reported
// from an incomplete file. A NaN compares false with both < 0 and > 0, so a reader that tested one
// sign and took the rest as the other would fail here.
INSTANTIATE_TEST_SUITE_P(Cases, LpplotDamagedStart,
                         ::testing::Values(DamagedCase{"empty", 1, 1.0F},
                                           DamagedCase{"inside the length", 3, 1.0F},
                                           DamagedCase{"inside the header", 30, 1.0F},
                                           DamagedCase{"without the control block", 60, 1.0F},
                                           DamagedCase{"inside the vector names", 560, 1.0F},
                                           DamagedCase{"objective sign zero", 0, 0.0F},
                                           DamagedCase{"objective sign not a number", 0,
                                                       std::numeric_limits<float>::quiet_NaN()}),
                         [](const auto& info) { return testing::case_name(info.param.label); });

// ---------------------------------------------------------------------------
// Captions.

struct CaptionCase {
  // Contains blanks, which a GoogleTest parameter name may not, so it goes through case_name
  // before use.
  const char* label;
  const char* title_line;     // the report's first header line (UTF-8)
  const char* subtitle_line;  // its second
  std::optional<bool> maximize;
  std::string rhs_name;
  std::vector<std::string> rows;
  long iobj;
  std::string want_title;
  std::string want_subtitle;
};

class LpplotCaptions : public ::testing::TestWithParam<CaptionCase> {};

// The context is filled in by hand, so the captions are tested without files. An empty optional
// for maximize stands for a report with no usable start file beside it.
TEST_P(LpplotCaptions, TitleAndSubtitle) {
  const CaptionCase& c = GetParam();
  Report r;
  // Report lines are held in CP866 as they come from the file, while the finished captions are
  // UTF-8. The conversion here puts the input in the form parametric_captions receives from a real
  // report.
  r.title = to_cp866(c.title_line);
  r.subtitle = to_cp866(c.subtitle_line);
  RunContext ctx;
  ctx.maximize = c.maximize;
  ctx.rhs_name = c.rhs_name;
  ctx.row_names = c.rows;
  ctx.iobj = c.iobj;
  const Captions got = parametric_captions(r, ctx);
  EXPECT_EQ(got.title, c.want_title);
  EXPECT_EQ(got.subtitle, c.want_subtitle);
  // The values are turned over for a known maximisation alone. With an unknown sense flip must be
  // false, so that the picture keeps the sign of the log.
  EXPECT_EQ(got.flip, c.maximize.value_or(false));
}

const char* const kUnknown =
    "направление оптимизации неизвестно (рядом с отчетом нет LPTEMP.DAT): функционал со знаком "
    "журнала";

// The second header line reads start(step)end: ".2500( .0500) .7500" becomes "от 0.25 до 0.75, шаг
// 0.05". A step shown as asterisks has no readable number and is worded as no intermediate
// reports, while the two ends are still used. Header lines of another shape pass through
// unchanged, and empty ones fall back to a general title. In each case the sense closes the
// subtitle.
INSTANTIATE_TEST_SUITE_P(
    Cases, LpplotCaptions,
    ::testing::Values(CaptionCase{"rhs minimised",
                                  "Столбец параметризации: DELTA   ",
                                  "Параметры:    .0000(   2.0000)  10.0000",
                                  false,
                                  "RHS1",
                                  {},
                                  1,
                                  "Функционал при правой части RHS1 + p × DELTA",
                                  "от 0 до 10, шаг 2; минимизация"},
                      CaptionCase{"rhs without start file",
                                  "Столбец параметризации: DELTA   ",
                                  "Параметры:    .0000(   2.0000)  10.0000",
                                  std::nullopt,
                                  "",
                                  {},
                                  0,
                                  "Функционал при правой части b + p × DELTA",
                                  std::string("от 0 до 10, шаг 2; ") + kUnknown},
                      CaptionCase{"obj maximised with names",
                                  "Строка параметризации:   2",
                                  "Параметры параметризации:    .0000(   1.0000)   3.0000",
                                  true,
                                  "RHS1",
                                  {"PROFIT", "COST2", "LIM"},
                                  1,
                                  "Функционал PROFIT + p × COST2 (строка 2)",
                                  "от 0 до 3, шаг 1; максимизация"},
                      CaptionCase{"obj without names",
                                  "Строка параметризации:   2",
                                  "Параметры параметризации:    .0000(   1.0000)   3.0000",
                                  false,
                                  "",
                                  {},
                                  0,
                                  "Функционал целевой строки + p × строка 2",
                                  "от 0 до 3, шаг 1; минимизация"},
                      CaptionCase{"step 0 typed is too wide for its field",
                                  "Столбец параметризации: D",
                                  "Параметры:  -1.5000(*********)   2.2500",
                                  false,
                                  "R",
                                  {},
                                  0,
                                  "Функционал при правой части R + p × D",
                                  "от -1.5 до 2.25, без промежуточных отчетов; минимизация"},
                      CaptionCase{"fractions",
                                  "Столбец параметризации: D",
                                  "Параметры:    .2500(    .0500)    .7500",
                                  true,
                                  "R",
                                  {},
                                  0,
                                  "Функционал при правой части R + p × D",
                                  "от 0.25 до 0.75, шаг 0.05; максимизация"},
                      CaptionCase{"other header lines are kept",
                                  "Отчет",
                                  "без параметров",
                                  false,
                                  "",
                                  {},
                                  0,
                                  "Отчет",
                                  "без параметров; минимизация"},
                      CaptionCase{"no header lines",
                                  "",
                                  "",
                                  std::nullopt,
                                  "",
                                  {},
                                  0,
                                  "Функционал по параметру p",
                                  kUnknown}),
    [](const auto& info) { return testing::case_name(info.param.label); });

TEST(LpplotCaptions, PlainNumbers) {
  EXPECT_EQ(plain_number(0.0), "0");
  EXPECT_EQ(plain_number(-0.0), "0");
  EXPECT_EQ(plain_number(10.0), "10");
  EXPECT_EQ(plain_number(2.5), "2.5");
  EXPECT_EQ(plain_number(-1.25), "-1.25");
  EXPECT_EQ(plain_number(0.00004), "0");
  EXPECT_EQ(plain_number(1234.5678), "1234.5678");
}

// ---------------------------------------------------------------------------
// The picture of lpsolve's iteration log.

// One line of lpsolve's log as LPLOG writes it, with the outcome text
// before it (0 for none).
struct Step {
  int iter, jin, jout;
  double value;
  // ninf above 0 puts the point in phase 1. neta and netel describe the eta file: they normally
  // grow from line to line, and a drop is what marks an inversion.
  int ninf, neta, netel;
  int outcome;
};

// Writes the heading, then the steps in order, then a piece of the solution report. That tail is
// there to be ignored: eleven steps must give eleven points.
void write_solve_report(const std::string& name, const std::vector<Step>& steps) {
  run_with_input(
      [&] {
        open_new(3, name, FileKind::text);
        write(3,
              "(//1H0,'итер  вв .   выв.      оценка     функционал' ,' недопустим. "
              "число,длина',//'                     ',25X,'прямые,дв.  столб. файла')");
        for (const Step& s : steps) {
          if (s.outcome != 0) {
            // Padded to 24 characters so that text_items can cut it into exactly three pieces of
            // 8, one for each A8 of the format.
            std::string text = outcome_name(s.outcome);
            text.resize(24, ' ');
            OutList pieces;
            text_items(pieces, text, 8);
            write(3, "(1H0,3A8)", pieces);
          }
          // An entering index above 9 gets the flag U, so kSolve has lines of both kinds:
          // iterations 1 (14) and 9 (11) with it, the others without. The reduced cost is the same
          // -1.25 everywhere because the picture tests do not look at it, and the 0 after ninf is
          // the dual count.
          write(3, kSolveLineLayout,
                {s.iter, s.jin > 9 ? "U" : " ", s.jin, s.jout, " ", -1.25, s.value, s.ninf, 0,
                 s.neta, s.netel});
        }
        // The solution report after the log.
        write(3, "('  секция строк'//'  строка       N тип доп.переменная')");
        write(3, "(20A4)", {" ", "    ", "LIM1", "    ", "   3", " BS ", "     1.50000"});
        close_unit(3);
      },
      "");
}

// The search resumes one character after each hit, so overlapping matches would count too. The
// tests search for whole tags or texts with their brackets, which cannot overlap.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// The normal end is set before each run because it supplies the "10" that closes the console text.
// The program body runs inside the test process, with typed as its standard input.
testing::Run run_plot(const std::string& typed) {
  set_normal_end({"10"});
  return run_with_input(lpplot_body, typed);
}

// The y pixel of each point of the picture, in document order.
std::vector<double> point_ys(const std::string& svg, const std::string& cls) {
  // cls goes into the pattern as it stands and must be the whole class attribute: "step objective"
  // does not match circles of the infeasible phase. In SVG y grows downwards, so a smaller number
  // is a higher point.
  std::vector<double> ys;
  const std::regex circle("<circle class=\"" + cls + "\" cx=\"[^\"]*\" cy=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator();
       ++it)
    ys.push_back(std::stod((*it)[1]));
  return ys;
}

// Phase 1 from iteration 0 to 3, feasible at 4, an inversion before 7 (the
// eta file shorter), optimal at 9, whose line the log shows twice.
const std::vector<Step> kSolve = {
    {0, 0, 0, 12.5, 3, 0, 0, 0},     {1, 14, 2, 9.0, 2, 1, 4, 0},    {2, 6, 3, 4.0, 1, 2, 9, 0},
    {3, 7, 5, 0.5, 1, 3, 13, 0},     {4, 8, 1, -3.0, 0, 4, 16, 1},   {5, 9, 4, -7.5, 0, 5, 21, 0},
    {6, 3, 8, -9.0, 0, 6, 27, 0},    {7, 2, 6, -9.5, 0, 2, 8, 0},    {8, 5, 7, -11.0, 0, 3, 12, 0},
    {9, 11, 9, -11.25, 0, 4, 15, 0}, {9, 0, 9, -11.25, 0, 4, 15, 4},
};

// kSolve passes through everything the picture marks. Iterations 0 to 3 have ninf above 0 and form
// phase 1. Iteration 4 carries outcome 1 and opens phase 2. Between 6 and 7 the eta file falls
// from 6 vectors and 27 elements to 2 and 8, the one inversion. Iteration 9 stands twice, the
// second time with outcome 4.
TEST(LpplotSolve, PhasesInversionsAndOutcomes) {
  TempDir dir;
  write_solve_report("LPOUT.DAT", kSolve);
  const auto r = run_plot("LPOUT.DAT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console,
            to_cp866(kQuestion) + to_cp866("  11 точек, рисунок в LPOUT.SVG") + "\r\n10\r\n");
  const std::string svg = slurp("LPOUT.SVG");
  EXPECT_TRUE(well_formed("LPOUT.SVG"));
  // Every line a point with its numbers as the log shows them.
  const std::regex step(
      "class=\"step (objective|infeasible)\"[^>]*data-iter=\"([0-9]+)\" data-value=\"([^\"]*)\" "
      "data-ninf=\"([0-9]+)\" data-outcome=\"([0-9])\"");
  // Each point is flattened to "class iteration value ninf outcome", so one comparison checks the
  // numbers, the phase and the order together. The value is compared as text: .50000 must keep the
  // log's form without a leading zero.
  std::vector<std::string> seen;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), step); it != std::sregex_iterator();
       ++it)
    seen.push_back(std::string((*it)[1]) + " " + std::string((*it)[2]) + " " +
                   std::string((*it)[3]) + " " + std::string((*it)[4]) + " " +
                   std::string((*it)[5]));
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "infeasible 0 12.50000 3 0", "infeasible 1 9.00000 2 0", "infeasible 2 4.00000 1 0",
                "infeasible 3 .50000 1 0", "objective 4 -3.00000 0 1", "objective 5 -7.50000 0 0",
                "objective 6 -9.00000 0 0", "objective 7 -9.50000 0 0", "objective 8 -11.00000 0 0",
                "objective 9 -11.25000 0 0", "objective 9 -11.25000 0 4"}));
  // Two panels, phase 1 shaded in both, each phase named once.
  EXPECT_EQ(count(svg, ">функционал</text>"), 1);
  EXPECT_EQ(count(svg, ">сумма недопустимостей</text>"), 1);
  // The shading appears once in each panel, but the phase names below must not be repeated with
  // it.
  EXPECT_EQ(count(svg, "<rect class=\"phase1\""), 2);
  EXPECT_EQ(count(svg, ">фаза 1</text>"), 1);
  EXPECT_EQ(count(svg, ">фаза 2</text>"), 1);
  // One re-inversion, before iteration 7; the two outcome texts.
  EXPECT_EQ(count(svg, "<line class=\"inversion\""), 1);
  // The mark belongs to the first line with the shorter eta file, iteration 7, not to the last
  // line before the drop.
  EXPECT_TRUE(std::regex_search(svg, std::regex("<line class=\"inversion\"[^>]*data-iter=\"7\"")));
  EXPECT_EQ(count(svg, ">допустимое решение.</text>"), 1);
  EXPECT_EQ(count(svg, ">оптимальное решение.</text>"), 1);
  // One curve in each panel, through the points of each phase.
  EXPECT_EQ(count(svg, "<polyline class=\"objective\""), 1);
  EXPECT_EQ(count(svg, "<polyline class=\"infeasible\""), 1);
  // Without a start file the sense is unknown; the objective falls as
  // the log shows it.
  EXPECT_NE(svg.find(">Ход решения</text>"), std::string::npos);
  // The subtitle gives the iteration number reached, not the number of points: eleven lines, from
  // 0 to 9 with 9 twice, make 9 iterations.
  EXPECT_NE(svg.find(std::string(">итераций: 9; ") + kUnknown + "</text>"), std::string::npos)
      << svg.substr(0, 1200);
  const std::vector<double> ys = point_ys(svg, "step objective");
  // Iterations 4 to 9 with 9 shown twice make seven feasible points; the four of phase 1 have
  // another class.
  ASSERT_EQ(ys.size(), 7u);
  EXPECT_LT(ys.front(), ys.back());  // -3 above -11.25
}

// Same log as above, now with a start file whose sign is -1. The values are negated for drawing,
// so -3 to -11.25 becomes 3 to 11.25.
TEST(LpplotSolve, MaximisationIsShownAsAMaximum) {
  TempDir dir;
  write_start("LPTEMP.DAT", "MAXI", 3, -1.0F);
  write_solve_report("LPOUT.DAT", kSolve);
  ASSERT_EQ(run_plot("LPOUT.DAT\n").status, 0);
  const std::string svg = slurp("LPOUT.SVG");
  EXPECT_NE(svg.find(">Ход решения задачи MAXI</text>"), std::string::npos);
  EXPECT_NE(svg.find(">итераций: 9; максимизация</text>"), std::string::npos);
  // The objective grows from 3 to 11.25; the log's texts stay as they are.
  const std::vector<double> ys = point_ys(svg, "step objective");
  ASSERT_EQ(ys.size(), 7u);
  // The first point has the larger y and so lies lower: the curve climbs where the unflipped
  // picture falls.
  EXPECT_GT(ys.front(), ys.back());
  // Negation moves the points but leaves their data attributes alone, so a point can still be
  // matched with its line in the report.
  EXPECT_NE(svg.find("data-value=\"-11.25000\""), std::string::npos);
  // A tick of the objective axis at 12, none below 0.
  EXPECT_NE(svg.find("stroke=\"none\">12</text>"), std::string::npos);
}

// A log of one kind of line only: its one panel and nothing of the other.
struct OnePanelCase {
  // Used unchanged as the GoogleTest parameter name, so it must be unique and consist of letters,
  // digits and underscores.
  const char* what;
  bool start_file;  // an LPTEMP.DAT beside the report (MINI, a minimum)
  std::vector<Step> steps;
  // A count of 0 states that the text must not occur, which is how a case rules out the other
  // panel.
  std::vector<std::pair<std::string, int>> counts;  // a text and how often it stands
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// The first case has ninf 0 throughout, so there is no phase 1, no shading and no second panel;
// its minimum comes from the start file. In the second ninf never reaches 0, so the objective
// panel is missing. Its values 6 and 2 would allow an axis starting above 0; the tick 0 and the
// absence of negative ticks fix the lower end.
const OnePanelCase kOnePanelCases[] = {
    {"FeasibleFromTheStartHasOnePanel",
     true,
     {{0, 0, 0, 5.0, 0, 0, 0, 0}, {1, 3, 2, 4.0, 0, 1, 3, 0}, {1, 0, 2, 4.0, 0, 1, 3, 4}},
     {{">функционал</text>", 1},
      {">сумма недопустимостей</text>", 0},
      {"class=\"phase1\"", 0},
      {">фаза 2</text>", 1},
      {"<line class=\"inversion\"", 0}},
     {">итераций: 1; минимизация</text>"},
     {}},
    // The sum of infeasibilities is drawn from 0.
    {"InfeasibleProblemHasOnlyTheInfeasibilityPanel",
     false,
     {{0, 0, 0, 6.0, 2, 0, 0, 0}, {1, 3, 2, 2.0, 1, 1, 3, 0}, {1, 0, 0, 2.0, 1, 1, 3, 2}},
     {{">функционал</text>", 0},
      {">сумма недопустимостей</text>", 1},
      {"<rect class=\"phase1\"", 1},
      {">недопустимое решение.</text>", 1}},
     {"stroke=\"none\">0</text>"},
     {"stroke=\"none\">-"}},
};

class LpplotOnePanel : public ::testing::TestWithParam<OnePanelCase> {};

TEST_P(LpplotOnePanel, OnlyItsPanel) {
  const OnePanelCase& c = GetParam();
  TempDir dir;
  if (c.start_file) write_start("LPTEMP.DAT", "MINI", 3, 1.0F);
  write_solve_report("LPOUT.DAT", c.steps);
  ASSERT_EQ(run_plot("LPOUT.DAT\n").status, 0);
  const std::string svg = slurp("LPOUT.SVG");
  EXPECT_TRUE(well_formed("LPOUT.SVG"));
  for (const auto& [text, n] : c.counts) EXPECT_EQ(count(svg, text), n) << text;
  for (const std::string& text : c.present) EXPECT_NE(svg.find(text), std::string::npos) << text;
  for (const std::string& text : c.absent) EXPECT_EQ(svg.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(LpplotSolve, LpplotOnePanel, ::testing::ValuesIn(kOnePanelCases),
                         [](const ::testing::TestParamInfo<OnePanelCase>& info) {
                           return std::string(info.param.what);
                         });

TEST(LpplotSolve, ParametricLogIsPreferredAndLinesAreNotConfused) {
  // A line of either log is never read as a line of the other.
  const std::string solve =
      format_lines(kSolveLineLayout, {12, "U", 3, 104, "U", -1.5, 4.25, 0, 2, 3, 12})
          .at(0)
          .substr(1);
  const std::string param =
      format_lines(kLogLineLayout, {12, 3, 104, 4.0, -6.25, 0, 0, 3, 12}).at(0).substr(1);
  // The fields of the line have distinct values where a mix-up is likely: 3 and 104 for the two
  // variables, 0 and 2 for the two infeasibility counts, 3 and 12 for the eta file. Swapping two
  // neighbours in the parser would fail one of the checks below.
  const auto s = parse_solve_line(solve);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->iter, 12);
  EXPECT_TRUE(s->in_up);
  EXPECT_EQ(s->jin, 3);
  EXPECT_EQ(s->jout, 104);
  EXPECT_TRUE(s->out_up);
  EXPECT_DOUBLE_EQ(s->dj, -1.5);
  EXPECT_DOUBLE_EQ(s->value, 4.25);
  EXPECT_EQ(s->ndinf, 2);
  EXPECT_EQ(s->neta, 3);
  EXPECT_EQ(s->netel, 12);
  EXPECT_EQ(s->value_text, "4.25000");
  EXPECT_FALSE(parse_log_line(solve).has_value());
  EXPECT_FALSE(parse_solve_line(param).has_value());
  // A flag other than U, a line one column short or long.
  std::string bad = solve;
  // Replaces one flag and leaves the length and the numbers as they were, so the letter alone
  // makes the parser refuse the line.
  bad[5] = 'X';
  EXPECT_FALSE(parse_solve_line(bad).has_value());
  EXPECT_FALSE(parse_solve_line(solve.substr(1)).has_value());
  EXPECT_FALSE(parse_solve_line(solve + " ").has_value());
  // The outcome texts, padded or not; an event text is no outcome.
  for (int code = 1; code <= kOutcomeCount; ++code) {
    std::string padded = outcome_name(code);
    padded.resize(24, ' ');
    EXPECT_EQ(outcome_code(padded), code);
  }
  // Event and outcome texts are laid out alike in a report, so the two lookups must not answer to
  // each other's words.
  EXPECT_EQ(outcome_code(event_name(3)), 0);
  EXPECT_EQ(event_code(outcome_name(4)), 0);
}

// ---------------------------------------------------------------------------
// A parametric picture of a maximisation.

TEST(LpplotParametric, MaximisationIsShownAsAMaximum) {
  TempDir dir;
  // The title needs both sources: RHS1 is the vector in use according to this start file, and RHS2
  // is the moving vector from the header line of the report.
  write_start("LPTEMP.DAT", "PARAM", 3, -1.0F);
  run_with_input(
      [] {
        open_new(3, "RLPOUT.DAT", FileKind::text);
        write(3, "(' Столбец параметризации: ',A8)", {std::string("RHS2    ")});
        write(3, "(' Параметры:',F9.4,'(',F9.4,')',F9.4)", {0.0, 5.0, 20.0});
        // Two feasible points, drawn at 10 and 15 after negation, and one with ninf 1. The value 2
        // of the last is a sum of infeasibilities and not an objective, so the sense does not
        // apply to it.
        write(3, kLogLineLayout, {0, 0, 0, 0.0, -10.0, 0, 0, 1, 3});
        write(3, kLogLineLayout, {1, 2, 3, 5.0, -15.0, 0, 0, 2, 6});
        write(3, kLogLineLayout, {2, 4, 5, 7.5, 2.0, 1, 0, 3, 9});
        close_unit(3);
      },
      "");
  ASSERT_EQ(run_plot("\n").status, 0);
  const std::string svg = slurp("RLPOUT.SVG");
  EXPECT_NE(svg.find(">Функционал при правой части RHS1 + p × RHS2</text>"), std::string::npos);
  EXPECT_NE(svg.find(">от 0 до 20, шаг 5; максимизация</text>"), std::string::npos);
  // 10 then 15: the second point higher; the infeasible point shows its
  // sum of infeasibilities (2) as it is.
  const std::regex circle("<circle class=\"point\" cx=\"[^\"]*\" cy=\"([^\"]*)\"");
  std::vector<double> ys;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator();
       ++it)
    ys.push_back(std::stod((*it)[1]));
  // Feasible points are circles and infeasible ones are squares, so the third line must not appear
  // here.
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_GT(ys[0], ys[1]);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      svg, m, std::regex("<rect class=\"point infeasible\" x=\"[^\"]*\" y=\"([^\"]*)\"")));
  // A rect is placed by its top edge and a circle by its centre, so 4 pixels are added before the
  // two are compared.
  const double y_inf = std::stod(m[1]) + 4;
  EXPECT_GT(y_inf, ys[0]);  // 2 lies below 10
}

// ---------------------------------------------------------------------------
// Every kind of picture rendered.

struct RenderCase {
  const char* label;
  // The name stands unquoted in the shell command of the test, so it should be plain letters,
  // digits and dots.
  std::string report;  // the name typed
  // Writes the report, and a start file where the case needs one, into the current directory. It
  // is called after TempDir has been made.
  void (*write)();
};

class LpplotRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(LpplotRender, RendersWithoutError) {
  // The converter is an outside program. Where the shell cannot find it the test is skipped, not
  // failed.
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert is not installed";
  const RenderCase& c = GetParam();
  TempDir dir;
  c.write();
  ASSERT_EQ(run_plot(c.report + "\n").status, 0);
  const std::string svg = picture_name(c.report);
  ASSERT_TRUE(well_formed(svg));
  // Error output goes to a file for two uses: it explains a failed exit, and it must be empty at
  // the end, so a mere warning fails the test as well.
  const std::string cmd = "rsvg-convert --background-color=white -o out.png " + svg + " 2>err.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp("err.txt");
  const std::string png = slurp("out.png");
  ASSERT_GT(png.size(), 1000u);
  // A PNG file begins with one non-text byte followed by these three letters.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(slurp("err.txt"), "");
}

void parametric_rhs() {
  write_start("LPTEMP.DAT", "PLAN", 3, 1.0F);
  run_with_input(
      [] {
        open_new(3, "RLPOUT.DAT", FileKind::text);
        write(3, "(' Столбец параметризации: ',A8)", {std::string("DELTA   ")});
        write(3, "(' Параметры:',F9.4,'(',F9.4,')',F9.4)", {0.0, 2.0, 10.0});
        // Six lines with the parameter at 0, 2, 4, 6, 8 and 10 and values from -13 down to -18.
        // The boundary text stands before the last line, because an event belongs to the log line
        // that follows it.
        for (int k = 0; k <= 5; ++k) {
          if (k == 5) {
            std::string text = event_name(6);
            text.resize(24, ' ');
            OutList pieces;
            text_items(pieces, text, 8);
            write(3, "(1H0,3A8)", pieces);
          }
          write(3, kLogLineLayout, {k, k, k + 1, 2.0 * k, -13.0 - k, 0, 0, 2, 14});
        }
        close_unit(3);
      },
      "");
}

// No start file, so the caption for an unknown sense is rendered too. The points at 2 and 2.5 have
// ninf above 0, which brings in the square markers and the dashed curve.
void parametric_obj_infeasible() {
  run_with_input(
      [] {
        open_new(3, "PLPOUT.DAT", FileKind::text);
        write(3, "(' Строка параметризации: ',I3)", {2});
        write(3, "(' Параметры параметризации:',F9.4,'(',F9.4,')',F9.4)", {0.0, 1.0, 3.0});
        write(3, kLogLineLayout, {0, 0, 0, 0.0, -13.0, 0, 0, 2, 14});
        write(3, kLogLineLayout, {1, 5, 0, 1.0, -10.0, 0, 0, 2, 14});
        write(3, kLogLineLayout, {2, 3, 4, 2.0, 1.5, 2, 0, 3, 17});
        write(3, kLogLineLayout, {3, 4, 1, 2.5, 0.5, 1, 0, 3, 17});
        close_unit(3);
      },
      "");
}

// Has no header lines, so the general title is used, and no range in either direction: the axes
// have to be widened around the one point.
void parametric_single_point() {
  run_with_input(
      [] {
        open_new(3, "ONE.DAT", FileKind::text);
        write(3, kLogLineLayout, {0, 0, 0, 2.0, -3.5, 0, 0, 0, 0});
        close_unit(3);
      },
      "");
}

// The fullest solve picture: two panels, shading, an inversion mark and a negated objective, since
// the sign is -1.
void solve_two_phases() {
  write_start("LPTEMP.DAT", "PLAN", 3, -1.0F);
  write_solve_report("LPOUT.DAT", kSolve);
}

// ninf is 0 from the first line, which leaves the objective panel alone; the last line carries the
// optimal outcome.
void solve_feasible_from_the_start() {
  write_solve_report("LPOUT.DAT", {{0, 0, 0, 5.0, 0, 0, 0, 0}, {1, 3, 2, 4.0, 0, 1, 3, 4}});
}

// ninf stays above 0 up to the outcome 2, which leaves the infeasibility panel alone.
void solve_infeasible() {
  write_solve_report("LPOUT.DAT", {{0, 0, 0, 6.0, 2, 0, 0, 0}, {1, 3, 2, 2.0, 1, 1, 3, 2}});
}

// The smallest solve log: a single line at iteration 0 with value 0, so both the iterations and
// the values span a range of zero width.
void solve_one_line() {
  write_solve_report("LPOUT.DAT", {{0, 0, 0, 0.0, 0, 0, 0, 4}});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LpplotRender,
    ::testing::Values(
        RenderCase{"parametric rhs", "RLPOUT.DAT", parametric_rhs},
        RenderCase{"parametric obj infeasible", "PLPOUT.DAT", parametric_obj_infeasible},
        RenderCase{"parametric single point", "ONE.DAT", parametric_single_point},
        RenderCase{"solve two phases", "LPOUT.DAT", solve_two_phases},
        RenderCase{"solve feasible from the start", "LPOUT.DAT", solve_feasible_from_the_start},
        RenderCase{"solve infeasible", "LPOUT.DAT", solve_infeasible},
        RenderCase{"solve one line", "LPOUT.DAT", solve_one_line}),
    [](const auto& info) { return testing::case_name(info.param.label); });

}  // namespace
}  // namespace lp::plot
