// lpsolve end to end, as a user runs it: the real programs with typed
// answers on standard input in a temporary directory, checked on the
// console, the report "LPOUT.DAT" and the basis file "BASIS.DAT".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/startfile.h"
#include "tests/common/test_util.h"
#include "tests/lpsolve/tiny.h"

namespace lp::testing {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string console;  // UTF-8
};

// Runs a program in the current directory with the typed lines.
Result run(const char* exe, const std::vector<std::string>& typed) {
  std::string in;
  for (const auto& l : typed) in += to_cp866(l) + "\n";
  const auto r = run_executable(exe, in);
  return {r.status, from_cp866(r.console)};
}

std::string report() {
  return from_cp866(slurp("LPOUT.DAT"));
}

// The lines of the report file as written (separators before each line),
// in code page 866, so that lengths count characters.
std::vector<std::string> lines_of(const std::string& utf8) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : to_cp866(utf8)) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r' && c != '\f' && c != '\b') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// The log lines of the report: ITER in columns 1-4 (after the control
// character), the functional in columns 38-52.
struct LogLine {
  int iter;
  double functional;
  int neta, netel;
};
std::vector<LogLine> log_lines(const std::string& text) {
  std::vector<LogLine> out;
  for (const auto& l : lines_of(text)) {
    if (l.size() != 65) continue;
    LogLine x{};
    double dj = 0;
    int ninf = 0, ndinf = 0;
    // Strip the U flags so that the fields read as numbers.
    std::string clean = l;
    if (clean[5] == 'U') clean[5] = ' ';
    if (clean[14] == 'U') clean[14] = ' ';
    std::istringstream c(clean);
    int jin_n = 0, jout_n = 0;
    if (!(c >> x.iter >> jin_n >> jout_n >> dj >> x.functional >> ninf >> ndinf >> x.neta >>
          x.netel))
      continue;
    out.push_back(x);
  }
  return out;
}

// The text just before the last log line (the outcome text of the end).
std::string last_outcome(const std::string& text) {
  std::vector<std::string> ls = lines_of(text);
  for (std::size_t k = ls.size(); k-- > 1;)
    if (ls[k].size() == 65) return ls[k - 1].size() == 24 ? from_cp866(ls[k - 1]) : "";
  return "";
}

BasisFile basis_file() {
  reset_units();
  open_old(4, kBasisFileName, FileKind::record);
  BasisFile b = read_basis_file(4);
  close_unit(4, true);
  return b;
}

// ---------------------------------------------------------------- models

struct Shared {
  const char* name;
  double optimum;
  bool no_room;  // the inverse outgrows the pool: the run ends for want of room
};

class SharedModelTest : public ::testing::TestWithParam<Shared> {};

TEST_P(SharedModelTest, ReadStartSolveAndSolveAgainFromTheBasis) {
  const Shared& m = GetParam();
  const fs::path model = fs::path(MODELS_DIR) / (std::string(m.name) + ".MPS");
  if (!fs::exists(model)) GTEST_SKIP() << "no shared model " << model;
  TempDir dir;
  fs::copy_file(model, m.name + std::string(".MPS"));
  // lpread: the MPS file and the listing width.
  Result r = run(LPREAD_EXE, {std::string(m.name) + ".MPS", "80"});
  ASSERT_EQ(r.status, 0) << r.console;
  // lpstart: the model file, then the first free row, minimise, first vectors, primal.
  r = run(LPSTART_EXE, {std::string(m.name) + ".DAT", "", "", "", "", "", "", ""});
  ASSERT_EQ(r.status, 0) << r.console;
  // lpsolve: go on, no old basis, keep the threshold, yes to every question.
  std::vector<std::string> typed = {"DA", "", "НЕТ"};
  for (int k = 0; k < 20; ++k) typed.push_back("DA");
  r = run(LPSOLVE_EXE, typed);
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(r.console.ends_with("\r\n2\r\n")) << r.console;
  std::string rep = report();
  EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
  ASSERT_TRUE(fs::exists(kBasisFileName));
  BasisFile b = basis_file();
  EXPECT_EQ(b.map.size(), static_cast<std::size_t>(b.M + b.N));
  std::vector<LogLine> log = log_lines(rep);
  ASSERT_FALSE(log.empty());
  if (m.no_room) {
    EXPECT_NE(rep.find("\r\n*** Недостаточное пространство для инверсии\r\n секция строк"),
              std::string::npos);
    EXPECT_NE(r.console.find("\r\n*** Недостаточное пространство для инверсии\r\n2\r\n"),
              std::string::npos);
    return;
  }
  EXPECT_EQ(last_outcome(rep), "оптимальное решение.    ");
  EXPECT_NEAR(log.back().functional, m.optimum, 1e-6 * std::fabs(m.optimum));
  // The same on the console.
  EXPECT_NE(r.console.find("оптимальное решение.    "), std::string::npos);

  // Again from the saved basis: few iterations, the same optimum.
  r = run(LPSOLVE_EXE, {"DA", "BASIS.DAT", "N"});
  EXPECT_EQ(r.status, 0) << r.console;
  rep = report();
  log = log_lines(rep);
  ASSERT_FALSE(log.empty());
  EXPECT_LE(log.back().iter, 3);
  EXPECT_EQ(last_outcome(rep), "оптимальное решение.    ");
  EXPECT_NEAR(log.back().functional, m.optimum, 1e-6 * std::fabs(m.optimum));
}

INSTANTIATE_TEST_SUITE_P(Models, SharedModelTest,
                         ::testing::Values(Shared{"AFIRO", -464.7531428571, false},
                                           Shared{"SC50A", -64.575077059, false},
                                           Shared{"KB2", -1749.9001299, false},
                                           Shared{"ADLITTLE", 225494.96316, false},
                                           Shared{"BLEND", -30.812149846, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LpsolveQuestions, NoAtTheFiftyIterationQuestionEndsWithTheReport) {
  const fs::path model = fs::path(MODELS_DIR) / "ADLITTLE.MPS";
  if (!fs::exists(model)) GTEST_SKIP() << "no shared model " << model;
  TempDir dir;
  fs::copy_file(model, "ADLITTLE.MPS");
  ASSERT_EQ(run(LPREAD_EXE, {"ADLITTLE.MPS", "80"}).status, 0);
  ASSERT_EQ(run(LPSTART_EXE, {"ADLITTLE.DAT", "", "", "", "", "", ""}).status, 0);
  Result r = run(LPSOLVE_EXE, {"DA", "", "", "HET"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("\r\n50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)"), std::string::npos);
  std::string rep = report();
  std::vector<LogLine> log = log_lines(rep);
  ASSERT_GE(log.size(), 2U);
  // The question comes at iteration 50; the last line is a plain one (code 0).
  EXPECT_EQ(log.back().iter, 50);
  EXPECT_EQ(log[log.size() - 2].iter, 50);
  EXPECT_EQ(last_outcome(rep), "");
  EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
  EXPECT_TRUE(fs::exists(kBasisFileName));
  // The header comes after every inversion and before every 25th regular
  // log line, the first time before the 24th: before iterations 0, 24, 49.
  std::vector<std::string> ls = lines_of(rep);
  std::vector<int> after_header;
  for (std::size_t k = 2; k < ls.size(); ++k)
    if (from_cp866(ls[k - 2]).starts_with("итер  вв .") && ls[k - 1].empty() && k + 1 < ls.size())
      if (std::vector<LogLine> l = log_lines(from_cp866(ls[k + 1])); !l.empty())
        after_header.push_back(l.front().iter);
  EXPECT_EQ(after_header, (std::vector<int>{0, 24, 49}));
}

// ---------------------------------------------------------- tiny models

// min -x1 - x2 subject to x1 + 2 x2 <= 4 (row 2), 3 x1 + x2 <= 6 (row 3).
Tiny small_lp() {
  Tiny t;
  t.name = "SMALL";
  t.rowtyp = "FPP";
  t.coltyp = "PP";
  t.rownames = {"COST", "LIM1", "LIM2"};
  t.colnames = {"X1", "X2"};
  t.cols = {{{1, -1.0F}, {2, 1.0F}, {3, 3.0F}}, {{1, -1.0F}, {2, 2.0F}, {3, 1.0F}}};
  t.rhs = {{2, 4.0F}, {3, 6.0F}};
  return t;
}

class TinyRun : public ::testing::Test {
 protected:
  void write(const Tiny& t) {
    reset_units();
    t.write_files();
  }
  TempDir dir_;
};

TEST_F(TinyRun, OptimalWithEveryLogLine) {
  write(small_lp());
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0);
  // The dialogue, byte for byte (console in code page 866).
  EXPECT_TRUE(
      r.console.starts_with("PЕШАЕТСЯ ЗАДАЧА : SMALL   .  ПРОДОЛЖАТЬ? (DA/HET)"
                            "ЕСЛИ ЕСТЬ СТАРЫЙ БАЗИС,ВВЕДИТЕ  ИМЯ ФАЙЛА"
                            "БУДЕТЕ ИЗМЕНЯТЬ ПОРОГ ТОЧНОСТИ? (DA/НЕТ)"
                            "\r\n\r\n\nитер  вв .   выв."))
      << r.console;
  std::string rep = report();
  // Optimum -2.8 at x1 = 1.6, x2 = 1.2.
  EXPECT_EQ(last_outcome(rep), "оптимальное решение.    ");
  std::vector<LogLine> log = log_lines(rep);
  ASSERT_EQ(log.size(), 4U);
  EXPECT_EQ(log[1].iter, 1);
  EXPECT_EQ(log[2].iter, 2);
  EXPECT_DOUBLE_EQ(log.back().functional, -2.8);
  EXPECT_NE(rep.find("\r\n   X1         4 BS      1.60000"), std::string::npos) << rep;
  EXPECT_NE(rep.find("\r\n   X2         5 BS      1.20000"), std::string::npos) << rep;
  BasisFile b = basis_file();
  EXPECT_EQ(b.M, 3);
  EXPECT_EQ(b.N, 2);
  EXPECT_EQ(b.map, (std::vector<int16>{0, -1, -1, 0, 0}));
  // The whole record: M, N and MAP as 16-bit words.
  EXPECT_EQ(slurp(kBasisFileName).substr(4, 14), hex("03 00 02 00 00 00 FF FF FF FF 00 00 00 00"));
}

TEST_F(TinyRun, InfeasibleEndsWithCodeTwo) {
  Tiny t = small_lp();
  // x1 + x2 >= 10, held negated: -x1 - x2 <= -10 (type M).
  t.rowtyp = "FPPM";
  t.rownames.push_back("NEED");
  t.cols[0].push_back({4, -1.0F});
  t.cols[1].push_back({4, -1.0F});
  t.rhs.push_back({4, -10.0F});
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(last_outcome(report()), "недопустимое решение.   ");
  EXPECT_TRUE(fs::exists(kBasisFileName));
  EXPECT_NE(report().find("\r\n** NEED"), std::string::npos);
}

TEST_F(TinyRun, UnboundedEndsWithCodeThree) {
  Tiny t = small_lp();
  t.rowtyp = "FP";
  t.rownames = {"COST", "LIM1"};
  t.cols = {{{1, -1.0F}, {2, 1.0F}}, {{1, -1.0F}, {2, -1.0F}}};
  t.rhs = {{2, 4.0F}};
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(last_outcome(report()), "решение не ограничено   ");
  EXPECT_TRUE(fs::exists(kBasisFileName));
}

TEST_F(TinyRun, DualStartReachesFeasibilityThenPrimal) {
  // min x1 + 2 x2 subject to x1 + x2 >= 2 and x2 >= 0.5 (both held negated).
  Tiny t;
  t.name = "DUAL";
  t.rowtyp = "FMM";
  t.coltyp = "PP";
  t.cols = {{{1, 1.0F}, {2, -1.0F}}, {{1, 2.0F}, {2, -1.0F}, {3, -1.0F}}};
  t.rhs = {{2, -2.0F}, {3, -0.5F}};
  t.mode = -1;
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0);
  std::string rep = report();
  std::size_t dual_end = rep.find("дв. алгоритм прекращен  ");
  std::size_t optimal = rep.find("оптимальное решение.    ");
  ASSERT_NE(dual_end, std::string::npos) << rep;
  ASSERT_NE(optimal, std::string::npos);
  EXPECT_LT(dual_end, optimal);
  // Optimum 2.5 at x1 = 1.5, x2 = 0.5.
  EXPECT_DOUBLE_EQ(log_lines(rep).back().functional, 2.5);
}

TEST_F(TinyRun, DualStartEndedByPricingGoesToPhaseOne) {
  // min -x1 subject to x1 >= 1 (held negated) and x1 <= 4: the dual method
  // meets a negative reduced cost at once and hands over to the primal.
  Tiny t;
  t.name = "DUAL1";
  t.rowtyp = "FMP";
  t.coltyp = "P";
  t.cols = {{{1, -1.0F}, {2, -1.0F}, {3, 1.0F}}};
  t.rhs = {{2, -1.0F}, {3, 4.0F}};
  t.mode = -1;
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0) << r.console;
  std::string rep = report();
  std::size_t dual_end = rep.find("\r\n\nдв. алгоритм прекращен  \r\n   0    0");
  std::size_t feasible = rep.find("допустимое решение.     ");
  std::size_t optimal = rep.find("оптимальное решение.    ");
  ASSERT_NE(dual_end, std::string::npos) << rep;
  ASSERT_NE(feasible, std::string::npos) << rep;
  ASSERT_NE(optimal, std::string::npos) << rep;
  EXPECT_LT(dual_end, feasible);
  EXPECT_LT(feasible, optimal);
  EXPECT_DOUBLE_EQ(log_lines(rep).back().functional, -4.0);
}

TEST_F(TinyRun, ConfirmationAnswers) {
  struct Case {
    const char* answer;
    bool goes_on;
  };
  for (Case c : {Case{"DA", true}, Case{"D", true}, Case{"Dx", true}, Case{"da", false},
                 Case{"ДА", false}, Case{"", false}, Case{"N", false}}) {
    write(small_lp());
    Result r = run(LPSOLVE_EXE, {c.answer, "", "N"});
    if (c.goes_on) {
      EXPECT_EQ(r.status, 0) << c.answer;
      EXPECT_TRUE(r.console.ends_with("\r\n2\r\n")) << c.answer;
    } else {
      EXPECT_EQ(r.status, 1) << c.answer;
      EXPECT_TRUE(r.console.ends_with("(DA/HET)222\r\n")) << c.answer << r.console;
      EXPECT_FALSE(fs::exists("LPOUT.DAT"));
    }
    fs::remove("LPOUT.DAT");
  }
}

TEST_F(TinyRun, StartFileWithErrorsStopsOneAfterTheQuestion) {
  Tiny t = small_lp();
  t.nerr = 2;
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "PЕШАЕТСЯ ЗАДАЧА : SMALL   .  ПРОДОЛЖАТЬ? (DA/HET)1\r\n");
}

TEST_F(TinyRun, OldBasisForOtherSizesStops399) {
  write(small_lp());
  reset_units();
  open_new(4, "OLD.BAS", FileKind::record);
  write_basis_file(4, BasisFile{4, 2, {0, 0, 0, 0, -1, -1}});
  close_unit(4, true);
  Result r = run(LPSOLVE_EXE, {"DA", "OLD.BAS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.console.ends_with("ИМЯ ФАЙЛА*** Базис не для этой модели ***\r\n399\r\n"))
      << r.console;
}

TEST_F(TinyRun, OldBasisIsInvertedFirstAndFreeRowsStayBasic) {
  write(small_lp());
  // The optimal basis, but with the objective's logical marked non-basic.
  reset_units();
  open_new(4, "OLD.BAS", FileKind::record);
  write_basis_file(4, BasisFile{3, 2, {-1, -1, -1, 0, 0}});
  close_unit(4, true);
  Result r = run(LPSOLVE_EXE, {"DA", "OLD.BAS   ", "N"});
  EXPECT_EQ(r.status, 0) << r.console;
  std::string rep = report();
  std::vector<LogLine> log = log_lines(rep);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().iter, 0);
  EXPECT_EQ(log.front().neta, 2);
  EXPECT_DOUBLE_EQ(log.back().functional, -2.8);
  EXPECT_EQ(last_outcome(rep), "оптимальное решение.    ");
  EXPECT_EQ(basis_file().map, (std::vector<int16>{0, -1, -1, 0, 0}));
}

TEST_F(TinyRun, MissingOldBasisIsAFileError) {
  write(small_lp());
  Result r = run(LPSOLVE_EXE, {"DA", "NONE.BAS"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("NONE.BAS"), std::string::npos);
}

TEST_F(TinyRun, Threshold) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  for (Case c : {Case{".001", true}, Case{"1     ", true}, Case{"1", true}, Case{"0", false},
                 Case{"-.5", false}, Case{"", false}, Case{"abc", false}}) {
    write(small_lp());
    Result r = run(LPSOLVE_EXE, {"DA", "", "DA", c.typed});
    if (c.accepted) {
      EXPECT_EQ(r.status, 0) << c.typed << r.console;
    } else {
      EXPECT_EQ(r.status, 1) << c.typed;
      EXPECT_TRUE(
          r.console.ends_with("ВВЕДИТЕ ПОРОГ ТОЧНОСТИ (REAL)Неверное значение ***\r\n399\r\n"))
          << c.typed << r.console;
    }
  }
}

// SMALL with row 3 listed twice in the right-hand side (0.5, then 5.5): the
// values sum to 6 for the solve, but the primal check takes the later entry
// alone and so finds a residual of 0.5 in row 3 whatever the basis.
Tiny small_lp_with_residual() {
  Tiny t = small_lp();
  t.rhs = {{2, 4.0F}, {3, 0.5F}, {3, 5.5F}};
  return t;
}

TEST_F(TinyRun, ThresholdIsTakenAsTyped) {
  struct Case {
    std::vector<std::string> typed;  // the answers after the old-basis prompt
    bool errors;                     // the residual 0.5 counts as an error
  };
  for (const Case& c : {Case{{"N"}, true},              // the loaded 0.0001
                        Case{{"DA", "1     "}, false},  // 1.0: blanks count as zeros
                        Case{{"DA", "1"}, true},        // 0.00001
                        Case{{"DA", ".6"}, false},      // 0.6
                        Case{{"DA", ".4"}, true},       // 0.4
                        Case{{"DA", "  6   "}, true},   // 0.06
                        Case{{"DA", "6.0"}, false}}) {  // 6.0
    write(small_lp_with_residual());
    fs::remove(kBasisFileName);
    std::vector<std::string> typed = {"DA", ""};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    Result r = run(LPSOLVE_EXE, typed);
    std::string what = c.typed.back();
    EXPECT_EQ(r.status, 0) << what << r.console;
    std::string rep = report();
    if (c.errors) {
      // Errors at the end: code 5, one fresh inversion, the same errors
      // after it, and the exit with the report and the basis.
      EXPECT_NE(rep.find("\r\n   1  прямые ошибки. Max=      .50000 в строке    3\r\n\n"
                         "предусмотренный останов \r\n   2    0"),
                std::string::npos)
          << what << rep;
      EXPECT_TRUE(r.console.ends_with(
          "\r\nПроверьте ошибки после инверсии\r\nПовторяющиеся ошибки. Переход к выходу\r\n2\r\n"))
          << what << r.console;
      EXPECT_NE(rep.find("\r\nПроверьте ошибки после инверсии\r\nПовторяющиеся ошибки. Переход к "
                         "выходу\r\n секция строк"),
                std::string::npos)
          << what;
    } else {
      EXPECT_EQ(last_outcome(rep), "оптимальное решение.    ") << what;
      EXPECT_EQ(rep.find("ошибки"), std::string::npos) << what;
    }
    EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos) << what;
    EXPECT_TRUE(fs::exists(kBasisFileName)) << what;
  }
}

TEST_F(TinyRun, ErrorsAfterTheStartUpInversionEndOnEntry) {
  write(small_lp_with_residual());
  reset_units();
  open_new(4, "OLD.BAS", FileKind::record);
  write_basis_file(4, BasisFile{3, 2, {0, -1, -1, 0, 0}});
  close_unit(4, true);
  Result r = run(LPSOLVE_EXE, {"DA", "OLD.BAS", "N"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(r.console.ends_with("\r\nПроверьте ошибки после инверсии\r\nНа вход\r\n2\r\n"))
      << r.console;
  std::string rep = report();
  EXPECT_NE(rep.find("\r\nПроверьте ошибки после инверсии\r\nНа вход\r\n секция строк"),
            std::string::npos)
      << rep;
  EXPECT_EQ(rep.find("Повторяющиеся"), std::string::npos);
  EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
  // No iteration was begun: no basis file.
  EXPECT_FALSE(fs::exists(kBasisFileName));
}

TEST_F(TinyRun, BasicFixedColumnIsReplacedAndInvertedOnceMore) {
  // SMALL with a third column X3 fixed at 1.0 (bound code 2), basic in
  // position 2 of the start file's basis, which is to be inverted first.
  Tiny t = small_lp();
  t.coltyp = "PPX";
  t.colnames.push_back("X3");
  t.cols.push_back({{1, 1.0F}, {2, 1.0F}});
  t.bnd = {{3, 2, 1.0F, 0.0F}};
  t.map = {0, -1, 0, -1, -1, 0};
  t.basis = {1, 6, 3};
  t.neta = -1;
  write(t);
  // The message of the replacement goes to unit 6, whose file is asked for.
  Result r = run(LPSOLVE_EXE, {"DA", "", "N", "UNIT6.TXT"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("(DA/НЕТ)UNIT 6? \r\n"), std::string::npos) << r.console;
  EXPECT_EQ(from_cp866(slurp("UNIT6.TXT")),
            "\r\n\nстолбец  6 -базисный, но фиксированный.\r\n\r\nзаменить на LGL\r\n");
  std::string rep = report();
  // One start line only: FIXVEC's request for a new inversion comes before it.
  std::vector<LogLine> log = log_lines(rep);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().iter, 0);
  EXPECT_EQ(log[1].iter, 1);
  // min -x1 - x2 + x3 with x3 = 1: x1 = 1.8, x2 = 0.6, objective -1.4.
  EXPECT_EQ(last_outcome(rep), "оптимальное решение.    ");
  EXPECT_NEAR(log.back().functional, -1.4, 1e-5);
  EXPECT_EQ(basis_file().map[5], 2);
}

TEST_F(TinyRun, MapAndBasisInconsistentStops299) {
  // X1 is basic by MAP but BASIS holds the three logicals.
  Tiny t = small_lp();
  t.map = {0, 0, 0, 0, -1};
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.console.ends_with("(DA/НЕТ)299\r\n")) << r.console;
  std::string rep = report();
  EXPECT_TRUE(
      rep.starts_with("\r\nMAP( 0) и BASIS противоречат друг другу в столбце  4 (I=  0)"
                      "\r\n\f\b \r область разгрузки  1\r\n"))
      << rep;
  EXPECT_FALSE(fs::exists(kBasisFileName));
}

TEST_F(TinyRun, EtaFileTooSmallForTheFirstInversion) {
  Tiny t = small_lp();
  // Both columns basic from the start, and room for one eta element only
  // (S = 6991: E = 2, V = 6996, MAXEL = min(2, 5 div 4) = 1).
  t.map = {0, -1, -1, 0, 0};
  t.basis = {1, 4, 5};
  t.neta = -1;
  t.pad_words = 0;
  StartFile s = t.start();
  int S = s.dir(kDirETAROW);
  t.pad_words = 7001 - 10 - S;
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(r.console.ends_with("(DA/НЕТ)*** Недостаточное пространство для инверсии\r\n2\r\n"))
      << r.console;
  std::string rep = report();
  // The report shows the start file's basis, whose values were never computed.
  EXPECT_NE(rep.find("\r\n*** Недостаточное пространство для инверсии\r\n секция строк"),
            std::string::npos);
  EXPECT_NE(rep.find("\r\n   X1         4 BS       .     "), std::string::npos) << rep;
  EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
  // No iteration was begun: no basis file.
  EXPECT_FALSE(fs::exists(kBasisFileName));
}

TEST_F(TinyRun, NoRoomForALoadedBasisReportsTheStartFilesBasis) {
  Tiny t = small_lp();
  StartFile s = t.start();
  t.pad_words = 7001 - 10 - s.dir(kDirETAROW);
  write(t);
  reset_units();
  open_new(4, "OLD.BAS", FileKind::record);
  write_basis_file(4, BasisFile{3, 2, {0, -1, -1, 0, 0}});
  close_unit(4, true);
  Result r = run(LPSOLVE_EXE, {"DA", "OLD.BAS", "N"});
  EXPECT_EQ(r.status, 0) << r.console;
  std::string rep = report();
  // The start file's basis (every logical basic, both columns at 0), not
  // the loaded MAP with the start file's BASIS.
  EXPECT_NE(rep.find("\r\n   LIM1       2 BS"), std::string::npos) << rep;
  EXPECT_NE(rep.find("\r\n   X1         4 LL"), std::string::npos) << rep;
  EXPECT_NE(rep.find("\r\n   X2         5 LL"), std::string::npos) << rep;
  EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
  EXPECT_FALSE(fs::exists(kBasisFileName));
}

TEST_F(TinyRun, RegionDumpsInsideTheWindow) {
  Tiny t = small_lp();
  t.dmpfrom = 2;
  t.dmpto = 2;
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0);
  std::string rep = report();
  // Iteration 2 only: dumps 1, 2 and 3, each on a new page, GAMMA zeros.
  EXPECT_EQ(rep.find(" область разгрузки  1\r\n"), rep.rfind(" область разгрузки  1\r\n"));
  EXPECT_NE(rep.find("\r\n\f\b \r область разгрузки  1\r\n"), std::string::npos);
  EXPECT_NE(rep.find(" область разгрузки  2"), std::string::npos);
  EXPECT_NE(rep.find(" область разгрузки  3"), std::string::npos);
  EXPECT_NE(rep.find("       .0000000\r\n"), std::string::npos);
  EXPECT_EQ(r.console.find("область"), std::string::npos);
}

TEST_F(TinyRun, LogFrequencyZeroPrintsOnlyEvents) {
  Tiny t = small_lp();
  t.logfrq = 0;
  write(t);
  Result r = run(LPSOLVE_EXE, {"DA", "", "N"});
  EXPECT_EQ(r.status, 0);
  std::vector<LogLine> log = log_lines(report());
  // The start line and the end line only.
  ASSERT_EQ(log.size(), 2U);
  EXPECT_EQ(log.front().iter, 0);
  EXPECT_EQ(log.back().iter, 2);
}

// ------------------------------------------------------ cycling examples

// The classic examples on which the simplex method with the usual choices
// goes round a ring of degenerate bases for ever, each in primal form and,
// by duality, in dual form. The dual form of min cx, Ax <= b, x >= 0 is
// min bw, A'w >= -c, w >= 0, solved by the dual method from the basis of
// the logicals, which is dual feasible. Beale's second row is divided by 4
// so that the ratio test, which takes the larger element among degenerate
// rows, takes the row that makes the ring; Chvatal's example is the one of
// his textbook. With the usual choices the primal forms of Beale's, Kuhn's,
// Marshall and Suurballe's and Chvatal's examples and the dual forms of
// Beale's and Chvatal's come back to a basis every 6 iterations and never
// end; once the cycle watch has seen a basis come back, Bland's rule leads
// each run to its end.
constexpr const char* kBealePrimal = R"(BEALE

ROWS
 N  COST
 L  R1
 L  R2
 L  R3
COLUMNS
    X4        COST             -0.75   R1                0.25
    X4        R2               0.125
    X5        COST             150.0   R1               -60.0
    X5        R2               -22.5
    X6        COST             -0.02   R1               -0.04
    X6        R2              -0.005   R3                 1.0
    X7        COST               6.0   R1                 9.0
    X7        R2                0.75
RHS
    RHS       R3                 1.0
ENDATA
)";

constexpr const char* kBealeDual = R"(DBEALE

ROWS
 N  COST
 G  D4
 G  D5
 G  D6
 G  D7
COLUMNS
    W1        D4                0.25   D5               -60.0
    W1        D6               -0.04   D7                 9.0
    W2        D4               0.125   D5               -22.5
    W2        D6              -0.005   D7                0.75
    W3        COST               1.0   D6                 1.0
RHS
    RHS       D4                0.75
    RHS       D5              -150.0
    RHS       D6                0.02
    RHS       D7                -6.0
ENDATA
)";

constexpr const char* kKuhnPrimal = R"(KUHN

ROWS
 N  COST
 L  R1
 L  R2
 L  R3
COLUMNS
    X1        COST              -2.0   R1                -2.0
    X1        R2          0.33333333   R3                 2.0
    X2        COST              -3.0   R1                -9.0
    X2        R2                 1.0   R3                 3.0
    X3        COST               1.0   R1                 1.0
    X3        R2         -0.33333333   R3                -1.0
    X4        COST              12.0   R1                 9.0
    X4        R2                -2.0   R3               -12.0
RHS
    RHS       R3                 2.0
ENDATA
)";

constexpr const char* kKuhnDual = R"(DKUHN

ROWS
 N  COST
 G  D1
 G  D2
 G  D3
 G  D4
COLUMNS
    W1        D1                -2.0   D2                -9.0
    W1        D3                 1.0   D4                 9.0
    W2        D1          0.33333333   D2                 1.0
    W2        D3         -0.33333333   D4                -2.0
    W3        COST               2.0   D1                 2.0
    W3        D2                 3.0   D3                -1.0
    W3        D4               -12.0
RHS
    RHS       D1                 2.0
    RHS       D2                 3.0
    RHS       D3                -1.0
    RHS       D4               -12.0
ENDATA
)";

constexpr const char* kMarshallSuurballePrimal = R"(MARSHALL

ROWS
 N  COST
 L  R1
 L  R2
COLUMNS
    X1        COST              -2.3   R1                 0.4
    X1        R2                -7.8
    X2        COST             -2.15   R1                 0.2
    X2        R2                -1.4
    X3        COST             13.55   R1                -1.4
    X3        R2                 7.8
    X4        COST               0.4   R1                -0.2
    X4        R2                 0.4
RHS
    RHS       R1                 0.0
ENDATA
)";

constexpr const char* kMarshallSuurballeDual = R"(DMARSHAL

ROWS
 N  COST
 G  D1
 G  D2
 G  D3
 G  D4
COLUMNS
    W1        D1                 0.4   D2                 0.2
    W1        D3                -1.4   D4                -0.2
    W2        D1                -7.8   D2                -1.4
    W2        D3                 7.8   D4                 0.4
RHS
    RHS       D1                 2.3
    RHS       D2                2.15
    RHS       D3              -13.55
    RHS       D4                -0.4
ENDATA
)";

constexpr const char* kChvatalPrimal = R"(CHVATAL

ROWS
 N  COST
 L  R1
 L  R2
 L  R3
COLUMNS
    X1        COST             -10.0   R1                 0.5
    X1        R2                 0.5   R3                 1.0
    X2        COST              57.0   R1                -5.5
    X2        R2                -1.5
    X3        COST               9.0   R1                -2.5
    X3        R2                -0.5
    X4        COST              24.0   R1                 9.0
    X4        R2                 1.0
RHS
    RHS       R3                 1.0
ENDATA
)";

constexpr const char* kChvatalDual = R"(DCHVATAL

ROWS
 N  COST
 G  D1
 G  D2
 G  D3
 G  D4
COLUMNS
    W1        D1                 0.5   D2                -5.5
    W1        D3                -2.5   D4                 9.0
    W2        D1                 0.5   D2                -1.5
    W2        D3                -0.5   D4                 1.0
    W3        COST               1.0   D1                 1.0
RHS
    RHS       D1                10.0
    RHS       D2               -57.0
    RHS       D3                -9.0
    RHS       D4               -24.0
ENDATA
)";

struct Cycling {
  const char* test;
  const char* name;
  const char* mps;
  bool dual;
  const char* outcome;   // the outcome text before the last log line
  const char* last_log;  // the last log line, after its control character
};

class CyclingExample : public ::testing::TestWithParam<Cycling> {};

TEST_P(CyclingExample, EndsWithTheRightOutcome) {
  const Cycling& c = GetParam();
  TempDir dir;
  const std::string mps = std::string(c.name) + ".MPS";
  spit(mps, c.mps);
  ASSERT_EQ(run(LPREAD_EXE, {mps, "80"}).status, 0);
  // lpstart: the first free row, minimise, the one right-hand side, the method.
  Result r =
      run(LPSTART_EXE, {std::string(c.name) + ".DAT", "", "NET", "", c.dual ? "DA" : "NET", "NET"});
  ASSERT_EQ(r.status, 0) << r.console;
  // lpsolve: a run that never ends stops at iteration 250.
  r = run(LPSOLVE_EXE, {"DA", "", "NET", "DA", "DA", "DA", "DA", "NET"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(r.console.ends_with("\r\n2\r\n")) << r.console;
  EXPECT_EQ(r.console.find("50 ИТЕРАЦИЙ"), std::string::npos) << r.console;
  const std::string rep = report();
  EXPECT_EQ(last_outcome(rep), c.outcome) << rep;
  const std::vector<std::string> ls = lines_of(rep);
  std::string last;
  for (const std::string& l : ls)
    if (l.size() == 65) last = l.substr(1);
  EXPECT_EQ(last, c.last_log) << rep;
  EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
  EXPECT_TRUE(fs::exists(kBasisFileName));
}

constexpr const char* kOptimal = "оптимальное решение.    ";
constexpr const char* kInfeasible = "недопустимое решение.   ";
constexpr const char* kUnbounded = "решение не ограничено   ";

INSTANTIATE_TEST_SUITE_P(
    Classic, CyclingExample,
    ::testing::Values(
        // Beale: optimum -1/20 at x4 = 1/25, x6 = 1; the dual's optimum 1/20.
        Cycling{"BealePrimal", "BEALE", kBealePrimal, false, kOptimal,
                " 18    0    3          .0000         -.05000    0    0   18   82"},
        Cycling{"BealeDual", "DBEALE", kBealeDual, true, kOptimal,
                " 18    0    6          .0000          .05000    0    0   18   93"},
        // Kuhn: optimum -2, and 2.
        Cycling{"KuhnPrimal", "KUHN", kKuhnPrimal, false, kOptimal,
                " 16    0    4          .0000        -2.00000    0    0   16   81"},
        Cycling{"KuhnDual", "DKUHN", kKuhnDual, true, kOptimal,
                "  3    0    4          .0000         2.00000    0    0    3   17"},
        // Marshall and Suurballe: unbounded (along the logical of R2,
        // variable 3); its dual has no feasible point.
        Cycling{"MarshallSuurballePrimal", "MARSHALL", kMarshallSuurballePrimal, false, kUnbounded,
                " 15    3    0         -.7500          .00000    0    2   15   61"},
        Cycling{"MarshallSuurballeDual", "DMARSHAL", kMarshallSuurballeDual, true, kInfeasible,
                "  2    0    5          .0000         3.25000    2    0    2   11"},
        // Chvatal: optimum -1 at x1 = 1, x3 = 1; the dual's optimum 1.
        Cycling{"ChvatalPrimal", "CHVATAL", kChvatalPrimal, false, kOptimal,
                " 17    0    4          .0000        -1.00000    0    0   17   79"},
        Cycling{"ChvatalDual", "DCHVATAL", kChvatalDual, true, kOptimal,
                " 19    0    4          .0000         1.00000    0    0   19   97"}),
    [](const auto& info) { return std::string(info.param.test); });

}  // namespace
}  // namespace lp::testing
