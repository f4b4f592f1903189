// Ranging on small models whose ranges are known by hand: the real programs
// solve each model with typed answers, the ranging library runs on the
// files they leave. Every row and column is checked: both ends, the
// objective at each, the limiting variable and the degenerate mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "tests/ranging/ranging_fixture.h"

namespace lp::ranging::testing {
namespace {

constexpr double kInf = kInfinity;

struct End {
  double value, objective;
  const char* limit;
  bool degenerate;
};
struct Expect {
  const char* name;
  bool free_row;
  double value, current, marginal;
  End lower, upper;
};
struct Case {
  const char* title;
  std::string mps;
  bool maximize;
  double objective;
  std::vector<Expect> lines;
};

// The classic two-product model (three plants, doors and windows), as a
// minimum of the negated profit or as a maximum of the profit.
std::string two_products(double sign) {
  return "TWO\n\nROWS\n N  PROFIT\n L  PLANT1\n L  PLANT2\n L  PLANT3\nCOLUMNS\n" +
         card("DOORS", "PROFIT", 3.0 * sign, "PLANT1", 1.0) + card("DOORS", "PLANT3", 3.0) +
         card("WINDOWS", "PROFIT", 5.0 * sign, "PLANT2", 2.0) + card("WINDOWS", "PLANT3", 2.0) +
         "RHS\n" + card("RHS", "PLANT1", 4.0, "PLANT2", 12.0) + card("RHS", "PLANT3", 18.0) +
         "ENDATA\n";
}

// Three constraints meet in a vertex of two variables: the basis keeps one
// slack at zero, and some ends are degenerate.
std::string degenerate() {
  return "DEGEN\n\nROWS\n N  OBJ\n L  R1\n L  R2\n L  R3\nCOLUMNS\n" +
         card("X1", "OBJ", -1.0, "R1", 1.0) + card("X1", "R2", 1.0) +
         card("X2", "OBJ", -1.0, "R1", 1.0) + card("X2", "R3", 1.0) + "RHS\n" +
         card("RHS", "R1", 2.0, "R2", 1.0) + card("RHS", "R3", 1.0) + "ENDATA\n";
}

// A column at its upper bound and a G row that binds.
std::string bounded() {
  return "BOUNDED\n\nROWS\n N  OBJ\n G  COVER\nCOLUMNS\n" + card("X1", "OBJ", -2.0, "COVER", 1.0) +
         card("X2", "OBJ", 1.0, "COVER", 1.0) + "RHS\n" + card("RHS", "COVER", 4.0) + "BOUNDS\n" +
         bound("UP", "X1", 3.0) + "ENDATA\n";
}

std::vector<Case> cases() {
  return {
      {"TwoProductsMinimum",
       two_products(-1.0),
       false,
       -36.0,
       {
           {"PROFIT", true, -36.0, 0.0, 0.0, {-kInf, -36, "", false}, {kInf, -36, "", false}},
           {"PLANT1", false, 2.0, 4.0, 0.0, {2, -36, "PLANT1", false}, {kInf, -36, "", false}},
           {"PLANT2",
            false,
            12.0,
            12.0,
            -1.5,
            {6, -27, "PLANT1", false},
            {18, -45, "DOORS", false}},
           {"PLANT3",
            false,
            18.0,
            18.0,
            -1.0,
            {12, -30, "DOORS", false},
            {24, -42, "PLANT1", false}},
           {"DOORS",
            false,
            2.0,
            -3.0,
            0.0,
            {-7.5, -45, "PLANT2", false},
            {0, -30, "PLANT3", false}},
           {"WINDOWS",
            false,
            6.0,
            -5.0,
            0.0,
            {-kInf, -kInf, "", false},
            {-2, -18, "PLANT2", false}},
       }},
      {"TwoProductsMaximum",
       two_products(1.0),
       true,
       36.0,
       {
           {"PROFIT", true, 36.0, 0.0, 0.0, {-kInf, 36, "", false}, {kInf, 36, "", false}},
           {"PLANT1", false, 2.0, 4.0, 0.0, {2, 36, "PLANT1", false}, {kInf, 36, "", false}},
           {"PLANT2", false, 12.0, 12.0, 1.5, {6, 27, "PLANT1", false}, {18, 45, "DOORS", false}},
           {"PLANT3", false, 18.0, 18.0, 1.0, {12, 30, "DOORS", false}, {24, 42, "PLANT1", false}},
           {"DOORS", false, 2.0, 3.0, 0.0, {0, 30, "PLANT3", false}, {7.5, 45, "PLANT2", false}},
           {"WINDOWS", false, 6.0, 5.0, 0.0, {2, 18, "PLANT2", false}, {kInf, kInf, "", false}},
       }},
      {"DegenerateVertex",
       degenerate(),
       false,
       -2.0,
       {
           {"R1", false, 2.0, 2.0, -1.0, {1, -1, "X2", false}, {2, -2, "R3", true}},
           {"R2", false, 1.0, 1.0, 0.0, {1, -2, "R3", true}, {2, -2, "X2", false}},
           {"R3", false, 1.0, 1.0, 0.0, {1, -2, "R3", true}, {kInf, -2, "", false}},
           {"X1", false, 1.0, -1.0, 0.0, {-kInf, -kInf, "", false}, {-1, -2, "R2", true}},
           {"X2", false, 1.0, -1.0, 0.0, {-1, -2, "R2", true}, {0, -1, "R1", false}},
       }},
      {"BoundedColumnAtUpperBound",
       bounded(),
       false,
       -5.0,
       {
           {"COVER", false, 4.0, 4.0, 1.0, {3, -6, "X2", false}, {kInf, kInf, "", false}},
           {"X1", false, 3.0, -2.0, -3.0, {-kInf, -kInf, "", false}, {1, 4, "X1", false}},
           {"X2", false, 1.0, 1.0, 0.0, {0, -6, "COVER", false}, {kInf, kInf, "", false}},
       }},
  };
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.title;
}

class HandRanges : public ::testing::TestWithParam<Case> {};

void check_end(const RangeEnd& got, const End& want, const std::string& what) {
  EXPECT_TRUE(close(got.value, want.value)) << what << " value " << got.value;
  EXPECT_TRUE(close(got.objective, want.objective)) << what << " objective " << got.objective;
  EXPECT_EQ(trimmed(got.limit), want.limit) << what << " limit";
  EXPECT_EQ(got.degenerate, want.degenerate) << what << " mark";
}

TEST_P(HandRanges, EveryEndAsComputedByHand) {
  const Case& c = GetParam();
  TempDir dir;
  solve(c.mps, c.maximize);
  Computed got = compute();
  ASSERT_EQ(got.status, 0) << got.console;
  ASSERT_EQ(got.outcome, Outcome::ranged);
  EXPECT_EQ(got.r.maximize, c.maximize);
  EXPECT_TRUE(close(got.r.objective, c.objective)) << got.r.objective;
  for (const Expect& e : c.lines) {
    SCOPED_TRACE(e.name);
    const RangeLine* l = find_line(got.r, e.name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->free_row, e.free_row);
    EXPECT_TRUE(close(l->value, e.value)) << "value " << l->value;
    if (e.free_row) continue;
    EXPECT_TRUE(close(l->current, e.current)) << "current " << l->current;
    EXPECT_TRUE(close(l->marginal, e.marginal)) << "marginal " << l->marginal;
    check_end(l->lower, e.lower, "lower");
    check_end(l->upper, e.upper, "upper");
  }
}

INSTANTIATE_TEST_SUITE_P(Models, HandRanges, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.title; });

// The lines of a report file (code page 866, each line after its CR LF).
std::vector<std::string> report_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = bytes.find("\r\n", at)) != std::string::npos) {
    at += 2;
    const std::size_t next = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The second line of a row or column: its upper end below the lower one.
const std::string kIndent(57, ' ');

bool has_line(const std::vector<std::string>& lines, std::string_view utf8) {
  return std::find(lines.begin(), lines.end(), to_cp866(utf8)) != lines.end();
}

// The report file of the two-product model, maximised: heading, both lines
// of a row and of a column, an infinite end, the free objective row.
TEST(RangesReport, TwoProductsInCodePage866) {
  TempDir dir;
  solve(two_products(1.0), true);
  Computed got = compute("RANGES.TXT");
  ASSERT_EQ(got.status, 0) << got.console;
  ASSERT_EQ(got.outcome, Outcome::ranged);
  const std::string bytes = slurp("RANGES.TXT");
  if (std::getenv("LP_SHOW_REPORT")) std::cerr << from_cp866(bytes) << "\n";
  const auto lines = report_lines(bytes);
  EXPECT_EQ(lines.front(), to_cp866(" Анализ чувствительности по окончательному базису"));
  EXPECT_TRUE(has_line(lines, " Задача TWO       целевая строка PROFIT    максимум     36.00000"));
  EXPECT_TRUE(has_line(lines,
                       " PROFIT      1 BS     36.00000       .      свободная строка: правая "
                       "часть не ограничена"));
  EXPECT_TRUE(has_line(lines,
                       " PLANT2      3 UL     12.00000      1.50000     12.00000      6.00000 "
                       "    27.00000  PLANT1"));
  EXPECT_TRUE(has_line(lines, kIndent + "    18.00000     45.00000  DOORS"));
  EXPECT_TRUE(has_line(lines,
                       " WINDOWS     6 BS      6.00000       .           5.00000      2.00000 "
                       "    18.00000  PLANT2"));
  EXPECT_TRUE(has_line(lines, kIndent + "      +беск.       +беск."));
  EXPECT_EQ(lines.back(), to_cp866(" Анализ завершен"));
  // Two lines for every row and column but the free row.
  const auto count = std::count_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind(kIndent, 0) == 0; });
  EXPECT_EQ(count, 3 + 2);
}

// The figures for a solution file: infinite ends have no value, names are
// UTF-8 without trailing blanks.
TEST(RangesFields, ForTheSolutionFile) {
  TempDir dir;
  solve(two_products(1.0), true);
  Computed got = compute();
  ASSERT_EQ(got.outcome, Outcome::ranged);
  const RangeLine* w = find_line(got.r, "WINDOWS");
  ASSERT_NE(w, nullptr);
  const auto n = number_fields(*w);
  ASSERT_TRUE(n[0] && n[1]);
  EXPECT_TRUE(close(*n[0], 2.0));
  EXPECT_TRUE(close(*n[1], 18.0));
  EXPECT_FALSE(n[2]);
  EXPECT_FALSE(n[3]);
  EXPECT_EQ(n[4], 0.0);
  EXPECT_EQ(n[5], 0.0);
  EXPECT_EQ(name_fields(*w), (std::array<std::string, 2>{"PLANT2", ""}));
}

// A degenerate end carries its mark right after the value.
TEST(RangesReport, DegenerateEndsMarked) {
  TempDir dir;
  solve(degenerate(), false);
  Computed got = compute("RANGES.TXT");
  ASSERT_EQ(got.outcome, Outcome::ranged);
  const auto lines = report_lines(slurp("RANGES.TXT"));
  if (std::getenv("LP_SHOW_REPORT")) std::cerr << from_cp866(slurp("RANGES.TXT")) << "\n";
  EXPECT_TRUE(has_line(lines, kIndent + "     2.00000*    -2.00000  R3"));
  EXPECT_TRUE(has_line(lines,
                       " R3          4 BS      1.00000       .           1.00000      1.00000*"
                       "    -2.00000  R3"));
}

// A solve that did not end optimal has no ranges: the outcome says so and
// no report file is left, nor any temporary file.
struct NotOptimal {
  const char* title;
  std::string mps;
};

void PrintTo(const NotOptimal& c, std::ostream* os) {
  *os << c.title;
}

class NoRanges : public ::testing::TestWithParam<NotOptimal> {};

TEST_P(NoRanges, NoReportFile) {
  TempDir dir;
  solve(GetParam().mps, false);
  ASSERT_TRUE(std::filesystem::exists("BASIS.DAT"));
  const auto before = std::distance(std::filesystem::directory_iterator("."),
                                    std::filesystem::directory_iterator());
  Computed got = compute("RANGES.TXT");
  EXPECT_EQ(got.status, 0) << got.console;
  EXPECT_EQ(got.outcome, Outcome::not_optimal);
  EXPECT_FALSE(std::filesystem::exists("RANGES.TXT"));
  const auto after = std::distance(std::filesystem::directory_iterator("."),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, NoRanges,
    ::testing::Values(NotOptimal{"Infeasible",
                                 "INFEAS\n\nROWS\n N  OBJ\n G  LOW\n L  HIGH\nCOLUMNS\n" +
                                     card("X1", "OBJ", 1.0, "LOW", 1.0) + card("X1", "HIGH", 1.0) +
                                     "RHS\n" + card("RHS", "LOW", 5.0, "HIGH", 3.0) + "ENDATA\n"},
                      NotOptimal{"Unbounded", "UNBND\n\nROWS\n N  OBJ\n G  LOW\nCOLUMNS\n" +
                                                  card("X1", "OBJ", -1.0, "LOW", 1.0) + "RHS\n" +
                                                  card("RHS", "LOW", 1.0) + "ENDATA\n"}),
    [](const ::testing::TestParamInfo<NotOptimal>& i) { return i.param.title; });

// The files of a run are outside input: a missing basis is the file error
// report, a basis of another model the refusal "399"; no report is left.
TEST(RangesFiles, MissingBasisIsAFileError) {
  TempDir dir;
  solve(two_products(1.0), true);
  std::filesystem::remove("BASIS.DAT");
  Computed got = compute("RANGES.TXT");
  EXPECT_EQ(got.status, 2) << got.console;
  EXPECT_NE(got.console.find("BASIS.DAT"), std::string::npos) << got.console;
  EXPECT_FALSE(std::filesystem::exists("RANGES.TXT"));
}

TEST(RangesFiles, BasisOfAnotherModelRefused) {
  std::string other;
  {
    TempDir dir;
    solve(bounded(), false);
    other = slurp("BASIS.DAT");
  }
  TempDir dir;
  solve(two_products(1.0), true);
  spit("BASIS.DAT", other);
  Computed got = compute("RANGES.TXT");
  EXPECT_EQ(got.status, 1) << got.console;
  EXPECT_NE(from_cp866(got.console).find("BASIS.DAT: базис не для этой модели"), std::string::npos)
      << got.console;
  EXPECT_FALSE(std::filesystem::exists("RANGES.TXT"));
}

TEST(RangesFiles, ModelFileOfAnotherModelIsAFileError) {
  std::string other;
  {
    TempDir dir;
    solve(degenerate(), false);
    other = slurp("DEGEN.DAT");
  }
  TempDir dir;
  solve(two_products(1.0), true);
  spit("TWO.DAT", other);
  Computed got = compute("RANGES.TXT");
  EXPECT_EQ(got.status, 2) << got.console;
  EXPECT_NE(got.console.find("TWO.DAT"), std::string::npos) << got.console;
  EXPECT_FALSE(std::filesystem::exists("RANGES.TXT"));
}

// Any basis file is outside input: random codes (also more basic variables
// than rows, or fewer) and random bytes end with ranges, no ranges or a
// clean refusal, never with an internal error; a report appears only with
// ranges.
TEST(RangesFiles, AnyBasisEndsCleanly) {
  TempDir dir;
  solve(slurp(std::string(MODELS_DIR) + "/AFIRO.MPS"), false);
  const std::string good = slurp("BASIS.DAT");
  std::mt19937 g(18);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    // The record frame and M, N stay; the codes (or, every fourth round,
    // any bytes after the frame) change.
    const std::size_t first = good.size() - 2 * (28 + 32) - 4;
    for (std::size_t k = first; k + 1 < good.size() - 4; k += 2) {
      if (round % 4 == 3) {
        bytes[k] = static_cast<char>(g() & 0xFF);
        bytes[k + 1] = static_cast<char>(g() & 0xFF);
      } else {
        const int code = static_cast<int>(g() % 4) - 1;
        bytes[k] = static_cast<char>(code & 0xFF);
        bytes[k + 1] = static_cast<char>(code < 0 ? 0xFF : 0);
      }
    }
    spit("BASIS.DAT", bytes);
    std::filesystem::remove("RANGES.TXT");
    Computed got = compute("RANGES.TXT");
    SCOPED_TRACE(round);
    EXPECT_TRUE(got.status == 0 || got.status == 1 || got.status == 2) << got.console;
    EXPECT_EQ(std::filesystem::exists("RANGES.TXT"),
              got.status == 0 && got.outcome == Outcome::ranged);
  }
}

TEST(RangesFiles, MissingModelFileIsAFileError) {
  TempDir dir;
  solve(two_products(1.0), true);
  std::filesystem::remove("TWO.DAT");
  Computed got = compute("RANGES.TXT");
  EXPECT_EQ(got.status, 2) << got.console;
  EXPECT_NE(got.console.find("TWO.DAT"), std::string::npos) << got.console;
  EXPECT_FALSE(std::filesystem::exists("RANGES.TXT"));
}

}  // namespace
}  // namespace lp::ranging::testing
