// Batches of lprun: the subdirectory of every input, and the line in which
// a run tells the batch what it came to.
#include "lprun/batch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using lp::lprun::RunFacts;

// Names go by position: want[i] belongs to inputs[i], so the order of the inputs is part of the
// case.
struct Directories {
  const char* name;
  std::vector<std::string> inputs;
  std::set<std::string> unusable;  // names where something other than a directory stands
  std::vector<std::string> want;
};

// A number is added only when the plain name is gone, and it counts from 2. With PLAN-2.MPS first,
// that name is taken, so the second PLAN goes on to PLAN-3. A name where a file stands is passed
// over like a taken one. The dot that begins .mps starts no extension, and inputs that leave no
// file name, such as x/, share the name run.
const Directories kDirectories[] = {
    {"file_name_without_extension",
     {"a/PLAN.MPS", "KB2.mps", "/x/y/model"},
     {},
     {"PLAN", "KB2", "model"}},
    {"one_base_name_twice",
     {"a/PLAN.MPS", "b/PLAN.MPS", "c/PLAN.mps"},
     {},
     {"PLAN", "PLAN-2", "PLAN-3"}},
    {"a_numbered_name_taken_by_an_input",
     {"PLAN-2.MPS", "a/PLAN.MPS", "b/PLAN.MPS"},
     {},
     {"PLAN-2", "PLAN", "PLAN-3"}},
    {"a_file_stands_there", {"PLAN", "b/PLAN.MPS"}, {"PLAN"}, {"PLAN-2", "PLAN-3"}},
    {"only_the_last_extension", {"run.1.mps", "run.1.MPS"}, {}, {"run.1", "run.1-2"}},
    {"hidden_and_odd_names", {".mps", "a/..", "x/", "."}, {}, {".mps", "run", "run-2", "run-3"}},
    {"the_same_input_twice", {"A.MPS", "A.MPS"}, {}, {"A", "A-2"}},
};

class RunDirectories : public ::testing::TestWithParam<Directories> {};

TEST_P(RunDirectories, AreUniqueAndNamedAfterTheInput) {
  const Directories& c = GetParam();
  // Answers from the row's set in place of the disk, so the case needs no directories.
  const auto unusable = [&c](const std::string& n) { return c.unusable.count(n) > 0; };
  EXPECT_EQ(lp::lprun::run_directories(c.inputs, unusable), c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, RunDirectories, ::testing::ValuesIn(kDirectories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FactsLine, ReadsBackWhatItWrites) {
  RunFacts f;
  f.model = "PLAN\tX\r";  // a control character in a name becomes a blank
  f.outcome = "optimal";
  f.objective = -464.75314285714;
  f.iterations = 16;
  const std::string line = lp::lprun::facts_line(f);
  // The absent gap leaves an empty field after the fifth tab, so the reader can still tell the
  // fields by position.
  EXPECT_EQ(line, "LPRUN-FACTS\tPLAN X \toptimal\t-464.75314285714\t16\t\n");
  RunFacts g;
  ASSERT_TRUE(lp::lprun::parse_facts_line(line, g));
  EXPECT_EQ(g.model, "PLAN X ");
  EXPECT_EQ(g.outcome, "optimal");
  // Exact equality: the digits written must give back the same double.
  EXPECT_EQ(g.objective, f.objective);
  EXPECT_EQ(g.iterations, 16);
  EXPECT_FALSE(g.gap.has_value());

  // g is not cleared here. It still holds the first line's objective, so the check below shows
  // that a successful parse also empties what the line leaves blank.
  f = RunFacts{};
  f.gap = 0.25;
  ASSERT_TRUE(lp::lprun::parse_facts_line(lp::lprun::facts_line(f), g));
  EXPECT_EQ(lp::lprun::facts_line(f), "LPRUN-FACTS\t\t\t\t0\t0.25\n");
  EXPECT_FALSE(g.objective.has_value());
  EXPECT_EQ(g.gap, 0.25);
}

struct BadFacts {
  const char* name;
  std::string line;
};

// Objective and gap may be empty, the iteration count may not. 99999999999 is all digits but
// beyond a 32-bit integer.
const BadFacts kBadFacts[] = {
    {"empty", ""},
    {"no_line_end", "LPRUN-FACTS\tA\toptimal\t1\t2\t"},
    {"two_lines", "LPRUN-FACTS\tA\toptimal\t1\t2\t\nLPRUN-FACTS\tA\toptimal\t1\t2\t\n"},
    {"other_mark", "LPRUN-FACT\tA\toptimal\t1\t2\t\n"},
    {"too_few_fields", "LPRUN-FACTS\tA\toptimal\t1\t2\n"},
    {"too_many_fields", "LPRUN-FACTS\tA\toptimal\t1\t2\t\t\n"},
    {"objective_not_a_number", "LPRUN-FACTS\tA\toptimal\t1x\t2\t\n"},
    {"iterations_negative", "LPRUN-FACTS\tA\toptimal\t1\t-2\t\n"},
    {"iterations_too_large", "LPRUN-FACTS\tA\toptimal\t1\t99999999999\t\n"},
    {"iterations_empty", "LPRUN-FACTS\tA\toptimal\t1\t\t\n"},
    {"gap_not_a_number", "LPRUN-FACTS\tA\toptimal\t1\t2\tgap\n"},
    {"model_too_long", "LPRUN-FACTS\t" + std::string(1025, 'M') + "\toptimal\t1\t2\t\n"},
    {"outcome_too_long", "LPRUN-FACTS\tA\t" + std::string(33, 'o') + "\t1\t2\t\n"},
    {"carriage_return_in_a_name", "LPRUN-FACTS\tPLA\r\r\tA\toptimal\t1\t2\t\n"},
    {"control_character_in_an_outcome", "LPRUN-FACTS\tA\topt\x01imal\t1\t2\t\n"},
};

class FactsRefused : public ::testing::TestWithParam<BadFacts> {};

TEST_P(FactsRefused, LeavesTheFactsAsTheyWere) {
  RunFacts f;
  // A parser that stored each field as it read it would overwrite this mark in the rows whose
  // fault lies after the model.
  f.model = "KEPT";
  EXPECT_FALSE(lp::lprun::parse_facts_line(GetParam().line, f));
  EXPECT_EQ(f.model, "KEPT");
}

INSTANTIATE_TEST_SUITE_P(Table, FactsRefused, ::testing::ValuesIn(kBadFacts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
