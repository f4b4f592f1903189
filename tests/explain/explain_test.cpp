// The search for a conflict on hand-made models with a known conflict:
// the exact set expected, and for every set found that it is infeasible
// alone and that leaving out any one member makes it feasible.
#include "lpexplain/explain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/units.h"
#include "lpcore/report.h"
#include "lpexplain/trial.h"
#include "tests/common/case_name.h"
#include "tests/common/test_util.h"

namespace lp::explain {
namespace {

struct RowSpec {
  std::string name;
  double lower, upper;
};
struct Coef {
  std::string row;
  real4 value;
};
struct ColSpec {
  std::string name;
  double lower, upper;
  std::vector<Coef> coefs;
};

std::string pad8(std::string s) {
  s.resize(8, ' ');
  return s;
}

// A problem whose first row is the objective COST (free) and whose second
// is a free row FREE, both with entries in every column, then the rows given.
Problem model(const std::vector<RowSpec>& rows, const std::vector<ColSpec>& cols) {
  Problem p;
  p.name = pad8("TEST");
  p.rows.push_back({pad8("COST"), -kInf, kInf});
  p.rows.push_back({pad8("FREE"), -kInf, kInf});
  for (const RowSpec& r : rows) p.rows.push_back({pad8(r.name), r.lower, r.upper});
  for (const ColSpec& c : cols) {
    Column col{pad8(c.name), c.lower, c.upper, {{0, 1.0f}, {1, -2.0f}}};
    for (const Coef& e : c.coefs) {
      int i = 0;
      while (i < static_cast<int>(p.rows.size()) &&
             p.rows[static_cast<std::size_t>(i)].name != pad8(e.row))
        ++i;
      col.entries.push_back({i, e.value});
    }
    p.columns.push_back(col);
  }
  return p;
}

std::string trimmed(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// "NAME =", "NAME >=", "NAME <=" for a row's limit, "NAME lower", "NAME
// upper" for a column's bound.
std::string label(const Problem& p, const Member& m) {
  const auto k = static_cast<std::size_t>(m.index);
  switch (m.limit) {
    case Limit::row_equal:
      return trimmed(p.rows[k].name) + " =";
    case Limit::row_lower:
      return trimmed(p.rows[k].name) + " >=";
    case Limit::row_upper:
      return trimmed(p.rows[k].name) + " <=";
    case Limit::col_lower:
      return trimmed(p.columns[k].name) + " lower";
    case Limit::col_upper:
      return trimmed(p.columns[k].name) + " upper";
  }
  return "";
}

std::vector<std::string> labels(const Problem& p, const std::vector<Member>& ms) {
  std::vector<std::string> v;
  for (const Member& m : ms) v.push_back(label(p, m));
  return v;
}

// Runs f inside run_program with the core's unit 3 open on a scratch file.
template <class F>
void in_program(F&& f) {
  lp::testing::TempDir dir;
  auto r = lp::testing::run_with_input(
      [&] {
        open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
        f();
        close_unit(kReportUnit, false);
      },
      "");
  ASSERT_EQ(r.status, 0) << r.console;
}

// The set alone is infeasible, and without any one member feasible.
void expect_irreducible(const Problem& p, const std::vector<Member>& set) {
  in_program([&] {
    Trials t(p);
    EXPECT_EQ(t.solve(set).verdict, Verdict::infeasible) << "the set alone";
    for (std::size_t k = 0; k < set.size(); ++k) {
      std::vector<Member> rest = set;
      rest.erase(rest.begin() + static_cast<long>(k));
      EXPECT_EQ(t.solve(rest).verdict, Verdict::feasible) << "without " << label(p, set[k]);
    }
  });
}

struct Case {
  const char* label;
  Problem problem;
  std::vector<std::string> expected;  // empty: the model is feasible
};

std::vector<Case> cases() {
  const double inf = kInf;
  std::vector<Case> v;
  // A column whose lower bound lies above its upper bound; Y is a bystander.
  v.push_back({"two bounds of one column",
               model({{"R1", -inf, 10}}, {{"X", 5, 3, {{"R1", 1}}}, {"Y", 0, inf, {{"R1", 1}}}}),
               {"X lower", "X upper"}});
  // x1 >= 5, x2 >= x1, x3 >= x2, x3 <= 4, with a loose row and column.
  v.push_back(
      {"chain of rows",
       model(
           {{"R1", 5, inf}, {"R2", 0, inf}, {"R3", 0, inf}, {"R4", -inf, 4}, {"LOOSE", -inf, 100}},
           {{"X1", 0, inf, {{"R1", 1}, {"R2", -1}, {"LOOSE", 1}}},
            {"X2", 0, inf, {{"R2", 1}, {"R3", -1}, {"LOOSE", 1}}},
            {"X3", 0, inf, {{"R3", 1}, {"R4", 1}}},
            {"X4", 0, 7, {{"LOOSE", 1}}}}),
       {"R1 >=", "R2 >=", "R3 >=", "R4 <="}});
  // Supplies 10 and 15, demands 12, 8 and 9: 29 asked, 25 there.
  {
    std::vector<ColSpec> arcs;
    for (const char* s : {"S1", "S2"})
      for (const char* d : {"D1", "D2", "D3"})
        arcs.push_back({std::string(s) + d, 0, inf, {{s, 1}, {d, 1}}});
    v.push_back(
        {"transport demand above supply",
         model(
             {{"S1", -inf, 10}, {"S2", -inf, 15}, {"D1", 12, inf}, {"D2", 8, inf}, {"D3", 9, inf}},
             arcs),
         {"S1 <=", "S2 <=", "D1 >=", "D2 >=", "D3 >="}});
  }
  // x + y = 10 with x <= 3 and y <= 4.
  v.push_back({"equality against bounds",
               model({{"E1", 10, 10}, {"R2", -inf, 50}}, {{"X", 0, 3, {{"E1", 1}, {"R2", 1}}},
                                                          {"Y", 0, 4, {{"E1", 1}, {"R2", 1}}},
                                                          {"Z", 0, inf, {{"R2", 1}}}}),
               {"E1 =", "X upper", "Y upper"}});
  // A fixed column against a row: only its lower bound is a member.
  v.push_back({"fixed column against a row",
               model({{"R1", -inf, 3}}, {{"X", 5, 5, {{"R1", 1}}}, {"Y", 0, inf, {{"R1", 1}}}}),
               {"R1 <=", "X lower", "Y lower"}});
  // 2 <= x + y <= 4 with x >= 3 and y >= 2 as rows: the upper limit.
  v.push_back(
      {"ranged row upper limit",
       model({{"RNG", 2, 4}, {"G1", 3, inf}, {"G2", 2, inf}},
             {{"X", 0, inf, {{"RNG", 1}, {"G1", 1}}}, {"Y", 0, inf, {{"RNG", 1}, {"G2", 1}}}}),
       {"RNG <=", "G1 >=", "G2 >="}});
  // 2 <= x + y <= 4 with x <= 0.5 and y <= 1: the lower limit.
  v.push_back({"ranged row lower limit",
               model({{"RNG", 2, 4}}, {{"X", 0, 0.5, {{"RNG", 1}}}, {"Y", 0, 1, {{"RNG", 1}}}}),
               {"RNG >=", "X upper", "Y upper"}});
  // A negative-only column: x <= -1 against x >= 0 written as a row.
  v.push_back({"column bounded above only",
               model({{"R1", 0, inf}}, {{"X", -inf, -1, {{"R1", 1}}}}),
               {"R1 >=", "X upper"}});
  // Feasible: nothing to explain.
  v.push_back({"feasible model",
               model({{"R1", 1, 5}, {"E1", 2, 2}},
                     {{"X", 0, 3, {{"R1", 1}, {"E1", 1}}}, {"Y", -inf, inf, {{"E1", 1}}}}),
               {}});
  return v;
}

class Known : public ::testing::TestWithParam<Case> {};

TEST_P(Known, FindsExactlyTheExpectedSet) {
  const Case& c = GetParam();
  Conflict found;
  int calls = 0;
  in_program([&] {
    found = find_conflict(c.problem, [&](const Progress& pr) {
      ++calls;
      EXPECT_EQ(pr.trials, calls);
      EXPECT_LE(pr.untested, pr.members);
    });
  });
  if (c.expected.empty()) {
    EXPECT_EQ(found.found, Found::feasible);
    EXPECT_TRUE(found.members.empty());
    EXPECT_EQ(found.trials, 1);
    return;
  }
  ASSERT_EQ(found.found, Found::conflict);
  EXPECT_EQ(labels(c.problem, found.members), c.expected);
  EXPECT_TRUE(found.irreducible);
  EXPECT_EQ(found.trials, calls);
  for (const Member& m : found.members) {
    if (!m.on_row()) continue;
    EXPECT_NE(m.index, c.problem.objective) << "the objective row is never a member";
    EXPECT_FALSE(c.problem.rows[static_cast<std::size_t>(m.index)].free());
  }
  expect_irreducible(c.problem, found.members);
}

INSTANTIATE_TEST_SUITE_P(Cases, Known, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return lp::testing::case_name(info.param.label); });

}  // namespace
}  // namespace lp::explain
