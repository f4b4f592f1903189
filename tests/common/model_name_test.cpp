// The rules of a model name: lpread's, and the converter's stricter ones
// on top of them, over names that each rule takes or refuses.
#include "common/model_name.h"

#include <gtest/gtest.h>

#include <string>

namespace lp {
namespace {

struct NameCase {
  const char* what;
  std::string name;
  bool ok;        // lpread takes it (model_name_ok)
  bool plain;     // the converter takes it (model_name_plain)
  bool reserved;  // lpread refuses it as a package file (model_name_reserved)
  bool any_case;  // the converter does (model_name_reserved_in_any_case)
  bool dots;      // lpread refuses it as dots only (model_name_dots)
};

const NameCase kNames[] = {
    {"Padded", "PLAN1   ", true, false, false, false, false},
    {"Unpadded", "PLAN1", true, true, false, false, false},
    {"EightCharacters", "ABCDEFGH", true, true, false, false, false},
    {"Blank", "        ", false, false, false, false, false},
    {"Empty", "", false, false, false, false, false},
    {"LeadingBlank", " PLAN1  ", false, false, false, false, false},
    {"EmbeddedBlank", "PL AN1  ", false, false, false, false, false},
    {"Slash", "A/B", false, false, false, false, false},
    {"Backslash", "A\\B", false, false, false, false, false},
    {"Tab", "A\tB", true, false, false, false, false},
    {"Del", "A\x7F", true, false, false, false, false},
    {"Dot", ".", true, false, false, false, true},
    {"DotDot", "..", true, false, false, false, true},
    {"ThreeDots", "...", true, true, false, false, true},
    {"DotsPadded", "..      ", true, false, false, false, true},
    {"DotsAndALetter", "..A", true, true, false, false, false},
    {"StartFile", "LPTEMP  ", true, false, true, true, false},
    {"Basis", "BASIS", true, true, true, true, false},
    {"Report", "PLPOUT", true, true, true, true, false},
    {"LowerCaseReport", "lpout", true, true, false, true, false},
    {"MixedCaseBasis", "Basis", true, true, false, true, false},
    {"LongerThanAReport", "LPTEMP1", true, true, false, false, false},
};

class ModelName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ModelName, TakenOrRefusedByEachRule) {
  const NameCase& c = GetParam();
  EXPECT_EQ(model_name_ok(c.name), c.ok);
  EXPECT_EQ(model_name_plain(c.name), c.plain);
  EXPECT_EQ(model_name_reserved(c.name), c.reserved);
  EXPECT_EQ(model_name_reserved_in_any_case(c.name), c.any_case);
  EXPECT_EQ(model_name_dots(c.name), c.dots);
  // Whatever the converter writes, lpread takes.
  if (c.plain) {
    EXPECT_TRUE(model_name_ok(c.name));
  }
  if (c.reserved) {
    EXPECT_TRUE(model_name_reserved_in_any_case(c.name));
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ModelName, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           return std::string(info.param.what);
                         });

TEST(ModelFileFor, TheNonBlankCharactersThenDat) {
  EXPECT_EQ(model_file_for("PLAN1   "), "PLAN1.DAT");
  EXPECT_EQ(model_file_for("ABCDEFGH"), "ABCDEFGH.DAT");
  EXPECT_EQ(model_file_for("lpout"), "lpout.DAT");
}

}  // namespace
}  // namespace lp
