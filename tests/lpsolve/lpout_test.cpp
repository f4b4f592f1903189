// The solution report: every row and column state, the markers, "(NONE)",
// the exponent form, the right-hand side rules and the model file checks.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/common/case_name.h"
#include "tests/lpsolve/report_fixture.h"

namespace lp::testing {
namespace {

// Five rows: the objective (F), a limit row (P, rhs 4), a G row held negated
// (M, rhs -2), a ranged row (L, rhs 5, range 3) and an equality (X, rhs 1);
// five columns of types P, L (bound code 5: 1..3), Z (code 6), M and P.
Tiny report_model() {
  // Row and column numbers in the lists below count from 1, and a variable number runs over the
  // rows first and then the columns, so X1 is variable 6 and X5 is variable 10.
  Tiny t;
  // The name also gives the model file, REPMODEL.DAT, which tests further down overwrite or cut
  // short after loading.
  t.name = "REPMODEL";
  t.rowtyp = "FPMLX";
  t.coltyp = "PLZMP";
  t.rownames = {"OBJ", "LIM1", "GEQ", "RNG", "EQ"};
  t.colnames = {"X1", "X2", "X3", "X4", "X5"};
  // Each inner list is one column as pairs of row number and coefficient. X5 has the single entry
  // 1 in row 2, so its reduced cost equals the price of row 2; NumberFieldTest depends on that.
  t.cols = {{{1, 2.0F}, {2, 1.0F}},
            {{1, -1.0F}, {2, 1.0F}, {3, -1.0F}},
            {{1, 3.0F}, {4, 1.0F}},
            {{1, 1.5F}, {3, -1.0F}},
            {{2, 1.0F}}};
  t.rhs = {{2, 4.0F}, {3, -2.0F}, {4, 5.0F}, {5, 1.0F}};
  t.rng = {{4, 3.0F}};
  // Each entry is column, code, first value, second value. For code 5 the second value is a width
  // above the first, not a limit: 1 and 2 give X2 the limits 1 and 1 + 2 = 3.
  t.bnd = {{2, 5, 1.0F, 2.0F}, {3, 6, 0.0F, 1.0F}};
  // One code per variable: 0 is basic, -1 at the lower limit, 1 at the upper limit, 2 fixed. Every
  // code occurs, so one report shows BS, LL, UL and FX. The upper limit of RNG exists only because
  // of its range, and that of X3 because of its bound.
  t.map = {0, 0, -1, 1, 2, 0, 0, 1, -1, 0};
  // The variable held at each basis position, one position per row. Each variable with code 0 in
  // the map has to be named here, or LPOUT stops.
  t.basis = {1, 2, 6, 7, 10};
  return t;
}

// Drives LPOUT on a loaded Session. A test calls load first, because load replaces the Session and
// so drops anything set before it, then values and its own changes, then run, and finally report,
// which closes the report file before reading it.
class LpoutTest : public SessionTest {
 protected:
  // The defaults describe a plain report: mode 0 and a parametric column with no entries.
  void run(int16 mode = 0, const R4Array& dval = R4Array(), const I16Array& drow = I16Array(),
           int16 nd = 0, real8 pval = 0.0) {
    Session& x = s();
    // LPOUT receives no names among its arguments; it takes them from this file, which therefore
    // has to be open before the call. The file is found by the name in the loaded header, so a
    // test can change it on disk between load and run.
    open_old(kModelUnit, model_file_name(x.hdr.NAME), FileKind::record);
    LPOUT(x.M, x.N, x.MN, x.BETA, x.ALPHA, x.PI, x.BASIS, x.MAP, x.WORK, x.L4N, x.RNGROW, x.RNGVAL,
          x.NRNG, x.BNDCOL, x.BNDVAL, x.NBND, x.RHSROW, x.RHSVAL, x.NRHS, x.COLST, x.NCOLST,
          x.ROWNO, x.ELEM, x.NZ, mode, dval, drow, nd, pval);
  }
  // BETA is indexed by basis position, not by variable. With the basis of report_model, positions
  // 1 to 5 are OBJ, LIM1, X1, X2 and X5; with another basis the same numbers belong to other
  // variables.
  void values() {
    s().BETA.set(1, -12.5);
    s().BETA.set(2, 1.5);
    s().BETA.set(3, -0.5);
    // X2 is counted from its lower limit 1, so the report shows 1 + 0.5 = 1.5.
    s().BETA.set(4, 0.5);
    s().BETA.set(5, 100000.0);
    // With a price on OBJ alone, each reduced cost is the column's OBJ coefficient: 2 for X1, -1
    // for X2, 3 for X3, and 1.5 for X4, which is printed as -1.5 because X4 has type M.
    s().PI.set(1, 1.0);
  }
};

// line() puts the line end in front of its text, so the extra one at the end leaves an empty line
// between the heading and the first row.
const std::string kRowHeading =
    line(' ', " секция строк") + "\r\n" +
    line(' ', " строка       N тип доп.переменная нижняя граница  верхняя граница   дв. оценка") +
    "\r\n";
const std::string kColHeading =
    line(' ', " секция столбцов") + "\r\n" +
    line(' ', "столбец       N тип  переменная   нижняя граница  верхняя граница   дв. оценка") +
    "\r\n";

// X1 is basic at -0.5, below its limit 0, and gets the ** marker. RNG is at the upper limit of its
// logical, 3, which puts the row itself at 5 - 3 = 2, its lower limit, hence LL. X4 has type M, so
// its lower limit is shown as UL.
TEST_F(LpoutTest, EveryStateAndMarker) {
  load(report_model());
  values();
  run();
  // Each line is 80 characters; the first (a blank) is the line control.
  std::string expected =
      kRowHeading +
      line(' ', "   OBJ        1 BS    -12.50000       (NONE)          (NONE)            1.00000") +
      line(' ', "   LIM1       2 BS      1.50000       (NONE)            4.00000          .     ") +
      line(' ', "   GEQ        3 LL       .              2.00000       (NONE)             .     ") +
      line(' ', "   RNG        4 LL      3.00000         2.00000         5.00000          .     ") +
      line(' ', "   EQ         5 FX       .              1.00000         1.00000          .     ") +
      kColHeading +
      line(' ', "** X1         6 BS      -.50000          .            (NONE)            2.00000") +
      line(' ', "   X2         7 BS      1.50000         1.00000         3.00000        -1.00000") +
      line(' ', "ZO X3         8 UL      1.00000          .              1.00000         3.00000") +
      line(' ', "   X4         9 UL       .            (NONE)             .             -1.50000") +
      line(' ', "   X5        10 BS   .10000D+06          .            (NONE)             .     ") +
      line(' ', " Вывод данных завершен") + "\r\n";
  // The whole file is compared, so an extra line, a missing one or a changed order fails as well
  // as a wrong number.
  EXPECT_EQ(report(), expected);
  // The right-hand side by row is left in ALPHA; nothing goes to the console.
  EXPECT_EQ(s().ALPHA.get(3), -2.0);
  EXPECT_EQ(console(), "");
  // No scratch file is made.
  EXPECT_FALSE(std::filesystem::exists("HELP.VXN"));
}

// The value goes in as a price, and field is the exact 12 characters expected at the end of the
// line for X5.
struct NumberCase {
  double value;
  const char* field;
};

class NumberFieldTest : public LpoutTest, public ::testing::WithParamInterface<NumberCase> {};

// The reduced cost of column 5 is its price in row 2: every number-field rule.
TEST_P(NumberFieldTest, ReducedCost) {
  load(report_model());
  values();
  // This price also changes LIM1's line and the reduced costs of X1 and X2, so the test looks at
  // the X5 line alone.
  s().PI.set(2, GetParam().value);
  run();
  std::string r = report();
  std::size_t at = r.find("   X5        10 BS   .10000D+06          .            (NONE)    ");
  // This has to be an assertion that ends the test: npos + 67 would wrap round to a small offset,
  // and the next line would compare an unrelated piece of the report.
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(r.substr(at + 67, 12), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFieldTest,
    ::testing::Values(NumberCase{1e30, "   (NONE)   "}, NumberCase{-1e30, "   (NONE)   "},
                      NumberCase{1e-9, "      .     "}, NumberCase{-1e-9, "      .     "},
                      NumberCase{100000.0, "  .10000D+06"}, NumberCase{-100000.0, " -.10000D+06"},
                      NumberCase{99999.5, " 99999.50000"}, NumberCase{-0.25, "     -.25000"},
                      NumberCase{1e-8, "      .00000"}),
    [](const auto& info) { return ::lp::testing::number_name(info.param.value); });

// A later right-hand-side entry of a row wins (7 in row 2), and a
// parametric column of 0.5 in row 2 at PVAL 2 moves the limit shown by 1 in
// mode 2 only; the column itself is left as it was.
struct ParametricCase {
  const char* what;
  int16 mode;
  const char* line;  // the row's line with the limit shown
};

class ParametricColumnTest : public LpoutTest,
                             public ::testing::WithParamInterface<ParametricCase> {};

TEST_P(ParametricColumnTest, LaterRightHandSideEntryWins) {
  Tiny t = report_model();
  // Appended behind the entry {2, 4.0F}, so row 2 has two right-hand sides and their order
  // decides.
  t.rhs.push_back({2, 7.0F});
  load(t);
  values();
  // Both arrays lie in the Session's own storage from S on, so they can be made only after load.
  // The offset of 2 for drow keeps its entry clear of the one real4 element of dval.
  R4Array dval(s().kore, s().S, 1);
  I16Array drow(s().kore, s().S + 2, 1);
  dval.set(1, 0.5F);
  drow.set(1, 2);
  run(GetParam().mode, dval, drow, 1, 2.0);
  EXPECT_NE(report().find(GetParam().line), std::string::npos);
  // The shift by PVAL has to be worked out without scaling the caller's column in place.
  EXPECT_EQ(dval.get(1), 0.5F);
}

// In mode 2 the limit is 7 + 0.5 * 2 = 8. In mode 0 the same column is passed but ignored, and the
// limit stays 7. If the first entry won, the figures would be 5 and 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, ParametricColumnTest,
    ::testing::Values(
        ParametricCase{"UsedInModeTwo", 2,
                       "   LIM1       2 BS      1.50000       (NONE)            8.00000"},
        ParametricCase{"UnusedOutsideModeTwo", 0,
                       "   LIM1       2 BS      1.50000       (NONE)            7.00000"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LpoutTest, ViolatedRowsAreMarked) {
  Tiny t = report_model();
  // GEQ becomes basic and X5 leaves for its lower limit, so the basis still has five members. GEQ
  // takes over position 5, which makes BETA(5) its value.
  t.map = {0, 0, 0, 1, 2, 0, 0, 1, -1, -1};
  t.basis = {1, 2, 6, 7, 3};
  load(t);
  values();
  s().BETA.set(2, -0.5);  // a P row's logical below 0
  s().BETA.set(5, 0.0);   // the G row's logical at 0 (basic)
  run();
  std::string r = report();
  // The line end in front ties the marker to the start of LIM1's line.
  EXPECT_NE(r.find("\r\n** LIM1       2 BS      -.50000"), std::string::npos);
  // The three blanks before the name stand where ** would be, so this also shows that a logical of
  // exactly 0 is not marked.
  EXPECT_NE(r.find("   GEQ        3 BS       .              2.00000"), std::string::npos);
}

// The first case has EQ basic in MAP but absent from BASIS (490), the third has the same for
// column X4 (492). In the second the range has moved to row 2, so RNG is at an upper limit that it
// does not have (491).
TEST_F(LpoutTest, StopsWhenMapAndBasisDisagree) {
  struct Case {
    std::vector<int16> map, basis;
    std::vector<std::pair<int, float>> rng;
    const char* code;
  };
  const Case cases[] = {
      {{0, 0, -1, 1, 0, 0, 0, 1, -1, -1}, {1, 2, 6, 7, 10}, {{4, 3.0F}}, "490"},
      {{0, 0, -1, 1, 2, 0, 0, 1, -1, 0}, {1, 2, 6, 7, 10}, {{2, 3.0F}}, "491"},
      {{0, 0, -1, 1, 2, 0, 0, 1, 0, -1}, {1, 2, 6, 7, 10}, {{4, 3.0F}}, "492"},
  };
  for (const Case& c : cases) {
    // The previous pass ended in a Stop thrown out of LPOUT, so its files may still be open; they
    // are dropped before load writes and opens them again.
    reset_units();
    Tiny t = report_model();
    t.map = c.map;
    t.basis = c.basis;
    t.rng = c.rng;
    load(t);
    values();
    // stop_code returns "no stop" if the call returns normally, so a run that goes through fails
    // here too. It looks only at console output made during the call, which keeps the codes of
    // earlier passes out.
    EXPECT_EQ(stop_code([&] { run(); }), c.code);
  }
}

// A variable that BASIS names twice (damaged data) takes its value from
// the first of its positions.
TEST_F(LpoutTest, VariableNamedTwiceInBasisTakesItsFirstPosition) {
  Tiny t = report_model();
  // X2 goes to its lower limit, so the position it gives up can name LIM1 a second time without
  // leaving a basic variable out of BASIS.
  t.map = {0, 0, -1, 1, 2, 0, -1, 1, -1, 0};
  t.basis = {1, 2, 6, 2, 10};
  load(t);
  values();  // BETA(2) = 1.5, BETA(4) = 0.5
  run();
  EXPECT_NE(report().find("   LIM1       2 BS      1.50000"), std::string::npos) << report();
}

// A column start outside the element arrays ends with LPOUT's own code,
// not with an internal error.
TEST_F(LpoutTest, DamagedColumnStartStops) {
  load(report_model());
  values();
  // The model has ten elements, so 900 is far outside. It is set in memory after load, which
  // leaves the files on disk intact.
  s().COLST.set(3, 900);
  EXPECT_EQ(stop_code([&] { run(); }), "493");
}

TEST_F(LpoutTest, FileCalledHelpVxnIsLeftAlone) {
  load(report_model());
  values();
  // EveryStateAndMarker checks that no such file appears; this one checks that an existing file
  // keeps its contents through a full report.
  spit("HELP.VXN", "user data");
  run();
  EXPECT_NE(report().find(" Вывод данных завершен"), std::string::npos);
  EXPECT_EQ(slurp("HELP.VXN"), "user data");
}

TEST_F(LpoutTest, ModelFileOfAnotherSizeIsAFileError) {
  Tiny t = report_model();
  load(t);
  // Replace the model file by one with a row less.
  Tiny other = t;
  // Four rows against the five in the loaded Session. The model name stays the same, so run opens
  // this file in place of the one that was loaded.
  other.rowtyp = "FPML";
  other.rownames.pop_back();
  other.cols[4] = {{2, 1.0F}};
  open_new(1, "REPMODEL.DAT", FileKind::record);
  write_model_file(1, other.model());
  close_unit(1, true);
  values();
  // Only what is printed from here on is searched, so output from loading cannot satisfy the
  // check.
  std::size_t before = console_.str().size();
  EXPECT_THROW(run(), Stop);
  EXPECT_NE(console_.str().substr(before).find("REPMODEL.DAT"), std::string::npos);
  // The row section was never written with foreign names.
  EXPECT_EQ(report().find("LIM1"), std::string::npos);
}

TEST_F(LpoutTest, ShortModelFileIsAFileError) {
  Tiny t = report_model();
  load(t);
  std::string bytes = slurp("REPMODEL.DAT");
  // The cut is made after load, so the Session is complete. The header at the front is untouched
  // and its sizes still agree; the shortage shows only when the end of the file is read.
  spit("REPMODEL.DAT", bytes.substr(0, bytes.size() - 20));
  values();
  std::size_t before = console_.str().size();
  EXPECT_THROW(run(), Stop);
  EXPECT_NE(console_.str().substr(before).find("File error"), std::string::npos);
}

// One row or one column of a two-row model, varied by type letter, MAP
// code, value and limits: the row OBJ (F) and the row ROW (rhs 4, held as
// -4 for type M, range 3 where asked), the column COL with 2 in OBJ and 1 in
// ROW; prices 1 and 0.5, so the column's reduced cost is 2.5.
constexpr double kTolp = static_cast<double>(1e-5F);  // TOLP of the tiny models
// Both tolerances are floats widened to double, which puts them slightly below 1e-5 and 1e-8.
// Writing them as double constants would move the cases that test a value exactly at the tolerance
// to its other side.
constexpr double kTolz = static_cast<double>(1e-8F);  // TOLZ

// Variables are 1 for OBJ, 2 for ROW and 3 for COL. The map, the basis and any range or bound are
// left to the caller.
Tiny one_row_one_column(char rowtyp, char coltyp) {
  Tiny t;
  t.name = "ONEBYONE";
  t.rowtyp = std::string("F") + rowtyp;
  t.coltyp = std::string(1, coltyp);
  t.rownames = {"OBJ", "ROW"};
  t.colnames = {"COL"};
  t.cols = {{{1, 2.0F}, {2, 1.0F}}};
  // The report turns the sign of an M row back, so the limit shown is 4 for either sign.
  t.rhs = {{2, rowtyp == 'M' ? -4.0F : 4.0F}};
  return t;
}

// Mirrors the rule the tables below expect of LPOUT: only -1, 1 and 2 are nonbasic, and any other
// code, such as 5, is treated like 0.
bool basic_code(int16 code) {
  return code != -1 && code != 1 && code != 2;
}

struct RowCase {
  const char* what;
  char typ;
  int16 map;
  double beta;  // the logical's value when it is basic
  bool ranged;  // range 3 in the range list
  const char* expected;
};

class RowStateTest : public LpoutTest, public ::testing::WithParamInterface<RowCase> {};

// The expected text is searched for with a line end on both sides, so it has to match a complete
// line including the marker columns.
TEST_P(RowStateTest, Line) {
  const RowCase& c = GetParam();
  Tiny t = one_row_one_column(c.typ, 'P');
  if (c.ranged) t.rng = {{2, 3.0F}};
  // Codes that count as basic are loaded as 0 and replaced after load.
  t.map = {0, static_cast<int16>(basic_code(c.map) ? 0 : c.map), -1};
  // ROW takes position 2 when it is basic, which is where BETA is set below. Otherwise COL fills
  // the position although its map code is -1; LPOUT does not stop on that, since it is a basic
  // code without a position that stops it.
  t.basis = {1, static_cast<int16>(basic_code(c.map) ? 2 : 3)};
  load(t);
  // A code outside -1..2 cannot come from the start file; it is set here.
  s().MAP.set(2, c.map);
  s().BETA.set(2, c.beta);
  s().PI.set(1, 1.0);
  s().PI.set(2, 0.5);
  run();
  std::string r = report();
  // 79 characters plus the control character make the 80 of a report line. A mistyped expected
  // string is caught here and not mistaken for a wrong report.
  ASSERT_EQ(std::string(c.expected).size(), 79U) << c.what;
  EXPECT_NE(r.find(line(' ', c.expected) + "\r\n"), std::string::npos) << c.what << "\n" << r;
}

// A P row's value is its limit less the logical. Logical 0 puts the row at 4, its upper limit,
// hence UL; at the logical's upper limit 3 the row is at 4 - 3 = 1, hence LL. An M row is negated,
// so the letters swap and a range of 3 gives 4 to 7. At exactly the tolerance the types differ: a
// P logical of -TOLP is marked, an X logical of TOLP is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowStateTest,
    ::testing::Values(
        RowCase{"P row at its lower limit shows UL", 'P', -1, 0.0, false,
                "   ROW        2 UL       .            (NONE)            4.00000          .50000"},
        RowCase{"P row at its upper limit shows LL", 'P', 1, 0.0, true,
                "   ROW        2 LL      3.00000         1.00000         4.00000          .50000"},
        RowCase{"P row basic", 'P', 0, 1.5, false,
                "   ROW        2 BS      1.50000       (NONE)            4.00000          .50000"},
        RowCase{"P row fixed", 'P', 2, 0.0, false,
                "   ROW        2 FX       .            (NONE)            4.00000          .50000"},
        RowCase{"M row at its lower limit shows LL", 'M', -1, 0.0, false,
                "   ROW        2 LL       .              4.00000       (NONE)            -.50000"},
        RowCase{"M row at its upper limit shows UL", 'M', 1, 0.0, true,
                "   ROW        2 UL     -3.00000         4.00000         7.00000         -.50000"},
        RowCase{"M row basic shown negated", 'M', 0, 1.5, false,
                "   ROW        2 BS     -1.50000         4.00000       (NONE)            -.50000"},
        RowCase{"M row fixed", 'M', 2, 0.0, false,
                "   ROW        2 FX       .              4.00000       (NONE)            -.50000"},
        RowCase{"X row fixed", 'X', 2, 0.0, false,
                "   ROW        2 FX       .              4.00000         4.00000          .50000"},
        RowCase{"X row basic off zero is marked", 'X', 0, 0.5, false,
                "** ROW        2 BS       .50000         4.00000         4.00000          .50000"},
        RowCase{"X row at TOLP is not marked", 'X', 0, kTolp, false,
                "   ROW        2 BS       .00001         4.00000         4.00000          .50000"},
        RowCase{"P row at -TOLP is marked", 'P', 0, -kTolp, false,
                "** ROW        2 BS      -.00001       (NONE)            4.00000          .50000"},
        RowCase{"basic value of TOLZ prints a point", 'P', 0, kTolz, false,
                "   ROW        2 BS       .            (NONE)            4.00000          .50000"},
        RowCase{"M row below zero is marked, shown positive", 'M', 0, -0.5, false,
                "** ROW        2 BS       .50000         4.00000       (NONE)            -.50000"},
        RowCase{"F row value of BIG in exponent form", 'F', 0, 1e+30, false,
                "   ROW        2 BS   .10000D+31       (NONE)          (NONE)             .50000"},
        RowCase{"logical of 100000 in exponent form", 'P', 0, 100000.0, false,
                "   ROW        2 BS   .10000D+06       (NONE)            4.00000          .50000"},
        RowCase{"logical just below 100000", 'P', 0, 99999.5, false,
                "   ROW        2 BS  99999.50000       (NONE)            4.00000          .50000"},
        RowCase{"other MAP code as basic", 'P', 5, 1.5, false,
                "   ROW        2 BS      1.50000       (NONE)            4.00000          .50000"},
        RowCase{"ranged row at its lower limit", 'L', -1, 0.0, true,
                "   ROW        2 UL       .              1.00000         4.00000          .50000"}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

struct ColCase {
  const char* what;
  char typ;
  int16 map;
  double beta;                          // the value above the base value when the column is basic
  std::tuple<int, float, float> bound;  // code, first and second value; code 0: no pair
  const char* expected;
};

class ColumnStateTest : public LpoutTest, public ::testing::WithParamInterface<ColCase> {};

// COL holds basis position 2 in every case, so BETA(2) is its value when it is basic. In the
// nonbasic cases the value shown comes from the limits.
TEST_P(ColumnStateTest, Line) {
  const ColCase& c = GetParam();
  Tiny t = one_row_one_column('P', c.typ);
  auto [code, b1, b2] = c.bound;
  bool known = code >= 1 && code <= 6;
  // A code outside 1..6 is loaded as 1 and put in after load; code 0 leaves the column without a
  // bound entry.
  if (code != 0) t.bnd = {{1, known ? code : 1, b1, b2}};
  t.map = {0, -1, static_cast<int16>(basic_code(c.map) ? 0 : c.map)};
  t.basis = {1, 3};
  load(t);
  // Codes that the start file cannot carry are set here.
  s().MAP.set(3, c.map);
  // BNDCOL holds a column number and a code in turn for each pair, so element 2 is the code of the
  // only pair.
  if (code != 0 && !known) s().BNDCOL.set(2, static_cast<int16>(code));
  s().BETA.set(2, c.beta);
  s().PI.set(1, 1.0);
  s().PI.set(2, 0.5);
  run();
  std::string r = report();
  ASSERT_EQ(std::string(c.expected).size(), 79U) << c.what;
  EXPECT_NE(r.find(line(' ', c.expected) + "\r\n"), std::string::npos) << c.what << "\n" << r;
}

// With bound {5, 1, 2} the limits are 1 and 1 + 2 = 3; an M column shows them negated and swapped,
// as -3 to -1, so its upper limit prints as LL with -3. A basic value is added to the lower limit:
// 2.5 + 0.5 = 3. The ** marker takes the place of ZO. Unlike a P row, a column exactly TOLP below
// its limit is not marked, while -2e-05 is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnStateTest,
    ::testing::Values(
        ColCase{"P column at its lower limit",
                'P',
                -1,
                0.0,
                {0, 0.0F, 0.0F},
                "   COL        3 LL       .               .            (NONE)            2.50000"},
        ColCase{"P column basic",
                'P',
                0,
                1.5,
                {0, 0.0F, 0.0F},
                "   COL        3 BS      1.50000          .            (NONE)            2.50000"},
        ColCase{"P column at its upper limit",
                'P',
                1,
                0.0,
                {5, 1.0F, 2.0F},
                "   COL        3 UL      3.00000         1.00000         3.00000         2.50000"},
        ColCase{"P column fixed",
                'P',
                2,
                0.0,
                {2, 2.5F, 0.0F},
                "   COL        3 FX      2.50000         2.50000         2.50000         2.50000"},
        ColCase{"M column at its lower limit shows UL",
                'M',
                -1,
                0.0,
                {0, 0.0F, 0.0F},
                "   COL        3 UL       .            (NONE)             .             -2.50000"},
        ColCase{"M column at its upper limit shows LL",
                'M',
                1,
                0.0,
                {5, 1.0F, 2.0F},
                "   COL        3 LL     -3.00000        -3.00000        -1.00000        -2.50000"},
        ColCase{"M column fixed shows LL",
                'M',
                2,
                0.0,
                {2, 2.5F, 0.0F},
                "   COL        3 LL     -2.50000        -2.50000        -2.50000        -2.50000"},
        ColCase{"M column basic shown negated",
                'M',
                0,
                1.5,
                {0, 0.0F, 0.0F},
                "   COL        3 BS     -1.50000       (NONE)             .             -2.50000"},
        ColCase{"zero-one column at its upper limit",
                'Z',
                1,
                0.0,
                {6, 0.0F, 1.0F},
                "ZO COL        3 UL      1.00000          .              1.00000         2.50000"},
        ColCase{"zero-one column at its lower limit",
                'Z',
                -1,
                0.0,
                {6, 0.0F, 1.0F},
                "ZO COL        3 LL       .               .              1.00000         2.50000"},
        ColCase{"zero-one column above 1 is marked instead",
                'Z',
                0,
                1.5,
                {6, 0.0F, 1.0F},
                "** COL        3 BS      1.50000          .              1.00000         2.50000"},
        ColCase{"free column, code 1",
                'P',
                -1,
                0.0,
                {1, 0.0F, 0.0F},
                "   COL        3 LL       .            (NONE)          (NONE)            2.50000"},
        ColCase{"lower bound, code 3",
                'P',
                -1,
                0.0,
                {3, 2.5F, 0.0F},
                "   COL        3 LL      2.50000         2.50000       (NONE)            2.50000"},
        ColCase{"lower bound, code 4",
                'P',
                -1,
                0.0,
                {4, 2.5F, 0.0F},
                "   COL        3 LL      2.50000         2.50000       (NONE)            2.50000"},
        ColCase{"code outside 1..6 is free",
                'P',
                -1,
                0.0,
                {7, 2.5F, 1.0F},
                "   COL        3 LL       .            (NONE)          (NONE)            2.50000"},
        ColCase{"basic above its lower bound",
                'P',
                0,
                0.5,
                {3, 2.5F, 0.0F},
                "   COL        3 BS      3.00000         2.50000       (NONE)            2.50000"},
        ColCase{"TOLP below the lower limit is not marked",
                'P',
                0,
                -kTolp,
                {0, 0.0F, 0.0F},
                "   COL        3 BS      -.00001          .            (NONE)            2.50000"},
        ColCase{"more than TOLP below is marked",
                'P',
                0,
                -2e-05,
                {0, 0.0F, 0.0F},
                "** COL        3 BS      -.00002          .            (NONE)            2.50000"},
        ColCase{"other MAP code as basic",
                'P',
                5,
                1.5,
                {0, 0.0F, 0.0F},
                "   COL        3 BS      1.50000          .            (NONE)            2.50000"},
        ColCase{"upper limit without a bound is BIG",
                'P',
                1,
                0.0,
                {0, 0.0F, 0.0F},
                "   COL        3 UL    (NONE)             .            (NONE)            2.50000"}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

}  // namespace
}  // namespace lp::testing
