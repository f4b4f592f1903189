// Tests of the layout-string formatter: writes, reads, line control and
// single fields. Expected lines and bytes are written out in full.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layout.h"

namespace {

using Lines = std::vector<std::string>;

struct WriteCase {
  const char* name;
  std::string layout;
  lp::OutList values;
  Lines expected;
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, ProducesLines) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(lp::format_lines(c.layout, c.values), c.expected);
}

std::string name_of(const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; }

lp::OutList numbers(int from, int to) {
  lp::OutList v;
  for (int i = from; i <= to; ++i) v.emplace_back(i);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, WriteTest,
    ::testing::Values(
        WriteCase{"MapEightPerLine",
                  "(8(' MAP=',I4))",
                  numbers(1, 20),
                  {" MAP=   1 MAP=   2 MAP=   3 MAP=   4 MAP=   5 MAP=   6 MAP=   7 MAP=   8",
                   " MAP=   9 MAP=  10 MAP=  11 MAP=  12 MAP=  13 MAP=  14 MAP=  15 MAP=  16",
                   " MAP=  17 MAP=  18 MAP=  19 MAP=  20"}},
        WriteCase{"KoreHeadingOnce",
                  "(' KORE'/10(I6,1X))",
                  numbers(1, 12),
                  {" KORE",
                   "     1      2      3      4      5      6      7      8      9     10 ",
                   "    11     12 "}},
        WriteCase{"NoGroupRestartsFromBeginning", "(I3)", {1, 2, 3}, {"  1", "  2", "  3"}},
        WriteCase{"RestartAtLastTopLevelGroup",
                  "(' H',I2,2(I3),(' T',I2))",
                  {1, 2, 3, 4, 5, 6},
                  {" H 1  2  3 T 4", " T 5", " T 6"}},
        WriteCase{"RepeatedFieldsInNestedGroups",
                  "(2(I2,2(' ',I1)))",
                  {1, 2, 3, 4, 5, 6},
                  {" 1 2 3 4 5 6"}},
        WriteCase{"StopAtNextFieldKeepsLiteralsBefore",
                  "(' A',I2,' B',I2,' C')",
                  {7},
                  {" A 7 B"}},
        WriteCase{"AllValuesUsedWritesClosingLiterals",
                  "(' A',I2,' B')",
                  {7},
                  {" A 7 B"}},
        WriteCase{"NoValuesWritesLiteralsUpToFirstField",
                  "(1H0,'  ***  ',I4,' дв. ошибки.')",
                  {},
                  {"0  ***  "}},
        WriteCase{"LiteralAfterFinishedGroup", "(2(I2),' end')", {1, 2}, {" 1 2 end"}},
        WriteCase{"SlashEndsLineAndTrailingSlashGivesEmptyLine",
                  "( ' ВВЕДИТЕ'/)",
                  {},
                  {" \x82\x82\x85\x84\x88\x92\x85", ""}},
        WriteCase{"DoubleSlashesAndHollerith",
                  "(//1H0,'x')",
                  {},
                  {"", "", "0x"}},
        WriteCase{"HollerithKeepsBlanksAndCommas", "(1H ,3H,A',I1)", {5}, {" ,A'5"}},
        WriteCase{"QuoteInLiteral", "(' it''s')", {}, {" it's"}},
        WriteCase{"BlanksAndLowerCase",
                  "(' ',i4,'  Max=',f12.5,' в ',i4 )",
                  {12, 0.5, -3},
                  {"   12  Max=      .50000 \xA2   -3"}},
        WriteCase{"SkipAndTab",
                  "(1X,A2,3X,'|',T3,'#',T12,'Z')",
                  {"ab"},
                  {" a#   |    Z"}},
        WriteCase{"TabBackOverwrites", "(T1,'ABCDEF',T3,'x')", {}, {"ABxDEF"}},
        WriteCase{"TextFieldsWideNarrowAndOwnLength",
                  "(1X,A6,'|',A2,'|',A,'|')",
                  {"abc", "abcd", "xyz"},
                  {"    abc|ab|xyz|"}},
        WriteCase{"RussianTextValueInCp866", "(1X,A3)", {"\x80\x81"}, {"  \x80\x81"}},
        WriteCase{"RepeatedDescriptors", "(1H ,3I5,F14.4)", {1, -2, 30000, 2.5},
                  {"     1   -230000        2.5000"}}),
    name_of);

}  // namespace
