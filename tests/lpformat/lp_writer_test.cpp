// The writers of the LP file and the free MPS file: the bytes of both for a
// model with every kind of row, bound and column, and the names that cannot
// stand in them.
#include "lpformat/lp_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "lpformat/lp_reader.h"

namespace {

using lp::lpformat::LpError;
using lp::lpformat::LpModel;

// `w` stands in no row and not in the objective, just in the bounds and the integer section, so
// both writers have to add a zero term for it. `z` and `w` are neighbouring integer columns, and
// `r` is the row with two limits.
const char kModel[] =
    "max\n obj: 2 x - 3 y + 1.5 z + 4\nst\n r: -1 <= x + y <= 0.3\n e: x - z = 2\n"
    " g: y + z >= -1\nbounds\n x free\n -2 <= y <= 5\n z <= 9\n w = 1\nint z w\n";

// Uses EXPECT because a function that returns a value cannot contain ASSERT_*; after a failure the
// tests go on with a partly read model.
LpModel model_of(const std::string& text) {
  LpModel m;
  LpError e;
  EXPECT_TRUE(lp::lpformat::read_lp(text, m, e)) << e.line << ":" << e.column << ": " << e.text;
  return m;
}

TEST(LpWriter, LpFileOfEveryKind) {
  std::string out, error;
  ASSERT_TRUE(lp::lpformat::write_lp(model_of(kModel), "FIRST", out, error)) << error;
  // Coefficients of 1 are written out, and the constant comes last in the objective. The added "0
  // w" keeps `w` in its place among the columns when the file is read again. 0.3 must come out as
  // typed, without the digits of its binary value.
  EXPECT_EQ(out,
            "\\* FIRST *\\\n"
            "Maximize\n"
            " obj: 2 x - 3 y + 1.5 z + 0 w + 4\n"
            "Subject To\n"
            " r: -1 <= 1 x + 1 y <= 0.3\n"
            " e: 1 x - 1 z = 2\n"
            " g: 1 y + 1 z >= -1\n"
            "Bounds\n"
            " x free\n"
            " -2 <= y <= 5\n"
            " 0 <= z <= 9\n"
            " w = 1\n"
            "Generals z w\n"
            "End\n");
}

TEST(LpWriter, FreeMpsOfEveryKind) {
  std::string out, error;
  ASSERT_TRUE(lp::lpformat::write_mps(model_of(kModel), "FIRST", out, error)) << error;
  // The range 1.3 is 0.3 - (-1), and the constant 4 stands negated as the objective's right-hand
  // side. One marker pair encloses both integer columns. `w` gets a zero entry because a column
  // exists in MPS only through COLUMNS. The lower bound 0 of `z` is spelled out, so a reader's
  // default for integer columns does not matter.
  EXPECT_EQ(out,
            "NAME FIRST\n"
            "OBJSENSE\n"
            "    MAX\n"
            "ROWS\n"
            " N  obj\n"
            " L  r\n"
            " E  e\n"
            " G  g\n"
            "COLUMNS\n"
            "    x         obj       2\n"
            "    x         r         1\n"
            "    x         e         1\n"
            "    y         obj       -3\n"
            "    y         r         1\n"
            "    y         g         1\n"
            "    M1        'MARKER'                 'INTORG'\n"
            "    z         obj       1.5\n"
            "    z         e         -1\n"
            "    z         g         1\n"
            "    w         obj       0\n"
            "    M2        'MARKER'                 'INTEND'\n"
            "RHS\n"
            "    RHS       obj       -4\n"
            "    RHS       r         0.3\n"
            "    RHS       e         2\n"
            "    RHS       g         -1\n"
            "RANGES\n"
            "    RNG       r         1.3\n"
            "BOUNDS\n"
            " FR BND       x\n"
            " LO BND       y         -2\n"
            " UP BND       y         5\n"
            " LO BND       z         0\n"
            " UP BND       z         9\n"
            " FX BND       w         1\n"
            "ENDATA\n");
}

// Long expressions are wrapped with a sign first on each continued line,
// and a column named like a keyword never begins a line.
TEST(LpWriter, WrapsLongLinesAndKeepsKeywordsOffLineStarts) {
  // Twelve terms of 16 or 17 characters force wrapping, and `end` is both a variable and a section
  // keyword.
  std::string text = "min\n obj:";
  for (int k = 0; k < 12; ++k) text += " + 1.25 column_" + std::to_string(k);
  text += " + end\nst\n c: end + column_0 >= 1\nbounds\n end <= 4\nint end column_1\n";
  std::string out, error;
  ASSERT_TRUE(lp::lpformat::write_lp(model_of(text), "WRAP", out, error)) << error;
  // The second objective line has 64 characters and a fifth term would make it 80, while the third
  // one runs to 74. `end` always has a number or another word before it on its line: the
  // coefficient 1, the lower bound 0, or the Generals keyword with `column_1`. `column_1` gets its
  // default bound written because it is integer; `column_0` has the same limits, is continuous and
  // gets none.
  EXPECT_EQ(out,
            "\\* WRAP *\\\n"
            "Minimize\n"
            " obj: 1.25 column_0 + 1.25 column_1 + 1.25 column_2 + 1.25 column_3\n"
            " + 1.25 column_4 + 1.25 column_5 + 1.25 column_6 + 1.25 column_7\n"
            " + 1.25 column_8 + 1.25 column_9 + 1.25 column_10 + 1.25 column_11 + 1 end\n"
            "Subject To\n"
            " c: 1 end + 1 column_0 >= 1\n"
            "Bounds\n"
            " column_1 >= 0\n"
            " 0 <= end <= 4\n"
            "Generals column_1 end\n"
            "End\n");
  // Reading the output back checks that `end` is taken as a variable there and does not close the
  // file early.
  LpModel again;
  LpError e;
  EXPECT_TRUE(lp::lpformat::read_lp(out, again, e)) << e.line << ":" << e.column << ": " << e.text;
}

struct NameCase {
  const char* name;
  bool lp;  // the LP writer, else the MPS writer
  const char* row;
  const char* column;
  const char* error;
};

// Each entry spoils one of the two names and leaves the other valid, so the message must say
// whether the row or the variable is at fault.
const NameCase kNames[] = {
    {"lp_column_starts_with_digit", true, "c", "1x",
     "имя переменной \"1x\" не может стоять в файле формата LP (допустимы буквы, цифры и "
     "!\"#$%&()/,.;?@_`'{}|~, не цифра и не точка первой; переменная не Inf и не Infinity)"},
    {"lp_column_named_inf", true, "c", "Inf",
     "имя переменной \"Inf\" не может стоять в файле формата LP (допустимы буквы, цифры и "
     "!\"#$%&()/,.;?@_`'{}|~, не цифра и не точка первой; переменная не Inf и не Infinity)"},
    {"lp_row_with_a_sign", true, "c-1", "x",
     "имя ограничения \"c-1\" не может стоять в файле формата LP (допустимы буквы, цифры и "
     "!\"#$%&()/,.;?@_`'{}|~, не цифра и не точка первой; переменная не Inf и не Infinity)"},
    {"mps_row_with_a_blank", false, "c 1", "x",
     "имя ограничения \"c 1\" не может стоять в свободном MPS (пусто или пробел)"},
    {"mps_column_with_a_blank", false, "c", "x 1",
     "имя переменной \"x 1\" не может стоять в свободном MPS (пусто или пробел)"},
};

class LpWriterNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LpWriterNames, RefusesWhatCannotBeReadBack) {
  LpModel m = model_of("min\n x\nst\n c: x >= 1\n");
  // The names are set in the model directly, because LP text could not carry them: the reader
  // would take "1x" as 1 times x, "Inf" as a number and "c-1" as a subtraction.
  m.rows[0].name = GetParam().row;
  m.columns[0].name = GetParam().column;
  std::string out, error;
  const bool ok = GetParam().lp ? lp::lpformat::write_lp(m, "M", out, error)
                                : lp::lpformat::write_mps(m, "M", out, error);
  EXPECT_FALSE(ok);
  // The full text is compared, so a change of the allowed characters in the writer's message has
  // to be made here too.
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Names, LpWriterNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
