// The search in-process on the three shared integer programs: their optima,
// the limits (nodes, time, an interrupt) and the gap, and the answer put
// back into the working storage for the report.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lpmip/search.h"
#include "tests/common/case_name.h"
#include "tests/common/test_util.h"
#include "tests/mip/mip_model.h"

namespace lp::mip {
namespace {

using lp::testing::TempDir;

struct SharedModel {
  const char* file;
  const char* model_file;  // what lpread writes
  double optimum;
  double relaxation;
};

const SharedModel kModels[] = {
    {"p0033.mps", "P0033.DAT", 3089.0, 2520.571739},
    {"flugpl.mps", "FLUGPL.DAT", 1201500.0, 1167185.726},
    {"egout.mps", "EGOUT.DAT", 568.1007, 149.5887662},
};

std::string model_path(const char* file) {
  return std::string(LP_MODELS_DIR) + "/mip/" + file;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream t;
  t << in.rdbuf();
  return t.str();
}

// The model translated in the current directory and made into a session.
std::vector<char> prepare_session(const SharedModel& m, Session& s) {
  const std::string cmd =
      std::string(LPRUN_PATH) + " -q --check " + model_path(m.file) + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(testing::session_of(m.model_file, false, s));
  return testing::integer_columns(read_text(model_path(m.file)));
}

// The search under run_program with the report unit open (the core writes
// its rare messages there).
Result search(Search& search_of) {
  Result r;
  EXPECT_EQ(run_program([&] {
              open_new(3, "LPOUT.DAT", FileKind::text);
              r = search_of.run();
              close_unit(3, true);
            }),
            0);
  return r;
}

double relative(double a, double b) {
  return std::fabs(a - b) / std::max(1.0, std::fabs(b));
}

class SharedOptimum : public ::testing::TestWithParam<SharedModel> {};

TEST_P(SharedOptimum, ReachesTheKnownOptimumWithWholeValues) {
  const SharedModel m = GetParam();
  TempDir dir;
  Session s;
  const std::vector<char> integer = prepare_session(m, s);
  Search search_of(s, integer, Settings{});
  std::string why;
  ASSERT_TRUE(search_of.prepare(why)) << why;
  const Result r = search(search_of);
  EXPECT_EQ(r.status, Status::optimal);
  ASSERT_TRUE(r.has_solution);
  EXPECT_LT(relative(r.objective, m.optimum), 1.0E-6) << r.objective;
  EXPECT_LT(relative(r.bound, m.optimum), 1.0E-6) << r.bound;
  EXPECT_GT(r.nodes, 1);
  ASSERT_EQ(r.x.size(), integer.size());
  for (std::size_t j = 0; j < integer.size(); ++j)
    if (integer[j]) {
      EXPECT_EQ(r.x[j], std::round(r.x[j])) << "column " << j + 1;
    }
  // The answer in the working storage: the same objective, from the model
  // as read with the integer columns fixed.
  bool restored = false;
  double objective = 0.0;
  std::vector<double> x;
  EXPECT_EQ(run_program([&] {
              open_new(3, "LPOUT.DAT", FileKind::text);
              restored = search_of.restore_answer(r);
              objective = objective_value(s);
              column_values(s, x);
              close_unit(3, true);
            }),
            0);
  EXPECT_TRUE(restored);
  EXPECT_LT(relative(objective, m.optimum), 1.0E-6) << objective;
  for (std::size_t j = 0; j < integer.size(); ++j)
    if (integer[j]) {
      EXPECT_NEAR(x[j], r.x[j], 1.0E-5) << "column " << j + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SharedOptimum, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return lp::testing::case_name(info.param.file); });

// The search of a shared program with these settings, which must reach
// its optimum.
Result optimum_with(const SharedModel& m, const Settings& set) {
  TempDir dir;
  Session s;
  const std::vector<char> integer = prepare_session(m, s);
  Search search_of(s, integer, set);
  std::string why;
  if (!search_of.prepare(why)) {
    ADD_FAILURE() << why;
    return Result{};
  }
  const Result r = search(search_of);
  EXPECT_EQ(r.status, Status::optimal);
  EXPECT_LT(relative(r.objective, m.optimum), 1.0E-6) << r.objective;
  return r;
}

// Every node selection and branching rule reaches the optimum too.
struct Strategy {
  const char* name;
  Select select;
  Branch branch;
  bool tighten;
  bool reduced_costs = true;
};
const Strategy kStrategies[] = {
    {"dive_estimate_fractional", Select::dive_estimate, Branch::most_fractional, true},
    {"dive_estimate_plain_coefficients", Select::dive_estimate, Branch::pseudocost, false},
    {"dive_estimate_no_reduced_costs", Select::dive_estimate, Branch::pseudocost, true, false},
    {"dive_pseudocost_no_reduced_costs", Select::dive_best, Branch::pseudocost, true, false},
    {"dive_pseudocost", Select::dive_best, Branch::pseudocost, true},
    {"depth_first_fractional", Select::depth_first, Branch::most_fractional, true},
    {"best_first_pseudocost", Select::best_first, Branch::pseudocost, true},
    {"dive_plain_coefficients", Select::dive_best, Branch::pseudocost, false},
};

TEST(SearchStrategies, EveryOneReachesTheOptimumOfP0033AndFlugpl) {
  for (const Strategy& st : kStrategies) {
    for (const SharedModel& m : {kModels[0], kModels[1]}) {
      SCOPED_TRACE(std::string(st.name) + " " + m.file);
      Settings set;
      set.select = st.select;
      set.branch = st.branch;
      set.tighten = st.tighten;
      set.reduced_costs = st.reduced_costs;
      optimum_with(m, set);
    }
  }
}

// At the cap on open nodes the search goes depth first: the list grows
// past the cap only by the siblings of one dive (at most one a level, and
// a dive is no deeper than the columns' boxes allow), and the optimum is
// the same.
TEST(SearchOpenCap, DepthFirstAtTheCapReachesTheOptimum) {
  for (const SharedModel& m : kModels) {
    std::size_t uncapped = 0;
    for (std::size_t cap : {kOpenCap, std::size_t{1}, std::size_t{4}}) {
      SCOPED_TRACE(std::string(m.file) + " cap " + std::to_string(cap));
      Settings set;
      set.open_cap = cap;
      const Result r = optimum_with(m, set);
      if (cap == kOpenCap) {
        uncapped = r.most_open;
        continue;
      }
      // (Without a cap 23, 31 and 32 open nodes at most; at caps 1 and 4,
      // 8 to 12.)
      EXPECT_GE(r.most_open, cap);
      EXPECT_LE(r.most_open, cap + 16) << r.most_open;
      EXPECT_LT(r.most_open, uncapped);
    }
  }
}

// Limits: the search ends where they say, with the best solution so far
// (if any) and a bound that the optimum respects.
struct LimitCase {
  const char* name;
  long nodes;
  double seconds;
  bool interrupt;
  Limit limit;
  long nodes_done;  // -1: not checked
};
const LimitCase kLimits[] = {
    {"one_node", 1, -1.0, false, Limit::nodes, 1},
    {"five_nodes", 5, -1.0, false, Limit::nodes, 5},
    {"no_time", -1, 0.0, false, Limit::time, 0},
    {"interrupted", -1, -1.0, true, Limit::interrupt, 0},
};

class SearchLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SearchLimit, EndsTheSearchWithACorrectBound) {
  const LimitCase c = GetParam();
  TempDir dir;
  Session s;
  const std::vector<char> integer = prepare_session(kModels[0], s);
  static volatile std::sig_atomic_t flag;
  flag = c.interrupt ? 1 : 0;
  Settings set;
  set.nodes = c.nodes;
  set.seconds = c.seconds;
  set.interrupted = &flag;
  Search search_of(s, integer, set);
  std::string why;
  ASSERT_TRUE(search_of.prepare(why));
  const Result r = search(search_of);
  EXPECT_EQ(r.status, Status::limit);
  EXPECT_EQ(r.limit, c.limit);
  if (c.nodes_done >= 0) {
    EXPECT_EQ(r.nodes, c.nodes_done);
  }
  if (r.nodes > 0) {
    EXPECT_LE(r.bound, kModels[0].optimum + 1.0E-6);
  }
  if (r.has_solution) {
    EXPECT_GE(r.objective, kModels[0].optimum - 1.0E-6);
    EXPECT_GE(r.objective, r.bound - 1.0E-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, SearchLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// A relative gap ends the search once the best solution is that close to
// the bound: an answer, not a limit.
TEST(SearchGap, EndsAsAnAnswerWithinTheGap) {
  TempDir dir;
  Session s;
  const std::vector<char> integer = prepare_session(kModels[2], s);
  Settings set;
  set.gap = 0.5;
  Search search_of(s, integer, set);
  std::string why;
  ASSERT_TRUE(search_of.prepare(why));
  const Result r = search(search_of);
  EXPECT_EQ(r.status, Status::optimal);
  ASSERT_TRUE(r.has_solution);
  EXPECT_LE(r.gap, 0.5);
  EXPECT_LE(r.bound, kModels[2].optimum + 1.0E-6);
  EXPECT_GE(r.objective, kModels[2].optimum - 1.0E-4);
}

// Progress is told at every better solution, with the gap closing.
TEST(SearchProgress, TellsEveryBetterSolution) {
  TempDir dir;
  Session s;
  const std::vector<char> integer = prepare_session(kModels[0], s);
  std::vector<Progress> told;
  Settings set;
  set.progress = [&](const Progress& p) { told.push_back(p); };
  Search search_of(s, integer, set);
  std::string why;
  ASSERT_TRUE(search_of.prepare(why));
  const Result r = search(search_of);
  ASSERT_FALSE(told.empty());
  double last = kInf;
  for (const Progress& p : told) {
    if (!p.better) continue;
    EXPECT_TRUE(p.has_solution);
    EXPECT_LT(p.solution, last);
    EXPECT_LE(p.bound, p.solution + 1.0E-6);
    last = p.solution;
  }
  EXPECT_DOUBLE_EQ(last, r.objective);
}

// A node from the open list goes on from its parent's eta file: the file
// copied after a solve and put back over another one (the start basis
// inverted) gives the same counts and the same FTRAN, byte for byte.
TEST(EtaCopy, PutBackOverAnotherFileSolvesAsBefore) {
  TempDir dir;
  Session s;
  const std::vector<char> integer = prepare_session(kModels[0], s);
  Search search_of(s, integer, Settings{});
  std::string why;
  ASSERT_TRUE(search_of.prepare(why));
  search(search_of);
  const auto ftran_of_ones = [&] {
    for (int i = 1; i <= s.M; ++i) s.ALPHA.set(i, 1.0);
    call_FTRAN(s, s.ALPHA);
    std::vector<double> v;
    for (int i = 1; i <= s.M; ++i) v.push_back(s.ALPHA.get(i));
    return v;
  };
  std::vector<double> before, after;
  EtaCopy kept;
  int16 neta = 0, netel = 0;
  EXPECT_EQ(run_program([&] {
              const BasisCopy basis = copy_basis(s);
              kept = copy_eta(s);
              before = ftran_of_ones();
              restore_basis(s, s.start_basis);
              ASSERT_TRUE(invert(s));
              restore_basis(s, basis);
              restore_eta(s, kept);
              neta = CTL.NETA;
              netel = s.NETEL;
              after = ftran_of_ones();
            }),
            0);
  EXPECT_GT(kept.neta, 0);
  EXPECT_EQ(neta, kept.neta);
  EXPECT_EQ(netel, kept.netel);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace lp::mip
