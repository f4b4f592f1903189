// The two readers' models side by side: the package's form that an LP
// model gets through the converter's writer, the refusals of what the
// package cannot hold, and the model of an MPS file as lprun solves it
// (written as an LP file) for the vectors and the sense chosen.
#include "lprun/lp_input.h"

#include <gtest/gtest.h>

#include <string>

#include "lpformat/lp_reader.h"
#include "lpformat/lp_writer.h"
#include "mpsread/convert.h"

namespace {

using lp::lprun::ModelChoice;

// Parses the LP text for the converter tests. A value-returning function cannot use ASSERT_*,
// which returns without a value, so a reading failure is recorded with its line and column and the
// caller still goes on with whatever `read_lp` left in `m`.
lp::lpformat::LpModel lp_model(const std::string& text) {
  lp::lpformat::LpModel m;
  lp::lpformat::LpError e;
  EXPECT_TRUE(lp::lpformat::read_lp(text, m, e)) << e.line << ":" << e.column << ": " << e.text;
  return m;
}

// Every row sense and bound form goes into one model, so a change in one section of the text shows
// next to the others. `w` and `v` differ on purpose: `w` stands in row `l`, while `v` is named
// only in the bounds and needs a zero objective entry to exist as a column.
TEST(LpInput, PackageFormOfAnLpModel) {
  lp::mpsread::Conversion out;
  lp::mpsread::ConvertError error;
  ASSERT_TRUE(lp::lprun::convert_lp(lp_model("max\n"
                                             " obj: 2 x - 3 y + 1.5 z + 4\n"
                                             "st\n"
                                             " r: -1 <= x + y <= 0.3\n"
                                             " e: x - z = 2\n"
                                             " g: y + z >= -1\n"
                                             " l: x + w <= 8\n"
                                             "bounds\n"
                                             " x free\n"
                                             " -2 <= y <= 5\n"
                                             " z <= 9\n"
                                             " w = 1\n"
                                             " v <= 3\n"
                                             "int z w\n"),
                                    false, "dir/all.lp", out, error))
      << error.line << ": " << error.text;
  // The name is the file name without directory and extension: "dir/all.lp" gives "all".
  EXPECT_EQ(out.model_name, "all");
  // The text has no OBJSENSE section and the objective coefficients keep their signs (2 for `x`,
  // -3 for `y`), so this flag is what carries "max" to the caller.
  EXPECT_TRUE(out.maximize);
  EXPECT_EQ(out.objective_row, "obj");
  // Row `r` becomes an L row with its upper limit .3 as right-hand side and the width .3 - (-1) =
  // 1.3 as its range. The objective constant 4 is stored negated, as -4 on the objective's
  // right-hand side. Columns follow their first appearance in the LP text. `z` gets just an upper
  // bound because its lower one is the default 0.
  EXPECT_EQ(out.text,
            "all\n"
            "\n"
            "ROWS\n"
            " N  obj\n"
            " L  r\n"
            " E  e\n"
            " G  g\n"
            " L  l\n"
            "COLUMNS\n"
            "    x         obj                 2.\n"
            "    x         r                   1.\n"
            "    x         e                   1.\n"
            "    x         l                   1.\n"
            "    y         obj                -3.\n"
            "    y         r                   1.\n"
            "    y         g                   1.\n"
            "    z         obj                1.5\n"
            "    z         e                  -1.\n"
            "    z         g                   1.\n"
            "    w         l                   1.\n"
            "    v         obj                 0.\n"
            "RHS\n"
            "    RHS       obj                -4.\n"
            "    RHS       r                   .3\n"
            "    RHS       e                   2.\n"
            "    RHS       g                  -1.\n"
            "    RHS       l                   8.\n"
            "RANGES\n"
            "    RNG       r                  1.3\n"
            "BOUNDS\n"
            " FR BND       x\n"
            " LO BND       y                  -2.\n"
            " UP BND       y                   5.\n"
            " UP BND       z                   9.\n"
            " FX BND       w                   1.\n"
            " UP BND       v                   3.\n"
            "ENDATA\n");
  // ASSERT, since the next lines index the first warning and would read past an empty vector.
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_EQ(out.warnings[0].line, 2);
  EXPECT_EQ(out.warnings[0].text, "целочисленные переменные (2) решаются как непрерывные");
}

// An objective and 101 constraints, one a line from line 4 on: the
// objective counts among the package's 100 rows, so the 100th constraint,
// on line 103, is one too many.
const std::string kRows101 = [] {
  std::string s = "min\n x\nst\n";
  for (int k = 0; k < 101; ++k) s += " x >= " + std::to_string(k) + "\n";
  return s;
}();
// The table below stores plain pointers, so this one points into the buffer of `kRows101`. The
// string has to stay defined above it and above the table, because objects at namespace scope are
// initialized in order within a file, and it must not change afterwards.
const char* const ROWS_101 = kRows101.c_str();

// A constraint with a variable of 256 characters on line 4.
const std::string kLong256 = "min\n x\nst\n c: x + " + std::string(256, 'x') + " >= 1\n";
const char* const LONG_256 = kLong256.c_str();

// Names longer than 8 characters get the package's aliases, made by the
// converter's writer as for an MPS file; the model keeps the originals.
TEST(LpInput, LongNamesGetAliases) {
  lp::mpsread::Conversion out;
  lp::mpsread::ConvertError error;
  ASSERT_TRUE(lp::lprun::convert_lp(
      lp_model("min\n total_cost: 2 tables_made + chairs\nst\n capacity_total: tables_made + "
               "chairs >= 3\n capacity_totals: chairs <= 9\n"),
      false, "long.lp", out, error))
      << error.line << ": " << error.text;
  // Names are cut to 8 characters when that leaves them distinct: total_cost gives total_co,
  // tables_made gives tables_m. Both capacity names would be cut to "capacity", so they get 6
  // characters, a tilde and a number instead.
  EXPECT_EQ(out.text,
            "long\n"
            "\n"
            "ROWS\n"
            " N  total_co\n"
            " G  capaci~1\n"
            " L  capaci~2\n"
            "COLUMNS\n"
            "    tables_m  total_co            2.\n"
            "    tables_m  capaci~1            1.\n"
            "    chairs    total_co            1.\n"
            "    chairs    capaci~1            1.\n"
            "    chairs    capaci~2            1.\n"
            "RHS\n"
            "    RHS       capaci~1            3.\n"
            "    RHS       capaci~2            9.\n"
            "ENDATA\n");
  // The objective is reported by its alias, the name that stands in the text, while the model's
  // column below still has the full one.
  EXPECT_EQ(out.objective_row, "total_co");
  EXPECT_EQ(out.model.cols[0].name, "tables_made");
  // One alias each for total_cost, tables_made and the two capacity rows; chairs has 6 characters
  // and needs none.
  EXPECT_EQ(out.aliases.size(), 4u);
}

// One LP text that the reader accepts and the converter refuses. `line` is the line in that LP
// text, and `utf8` is handed to `convert_lp` unchanged.
struct Refusal {
  const char* name;
  const char* lp;
  bool utf8;
  long line;
  const char* text;
};

const Refusal kRefusals[] = {
    {"name_beyond_255_characters", LONG_256, false, 4,
     "имя переменной \"xxxxxxxxxxxxxxxx...\" длиннее 255 символов (256)"},
    {"coefficient_beyond_4_byte_reals", "min\n x\nst\n c: 3e40 x >= 1\n", false, 4,
     "значение коэффициента \"3e+40\" слишком велико: программа хранит 4-байтовые числа"},
    {"right_hand_side_beyond_4_byte_reals", "min\n x\nst\n c: x\n = -1e30\n", false, 4,
     "значение правой части \"-1e+30\" слишком велико: программа хранит 4-байтовые числа"},
    {"lower_bound_at_infinity", "min\n x\nst\n c: x >= 1\nbounds\n x >= 1e31\n", false, 6,
     "граница переменной \"x\" бесконечна в другую сторону: значений у неё нет"},
    {"row_beyond_100", ROWS_101, false, 103, "больше 100 строк: программа принимает не более 100"},
    {"name_outside_code_page_866", "min\n x\nst\n c: x + \xe2\x82\xac >= 1\n", true, 4,
     "имя переменной \"\xe2\x82\xac\" содержит символ, которого нет в кодовой странице 866"},
};

class LpInputRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LpInputRefusal, SaysWhatAndWhere) {
  lp::mpsread::Conversion out;
  lp::mpsread::ConvertError error;
  // `lp_model` must succeed first; if the reader rejected the text, the test would fail there and
  // not pass for the wrong reason.
  EXPECT_FALSE(lp::lprun::convert_lp(lp_model(GetParam().lp), GetParam().utf8, "m.lp", out, error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_EQ(error.text, GetParam().text);
}

// The entry's name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LpInputRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Two right-hand sides, two bound vectors and two N rows give the choices something to pick from.
// `X3` is integer through the markers and has no bound, `X2` has just a negative upper bound, and
// `X1` gets MI before UP.
const char kMps[] =
    "NAME          ALLKINDS\n"
    "OBJSENSE\n"
    "    MAX\n"
    "ROWS\n"
    " N  COST\n"
    " L  LIM1\n"
    " G  LIM2\n"
    " E  EQ1\n"
    " E  EQ2\n"
    " N  FREE2\n"
    "COLUMNS\n"
    "    X1        COST         1.5   LIM1         1.0\n"
    "    X1        EQ1          1.0   FREE2        3.0\n"
    "    X2        COST        -2.0   LIM2         1.0\n"
    "    X2        EQ2          1.0\n"
    "    MARKER                 'MARKER'                 'INTORG'\n"
    "    X3        COST         1.0   LIM1         2.0\n"
    "    MARKER                 'MARKER'                 'INTEND'\n"
    "    X4        LIM2         1.0   EQ1         -1.0\n"
    "    X5        EQ2          1.0   COST         0.5\n"
    "    X6        LIM1         1.0\n"
    "    X7        LIM2         1.0\n"
    "RHS\n"
    "    RHS1      COST        10.0   LIM1         4.0\n"
    "    RHS1      LIM2        -1.0   EQ1          2.0\n"
    "    RHS1      EQ2          3.0\n"
    "    RHS2      LIM1         9.0\n"
    "RANGES\n"
    "    RNG1      LIM1         2.5   LIM2         1.5\n"
    "    RNG1      EQ1          1.0   EQ2         -2.0\n"
    "BOUNDS\n"
    " MI BND1      X1\n"
    " UP BND1      X1           5.0\n"
    " UP BND1      X2          -1.0\n"
    " BV BND1      X4\n"
    " LI BND1      X5           2.0\n"
    " UI BND1      X5           8.0\n"
    " FR BND1      X6\n"
    " FX BND1      X7           2.5\n"
    " UP BND2      X1           1.0\n"
    "ENDATA\n";

// A choice of vectors, objective and sense, and the LP file that the same `kMps` must give under
// it.
struct Solved {
  const char* name;
  ModelChoice choice;
  const char* lp;
};

// By default LIM1 (L, 4, range 2.5) is [1.5, 4], LIM2 (G, -1, range 1.5) is [-1, 0.5], EQ1 (range
// 1) runs up from 2 to 3, and EQ2 (range -2) runs down from 3 to 1. In the second case RHS2 sets
// just LIM1, to 9, giving [6.5, 9]; the other right-hand sides are 0 and RNG1 still applies. X4
// and X5 stop being integer there, as BND1 made them so, while X3 stays integer with [0, 1].
const Solved kSolved[] = {
    {"defaults",
     {},
     "\\* ALLKINDS *\\\n"
     "Maximize\n"
     " COST: 1.5 X1 - 2 X2 + 1 X3 + 0 X4 + 0.5 X5 + 0 X6 + 0 X7 - 10\n"
     "Subject To\n"
     " LIM1: 1.5 <= 1 X1 + 2 X3 + 1 X6 <= 4\n"
     " LIM2: -1 <= 1 X2 + 1 X4 + 1 X7 <= 0.5\n"
     " EQ1: 2 <= 1 X1 - 1 X4 <= 3\n"
     " EQ2: 1 <= 1 X2 + 1 X5 <= 3\n"
     "Bounds\n"
     " -inf <= X1 <= 5\n"
     " -inf <= X2 <= -1\n"
     " 0 <= X3 <= 1\n"
     " 0 <= X4 <= 1\n"
     " 2 <= X5 <= 8\n"
     " X6 free\n"
     " X7 = 2.5\n"
     "Generals X3 X4 X5\n"
     "End\n"},
    {"second_vectors_other_objective_min",
     {"FREE2", "RHS2", "", "BND2", false, true},
     "\\* ALLKINDS *\\\n"
     "Minimize\n"
     " FREE2: 3 X1 + 0 X2 + 0 X3 + 0 X4 + 0 X5 + 0 X6 + 0 X7\n"
     "Subject To\n"
     " LIM1: 6.5 <= 1 X1 + 2 X3 + 1 X6 <= 9\n"
     " LIM2: 0 <= 1 X2 + 1 X4 + 1 X7 <= 1.5\n"
     " EQ1: 0 <= 1 X1 - 1 X4 <= 1\n"
     " EQ2: -2 <= 1 X2 + 1 X5 <= 0\n"
     "Bounds\n"
     " 0 <= X1 <= 1\n"
     " 0 <= X3 <= 1\n"
     "Generals X3\n"
     "End\n"},
};

class ModelAsSolved : public ::testing::TestWithParam<Solved> {};

// Every bound kind, ranges of every sign and row type, the objective
// constant, integrality of MARKER, BV, LI and UI columns.
TEST_P(ModelAsSolved, WrittenAsAnLpFile) {
  lp::mpsread::Conversion conv;
  lp::mpsread::ConvertError ce;
  ASSERT_TRUE(lp::mpsread::convert_mps(kMps, "all.mps", conv, ce)) << ce.line << ": " << ce.text;
  lp::lpformat::LpModel m;
  long dropped = 0;
  std::string why, text;
  ASSERT_TRUE(lp::lprun::model_as_solved(conv.model, false, GetParam().choice, m, dropped, why))
      << why;
  // Of the two N rows one is the objective and the other is left out, so the count is 1 whichever
  // is chosen.
  EXPECT_EQ(dropped, 1);
  ASSERT_TRUE(lp::lpformat::write_lp(m, "ALLKINDS", text, why)) << why;
  EXPECT_EQ(text, GetParam().lp);
}

INSTANTIATE_TEST_SUITE_P(Choices, ModelAsSolved, ::testing::ValuesIn(kSolved),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST, as it needs no table entry. It is listed under ModelAsSolved, the table's tests
// under Choices/ModelAsSolved, so a filter on one name does not select both.
TEST(ModelAsSolved, UnknownVectorIsRefused) {
  lp::mpsread::Conversion conv;
  lp::mpsread::ConvertError ce;
  ASSERT_TRUE(lp::mpsread::convert_mps(kMps, "all.mps", conv, ce));
  lp::lpformat::LpModel m;
  long dropped = 0;
  std::string why;
  // The file has just RHS1 and RHS2. An unknown name has to stop the solve, since going on with
  // right-hand sides of 0 would give a different model without notice.
  EXPECT_FALSE(lp::lprun::model_as_solved(conv.model, false, {"", "RHS9", "", "", false, false}, m,
                                          dropped, why));
  EXPECT_EQ(why, "вектора правых частей \"RHS9\" нет в модели");
}

}  // namespace
