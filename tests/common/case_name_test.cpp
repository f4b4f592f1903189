// The names that parameterised cases get in the test list.
#include "tests/common/case_name.h"

#include <gtest/gtest.h>

namespace {

using lp::testing::case_name;
using lp::testing::number_name;
using lp::testing::text_name;

TEST(CaseName, LabelsBecomeNames) {
  EXPECT_EQ(case_name("report point reached first"), "report_point_reached_first");
  EXPECT_EQ(case_name("step 0 typed (BIG): no report point"), "step_0_typed_BIG_no_report_point");
  EXPECT_EQ(case_name("  the model's own vector  "), "the_model_s_own_vector");
  EXPECT_EQ(case_name("ДА"), "case");  // a name is never empty
  EXPECT_EQ(case_name(""), "case");
}

TEST(CaseName, SignsPointsAndAsterisksAreSpelt) {
  // Texts that differ only in a sign or a point keep different names.
  EXPECT_EQ(text_name("      .50000"), "p50000");
  EXPECT_EQ(text_name("     -.50000"), "minus_p50000");
  EXPECT_EQ(text_name("  .12345D+04"), "p12345D_plus_04");
  EXPECT_EQ(text_name("************"), "stars");
  EXPECT_EQ(text_name("F12.5"), "F12p5");
  EXPECT_EQ(number_name(1e30), "1e_plus_30");
  EXPECT_EQ(number_name(-1e-9), "minus_1e_minus_09");
  EXPECT_EQ(number_name(0.5), "0p5");
}

}  // namespace
