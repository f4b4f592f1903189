// Tests of the layout-string formatter: writes, reads, line control and
// single fields. Expected lines and bytes are written out in full.
#include "common/layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/case_name.h"

namespace {

using Lines = std::vector<std::string>;

// One write. Each string in expected is a whole line with its control character still in column 1
// and no line-end bytes; those belong to lp::line_bytes and are tested apart from this.
struct WriteCase {
  const char* name;
  std::string layout;
  lp::OutList values;
  Lines expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of WriteCase. Without it a failed case would be shown as the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.layout;
}

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, ProducesLines) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(lp::format_lines(c.layout, c.values), c.expected);
  // A write without values has the lines kept for its layout, the same
  // each time they are asked for.
  if (c.values.empty()) {
    EXPECT_EQ(lp::lines_without_values(c.layout), c.expected);
    // The second call must give the same lines as the first, so a stored result that the first
    // call changed or used up would show here.
    EXPECT_EQ(lp::lines_without_values(c.layout), c.expected);
  }
}

// GoogleTest needs names that are unique within the suite and made of letters, digits and
// underscores, so a new case must carry such a name.
std::string name_of(const ::testing::TestParamInfo<WriteCase>& info) {
  return info.param.name;
}

lp::OutList numbers(int from, int to) {
  lp::OutList v;
  for (int i = from; i <= to; ++i) v.emplace_back(i);
  return v;
}

// Values left at the closing parenthesis start a new line at the last top-level group with its
// repeat count, or at the beginning if there is no group. So (' H',I2,2(I3),(' T',I2)) puts 1 to 4
// on the first line, then 5 and 6 on lines of their own from (' T',I2). When values run out,
// literals are still written up to the next field, but a group with a field is not begun again:
// (2(' X',I2),' END') with one value gives " X 7". T columns count from 1 and include the control
// character, so T3 overwrites the b of "ab" written after 1X.
INSTANTIATE_TEST_SUITE_P(
    Layout, WriteTest,
    ::testing::Values(
        WriteCase{"MapEightPerLine",
                  "(8(' MAP=',I4))",
                  numbers(1, 20),
                  {" MAP=   1 MAP=   2 MAP=   3 MAP=   4 MAP=   5 MAP=   6 MAP=   7 MAP=   8",
                   " MAP=   9 MAP=  10 MAP=  11 MAP=  12 MAP=  13 MAP=  14 MAP=  15 MAP=  16",
                   " MAP=  17 MAP=  18 MAP=  19 MAP=  20"}},
        WriteCase{
            "KoreHeadingOnce",
            "(' KORE'/10(I6,1X))",
            numbers(1, 12),
            {" KORE", "     1      2      3      4      5      6      7      8      9     10 ",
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
        WriteCase{"StopAtNextFieldKeepsLiteralsBefore", "(' A',I2,' B',I2,' C')", {7}, {" A 7 B"}},
        WriteCase{"AllValuesUsedWritesClosingLiterals", "(' A',I2,' B')", {7}, {" A 7 B"}},
        WriteCase{"NoValuesWritesLiteralsUpToFirstField",
                  "(1H0,'  ***  ',I4,' дв. ошибки.')",
                  {},
                  {"0  ***  "}},
        WriteCase{"LiteralAfterFinishedGroup", "(2(I2),' end')", {1, 2}, {" 1 2 end"}},
        WriteCase{"GroupOfLiteralsWrittenWhole", "(1X,3('-'),'|')", {}, {" ---|"}},
        WriteCase{"GroupOfLiteralsAfterLastValue", "(I2,2('-'),I2)", {1}, {" 1--"}},
        WriteCase{"StopAtGroupThatWouldRepeat", "(2(' X',I2),' END')", {7}, {" X 7"}},
        WriteCase{"RestartKeepsTheGroupsRepeatCount",
                  "(' H',2(I3))",
                  {1, 2, 3, 4, 5},
                  {" H  1  2", "  3  4", "  5"}},
        WriteCase{"RestartOfNestedGroups",
                  "(' R',2(' (',2(I1),')'))",
                  numbers(1, 6),
                  {" R (12) (34)", " (56)"}},
        WriteCase{"SkipPastTheEndWritesBlanks", "(1X,'A',3X)", {}, {" A   "}},
        WriteCase{"TabForwardFillsWithBlanks", "(T6,'x')", {}, {"     x"}},
        WriteCase{"RepeatedRecordBreak", "(' A',2/' B')", {}, {" A", "", " B"}},
        WriteCase{"HollerithCountsRussianLetters", "(3H ДА,I2)", {3}, {" \x84\x80 3"}},
        WriteCase{"SlashEndsLineAndTrailingSlashGivesEmptyLine",
                  "( ' ВВЕДИТЕ'/)",
                  {},
                  {" \x82\x82\x85\x84\x88\x92\x85", ""}},
        WriteCase{"DoubleSlashesAndHollerith", "(//1H0,'x')", {}, {"", "", "0x"}},
        WriteCase{"HollerithKeepsBlanksAndCommas", "(1H ,3H,A',I1)", {5}, {" ,A'5"}},
        WriteCase{"QuoteInLiteral", "(' it''s')", {}, {" it's"}},
        WriteCase{"BlanksAndLowerCase",
                  "(' ',i4,'  Max=',f12.5,' в ',i4 )",
                  {12, 0.5, -3},
                  {"   12  Max=      .50000 \xA2   -3"}},
        WriteCase{"SkipAndTab", "(1X,A2,3X,'|',T3,'#',T12,'Z')", {"ab"}, {" a#   |    Z"}},
        WriteCase{"TabBackOverwrites", "(T1,'ABCDEF',T3,'x')", {}, {"ABxDEF"}},
        WriteCase{"TextFieldsWideNarrowAndOwnLength",
                  "(1X,A6,'|',A2,'|',A,'|')",
                  {"abc", "abcd", "xyz"},
                  {"    abc|ab|xyz|"}},
        WriteCase{"RussianTextValueInCp866", "(1X,A3)", {"\x80\x81"}, {"  \x80\x81"}},
        WriteCase{"RepeatedDescriptors",
                  "(1H ,3I5,F14.4)",
                  {1, -2, 30000, 2.5},
                  {"     1   -230000        2.5000"}}),
    name_of);

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Single fields: widths, rounding, asterisks, signs.

struct FieldCase {
  // A bare field descriptor without the parentheses of a layout, since format_field takes one
  // field and refuses a list.
  const char* descriptor;
  // The C++ type of the literal decides which fields accept the value: text needs an A field and
  // 1.5 is refused by I4, while the integer 3 is accepted by F6.2 and written as 3.00.
  lp::Out value;
  const char* expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.descriptor << " -> " << c.expected;
}

// The descriptor, the expected text and the case's place (two values can
// print alike): I4_minus123_1.
std::string field_name(const ::testing::TestParamInfo<FieldCase>& info) {
  // The index is what keeps F12.5 with 1.0E9 and with 1.0E9F apart: both have the same descriptor
  // and print twelve asterisks, and GoogleTest rejects duplicate names.
  return lp::testing::text_name(info.param.descriptor) + "_" +
         lp::testing::text_name(info.param.expected) + "_" + std::to_string(info.index);
}

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, FormatsValue) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(lp::format_field(c.descriptor, c.value), c.expected) << c.descriptor;
}

// The sign takes a column of its own, and a number that does not fit turns the whole field into
// asterisks. I4.3 writes -7 as "-007" in exactly four columns, while I4.4 would need five.
// LONG_MIN has 19 digits and a sign, so I20 just holds it and I19 does not; its magnitude does not
// fit a long, so negating it first would overflow. The expected digits take long as eight bytes.
INSTANTIATE_TEST_SUITE_P(
    Integers, FieldTest,
    ::testing::Values(
        FieldCase{"I4", 5, "   5"}, FieldCase{"I4", -123, "-123"}, FieldCase{"I4", 0, "   0"},
        FieldCase{"I4", 12345, "****"}, FieldCase{"I4", -1234, "****"}, FieldCase{"I1", 7, "7"},
        FieldCase{"I6", std::int16_t{-32768}, "-32768"}, FieldCase{"I4.3", 7, " 007"},
        // The least digits of Iw.m: a zero of Iw.0 shows
        // none, m zeros may make the field too narrow,
        // and m above 20 still gives its zeros.
        FieldCase{"I3.0", 0, "   "}, FieldCase{"I3.1", 0, "  0"}, FieldCase{"I4.3", -7, "-007"},
        FieldCase{"I4.4", -7, "****"}, FieldCase{"I3.4", 1, "***"}, FieldCase{"I2", -9, "-9"},
        FieldCase{"I1", -1, "*"}, FieldCase{"I25.22", -5, "  -0000000000000000000005"},
        FieldCase{"I21", LONG_MIN, " -9223372036854775808"},
        FieldCase{"I20", LONG_MIN, "-9223372036854775808"},
        FieldCase{"I19", LONG_MIN, "*******************"}),
    field_name);

// A value below 1 has no zero before the point, so F6.4 holds -0.5 as "-.5000" in exactly six
// columns and F5.4 overflows. With no decimals the zero is written, as in "0.", or the field would
// show a bare point. The width is checked after rounding: 0.999999 in F8.5 becomes 1.00000 and
// gains a column. NaN and infinity fill the field with asterisks.
INSTANTIATE_TEST_SUITE_P(
    Fixed, FieldTest,
    ::testing::Values(
        FieldCase{"F12.5", 1.0E9, "************"}, FieldCase{"F12.5", 1.0E9F, "************"},
        FieldCase{"F12.5", 0.5, "      .50000"}, FieldCase{"F12.5", -0.5, "     -.50000"},
        FieldCase{"F12.5", 1234.5, "  1234.50000"}, FieldCase{"F12.5", 0.0, "      .00000"},
        FieldCase{"F12.5", 0.1F, "      .10000"},
        // Half away from zero on the exact binary value: 0.125 is exact, 0.00005 lies just above.
        FieldCase{"F5.2", 0.125, "  .13"}, FieldCase{"F5.2", -0.125, " -.13"},
        FieldCase{"F8.4", 0.00005, "   .0001"}, FieldCase{"F4.1", 0.25, "  .3"},
        FieldCase{"F4.1", 0.35, "  .3"},  // 0.35 is stored as 0.34999...
        // A negative value that prints only zeros has no minus sign.
        FieldCase{"F12.5", -0.000001, "      .00000"},
        FieldCase{"F12.5", -0.000006, "     -.00001"},
        // Rounding up to 1 brings a digit before the point.
        FieldCase{"F8.5", 0.999999, " 1.00000"}, FieldCase{"F6.5", 1.0, "******"},
        FieldCase{"F6.4", 0.5, " .5000"}, FieldCase{"F6.4", -0.5, "-.5000"},
        FieldCase{"F5.4", -0.5, "*****"}, FieldCase{"F3.0", 2.5, " 3."},
        FieldCase{"F4.0", 0.3, "  0."}, FieldCase{"F12.0", -1234567.0, "   -1234567."},
        FieldCase{"F6.2", 3, "  3.00"}, FieldCase{"F14.4", 1.0E30, "**************"},
        FieldCase{"F8.4", -12.34567, "-12.3457"}, FieldCase{"F8.4", 123.45678, "123.4568"},
        FieldCase{"F8.4", 1234.5678, "********"},
        FieldCase{"F8.2", std::numeric_limits<double>::quiet_NaN(), "********"},
        FieldCase{"F8.2", std::numeric_limits<double>::infinity(), "********"}),
    field_name);

// The digits stand after the point as a fraction from .1 up to 1, so 1234.5 is .12345 times 10 to
// the 4th. Rounding can carry into the exponent: 99999.5 is .999995D+05, which becomes .10000D+06.
// An exponent of three digits takes the place of the letter, so 1.0E-101 ends in "-100" and keeps
// its width. D10.5 cannot hold -1234.5, which needs eleven columns.
INSTANTIATE_TEST_SUITE_P(
    Exponent, FieldTest,
    ::testing::Values(
        FieldCase{"D12.5", 1234.5, "  .12345D+04"}, FieldCase{"D12.5", 0.0, "  .00000D+00"},
        FieldCase{"D12.5", -0.000123456, " -.12346D-03"},
        FieldCase{"D12.5", 99999.5, "  .10000D+06"}, FieldCase{"D12.5", 0.5, "  .50000D+00"},
        FieldCase{"D12.5", 1.0, "  .10000D+01"}, FieldCase{"D12.5", 1.0E30F, "  .10000D+31"},
        FieldCase{"D12.5", 1.0E-100, "  .10000D-99"}, FieldCase{"D12.5", 1.0E-101, "  .10000-100"},
        FieldCase{"D9.5", 1234.5, "*********"}, FieldCase{"D10.5", -1234.5, "**********"},
        FieldCase{"E12.5", 1234.5, "  .12345E+04"}, FieldCase{"D12.2", 0.375, "     .38D+00"},
        // 0.0001235 is stored as 0.00012349999...
        FieldCase{"D12.3", 0.0001235, "    .123D-03"}),
    field_name);

// A wider field puts the text at its right end, and a narrower one keeps the leftmost characters.
// A without a width takes the length of the value, trailing blanks included.
INSTANTIATE_TEST_SUITE_P(Text, FieldTest,
                         ::testing::Values(FieldCase{"A8", "ROW1", "    ROW1"},
                                           FieldCase{"A2", "ROW1", "RO"},
                                           FieldCase{"A4", "ROW1", "ROW1"},
                                           FieldCase{"A", "ROW1  ", "ROW1  "},
                                           FieldCase{"A1", "", " "}),
                         field_name);

// ---------------------------------------------------------------------------
// Faults of the program's own layouts and values.

TEST(LayoutErrors, BadLayoutStrings) {
  // Among these, 3H counts characters blindly, so in (3Hab) it takes the closing parenthesis as
  // its third one and the layout is left unclosed. T0 is refused because columns start at 1, and
  // F12 because it lacks its count of decimals.
  for (const char* bad : {"' X'", "(I)", "(Q4)", "('abc)", "(2(I4)", "(I4))", "(0I4)", "(F12)",
                          "(3Hab)", "(T0)", "(I0)", "(A0)", "(I4", ""}) {
    EXPECT_THROW(lp::format_lines(bad, {1}), lp::LayoutError) << bad;
  }
  // A view without any text at all is refused like an empty string.
  EXPECT_THROW(lp::format_lines(std::string_view(), {1}), lp::LayoutError);
}

TEST(LayoutErrors, ValuesOfTheWrongKind) {
  EXPECT_THROW(lp::format_lines("(I4)", {"text"}), lp::LayoutError);
  EXPECT_THROW(lp::format_lines("(I4)", {1.5}), lp::LayoutError);
  EXPECT_THROW(lp::format_lines("(A4)", {5}), lp::LayoutError);
  EXPECT_THROW(lp::format_lines("(F8.2)", {"x"}), lp::LayoutError);
  // format_field stands for exactly one value in one field, so a list of two fields is refused,
  // and so is a literal, which takes no value.
  EXPECT_THROW(lp::format_field("F12.5,I3", 1.0), lp::LayoutError);
  EXPECT_THROW(lp::format_field("' X'", 1.0), lp::LayoutError);
}

TEST(LayoutErrors, ValuesLeftWithoutAField) {
  // A restart at a part without a field would write lines for ever without using up a value. In
  // the next layout I2 takes the 1, the restart point is (' X'), and the 2 can never be placed.
  EXPECT_THROW(lp::format_lines("(' X')", {1}), lp::LayoutError);
  EXPECT_THROW(lp::format_lines("(I2,(' X'))", {1, 2}), lp::LayoutError);
  // A restart group with a field is enough, whatever follows it.
  EXPECT_EQ(lp::format_lines("((I2),' X')", {1, 2}), (Lines{" 1 X", " 2 X"}));
}

TEST(TextItems, SplitsIntoGroupsOfFour) {
  lp::OutList values{"ROW1"};
  // The pieces are appended after ROW1 as ABCD, EFGH and "IJ  ". The last is filled with blanks on
  // its right to four characters; a bare "IJ" would be moved to the right end of its A4 field, as
  // ROW1 is in A8. The A4 fields left over write nothing.
  lp::text_items(values, "ABCDEFGHIJ", 4);
  EXPECT_EQ(lp::format_lines("(1X,A8,15A4)", values), Lines{"     ROW1ABCDEFGHIJ  "});
}

// ---------------------------------------------------------------------------
// Line control: the bytes in front of each line.

struct ControlCase {
  // The first character is the control character and does not appear in bytes; the rest is the
  // text to show.
  const char* line;
  // True drops the leading CR LF of an ordinary or empty line. The bytes for '0', '1' and '+' are
  // the same either way.
  bool console_fresh;
  const char* bytes;
};

TEST(LineBytes, EveryControlCharacter) {
  const ControlCase cases[] = {
      {" abc", false, "\r\nabc"},
      {" abc", true, "abc"},
      {"Xabc", false, "\r\nabc"},
      {"Xabc", true, "abc"},
      {"0abc", false, "\r\n\nabc"},
      {"0abc", true, "\r\n\nabc"},
      {"1abc", false, "\r\n\f\b \rabc"},
      {"1abc", true, "\r\n\f\b \rabc"},
      {"+abc", false, "\rabc"},
      {"+abc", true, "\rabc"},
      {"", false, "\r\n"},
      {"", true, ""},
      {"0", true, "\r\n\n"},
      {" ", false, "\r\n"},
  };
  // An unknown control character such as X acts as a blank: it starts a new line and is itself
  // removed. '0' adds one more line feed, '1' a form feed followed by a blanked column, and '+'
  // sends just a carriage return, so the text goes over the current line.
  for (const ControlCase& c : cases) {
    EXPECT_EQ(lp::line_bytes(c.line, c.console_fresh), c.bytes)
        << '"' << c.line << "\" fresh=" << c.console_fresh;
  }
}

// ---------------------------------------------------------------------------
// Reads.

// Supplies the given lines one by one and counts the calls.
struct LineSource {
  std::vector<std::string> lines;
  std::size_t calls = 0;
  // The returned function holds a pointer to this object, so the LineSource must outlive it and
  // stay in place. That is why the tests keep it as a named local and read calls from it
  // afterwards.
  std::function<std::string()> fn() {
    // Past the last line the call is still counted and gives an empty string, so a read that asks
    // for too many lines shows up in calls and does not index beyond the vector.
    return [this] { return calls < lines.size() ? lines[calls++] : (++calls, std::string()); };
  }
};

struct RealCase {
  const char* layout;
  const char* line;
  double expected;
};

// The same digits differ by where the line ends. "1 5" is shorter than the six columns, so its
// blank drops out and 15 with five decimals gives 0.00015. "1 5   " fills the field, so it reads
// as 105000 and gives 1.05.
TEST(ReadReal, TypedNumbers) {
  const RealCase cases[] = {
      {"(F6.5)", "1.5", 1.5},
      {"(F6.5)", "15", 0.00015},    // the line ends: blanks count as nothing
      {"(F6.5)", "15    ", 1.5},    // inside the line: blanks count as zeros
      {"(F6.5)", "15\r", 0.00015},  // a trailing CR is not part of the line
      {"(F6.5)", "1 5   ", 1.05},
      {"(F6.5)", "1 5", 0.00015},
      {"(F6.5)", "", 0.0},
      {"(F6.5)", "      ", 0.0},
      {"(F6.5)", "-1.5", -1.5},
      {"(F6.5)", "+.5", 0.5},
      {"(F6.5)", " 1.5E2", 150.0},
      {"(F6.5)", "1.5D-2", 0.015},
      {"(F6.5)", "1.5e+1", 15.0},
      {"(F6.5)", "15E1", 0.0015},   // no point: the last five digits are decimals
      {"(F6.5)", "1.5-3", 0.0015},  // a sign alone starts the exponent
      {"(F12.5)", "          12", 0.00012},
      {"(F12.5)", "1.5 ", 1.5},
      {"(F6.5)", "1.5   extra", 1.5},
      {"(D12.5)", "  .12345D+04", 1234.5},
      {"(F12.0)", "1E30", 1.0E30},
      {"(4X,F6.2)", "abcd  1234", 12.34},
      {"(T5,F6.2)", "abcd  1234", 12.34},
      {"(F6.2)", "  12", 0.12},     // beyond the line: the last two digits are decimals
      {"(F6.2)", "  12  ", 12.0},   // inside: the two blanks are the decimals
      {"(F6.5)", "-15   ", -0.15},  // the sign takes a column of the six
      {"(F6.5)", "  .5  ", 0.5},    // a typed point: trailing zeros change nothing
      {"(D10.3)", "   1234D-1", 0.1234},
      {"(F12.0)", "-.25E+2", -25.0},
  };
  for (const RealCase& c : cases) {
    // No case expects -99, so a target that the read leaves untouched fails the comparison.
    double d = -99.0;
    float f = -99.0F;
    LineSource src{{c.line}};
    lp::parse_lines(c.layout, src.fn(), {d});
    EXPECT_DOUBLE_EQ(d, c.expected) << c.layout << " \"" << c.line << '"';
    LineSource src2{{c.line}};
    // The same line is read again into a 4-byte target, from a new source because the first one is
    // used up. A case added to the table must therefore fit a float too, or this read throws
    // FieldError.
    lp::parse_lines(c.layout, src2.fn(), {f});
    EXPECT_FLOAT_EQ(f, static_cast<float>(c.expected)) << c.layout << " \"" << c.line << '"';
  }
}

// In "1.5 2" the second field holds a lone 2 and runs past the line, so it reads as 0.2. With
// three blanks typed after it the field is 2000, which gives 200.0. In (2I3) with "3 5" the first
// field lies inside the line and reads 305, while the second lies wholly beyond it and reads 0.
TEST(ReadReal, FieldsSideBySide) {
  struct PairCase {
    const char* layout;
    const char* line;
    double first, second;
  };
  // Only the field that reaches past the end of the line loses its blanks.
  const PairCase cases[] = {
      {"(2F4.1)", "1.5 2", 1.5, 0.2},
      {"(2F4.1)", "1.5 2   ", 1.5, 200.0},
      {"(2I3)", "3 5", 305.0, 0.0},
      {"(2I3)", "  3  5", 3.0, 5.0},
      {"(F4.1,1X,F4.1)", "  15x 15 ", 1.5, 15.0},
  };
  for (const PairCase& c : cases) {
    double a = -9.0, b = -9.0;
    LineSource src{{c.line}};
    lp::parse_lines(c.layout, src.fn(), {a, b});
    EXPECT_DOUBLE_EQ(a, c.first) << c.layout << " \"" << c.line << '"';
    EXPECT_DOUBLE_EQ(b, c.second) << c.layout << " \"" << c.line << '"';
  }
}

TEST(ReadReal, FieldsThatAreNotNumbers) {
  for (const char* line : {"abc", "1.2.3", "1.5E", "-", ".", "1E+", "12x", "1.5E2.", "E5"}) {
    double d = 0.0;
    LineSource src{{line}};
    // FieldError is for text typed in the line, LayoutError for a layout or target that the
    // program got wrong; callers can tell the two apart by type. A lone sign or point is refused
    // here, although a blank field reads as zero.
    EXPECT_THROW(lp::parse_lines("(F6.5)", src.fn(), {d}), lp::FieldError) << line;
  }
}

// The limit is that of the target, not of the field: 1E39 is above the largest float, about
// 3.4E38, but fits a double, and 1E309 is above the largest double, about 1.8E308.
TEST(ReadReal, OverflowOfTheTarget) {
  float f = 0.0F;
  double d = 0.0;
  LineSource a{{"1E39"}};
  EXPECT_THROW(lp::parse_lines("(F12.0)", a.fn(), {f}), lp::FieldError);
  LineSource b{{"1E39"}};
  lp::parse_lines("(F12.0)", b.fn(), {d});
  EXPECT_DOUBLE_EQ(d, 1.0E39);
  LineSource c{{"1E309"}};
  EXPECT_THROW(lp::parse_lines("(F12.0)", c.fn(), {d}), lp::FieldError);
}

TEST(ReadInt, TypedIntegers) {
  struct IntCase {
    const char* layout;
    const char* line;
    int expected;
  };
  const IntCase cases[] = {
      {"(I4)", "12", 12},   {"(I4)", "  12", 12},    {"(I4)", "12  ", 1200}, {"(I4)", "-5", -5},
      {"(I4)", "", 0},      {"(I4)", "    ", 0},     {"(I3)", "12345", 123}, {"(I4)", "+7", 7},
      {"(I4)", " - 7", -7}, {"(2X,I2)", "ab12", 12}, {"( I4)", "42", 42},
  };
  for (const IntCase& c : cases) {
    int v = -99;
    std::int16_t s = -99;
    LineSource src{{c.line}};
    lp::parse_lines(c.layout, src.fn(), {v});
    EXPECT_EQ(v, c.expected) << c.layout << " \"" << c.line << '"';
    LineSource src2{{c.line}};
    lp::parse_lines(c.layout, src2.fn(), {s});
    EXPECT_EQ(s, c.expected) << c.layout << " \"" << c.line << '"';
  }
}

// Integer fields take no point and no exponent, so 1E2 is refused. The range is checked against
// the target: -32768 is the lowest 2-byte value and passes, 40000 is too big for it, 3000000000 is
// too big for an int, and twenty nines exceed even 64 bits.
TEST(ReadInt, BadFieldsAndOverflow) {
  for (const char* line : {"1.5", "x", "1E2", "--1", "1-"}) {
    int v = 0;
    LineSource src{{line}};
    EXPECT_THROW(lp::parse_lines("(I4)", src.fn(), {v}), lp::FieldError) << line;
  }
  std::int16_t s = 0;
  int v = 0;
  LineSource a{{"-32768"}};
  lp::parse_lines("(I6)", a.fn(), {s});
  EXPECT_EQ(s, -32768);
  LineSource b{{"40000"}};
  EXPECT_THROW(lp::parse_lines("(I6)", b.fn(), {s}), lp::FieldError);
  LineSource c{{"3000000000"}};
  EXPECT_THROW(lp::parse_lines("(I12)", c.fn(), {v}), lp::FieldError);
  LineSource d{{"99999999999999999999"}};
  EXPECT_THROW(lp::parse_lines("(I20)", d.fn(), {v}), lp::FieldError);
}

TEST(ReadText, WidthsAgainstItemLength) {
  struct TextCase {
    const char* layout;
    const char* line;
    std::size_t length;
    const char* expected;
  };
  const TextCase cases[] = {
      {"(A4)", "AB", 4, "AB  "},        {"(A4)", "AB\r", 4, "AB  "},
      {"(A8)", "ABCDEFGH", 4, "EFGH"},  // wider field: the rightmost characters
      {"(A2)", "ABCD", 4, "AB  "},      // narrower field: left-justified, padded
      {"(A)", "ROWS extra", 4, "ROWS"}, {"(A)", "", 3, "   "},
      {"(A1)", "DA", 1, "D"},           {"(3X,A2)", "abcdef", 2, "de"},
      {"(A1)", "\x84\x80", 1, "\x84"},
  };
  for (const TextCase& c : cases) {
    // The length of the string is the length of the item, and the read keeps it. The '?' filler
    // proves that padding blanks are really written and were not there before.
    std::string item(c.length, '?');
    LineSource src{{c.line}};
    lp::parse_lines(c.layout, src.fn(), {item});
    EXPECT_EQ(item, c.expected) << c.layout << " \"" << c.line << '"';
  }
}

TEST(ReadText, MpsCardWithTabs) {
  std::string code(2, ' '), name1(8, ' '), name2(8, ' '), name3(8, ' '), whole(20, ' ');
  double v1 = 0.0, v2 = 0.0;
  LineSource src{{" UP BND1      X1        4.5"}};
  // The targets are filled in order, so code first gets column 1 from A1 and is then overwritten
  // by UP from A2. The last T1 goes back to the start of the same line, and A8 reads columns 1 to
  // 8 a second time into name3.
  lp::parse_lines("(T1,A1,A2,1X,A8,2X,A8,2X,F12.5,T1,A8)", src.fn(),
                  {code, code, name1, name2, v1, name3});
  EXPECT_EQ(code, "UP");
  EXPECT_EQ(name1, "BND1    ");
  EXPECT_EQ(name2, "X1      ");
  EXPECT_DOUBLE_EQ(v1, 4.5);
  EXPECT_EQ(name3, " UP BND1");

  std::string first(1, ' ');
  LineSource card{{"ROWS"}};
  // A without a width takes the 20 characters of whole, so the four on the card are followed by 16
  // blanks. T1 lets the first column be examined alone and then read again with the rest.
  lp::parse_lines("(A1,T1,A)", card.fn(), {first, whole});
  EXPECT_EQ(first, "R");
  EXPECT_EQ(whole, "ROWS                ");
  (void)v2;
}

TEST(ReadText, FileNameWithThirteenCharacters) {
  std::vector<std::string> chars(13, std::string(1, '?'));
  // The targets refer to the strings in chars, so the vector must not grow or be replaced until
  // the read is done.
  lp::InList targets(chars.begin(), chars.end());
  LineSource src{{"MODEL.DAT"}};
  lp::parse_lines("(13A1)", src.fn(), targets);
  std::string name;
  for (const auto& c : chars) name += c;
  EXPECT_EQ(name, "MODEL.DAT    ");
  // The nine typed characters leave four fields beyond the end of the line; they read as blanks
  // and do not fetch another line.
  EXPECT_EQ(src.calls, 1U);
}

TEST(ReadLines, RecordBreaksRestartsAndEarlyEnd) {
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  // A '/' takes the next line.
  LineSource s1{{"  1", "  2"}};
  lp::parse_lines("(I3/I3)", s1.fn(), {a, b});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(s1.calls, 2U);
  // Targets left at the closing parenthesis: next line, from the beginning.
  LineSource s2{{"  1  2", "  3  4"}};
  lp::parse_lines("(2I3)", s2.fn(), {a, b, c});
  EXPECT_EQ(c, 3);
  EXPECT_EQ(s2.calls, 2U);
  // ... or from the last top-level group.
  LineSource s3{{" 1  2  3", "  4  5"}};
  // The second line is read by 2(I3) and gives 4 and 5. A restart from the beginning would apply
  // I2 to its first two blanks and put 0 into d.
  lp::parse_lines("(I2,2(I3))", s3.fn(), {a, b, c, d, e});
  EXPECT_EQ(std::vector<int>({a, b, c, d, e}), std::vector<int>({1, 2, 3, 4, 5}));
  EXPECT_EQ(s3.calls, 2U);
  // Targets run out: the rest of the line and of the layout is ignored.
  LineSource s4{{"  7  8"}};
  lp::parse_lines("(I3,I3/I3)", s4.fn(), {a});
  EXPECT_EQ(a, 7);
  EXPECT_EQ(s4.calls, 1U);
  // No target at all still takes one line (waiting for Enter).
  LineSource s5{{"anything"}};
  lp::parse_lines("(A1)", s5.fn(), {});
  EXPECT_EQ(s5.calls, 1U);
}

TEST(ReadLines, TargetsOfTheWrongKind) {
  int i = 0;
  std::string s(4, ' ');
  LineSource a{{"1.5"}};
  // Reading is stricter than writing: an F field writes an integer value but does not read into an
  // int target.
  EXPECT_THROW(lp::parse_lines("(F6.2)", a.fn(), {i}), lp::LayoutError);
  LineSource b{{"12"}};
  EXPECT_THROW(lp::parse_lines("(I4)", b.fn(), {s}), lp::LayoutError);
  LineSource c{{"ab"}};
  EXPECT_THROW(lp::parse_lines("(A4)", c.fn(), {i}), lp::LayoutError);
}

TEST(FieldReaders, BlanksAsZerosOrNothing) {
  EXPECT_DOUBLE_EQ(lp::read_real_field("15    ", 5, true), 1.5);
  EXPECT_DOUBLE_EQ(lp::read_real_field("15    ", 5, false), 0.00015);
  // With blanks as zeros the field is 0102, so the result is 102; with blanks dropped the two
  // digits close up to 12.
  EXPECT_EQ(lp::read_int_field(" 1 2", true), 102);
  EXPECT_EQ(lp::read_int_field(" 1 2", false), 12);
}

}  // namespace

namespace {

TEST(ReadLines, BadLayoutTakesNoLine) {
  int v = 0;
  LineSource src{{"12"}};
  // The one field is complete and just the closing parenthesis is missing, so a reader that
  // checked the layout as it went along would already have taken the line.
  EXPECT_THROW(lp::parse_lines("(I4", src.fn(), {v}), lp::LayoutError);
  EXPECT_EQ(src.calls, 0U);
}

}  // namespace

// Every typed number reads as the correctly rounded double of its decimal
// value (what strtod gives for the same digits and power), to the last bit,
// on both sides of the limits of the short way (15 digits, 10^22).
TEST(ReadReal, CorrectlyRoundedToTheLastBit) {
  std::uint64_t seed = 12345;
  // Gives numbers from 0 to bound - 1, so bound must not be zero. The shift drops the low bits,
  // which repeat with short periods in a generator of this kind, and keeps the upper 31. The seed
  // is fixed, so a failure comes back on the next run.
  const auto next = [&seed](std::uint64_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 33) % bound;
  };
  for (int k = 0; k < 200000; ++k) {
    // Up to 18 digits, a point somewhere or none, an exponent sometimes.
    const auto ndigits = 1 + static_cast<int>(next(18));
    std::string digits;
    for (int d = 0; d < ndigits; ++d) digits.push_back(static_cast<char>('0' + next(10)));
    const bool point = next(4) != 0;
    // The position runs from 0 to ndigits, so the point may stand before the first digit or after
    // the last one.
    const auto at = static_cast<std::size_t>(next(static_cast<std::uint64_t>(ndigits) + 1));
    const long exponent = next(3) == 0 ? static_cast<long>(next(61)) - 30 : 0;
    const bool negative = next(2) == 0;
    std::string field = negative ? "-" : "";
    field += point ? digits.substr(0, at) + "." + digits.substr(at) : digits;
    if (exponent != 0) field += "E" + std::to_string(exponent);
    // Without a point the five decimals passed to read_real_field apply. For digits 1234 with the
    // point after the 1 and exponent 2, the field is 1.234E2, scale is 3, and strtod gets 1234e-1,
    // which is 123.4.
    const long scale = point ? static_cast<long>(digits.size() - at) : 5;
    const std::string exact =
        (negative ? "-" : "") + digits + "e" + std::to_string(exponent - scale);
    const double expected = std::strtod(exact.c_str(), nullptr);
    const double got = lp::read_real_field(field, 5, false);
    // The bytes are compared because == would take -0.0 and 0.0 as equal, and a field of zeros
    // with a minus sign does occur here.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
        << '"' << field << "\" read as " << got << ", not " << expected;
  }
}

// Fields wider than the usual 12 or 15 columns read as the narrow ones do.
TEST(ReadReal, WideFields) {
  const std::string narrow = "-1234.5678E3";
  // The padding takes the 12-character number to 112 columns in front, and to 212 with blanks on
  // both sides, so a buffer of a fixed usual width would not do. Blanks count as nothing here, so
  // the value must not change.
  for (std::size_t pad : {0u, 20u, 40u, 100u}) {
    const std::string field = std::string(pad, ' ') + narrow;
    EXPECT_EQ(lp::read_real_field(field, 5, false), -1234567.8) << pad;
    EXPECT_EQ(lp::read_real_field(field + std::string(pad, ' '), 5, false), -1234567.8) << pad;
    EXPECT_EQ(lp::read_int_field(std::string(pad, ' ') + "-42", false), -42) << pad;
  }
  // Blanks inside a wide field count as zeros when it lies within the line.
  EXPECT_EQ(lp::read_real_field(std::string(30, ' ') + "1 5" + std::string(10, ' '), 5, true),
            1.05e7);  // "105" and ten zeros, five of them decimals
}

namespace {

// Real fields at the edges of the usual one-pass reading and the general
// one: blanks after a control character, a sign after a blank zero, points,
// signs and digits in the wrong places, 15 and 16 digits, decimals that
// reach 10^22 and beyond. Each reads as the same correctly rounded value, or
// is refused, by both ways.
struct RealFieldCase {
  // Also becomes the test name through case_name, so labels must stay distinct.
  const char* label;
  std::string field;
  int decimals;
  bool blanks_are_zeros;
  bool refused;
  // Not looked at when refused is true; those rows carry 0.0 just to fill the place.
  double value;  // bit for bit
};

class RealFieldEdges : public ::testing::TestWithParam<RealFieldCase> {};

TEST_P(RealFieldEdges, ReadsOrRefusesAsTheGeneralWay) {
  const RealFieldCase& c = GetParam();
  if (c.refused) {
    EXPECT_THROW((void)lp::read_real_field(c.field, c.decimals, c.blanks_are_zeros),
                 lp::FieldError);
    return;
  }
  const double got = lp::read_real_field(c.field, c.decimals, c.blanks_are_zeros);
  // The rows "-0" and "- " expect minus zero, which a comparison with == could not tell from plus
  // zero.
  EXPECT_EQ(std::memcmp(&got, &c.value, sizeof got), 0) << '"' << c.field << "\" read as " << got;
}

// Integers of up to 15 digits and powers of ten up to 10^22 are exact in a double, so one
// multiplication or division rounds once and is correct; the rows with 15 and 16 digits and 22 and
// 23 decimals stand on both sides of that. In "5 -3" the blank is a zero, so 50 with exponent -3
// gives 0.05, while "5-3" gives 0.005.
const RealFieldCase kRealFieldCases[] = {
    {"empty", "", 5, true, false, 0.0},
    {"blanks only", "    ", 5, true, false, 0.0},
    {"digits without point take the decimals", "  15", 5, false, false, 0.00015},
    {"a typed point overrides them", "1.5", 5, false, false, 1.5},
    {"minus zero", "-0", 5, false, false, -0.0},
    {"a sign and a blank zero", "- ", 5, true, false, -0.0},
    {"a blank after a tab is a zero", "\t 5", 0, true, false, 5.0},
    {"a blank after a tab is nothing", "\t 5", 0, false, false, 5.0},
    {"control characters are nothing", "1\r2\n.\t5", 5, false, false, 12.5},
    {"blanks inside the point's digits", "1 . 5", 5, true, false, 10.05},
    {"plus sign", "+2.25", 5, false, false, 2.25},
    {"point alone", ".", 5, false, true, 0.0},
    {"sign alone", "-", 5, false, true, 0.0},
    {"sign and point", "-.", 5, false, true, 0.0},
    {"two points", "1.2.3", 5, false, true, 0.0},
    {"two signs", "--5", 5, false, true, 0.0},
    {"sign after a digit is an exponent", "5-3", 0, false, false, 0.005},
    {"sign after a blank zero is an exponent", "5 -3", 0, true, false, 0.05},
    {"letter", "12x", 5, false, true, 0.0},
    {"exponent", "1.5E2", 5, false, false, 150.0},
    {"exponent D", "-25D-1", 0, false, false, -2.5},
    {"fifteen digits", "123456789012345", 0, false, false, 123456789012345.0},
    {"sixteen digits", "1234567890123456", 0, false, false, 1234567890123456.0},
    {"sixteen digits with leading zeros", "0000000000000001.5", 5, false, false, 1.5},
    {"decimals reach ten to the 22", "7", 22, false, false, 7e-22},
    {"decimals beyond ten to the 22", "7", 23, false, false, 7e-23},
    {"point and many decimals", ".0000000000000000000000001", 5, false, false, 1e-25},
};

INSTANTIATE_TEST_SUITE_P(Edges, RealFieldEdges, ::testing::ValuesIn(kRealFieldCases),
                         [](const ::testing::TestParamInfo<RealFieldCase>& info) {
                           return lp::testing::case_name(info.param.label);
                         });

}  // namespace
