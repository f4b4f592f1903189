// lpplot on real parametric runs of the example model PLAN.MPS: the
// pipeline of the README (lpread, lpstart, lpsolve), then lprhs along the
// right-hand side DELTA and lpobj along the free row COST2, each followed by
// lpplot on its report. The points of each picture are compared with the
// log lines of the report, found here by their words rather than their
// columns, so that the check does not repeat the program's own reading.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "tests/common/test_util.h"
#include "tests/lpplot/svg_check.h"

namespace {

using lp::from_cp866;
using lp::to_cp866;
using lp::testing::shown_points;
using lp::testing::slurp;
using lp::testing::spit;
using lp::testing::TempDir;
using lp::testing::well_formed;

using Prog = lp::testing::Run;

// Runs a program in the current directory with the typed lines.
Prog run(const char* exe, const std::string& typed) {
  return lp::testing::run_executable(exe, typed);
}

using Point = lp::testing::Shown;

// The log lines of a report (UTF-8 text): nine numbers, three integers, the
// parameter with 4 decimals, the value with 5 and four integers; the event
// text, when the line before it (past the empty one) is one.
std::vector<Point> log_lines(const std::string& report) {
  const std::vector<std::string> events = {"(предусмотренный вывод)", "BASIS на BASIS   файл",
                                           "приращение параметра",    "параметр достиг абс.мах.",
                                           "параметр не ограничен",   "параметр на границе"};
  const std::regex log(
      "^ *(-?[0-9]+) +-?[0-9]+ +-?[0-9]+ +(-?[0-9]*\\.[0-9]{4}) +(-?[0-9]*\\.[0-9]{5}) +"
      "(-?[0-9]+) +-?[0-9]+ +-?[0-9]+ +-?[0-9]+$");
  std::vector<Point> out;
  std::istringstream in(report);
  std::string line, before;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, log)) {
      std::string code = "0";
      for (std::size_t k = 0; k < events.size(); ++k)
        if (before.rfind(events[k], 0) == 0 &&
            before.find_first_not_of(' ', events[k].size()) == std::string::npos)
          code = std::to_string(k + 1);
      out.push_back({m[1], m[2], m[3], m[4], code});
    }
    if (!line.empty()) before = line;
  }
  return out;
}

TEST(LpplotExample, PicturesOfBothParametricRuns) {
  TempDir dir;
  std::filesystem::copy_file(EXAMPLE_MPS, "PLAN.MPS");
  ASSERT_EQ(run(LPREAD_EXE, "PLAN.MPS\n80\n").status, 0);
  ASSERT_EQ(run(LPSTART_EXE, "PLAN.DAT\n\nN\n\n\nN\nN\n").status, 0);
  ASSERT_EQ(run(LPSOLVE_EXE, "DA\n\nN\n").status, 0);
  struct Case {
    const char* program;
    std::string typed;  // the answers of the parametric program
    std::string report, picture, title, subtitle;
  };
  // The titles name the vector and the rows as the start file and the model
  // file beside the reports give them; PLAN is minimised.
  const std::vector<Case> cases = {
      {LPRHS_EXE, "DELTA\n0\n10\n2\n", "RLPOUT.DAT", "RLPOUT.SVG",
       "Функционал при правой части RHS1 + p × DELTA", "от 0 до 10, шаг 2; минимизация"},
      {LPOBJ_EXE, "  2\n0.0\n3.0\n1.0\n", "PLPOUT.DAT", "PLPOUT.SVG",
       "Функционал PROFIT + p × COST2 (строка 2)", "от 0 до 3, шаг 1; минимизация"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const Prog param = run(c.program, c.typed);
    ASSERT_EQ(param.status, 0) << from_cp866(param.console);
    const std::vector<Point> lines = log_lines(from_cp866(slurp(c.report)));
    ASSERT_GE(lines.size(), 3u);
    // The blank answer names RLPOUT.DAT; the other report is typed.
    const Prog plot = run(LPPLOT_EXE, c.report == "RLPOUT.DAT" ? "\n" : c.report + "\n");
    EXPECT_EQ(plot.status, 0);
    char count[8];
    std::snprintf(count, sizeof count, "%4zu", lines.size());
    EXPECT_EQ(plot.console, to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n") + count +
                                to_cp866(" точек, рисунок в ") + c.picture + "\r\n10\r\n");
    const std::string svg = slurp(c.picture);
    EXPECT_EQ(shown_points(svg), lines);
    EXPECT_TRUE(well_formed(c.picture));
    EXPECT_NE(svg.find("<title>" + c.title + "</title>"), std::string::npos);
    EXPECT_NE(svg.find(">" + c.subtitle + "</text>"), std::string::npos);
  }
}

// The lines of lpsolve's log in a report (UTF-8): iteration, the two flags
// with the variables, the reduced cost, the value and four integers.
std::vector<std::string> solve_lines(const std::string& report) {
  const std::regex log(
      "^ *([0-9]+) [ U] *-?[0-9]+ +-?[0-9]+[ U] +-?[0-9]*\\.[0-9]{4} +(-?[0-9]*\\.[0-9]{5}) +"
      "(-?[0-9]+) +[0-9]+ +[0-9]+ +[0-9]+$");
  std::vector<std::string> out;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, log))
      out.push_back(std::string(m[1]) + " " + std::string(m[2]) + " " + std::string(m[3]));
  }
  return out;
}

TEST(LpplotExample, PictureOfTheSolve) {
  TempDir dir;
  std::filesystem::copy_file(EXAMPLE_MPS, "PLAN.MPS");
  ASSERT_EQ(run(LPREAD_EXE, "PLAN.MPS\n80\n").status, 0);
  ASSERT_EQ(run(LPSTART_EXE, "PLAN.DAT\n\nN\n\n\nN\nN\n").status, 0);
  ASSERT_EQ(run(LPSOLVE_EXE, "DA\n\nN\n").status, 0);
  const std::vector<std::string> lines = solve_lines(from_cp866(slurp("LPOUT.DAT")));
  ASSERT_GE(lines.size(), 3u);
  const Prog plot = run(LPPLOT_EXE, "LPOUT.DAT\n");
  EXPECT_EQ(plot.status, 0);
  char count[8];
  std::snprintf(count, sizeof count, "%4zu", lines.size());
  EXPECT_EQ(plot.console, to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)\r\n") + count +
                              to_cp866(" точек, рисунок в LPOUT.SVG") + "\r\n10\r\n");
  const std::string svg = slurp("LPOUT.SVG");
  EXPECT_TRUE(well_formed("LPOUT.SVG"));
  // Every line of the log a point, in order.
  const std::regex step("data-iter=\"([0-9]+)\" data-value=\"([^\"]*)\" data-ninf=\"(-?[0-9]+)\"");
  std::vector<std::string> shown;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), step); it != std::sregex_iterator();
       ++it)
    shown.push_back(std::string((*it)[1]) + " " + std::string((*it)[2]) + " " +
                    std::string((*it)[3]));
  EXPECT_EQ(shown, lines);
  EXPECT_NE(svg.find("<title>Ход решения задачи PLAN</title>"), std::string::npos);
  EXPECT_NE(svg.find("; минимизация</text>"), std::string::npos);
  EXPECT_NE(svg.find(">оптимальное решение.</text>"), std::string::npos);
}

}  // namespace
