// The two forms of the solution file, from a solution made by hand.
#include "lprun/solution.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
