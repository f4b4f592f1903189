// The pool size of the user's choice end to end: the real programs with
// LP_POOL_WORDS in their environment and typed answers on standard input,
// in a temporary directory, checked on the console and the files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/pool.h"
#include "common/startfile.h"
#include "tests/common/test_util.h"

namespace lp::testing {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string console;  // UTF-8
};

// Runs a program in the current directory with the typed lines and
// LP_POOL_WORDS set to `pool` (removed for nullopt).
Result run(const char* exe, const std::vector<std::string>& typed,
           const std::optional<std::string>& pool = std::nullopt) {
  std::string in;
  for (const auto& l : typed) in += to_cp866(l) + "\n";
  std::string setting = pool ? "LP_POOL_WORDS='" + *pool + "' " : "env -u LP_POOL_WORDS ";
  const auto run = run_executable(exe, in, setting, true);
  return {run.status, from_cp866(run.console)};
}

std::vector<std::string> yes_times(std::vector<std::string> typed, int n) {
  for (int k = 0; k < n; ++k) typed.push_back("DA");
  return typed;
}

// Every file of the current directory with its bytes.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    files[e.path().filename().string()] = slurp(e.path());
  return files;
}

// The log of a report (lines of ITER JIN JOUT DJ functional NINF NDINF NETA
// NETEL, 65 characters each): the functional of the last line and the
// longest eta file.
struct Log {
  std::optional<double> functional;
  int max_netel = 0;
};
Log read_log(const std::string& report_cp866) {
  Log log;
  std::istringstream lines(report_cp866);
  std::string l;
  while (std::getline(lines, l, '\n')) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() != 65) continue;
    if (l[5] == 'U') l[5] = ' ';
    if (l[14] == 'U') l[14] = ' ';
    std::istringstream c(l);
    int iter = 0, jin = 0, jout = 0, ninf = 0, ndinf = 0, neta = 0, netel = 0;
    double dj = 0, functional = 0;
    if (c >> iter >> jin >> jout >> dj >> functional >> ninf >> ndinf >> neta >> netel) {
      log.functional = functional;
      log.max_netel = std::max(log.max_netel, netel);
    }
  }
  return log;
}

// The eta-file capacity lpstart shows in its last line.
int shown_maxel(const std::string& console) {
  std::size_t p = console.rfind("память эта-файла");
  if (p == std::string::npos) return -1;
  return std::atoi(console.c_str() + p + std::string("память эта-файла").size());
}

int start_file_S() {
  std::string b = slurp(kStartFileName);
  // Records are framed by a 4-byte length before and after; word 11 of the
  // directory (record 3) is bytes 20-21 of its record.
  std::size_t off = 0;
  for (int rec = 1; rec < 3; ++rec) {
    std::uint32_t n = 0;
    for (int k = 3; k >= 0; --k) n = n * 256 + static_cast<unsigned char>(b[off + k]);
    off += 4 + n + 4;
  }
  const std::size_t w = off + 4 + 20;
  return static_cast<unsigned char>(b[w]) | (static_cast<unsigned char>(b[w + 1]) << 8);
}

// ------------------------------------------------------- refused settings

struct Refused {
  const char* name;
  const char* value;
  const char* what;
};

struct Program {
  const char* name;
  const char* exe;
  std::vector<std::string> typed;  // what a normal run of it is given
};

std::vector<Program> programs() {
  return {{"lpstart", LPSTART_EXE, {"PLAN.DAT", "", "НЕТ", "", "", "НЕТ", "НЕТ"}},
          {"lpsolve", LPSOLVE_EXE, {"DA", "", "НЕТ"}},
          {"lprhs", LPRHS_EXE, {"DELTA", "0", "10", "2"}},
          {"lpobj", LPOBJ_EXE, {"  2", "0.0", "3.0", "1.0"}}};
}

class RefusedSetting : public ::testing::TestWithParam<std::tuple<Refused, int>> {};

TEST_P(RefusedSetting, EndsWithStatusTwoAndTouchesNoFile) {
  const auto& [bad, k] = GetParam();
  const Program prog = programs()[static_cast<std::size_t>(k)];
  TempDir dir;
  fs::copy_file(PLAN_MPS, "PLAN.MPS");
  ASSERT_EQ(run(LPREAD_EXE, {"PLAN.MPS", "80"}).status, 0);
  ASSERT_EQ(run(LPSTART_EXE, programs()[0].typed).status, 0);
  ASSERT_EQ(run(LPSOLVE_EXE, programs()[1].typed).status, 0);
  const auto before = snapshot();
  Result r = run(prog.exe, prog.typed, std::string(bad.value));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console, std::string("Setting error: ") + bad.what +
                           ": the size must be 7000 to 32767 words - LP_POOL_WORDS\r\n");
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedSetting,
    ::testing::Combine(::testing::Values(Refused{"JustBelow", "6999", "pool of 6999 words"},
                                         Refused{"JustAbove", "32768", "pool of 32768 words"},
                                         Refused{"NotANumber", "lots", "not a whole number"},
                                         Refused{"Empty", "", "empty value"}),
                       ::testing::Range(0, 4)),
    [](const auto& info) {
      return std::string(programs()[static_cast<std::size_t>(std::get<1>(info.param))].name) + "_" +
             std::get<0>(info.param).name;
    });

// ------------------------------------------------------------------ BLEND

constexpr double kBlendOptimum = -30.812149846;

TEST(LargerPool, BlendFindsRoomAndSolvesToItsOptimum) {
  const fs::path model = fs::path(LP_MODELS_DIR) / "BLEND.MPS";
  if (!fs::exists(model)) GTEST_SKIP() << "no shared model " << model;
  TempDir dir;
  fs::copy_file(model, "BLEND.MPS");
  ASSERT_EQ(run(LPREAD_EXE, {"BLEND.MPS", "80"}).status, 0);
  const std::vector<std::string> answers = {"BLEND.DAT", "", "НЕТ", "", "НЕТ", "НЕТ"};

  // The start file does not depend on the pool size; only the room shown does.
  Result r = run(LPSTART_EXE, answers);
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string at_default = slurp(kStartFileName);
  const int S = start_file_S();
  EXPECT_EQ(shown_maxel(r.console), eta_layout(S, 7000).MAXEL);
  r = run(LPSTART_EXE, answers, std::string("20000"));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(kStartFileName), at_default);
  EXPECT_EQ(shown_maxel(r.console), eta_layout(S, 20000).MAXEL);
  EXPECT_GT(eta_layout(S, 20000).MAXEL, 3 * eta_layout(S, 7000).MAXEL);

  // The default pool has no room for BLEND's inverse; 20000 words have.
  r = run(LPSOLVE_EXE, yes_times({"DA", "", "НЕТ"}, 20));
  EXPECT_NE(r.console.find("Недостаточное пространство для инверсии"), std::string::npos);
  r = run(LPSOLVE_EXE, yes_times({"DA", "", "НЕТ"}, 20), std::string("20000"));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.find("Недостаточное пространство"), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("оптимальное решение."), std::string::npos) << r.console;
  Log log = read_log(slurp("LPOUT.DAT"));
  ASSERT_TRUE(log.functional.has_value());
  EXPECT_NEAR(*log.functional, kBlendOptimum, 1e-6 * std::fabs(kBlendOptimum));
  EXPECT_GT(log.max_netel, eta_layout(S, 7000).MAXEL);

  // Again from the saved basis, with the largest pool: the same optimum.
  r = run(LPSOLVE_EXE, {"DA", "BASIS.DAT", "НЕТ"}, std::string("32767"));
  ASSERT_EQ(r.status, 0) << r.console;
  log = read_log(slurp("LPOUT.DAT"));
  ASSERT_TRUE(log.functional.has_value());
  EXPECT_NEAR(*log.functional, kBlendOptimum, 1e-6 * std::fabs(kBlendOptimum));
}

// ------------------------------------------------- the largest model

// A deterministic model of the largest size the limits allow: 100 rows (two
// free rows COST and COST2, 98 equality rows), 250 vectors (247 columns, the
// right-hand-side vectors B and DELTA and the bound set BND, which count
// against the same limit) and 1500 entries (two for each bound); the upper
// bounds of 100 columns
// make its start file outgrow the default pool. Its optimum is known by
// construction: the first 98 columns form a lower bidiagonal basis with
// values x, the multipliers y of the rows are positive, and every other
// column's cost exceeds its price y.a by 1 to 3 (its bound, 1000, never
// binds), so that x is optimal.
struct Largest {
  std::string mps;
  double optimum = 0;
};

Largest largest_model() {
  constexpr int kRows = 98, kCols = 247, kBounded = 100, kBasic = 98, kEntries = 1500;
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245U + 12345U;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  std::vector<std::map<int, int>> col(kCols);  // row (0..97) -> coefficient
  for (int j = 0; j < kBasic; ++j) {
    col[j][j] = 10 + j % 5;
    if (j + 1 < kRows) col[j][j + 1] = 1 + next(9);
  }
  const std::vector<int> cost2_cols = {0, 25, 50, 75, 100, 125, 150, 175, 200, 225};
  const std::vector<int> delta_rows = {0, 20, 40, 60, 80};
  int used = kCols + static_cast<int>(cost2_cols.size()) + kRows +
             static_cast<int>(delta_rows.size()) + 2 * kBounded;
  for (int j = 0; j < kBasic; ++j) used += static_cast<int>(col[j].size());
  // The other columns share the entries left, one more each in turn.
  for (int j = kBasic; used < kEntries; j = j + 1 < kCols ? j + 1 : kBasic) {
    int r = next(kRows);
    while (col[j].count(r)) r = (r + 1) % kRows;
    int v = next(18) - 9;
    col[j][r] = v >= 0 ? v + 1 : v;
    ++used;
  }
  std::vector<int> x(kCols, 0), y(kRows), b(kRows, 0), c(kCols);
  for (int j = 0; j < kBasic; ++j) x[j] = 1 + j % 5;
  for (int r = 0; r < kRows; ++r) y[r] = 1 + r % 3;
  Largest m;
  for (int j = 0; j < kCols; ++j) {
    int price = 0;
    for (auto [r, v] : col[j]) {
      price += v * y[r];
      b[r] += v * x[j];
    }
    c[j] = price + (j < kBasic ? 0 : 1 + next(3));
    if (c[j] == 0) c[j] = 1;
    m.optimum += static_cast<double>(c[j]) * x[j];
  }
  char line[96];
  auto row_name = [](int r) {
    char n[16];
    std::snprintf(n, sizeof n, "R%03d", r + 1);
    return std::string(n);
  };
  auto entry = [&line](const std::string& vec, const std::string& row, int v) {
    std::snprintf(line, sizeof line, "    %-8s  %-8s  %11d.\n", vec.c_str(), row.c_str(), v);
    return std::string(line);
  };
  std::string& s = m.mps;
  s = "LARGEST\n\nROWS\n N  COST\n N  COST2\n";
  for (int r = 0; r < kRows; ++r) s += " E  " + row_name(r) + "\n";
  s += "COLUMNS\n";
  for (int j = 0; j < kCols; ++j) {
    char n[16];
    std::snprintf(n, sizeof n, "X%03d", j + 1);
    s += entry(n, "COST", c[j]);
    for (int k : cost2_cols)
      if (k == j) s += entry(n, "COST2", 1);
    for (auto [r, v] : col[j]) s += entry(n, row_name(r), v);
  }
  s += "RHS\n";
  for (int r = 0; r < kRows; ++r) s += entry("B", row_name(r), b[r]);
  for (int r : delta_rows) s += entry("DELTA", row_name(r), 1);
  s += "BOUNDS\n";
  for (int j = kCols - kBounded; j < kCols; ++j) {
    char n[16];
    std::snprintf(n, sizeof n, "X%03d", j + 1);
    std::snprintf(line, sizeof line, " UP BND       %-8s  %11d.\n", n, 1000);
    s += line;
  }
  s += "ENDATA\n";
  return m;
}

TEST(LargestModel, FitsOnlyALargerPoolAndSolvesWithTheLargest) {
  TempDir dir;
  const Largest m = largest_model();
  spit("LARGEST.MPS", m.mps);
  Result r = run(LPREAD_EXE, {"LARGEST.MPS", "80"});
  ASSERT_EQ(r.status, 0) << from_cp866(slurp("LARGEST.LSS"));
  const std::vector<std::string> answers = {"LARGEST.DAT", "", "НЕТ", "", "", "НЕТ", "НЕТ"};

  // The default pool cannot hold the model and an eta file.
  r = run(LPSTART_EXE, answers);
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_NE(r.console.find("Модель не помещается в рабочую память ***"), std::string::npos);
  EXPECT_FALSE(fs::exists(kStartFileName));

  // The largest pool holds it with room for the inverse.
  r = run(LPSTART_EXE, answers, std::string("32767"));
  ASSERT_EQ(r.status, 0) << r.console;
  const int S = start_file_S();
  EXPECT_GT(S, 7000);
  EXPECT_EQ(shown_maxel(r.console), eta_layout(S, 32767).MAXEL);

  r = run(LPSOLVE_EXE, yes_times({"DA", "", "НЕТ"}, 40), std::string("32767"));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("оптимальное решение."), std::string::npos) << r.console;
  Log log = read_log(slurp("LPOUT.DAT"));
  ASSERT_TRUE(log.functional.has_value());
  EXPECT_NEAR(*log.functional, m.optimum, 1e-6 * std::fabs(m.optimum));
  // Far more room than the default pool leaves even a smaller model.
  EXPECT_GT(log.max_netel, 1500);
  ASSERT_TRUE(fs::exists(kBasisFileName));

  // The parametric programs lay GAMMA and their eta file out in it as well.
  // At the start value 0 both report the optimum just found, then go on.
  struct Parametric {
    const char* exe;
    std::vector<std::string> typed;
    const char* report;
  };
  for (const Parametric& p : {Parametric{LPRHS_EXE, {"DELTA", "0", "1", "0.5"}, "RLPOUT.DAT"},
                              Parametric{LPOBJ_EXE, {"  2", "0.0", "1.0", "0.5"}, "PLPOUT.DAT"}}) {
    SCOPED_TRACE(p.report);
    r = run(p.exe, yes_times(p.typed, 40), std::string("32767"));
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.find("Недостаточное пространство"), std::string::npos) << r.console;
    const std::string rep = from_cp866(slurp(p.report));
    EXPECT_NE(rep.find(" Вывод данных завершен"), std::string::npos);
    char optimum[32];
    std::snprintf(optimum, sizeof optimum, "%.5f", m.optimum);
    EXPECT_NE(rep.find(optimum), std::string::npos) << optimum;
  }

  // A start file made for a larger pool than the run's is a file error.
  const auto before = snapshot();
  r = run(LPSOLVE_EXE, {"DA", "", "НЕТ"});
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_NE(r.console.find("File error: not a valid start file: pool size " + std::to_string(S) +
                           " beyond this run's pool of 7000 words (LP_POOL_WORDS) - LPTEMP.DAT"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace lp::testing
