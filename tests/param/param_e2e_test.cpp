// lprhs and lpobj end to end: the real programs run with typed answers on
// standard input in a temporary directory, after lpread, lpstart and lpsolve
// have turned the example model (two right-hand-side vectors, two free rows)
// into a start file and an optimal "BASIS.DAT". Checked: the header lines,
// the reports at every report point and at the end, step 0, a negative step
// with its debug question, a falling end value, every refusal with its
// message and stop code, and, at every report point p, the report against
// lpsolve's optimum of the same model written with b + p*d (lprhs) or with
// the objective row plus p times row PROW (lpobj).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/startfile.h"
#include "common/units.h"
#include "tests/common/case_name.h"
#include "tests/common/mps_cards.h"
#include "tests/common/test_util.h"

namespace lp {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;
// The cards of the models (tests/common/mps_cards.h).
using testing::card;

std::string cp(std::string_view utf8) {
  return to_cp866(utf8);
}

using Prog = lp::testing::Run;

// Runs a program in the current directory with the typed lines.
Prog run(const char* exe, const std::string& typed) {
  return lp::testing::run_executable(exe, typed);
}

// The last line the console showed (the stop code).
std::string last_line(const std::string& console) {
  std::string s = console;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  const auto p = s.find_last_of('\n');
  return p == std::string::npos ? s : s.substr(p + 1);
}

const char* kBounds = "BOUNDS\n UP BND       X2                 8.0\nENDATA\n";

// The example model with one right-hand side b + p*d.
std::string rhs_model(double p) {
  return "PARAM\n\nROWS\n N  COST\n N  PROFIT\n L  LIM1\n L  LIM2\n G  LIM3\nCOLUMNS\n" +
         card("X1", "COST", -3.0, "PROFIT", 1.0) + card("X1", "LIM1", 1.0, "LIM2", 1.0) +
         card("X2", "COST", -2.0, "PROFIT", -1.0) + card("X2", "LIM1", 1.0, "LIM3", 1.0) +
         card("X3", "COST", -4.0, "LIM1", 1.0) + card("X3", "LIM2", 3.0) + "RHS\n" +
         card("RHS1", "LIM1", 10.0 + p, "LIM2", 12.0 - p) + card("RHS1", "LIM3", 1.0 + 0.5 * p) +
         kBounds;
}

// The example model whose objective (its first free row) is COST + q*PROFIT.
std::string objective_model(double q) {
  return "PARAM\n\nROWS\n N  COMB\n N  COST\n N  PROFIT\n L  LIM1\n L  LIM2\n G  LIM3\nCOLUMNS\n" +
         card("X1", "COMB", -3.0 + q, "COST", -3.0) + card("X1", "PROFIT", 1.0, "LIM1", 1.0) +
         card("X1", "LIM2", 1.0) + card("X2", "COMB", -2.0 - q, "COST", -2.0) +
         card("X2", "PROFIT", -1.0, "LIM1", 1.0) + card("X2", "LIM3", 1.0) +
         card("X3", "COMB", -4.0, "COST", -4.0) + card("X3", "LIM1", 1.0, "LIM2", 3.0) + "RHS\n" +
         card("RHS1", "LIM1", 10.0, "LIM2", 12.0) + card("RHS1", "LIM3", 1.0) + kBounds;
}

// lpread, lpstart and lpsolve on PARAM.MPS in the current directory; the
// model's name is on its first line. more: answers to lpsolve's 50-iteration
// questions.
void solve_pipeline(const std::string& mps, const std::string& more = "") {
  spit("PARAM.MPS", mps);
  const std::string name = mps.substr(0, mps.find_first_of(" \n"));
  ASSERT_EQ(run(LPREAD_EXE, "PARAM.MPS\n80\n").status, 0);
  ASSERT_EQ(run(LPSTART_EXE, name + ".DAT\n\nN\n\n\nN\nN\n").status, 0);
  Prog solve = run(LPSOLVE_EXE, "D\n\nN\n" + more);
  ASSERT_EQ(solve.status, 0) << solve.console;
  ASSERT_EQ(last_line(solve.console), "2");
  ASSERT_TRUE(fs::exists("BASIS.DAT"));
}

// One line of a solution report: value, lower, upper, dual (NaN for "(NONE)").
struct Line {
  double value, lower, upper, dual;
};
using Report = std::map<std::string, Line>;

double field(const std::string& f) {
  if (f.find("(NONE)") != std::string::npos) return NAN;
  std::string t;
  for (char c : f) t.push_back(c == 'D' ? 'E' : c);
  if (t.find_first_not_of(" .") == std::string::npos) return 0.0;
  return std::strtod(t.c_str(), nullptr);
}

// Every report in a report file, rows and columns by name.
std::vector<Report> reports(const std::string& file) {
  std::vector<Report> all;
  std::istringstream in(file);
  std::string line;
  bool inside = false;
  const std::string rows = cp(" секция строк");
  const std::string end = cp(" Вывод данных завершен");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(rows, 0) == 0) {
      all.emplace_back();
      inside = true;
      continue;
    }
    if (line.rfind(end, 0) == 0) inside = false;
    // A report line: 79 visible characters, the number in positions 13-16.
    if (!inside || line.size() != 79) continue;
    const std::string number = line.substr(11, 4);
    if (number.find_first_of("0123456789") == std::string::npos) continue;
    std::string name = line.substr(3, 8);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    all.back()[name] = {field(line.substr(19, 12)), field(line.substr(35, 12)),
                        field(line.substr(51, 12)), field(line.substr(67, 12))};
  }
  return all;
}

void expect_near_or_none(double a, double b, const std::string& what) {
  if (std::isnan(a) || std::isnan(b)) {
    EXPECT_TRUE(std::isnan(a) && std::isnan(b)) << what;
  } else {
    EXPECT_NEAR(a, b, 1e-4) << what;
  }
}

// The report that lpsolve writes for a model, solved in a directory of its own.
Report solved_report(const std::string& mps, const std::string& dirname,
                     const std::string& more = "") {
  const fs::path home = fs::current_path();
  fs::create_directory(dirname);
  fs::current_path(dirname);
  solve_pipeline(mps, more);
  auto r = reports(slurp("LPOUT.DAT"));
  fs::current_path(home);
  return r.empty() ? Report{} : r.back();
}

// The event texts of a report file in the order they appear.
std::vector<int> events(const std::string& file) {
  const char* texts[] = {"(предусмотренный вывод)", "BASIS на BASIS   файл",
                         "приращение параметра",    "параметр достиг абс.мах.",
                         "параметр не ограничен",   "параметр на границе"};
  std::vector<std::pair<std::size_t, int>> found;
  for (int code = 1; code <= 6; ++code) {
    const std::string t = "\r\n\n" + cp(texts[code - 1]);
    for (auto p = file.find(t); p != std::string::npos; p = file.find(t, p + 1))
      found.emplace_back(p, code);
  }
  std::sort(found.begin(), found.end());
  std::vector<int> codes;
  for (auto [p, c] : found) codes.push_back(c);
  return codes;
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// The record of "BASIS.DAT" for M rows and N columns with these codes.
std::string basis_record(int M, int N, const std::vector<int>& map) {
  std::string data;
  auto put = [&](int v) {
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  put(M);
  put(N);
  for (int c : map) put(c);
  std::string len(4, '\0');
  for (int k = 0; k < 4; ++k)
    len[static_cast<std::size_t>(k)] = static_cast<char>(data.size() >> (8 * k));
  return len + data + len;
}

class ParamRun : public ::testing::Test {
 protected:
  void SetUp() override { solve_pipeline(slurp(EXAMPLE_MPS)); }
  TempDir dir;
};

TEST_F(ParamRun, RhsReportsAtFourEightAndTheEndMatchLpsolve) {
  Prog p = run(LPRHS_EXE, "RHS2\n0\n10\n4\n");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(last_line(p.console), "4");
  const std::string out = slurp("RLPOUT.DAT");
  // The two header lines.
  const std::string header = "\r\n" + cp("Столбец параметризации: RHS2    ") + "\r\n" +
                             cp("Параметры:") + "    .0000(   4.0000)  10.0000\r\n";
  EXPECT_EQ(out.substr(0, header.size()), header);
  // Reports at 4 and 8 (report points) and at 10 (the end value).
  EXPECT_EQ(events(out), (std::vector<int>{3, 3, 6}));
  auto got = reports(out);
  ASSERT_EQ(got.size(), 3U);
  const double points[] = {4, 8, 10};
  const double objective[] = {36, 28, 22};
  for (int k = 0; k < 3; ++k) {
    const double p = points[k];
    EXPECT_NEAR(got[static_cast<std::size_t>(k)]["COST"].value, objective[k], 1e-4) << p;
    Report want = solved_report(rhs_model(p), "rhs" + std::to_string(k));
    ASSERT_EQ(want.size(), 8U);
    for (const auto& [name, line] : want) {
      const Line& mine = got[static_cast<std::size_t>(k)][name];
      const std::string what = name + " at " + std::to_string(p);
      expect_near_or_none(mine.value, line.value, what + " value");
      expect_near_or_none(mine.lower, line.lower, what + " lower");
      expect_near_or_none(mine.upper, line.upper, what + " upper");
      expect_near_or_none(mine.dual, line.dual, what + " dual");
    }
  }
}

TEST_F(ParamRun, ObjectiveReportsAtFourEightAndTheEndMatchLpsolve) {
  Prog p = run(LPOBJ_EXE, "  2\n0\n10.0\n4.0\n");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(last_line(p.console), "2");
  const std::string out = slurp("PLPOUT.DAT");
  const std::string header = "\r\n" + cp("Строка параметризации:   2") + "\r\n" +
                             cp("Параметры параметризации:") + "    .0000(   4.0000)  10.0000\r\n";
  EXPECT_EQ(out.substr(0, header.size()), header);
  // Nothing limits the parameter after the last basis change: the end value
  // is reached with code 5, after the report points 4 and 8.
  EXPECT_EQ(events(out), (std::vector<int>{3, 3, 5}));
  auto got = reports(out);
  ASSERT_EQ(got.size(), 3U);
  const double points[] = {4, 8, 10};
  const double objective[] = {56, 88, 104};
  for (int k = 0; k < 3; ++k) {
    const double q = points[k];
    Report& mine = got[static_cast<std::size_t>(k)];
    const double combined = mine["COST"].value + q * mine["PROFIT"].value;
    EXPECT_NEAR(combined, objective[k], 1e-4) << q;
    Report want = solved_report(objective_model(q), "obj" + std::to_string(k));
    ASSERT_EQ(want.size(), 9U);
    EXPECT_NEAR(combined, want["COMB"].value, 1e-4) << q;
    for (const char* name : {"LIM1", "LIM2", "LIM3", "X1", "X2", "X3"}) {
      const Line& a = mine[name];
      const Line& b = want[name];
      const std::string what = std::string(name) + " at " + std::to_string(q);
      expect_near_or_none(a.value, b.value, what + " value");
      expect_near_or_none(a.lower, b.lower, what + " lower");
      expect_near_or_none(a.upper, b.upper, what + " upper");
      expect_near_or_none(a.dual, b.dual, what + " dual");
    }
  }
}

TEST_F(ParamRun, StepZeroGivesOneReportAtTheEnd) {
  Prog r = run(LPRHS_EXE, "RHS2\n0\n10\n0\n");
  ASSERT_EQ(r.status, 0) << r.console;
  std::string out = slurp("RLPOUT.DAT");
  EXPECT_NE(out.find(cp("Параметры:") + "    .0000(*********)  10.0000\r\n"), std::string::npos);
  EXPECT_EQ(events(out), (std::vector<int>{6}));
  auto got = reports(out);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_NEAR(got[0]["COST"].value, 22.0, 1e-4);

  Prog o = run(LPOBJ_EXE, "  2\n0\n10.0\n0\n");
  ASSERT_EQ(o.status, 0) << o.console;
  out = slurp("PLPOUT.DAT");
  EXPECT_EQ(events(out), (std::vector<int>{5}));
  got = reports(out);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_NEAR(got[0]["COST"].value + 10 * got[0]["PROFIT"].value, 104.0, 1e-4);
}

TEST_F(ParamRun, NegativeStepAsksForTheDumpWindow) {
  Prog r = run(LPRHS_EXE, "RHS2\n0\n10\n-4\n  1  2\n");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("\r\n" + cp("ОТЛАДКА ? ")), std::string::npos);
  std::string out = slurp("RLPOUT.DAT");
  EXPECT_NE(out.find(cp("Параметры:") + "    .0000(   4.0000)  10.0000\r\n"), std::string::npos);
  // Iterations 1 and 2 are dumped three times each.
  const std::string title = "\r\n\f\b \r" + cp(" область разгрузки");
  EXPECT_EQ(count(out, title + "  1"), 2U);
  EXPECT_EQ(count(out, title + "  2"), 2U);
  EXPECT_EQ(count(out, title + "  3"), 2U);
  EXPECT_EQ(events(out), (std::vector<int>{3, 3, 6}));

  Prog o = run(LPOBJ_EXE, "  2\n0\n10.0\n-4.0\n  2  2\n");
  ASSERT_EQ(o.status, 0) << o.console;
  EXPECT_NE(o.console.find(cp("ОТЛАДКА ?")), std::string::npos);
  out = slurp("PLPOUT.DAT");
  EXPECT_EQ(count(out, title), 3U);
  EXPECT_EQ(events(out), (std::vector<int>{3, 3, 5}));
}

TEST_F(ParamRun, FallingEndValue) {
  // Back to -1: the basis stays feasible there; one report with code 6.
  Prog r = run(LPRHS_EXE, "RHS2\n0\n-1\n4\n");
  ASSERT_EQ(r.status, 0) << r.console;
  std::string out = slurp("RLPOUT.DAT");
  EXPECT_EQ(events(out), (std::vector<int>{6}));
  auto got = reports(out);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_NEAR(got[0]["COST"].value, 28.75, 1e-4);
  EXPECT_NEAR(got[0]["X1"].value, 6.25, 1e-4);
  // Back to -10: the basis is infeasible there; reported with code 2.
  r = run(LPRHS_EXE, "RHS2\n0\n-10\n4\n");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find(cp("\r\nДвойственная недопустимость.")), std::string::npos);
  out = slurp("RLPOUT.DAT");
  EXPECT_NE(out.find(cp("\r\nПровести повторную оптимизацию")), std::string::npos);
  EXPECT_EQ(events(out), (std::vector<int>{2}));
  EXPECT_EQ(reports(out).size(), 1U);
  // lpobj back to -5: the basis is not optimal there.
  Prog o = run(LPOBJ_EXE, "  2\n0\n-5.0\n1.0\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.console.find(cp("Двойственная недопустимостъ.")), std::string::npos);
  EXPECT_EQ(last_line(o.console), "399");
}

struct Refusal {
  const char* what;
  bool rhs;                // lprhs, else lpobj
  const char* typed;       // the answers
  const char* message;     // what the console shows (UTF-8), or empty
  const char* code;        // the stop code
  std::vector<int> basis;  // a BASIS.DAT to write first (M, N, codes), or empty
};

class Refusals : public ParamRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, StopWithMessageAndCode) {
  const Refusal& c = GetParam();
  if (!c.basis.empty()) {
    std::vector<int> map(c.basis.begin() + 2, c.basis.end());
    spit("BASIS.DAT", basis_record(c.basis[0], c.basis[1], map));
  }
  Prog p = run(c.rhs ? LPRHS_EXE : LPOBJ_EXE, c.typed);
  EXPECT_EQ(p.status, 1) << c.what;
  EXPECT_EQ(last_line(p.console), c.code) << c.what << "\n" << p.console;
  if (*c.message != '\0') {
    // The blank control character in front of the message is not shown.
    EXPECT_NE(p.console.find(cp(c.message + 1)), std::string::npos) << c.what;
  }
}

// Feasible at 0 but not optimal: X2 basic instead of X1 and X3.
const std::vector<int> kNotOptimal = {5, 3, 0, 0, 0, 0, -1, -1, 0, -1};
// Every logical basic: row LIM3 (at least 1) is violated.
const std::vector<int> kAllLogical = {5, 3, 0, 0, 0, 0, 0, -1, -1, -1};
const std::vector<int> kOtherSize = {5, 4, 0, 0, 0, 0, 0, -1, -1, -1, -1};

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        Refusal{"unknown vector", true, "RHSX\n", " Несуществующее имя ***", "399", {}},
        Refusal{"name must match all 8 characters",
                true,
                "RHS\n",
                " Несуществующее имя ***",
                "399",
                {}},
        Refusal{"the model's own vector",
                true,
                "RHS1\n",
                " Имя такое же, как у вектора правых частей ***",
                "399",
                {}},
        Refusal{"basis of other sizes", true, "RHS2\n", " Базис не для этой модели ***", "399",
                kOtherSize},
        Refusal{"infeasible at the start value",
                true,
                "RHS2\n20\n30\n4\n",
                " Двойственная недопустимость.",
                "399",
                {}},
        Refusal{"basis not optimal", true, "RHS2\n0\n10\n4\n", " ДВОЙСТВЕННАЯ НЕДОПУСТИМОСТЬ",
                "399", kNotOptimal},
        Refusal{"row 0", false, "  0\n", " Несуществующий номер ***", "399", {}},
        Refusal{"row M+1", false, "  6\n", " Несуществующий номер ***", "399", {}},
        Refusal{
            "the objective row", false, "  1\n", " Такой же как и целевой функции ***", "399", {}},
        Refusal{"a constraint row", false, "  3\n", " Не свободный тип ***", "399", {}},
        Refusal{"basis of other sizes (lpobj)", false, "  2\n", " Базис не для этой модели ***",
                "399", kOtherSize},
        Refusal{"infeasible at the start (lpobj)", false, "  2\n0\n10.0\n4.0\n",
                " Прямая недопустимостъ.Провести повторную оптимизацию", "399", kAllLogical},
        Refusal{"not optimal at the start value",
                false,
                "  2\n5.0\n10.0\n4.0\n",
                " Двойственная недопустимостъ.",
                "399",
                {}}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

TEST_F(ParamRun, StartFileWithErrorsIsRefused) {
  // NERR, bytes 48-49 of the header record (after its 4-byte length).
  std::string start = slurp("LPTEMP.DAT");
  start[4 + 48] = 1;
  spit("LPTEMP.DAT", start);
  Prog r = run(LPRHS_EXE, "RHS2\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(last_line(r.console), "1");
  EXPECT_EQ(r.console.find(cp("УКАЖИТЕ")), std::string::npos);  // refused before the dialogue
  // lpobj refuses after its dialogue.
  Prog o = run(LPOBJ_EXE, "  2\n0\n10.0\n4.0\n");
  EXPECT_EQ(o.status, 1);
  // The whole dialogue: the prompts of lpobj end no line, and the code
  // follows the last typed answer.
  EXPECT_EQ(o.console, cp("УКАЖИТЕ НОМЕР СТРОКИ,МЕНЯЮЩЕЙ ЦФ") +
                           cp("УКАЖИТЕ НАЧАЛЬНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)") +
                           cp("УКАЖИТЕ КОНЕЧНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)") +
                           cp("УКАЖИТЕ ШАГ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)") + "1\r\n");
  EXPECT_FALSE(fs::exists("PLPOUT.DAT"));
}

// The example model with a fourth column X4 that no constraint limits: its
// combined cost 1 - p falls below 0 beyond p = 1.
std::string example_with_free_growth() {
  std::string mps = slurp(EXAMPLE_MPS);
  mps.insert(mps.find("RHS\n"), card("X4", "COST", 1.0, "PROFIT", -1.0));
  return mps;
}

struct EventCase {
  const char* what;
  bool rhs;                 // lprhs, else lpobj
  bool free_growth;         // the example with the unlimited column X4
  const char* typed;        // the answers
  std::vector<int> events;  // the event codes in the report file
  double at;                // the parameter value of the one report
  double objective;         // COST (lprhs) or COST + at * PROFIT (lpobj) there, as the
                            // logicals show them: the negated cost
};

class Events : public ::testing::TestWithParam<EventCase> {
 protected:
  TempDir dir;
};

TEST_P(Events, OneReportAtTheEventMatchesLpsolve) {
  const EventCase& c = GetParam();
  solve_pipeline(c.free_growth ? example_with_free_growth() : slurp(EXAMPLE_MPS));
  Prog p = run(c.rhs ? LPRHS_EXE : LPOBJ_EXE, c.typed);
  ASSERT_EQ(p.status, 0) << c.what << "\n" << p.console;
  EXPECT_EQ(last_line(p.console), c.rhs ? "4" : "2") << c.what;
  const std::string out = slurp(c.rhs ? "RLPOUT.DAT" : "PLPOUT.DAT");
  EXPECT_EQ(events(out), c.events) << c.what;
  auto got = reports(out);
  ASSERT_EQ(got.size(), 1U) << c.what;
  Report& mine = got[0];
  if (c.rhs) {
    EXPECT_NEAR(mine["COST"].value, c.objective, 1e-4) << c.what;
    Report want = solved_report(rhs_model(c.at), "check");
    for (const auto& [name, line] : want) {
      expect_near_or_none(mine[name].value, line.value, std::string(c.what) + " " + name);
      expect_near_or_none(mine[name].dual, line.dual, std::string(c.what) + " " + name);
    }
  } else {
    const double combined = mine["COST"].value + c.at * mine["PROFIT"].value;
    EXPECT_NEAR(combined, c.objective, 1e-4) << c.what;
    // X4 costs nothing at the report point and no constraint holds it: the
    // optimum is that of the model without it.
    EXPECT_NEAR(combined, solved_report(objective_model(c.at), "check")["COMB"].value, 1e-4)
        << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Events,
    ::testing::Values(
        // Row LIM2 (12 - p) cannot be met beyond 12: no basis change follows.
        EventCase{
            "rhs: no feasible basis beyond 12", true, false, "RHS2\n0\n100\n0\n", {4}, 12, 16},
        // Start and end 0: the first advance ends the run at once.
        EventCase{"obj: start and end 0", false, false, "  2\n0.\n0.\n0.\n", {6}, 0, 30.5},
        // X4 enters at p = 1 and nothing stops it.
        EventCase{"obj: unbounded beyond 1", false, true, "  2\n0.\n10.\n0.\n", {4}, 1, 34}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

// A model whose basis changes at every whole value of the parameter.
// lprhs: rows G k read x_k >= k - p, the cost is the sum of the x_k, so
// x_k leaves the basis at p = k. lpobj: x_k in [0, 1] costs p - k, so it
// goes from its upper limit to 0 at p = k.
std::string three(int k) {
  std::string t = std::to_string(k);
  return std::string(3 - t.size(), '0') + t;
}

std::string chain_model(bool rhs, int n, double p = 0.0) {
  std::string t = "CHAIN\n\nROWS\n N  COST\n";
  if (rhs) {
    for (int k = 1; k <= n; ++k) t += " G  G" + three(k) + "\n";
    t += "COLUMNS\n";
    for (int k = 1; k <= n; ++k) t += card("X" + three(k), "COST", 1.0, "G" + three(k), 1.0);
    t += "RHS\n";
    for (int k = 1; k <= n; ++k) t += card("B", "G" + three(k), k - p);
    if (p == 0.0)
      for (int k = 1; k <= n; ++k) t += card("D", "G" + three(k), -1.0);
    return t + "ENDATA\n";
  }
  t += " N  PC\n L  R\nCOLUMNS\n";
  for (int k = 1; k <= n; ++k)
    t += card("X" + three(k), "COST", -k, "PC", 1.0) + card("X" + three(k), "R", 1.0);
  t += "RHS\n" + card("B", "R", 100000.0) + "BOUNDS\n";
  for (int k = 1; k <= n; ++k) t += " UP BND       X" + three(k) + "               1.0\n";
  return t + "ENDATA\n";
}

class FiftyIterations : public ::testing::Test {
 protected:
  TempDir dir;
  const std::string question = cp("50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)");
};

TEST_F(FiftyIterations, RhsAsksOnceAfterTheFiftiethLine) {
  solve_pipeline(chain_model(true, 55), "D\n");
  // Yes: the run goes on to the end value, past which nothing blocks.
  Prog p = run(LPRHS_EXE, "D\n0\n100\n0\nD\n");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(last_line(p.console), "4");
  EXPECT_EQ(count(p.console, question), 1U);
  EXPECT_NE(p.console.find("   50   51  106       50.0000        15.00000    0    0  105  316\r\n" +
                           question + "\r\n"),
            std::string::npos);
  std::string out = slurp("RLPOUT.DAT");
  EXPECT_EQ(events(out), (std::vector<int>{5}));
  EXPECT_NE(out.find("\r\n   55   56  111       55.0000          .00000"), std::string::npos);
  // No: the run ends with the report at 50 and its normal stop; the cost
  // row's logical there is the negated cost 15.
  p = run(LPRHS_EXE, "D\n0\n100\n0\nN\n");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(last_line(p.console), "4");
  out = slurp("RLPOUT.DAT");
  EXPECT_TRUE(events(out).empty());
  auto got = reports(out);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_NEAR(got[0]["COST"].value, -15.0, 1e-4);
  Report want = solved_report(chain_model(true, 55, 50.0), "check", "D\n");
  ASSERT_EQ(want.size(), 111U);
  for (const auto& [name, line] : want) {
    expect_near_or_none(got[0][name].value, line.value, name + " value");
    expect_near_or_none(got[0][name].upper, line.upper, name + " upper");
  }
}

TEST_F(FiftyIterations, ObjectiveAsksOnceAfterTheFiftiethLine) {
  solve_pipeline(chain_model(false, 55), "D\n");
  Prog p = run(LPOBJ_EXE, "  2\n0.\n100.\n0.\nD\n");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(last_line(p.console), "2");
  EXPECT_EQ(count(p.console, question), 1U);
  // The next line follows the typed answer without a new line in front.
  EXPECT_NE(p.console.find("   50   53   53       50.0000       -15.00000    0    0    0    0\r\n" +
                           question + "   51   54   54       51.0000       -10.00000"),
            std::string::npos);
  EXPECT_EQ(events(slurp("PLPOUT.DAT")), (std::vector<int>{5}));
  // No: the report at 50, where the combined cost of the x_k above 50 is
  // -15 (the logicals of the two free rows show it negated).
  p = run(LPOBJ_EXE, "  2\n0.\n100.\n0.\nN\n");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(last_line(p.console), "2");
  const std::string out = slurp("PLPOUT.DAT");
  EXPECT_TRUE(events(out).empty());
  auto got = reports(out);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_NEAR(got[0]["COST"].value + 50 * got[0]["PC"].value, 15.0, 1e-4);
}

// The end states of a run that cannot go on: no room for GAMMA or for the
// inverse, accuracy errors after an inversion, and errors at the end of a
// stretch that come back after the fresh inversion. The start file is
// changed after lpsolve has solved the model: TOLZ and TOLCHK, and the
// start S of the eta-file area (the words from S on are zero).
struct StartPatch {
  float tolz = -1.0F;    // negative: as loaded
  float tolchk = -1.0F;  // negative: as loaded
  int s_from_end = 0;    // 0: as loaded; else S = 7001 - 4M - s_from_end (the default pool)
  std::optional<int16> iter = std::nullopt;  // the loaded ITER, the end of the dump window plus one
};

void patch_start_file(const StartPatch& p) {
  reset_units();
  StartFile start;
  open_old(1, kStartFileName, FileKind::record);
  read_start_file(1, start);
  close_unit(1, true);
  if (p.tolz >= 0.0F) start.ctl.TOLZ = p.tolz;
  if (p.tolchk >= 0.0F) start.ctl.TOLCHK = p.tolchk;
  if (p.iter) start.ctl.ITER = *p.iter;
  if (p.s_from_end != 0) {
    start.dir(kDirETAROW) = static_cast<int16>(kPoolWords + 1 - 4 * start.hdr.M - p.s_from_end);
    // A pool laid out otherwise than lpstart lays it out: the start file of
    // another producer, which records no choices of lpstart's (so the
    // programs do not compare it with lpstart's translation of the model).
    start.ctl.spare4 = 0;
    start.ctl.spare6 = 0;
  }
  open_new(1, kStartFileName, FileKind::record);
  write_start_file(1, start);
  close_unit(1, true);
}

// The dump window ends one below the loaded ITER, reckoned in full
// integers: the lowest ITER opens no window (as in lpsolve), where a 16-bit
// end would have wrapped round to the highest value and dumped every
// iteration.
TEST_F(ParamRun, LowestLoadedIterOpensNoDumpWindow) {
  patch_start_file({.iter = int16{-32768}});
  const std::string title = "\r\n\f\b \r" + cp(" область разгрузки");
  Prog r = run(LPRHS_EXE, "RHS2\n0\n10\n4\n");
  ASSERT_EQ(r.status, 0) << r.console;
  std::string out = slurp("RLPOUT.DAT");
  EXPECT_EQ(events(out), (std::vector<int>{3, 3, 6}));
  EXPECT_EQ(count(out, title), 0U);
  Prog o = run(LPOBJ_EXE, "  2\n0.0\n4.0\n1.0\n");
  ASSERT_EQ(o.status, 0) << o.console;
  out = slurp("PLPOUT.DAT");
  EXPECT_FALSE(events(out).empty());
  EXPECT_EQ(count(out, title), 0U);
}

// min -X1 with X1 <= 1 - p: at p = 0.95 the value 0.05 that the move leaves
// is within TOLZ (0.1) and becomes 0, a residual of 0.05 against TOLCHK 0.01;
// after the fresh inversion the check leaves out the value 0.05 itself.
const char* kRhsResidual =
    "RHSR\n\nROWS\n N  COST\n L  LIM1\nCOLUMNS\n"
    "    X1        COST              -1.0   LIM1               1.0\n"
    "RHS\n    RHS1      LIM1               1.0\n    RHS2      LIM1              -1.0\nENDATA\n";
// min -X2 + p * (-X1) with 20 X1 + X2 <= 1: X1 enters at p = 20 with the
// value 0.05, within TOLZ, so that the check leaves it out.
const char* kObjResidual =
    "OBJR\n\nROWS\n N  COST\n N  PAR\n L  LIM1\nCOLUMNS\n"
    "    X1        PAR               -1.0   LIM1              20.0\n"
    "    X2        COST              -1.0   LIM1               1.0\n"
    "RHS\n    RHS1      LIM1               1.0\n    RHS2      LIM1               1.0\nENDATA\n";

struct EndCase {
  const char* name;
  bool rhs;           // lprhs, else lpobj
  const char* mps;    // nullptr: the example model
  const char* typed;  // the answers
  StartPatch patch;
  int status;
  const char* code;  // the stop code, the last console line
  const char* last;  // the last text before it (UTF-8)
  bool report;       // the report file is kept
  std::vector<int> events;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndStates : public ::testing::TestWithParam<EndCase> {
 protected:
  TempDir dir;
};

TEST_P(EndStates, StopCodeAndLastText) {
  const EndCase& c = GetParam();
  solve_pipeline(c.mps != nullptr ? std::string(c.mps) : slurp(EXAMPLE_MPS));
  patch_start_file(c.patch);
  Prog p = run(c.rhs ? LPRHS_EXE : LPOBJ_EXE, c.typed);
  EXPECT_EQ(p.status, c.status) << p.console;
  // The stop code, and the last text line the console showed before it.
  std::string rest = p.console;
  const std::string code = last_line(rest);
  EXPECT_EQ(code, c.code) << p.console;
  rest.resize(rest.rfind(code));
  for (std::string l = last_line(rest); l.find_first_not_of(" \r\n") == std::string::npos;
       l = last_line(rest))
    rest.resize(rest.size() - l.size() - 1);
  std::string last = last_line(rest);
  // lpobj's prompts end no line: what follows the last one.
  if (const auto q = last.rfind("(REAL)"); q != std::string::npos) last = last.substr(q + 6);
  EXPECT_EQ(last, cp(c.last)) << p.console;
  const char* report = c.rhs ? "RLPOUT.DAT" : "PLPOUT.DAT";
  ASSERT_EQ(fs::exists(report), c.report);
  if (c.report) {
    EXPECT_EQ(events(slurp(report)), c.events);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, EndStates,
    ::testing::Values(
        EndCase{"rhs_no_room_for_gamma", true, nullptr, "RHS2\n0\n10\n4\n", {.s_from_end = -1},
                1, "390", "*** Недостаточное пространство для инверсии", false, {}},
        EndCase{"rhs_no_room_for_the_inverse", true, nullptr, "RHS2\n0\n10\n4\n",
                {.s_from_end = 20},
                1, "390", "*** Недостаточное пространство для инверсии", true, {}},
        EndCase{"obj_no_room_for_the_inverse", false, nullptr, "  2\n0.0\n4.0\n1.0\n",
                {.s_from_end = 20}, 1, "390", "*** Недостаточное пространство для инверсии",
                true, {}},
        EndCase{"rhs_errors_after_the_inversion", true, nullptr, "RHS2\n0\n10\n4\n",
                {.tolchk = 0.0F}, 0, "4", "Проверьте ошибки после инверсии", true, {}},
        EndCase{"obj_errors_after_the_inversion", false, nullptr, "  2\n0.0\n4.0\n1.0\n",
                {.tolchk = 0.0F}, 0, "2", "Проверъте ошибки после инверсии", true, {}},
        EndCase{"rhs_errors_again_after_the_fresh_inversion", true, kRhsResidual,
                "RHS2\n0\n0.95\n0\n", {.tolz = 0.1F, .tolchk = 0.01F}, 0, "4",
                "Повторяющиеся ошибки. Переход к выходу", true, {1}},
        EndCase{"obj_errors_again_after_the_fresh_inversion", false, kObjResidual,
                "  2\n0.0\n30.0\n0.0\n", {.tolz = 0.1F, .tolchk = 0.01F}, 0, "2",
                "Повторяющиеся ошибки. Переход к выходу", true, {1}}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });
// clang-format on

}  // namespace
}  // namespace lp
