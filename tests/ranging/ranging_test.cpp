// Ranging on small models whose ranges are known by hand: the real programs
// solve each model with typed answers, the ranging library runs on the
// files they leave. Every row and column is checked: both ends, the
// objective at each, the limiting variable and the degenerate mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cp866.h"
#include "ranging_fixture.h"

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

// The report file of the two-product model: its bytes as written.
TEST(RangesReport, TwoProductsInCodePage866) {
  TempDir dir;
  solve(two_products(1.0), true);
  Computed got = compute("RANGES.TXT");
  ASSERT_EQ(got.status, 0) << got.console;
  ASSERT_EQ(got.outcome, Outcome::ranged);
  const std::string bytes = slurp("RANGES.TXT");
  if (std::getenv("LP_SHOW_REPORT")) std::cerr << from_cp866(bytes) << "\n";
}

}  // namespace
}  // namespace lp::ranging::testing
