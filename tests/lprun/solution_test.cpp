// The two forms of the solution file, from a solution made by hand; the
// solution rebuilt from a run's final basis, with the model file read
// again or its names handed in, and its objective alone.
#include "lprun/solution.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "common/modelfile.h"
#include "common/units.h"
#include "lprun/pipeline.h"
#include "lpsolve/solver.h"
#include "lpsolve/startup.h"
#include "tests/common/test_util.h"

namespace {

using lp::lprun::Solution;
using lp::lprun::SolutionEntry;

Solution small() {
  Solution s;
  s.model = "ТЕСТ";
  s.outcome = "optimal";
  s.maximize = true;
  s.objective_row = "PROFIT";
  s.objective = 12.5;
  s.iterations = 3;
  SolutionEntry obj{"PROFIT", 1, "basic", 12.5, std::nullopt, std::nullopt, 0.0, {}, {}};
  SolutionEntry row{"A,\"B\"", 2, "upper", 4.0, std::nullopt, 4.0, 1.25, {}, {}};
  SolutionEntry col{"X1", 3, "lower", -0.0, 0.0, 0.1, -0.0, {}, {}};
  s.rows = {obj, row};
  s.columns = {col};
  return s;
}

TEST(SolutionFile, CsvHeadThenOneLinePerRowAndColumn) {
  EXPECT_EQ(lp::lprun::solution_csv(small()),
            "model,outcome,sense,objective_row,objective,iterations\n"
            "ТЕСТ,optimal,max,PROFIT,12.5,3\n"
            "\n"
            "kind,number,name,state,value,lower,upper,dual,reduced_cost\n"
            "row,1,PROFIT,basic,12.5,-inf,inf,0,\n"
            "row,2,\"A,\"\"B\"\"\",upper,4,-inf,4,1.25,\n"
            "column,3,X1,lower,0,0,0.1,,0\n");
}

TEST(SolutionFile, JsonWithNullForNoLimit) {
  EXPECT_EQ(lp::lprun::solution_json(small()),
            "{\n"
            "  \"model\": \"ТЕСТ\",\n"
            "  \"outcome\": \"optimal\",\n"
            "  \"sense\": \"max\",\n"
            "  \"objective_row\": \"PROFIT\",\n"
            "  \"objective\": 12.5,\n"
            "  \"iterations\": 3,\n"
            "  \"rows\": [\n"
            "    {\"name\": \"PROFIT\", \"number\": 1, \"state\": \"basic\", \"value\": 12.5, "
            "\"lower\": null, \"upper\": null, \"dual\": 0},\n"
            "    {\"name\": \"A,\\\"B\\\"\", \"number\": 2, \"state\": \"upper\", \"value\": 4, "
            "\"lower\": null, \"upper\": 4, \"dual\": 1.25}\n"
            "  ],\n"
            "  \"columns\": [\n"
            "    {\"name\": \"X1\", \"number\": 3, \"state\": \"lower\", \"value\": 0, "
            "\"lower\": 0, \"upper\": 0.1, \"reduced_cost\": 0}\n"
            "  ]\n"
            "}\n");
}

TEST(SolutionFile, ExtraFiguresJoinEveryEntry) {
  Solution s = small();
  s.extra_fields = {"cost_low", "cost_high"};
  s.rows[1].extra = {1.0, std::nullopt};
  const std::string csv = lp::lprun::solution_csv(s);
  EXPECT_NE(csv.find("kind,number,name,state,value,lower,upper,dual,reduced_cost,cost_low,"
                     "cost_high\n"),
            std::string::npos);
  EXPECT_NE(csv.find("row,2,\"A,\"\"B\"\"\",upper,4,-inf,4,1.25,,1,\n"), std::string::npos);
  EXPECT_NE(csv.find("column,3,X1,lower,0,0,0.1,,0,,\n"), std::string::npos);
  const std::string json = lp::lprun::solution_json(s);
  EXPECT_NE(json.find("\"dual\": 1.25, \"cost_low\": 1, \"cost_high\": null}"), std::string::npos);
  EXPECT_NE(json.find("\"reduced_cost\": 0, \"cost_low\": null, \"cost_high\": null}"),
            std::string::npos);
}

TEST(SolutionFile, ValuesKeepEveryDigit) {
  Solution s = small();
  s.objective = 225494.96316238;
  s.columns[0].value = 1.0 / 3.0;
  const std::string csv = lp::lprun::solution_csv(s);
  EXPECT_NE(csv.find(",225494.96316238,"), std::string::npos);
  EXPECT_NE(csv.find(",0.3333333333333333,"), std::string::npos);
}

TEST(SolutionFile, WrittenWholeOrNotAtAll) {
  std::string why;
  EXPECT_FALSE(lp::lprun::write_solution_file("/nonexistent-dir/x.csv", small(), why));
  EXPECT_NE(why.find("x.csv"), std::string::npos);
}

// A run of lprun in the current directory that leaves its start file, its
// final basis and its model file; the model file read back.
struct FinalBasis {
  int status = -1;
  lp::ModelFile model;
};

FinalBasis solve_here(const std::string& source, bool maximize) {
  FinalBasis f;
  const std::string name = std::filesystem::path(source).filename().string();
  std::filesystem::copy_file(source, name);
  lp::lprun::Options o;
  o.input = name;
  o.maximize = maximize;
  o.quiet = true;
  o.solution = "s.csv";
  o.keep = true;  // the start file and the model file are read below
  std::ostringstream out, err;
  f.status = lp::lprun::run_lprun(o, out, err);
  // The model file: the model's name (the stem, in capitals) and .DAT.
  std::string stem = std::filesystem::path(source).stem().string();
  for (char& ch : stem)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  lp::testing::run_with_input(
      [&] {
        lp::open_old(4, stem + ".DAT", lp::FileKind::record);
        f.model = lp::read_model_file(4, false);
        lp::close_unit(4, true);
      },
      "");
  return f;
}

struct Rebuilt {
  const char* name;
  const char* source;  // under the models or the examples
  bool maximize;
};

class RebuiltSolution : public testing::TestWithParam<Rebuilt> {};

// The names handed in give the bytes of the names read again, and the
// objective alone is the solution's objective to the last bit.
TEST_P(RebuiltSolution, SameWithNamesGivenAndObjectiveAlone) {
  const Rebuilt& c = GetParam();
  lp::testing::TempDir dir;
  const std::string source = std::string(c.source[0] == 'E' ? LP_EXAMPLES_DIR : LP_MODELS_DIR) +
                             "/" + (c.source + (c.source[0] == 'E' ? 2 : 0));
  FinalBasis f = solve_here(source, c.maximize);
  ASSERT_EQ(f.status, 0);
  Solution read, given;
  double objective = 0.0;
  ASSERT_EQ(lp::testing::run_with_input([&] { lp::post::rebuild_solution(read); }, "").status, 0);
  ASSERT_EQ(
      lp::testing::run_with_input([&] { lp::post::rebuild_solution(given, &f.model); }, "").status,
      0);
  ASSERT_EQ(
      lp::testing::run_with_input([&] { objective = lp::post::rebuild_objective(); }, "").status,
      0);
  EXPECT_EQ(lp::lprun::solution_csv(given), lp::lprun::solution_csv(read));
  EXPECT_EQ(std::memcmp(&objective, &read.objective, sizeof objective), 0)
      << objective << " against " << read.objective;
  EXPECT_EQ(read.maximize, c.maximize);

  // Names of another model are refused as the model file of another model is.
  lp::ModelFile other = f.model;
  other.hdr.M = static_cast<lp::int16>(other.hdr.M + 1);
  Solution refused;
  EXPECT_EQ(
      lp::testing::run_with_input([&] { lp::post::rebuild_solution(refused, &other); }, "").status,
      2);
}

// lpsolve's check that its start file was made from the model file is
// left out for the next solve only, and only when asked: the start file of
// a run, then a model file with a changed coefficient.
TEST(LpsolveModelCheck, LeftOutForTheNextSolveOnlyWhenAsked) {
  lp::testing::TempDir dir;
  FinalBasis f = solve_here(std::string(LP_MODELS_DIR) + "/AFIRO.MPS", false);
  ASSERT_EQ(f.status, 0);
  ASSERT_FALSE(f.model.elem.empty());
  lp::ModelFile changed = f.model;
  changed.elem[0] = changed.elem[0] * 2.0F + 1.0F;
  ASSERT_EQ(lp::testing::run_with_input(
                [&] {
                  lp::open_new(4, "AFIRO.DAT", lp::FileKind::record);
                  lp::write_model_file(4, changed);
                  lp::close_unit(4, true);
                },
                "")
                .status,
            0);
  std::string answers = "DA\n\nHET\n";
  for (int k = 0; k < 100; ++k) answers += "DA\n";
  const auto solve = [&] {
    lp::set_normal_end({"2"});
    return lp::testing::run_with_input(lp::lpsolve::run_solver, answers);
  };
  const lp::testing::Run checked = solve();
  EXPECT_EQ(checked.status, 2);
  EXPECT_NE(checked.console.find("has changed since"), std::string::npos) << checked.console;
  lp::lpsolve::skip_next_model_check();
  const lp::testing::Run left_out = solve();
  EXPECT_EQ(left_out.status, 0) << left_out.console;
  const lp::testing::Run again = solve();
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.console.find("has changed since"), std::string::npos) << again.console;
  lp::set_normal_end({});
}

const Rebuilt kRebuilt[] = {
    {"AFIRO_min", "AFIRO.MPS", false},  {"SC50A_min", "SC50A.MPS", false},
    {"KB2_min", "KB2.MPS", false},      {"ADLITTLE_min", "ADLITTLE.MPS", false},
    {"PLAN_min", "E:PLAN.MPS", false},  {"PLAN_max", "E:PLAN.MPS", true},
    {"PARAM_max", "E:param.mps", true},
};

INSTANTIATE_TEST_SUITE_P(Models, RebuiltSolution, testing::ValuesIn(kRebuilt),
                         [](const testing::TestParamInfo<Rebuilt>& i) { return i.param.name; });

}  // namespace
