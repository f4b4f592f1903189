// The iteration log, the region dump and the accuracy checks, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "tests/common/case_name.h"
#include "tests/lpsolve/report_fixture.h"

namespace lp::testing {
namespace {

// Two rows (objective F, limit P) and two columns, all logicals basic.
Tiny two_by_two() {
  // The variables are numbered logicals first: 1 and 2 are the rows' logicals, 3 and 4 the
  // columns. With map and basis left empty, start() makes BASIS 1, 2 and puts both columns at code
  // -1.
  Tiny t;
  t.rowtyp = "FP";
  t.coltyp = "PP";
  t.cols = {{{1, -1.0F}, {2, 1.0F}}, {{1, -2.0F}, {2, 3.0F}}};
  t.rhs = {{2, 4.0F}};
  return t;
}

class LogTest : public SessionTest {};

TEST_F(LogTest, HeadingOnConsoleAndReport) {
  load(two_by_two());
  // A value that no log line would leave behind: LPLOG with code 0 stores -BETA(1) in OBJVAL, so
  // finding 7 afterwards shows that code -1 printed only the heading.
  CTL.OBJVAL = 7.0F;
  LPLOG(s().M, s().BETA, s().NETEL, -1);
  const std::string top = "итер  вв .   выв.      оценка     функционал недопустим. число,длина";
  const std::string bottom = std::string(45, ' ') + "прямые,дв.  столб. файла";
  EXPECT_EQ(report(), "\r\n\r\n" + line('0', top) + "\r\n" + line(' ', bottom) + "\r\n");
  // On a fresh console the first empty line gets no line end in front.
  EXPECT_EQ(console(), "\r\n" + line('0', top) + "\r\n" + line(' ', bottom));
  // The heading changes nothing.
  EXPECT_EQ(CTL.OBJVAL, 7.0F);
  // The bytes are code page 866.
  EXPECT_NE(slurp("LPOUT.DAT").find(to_cp866("итер")), std::string::npos);
}

// One state of the counters and the line it must give. beta_obj goes into BETA(1), the basic value
// of the objective row, whose sign is opposite to that of the objective shown: -44.0 prints as
// 44.00000.
struct LogCase {
  const char* what;
  int16 iter, inup, jin, jout, outup;
  float dj;
  int16 ninf;
  float sinf;
  double beta_obj;
  int16 ndinf, neta, netel;
  const char* expected;  // the line after its control character
};

class LogLineTest : public SessionTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogLineTest, Line) {
  const LogCase& c = GetParam();
  load(two_by_two());
  CTL.ITER = c.iter;
  CTL.INUP = c.inup;
  CTL.JIN = c.jin;
  CTL.JOUT = c.jout;
  CTL.OUTUP = c.outup;
  CTL.DJ = c.dj;
  CTL.NINF = c.ninf;
  CTL.SINF = c.sinf;
  CTL.NDINF = c.ndinf;
  CTL.NETA = c.neta;
  s().NETEL = c.netel;
  s().BETA.set(1, c.beta_obj);
  LPLOG(s().M, s().BETA, s().NETEL, 0);
  EXPECT_EQ(report(), line(' ', c.expected) + "\r\n") << c.what;
  // OBJVAL is refreshed from BETA(1) even in the cases where the line shows SINF in its place.
  EXPECT_EQ(CTL.OBJVAL, static_cast<float>(-c.beta_obj)) << c.what;
}

// The second real column shows SINF as soon as NINF is not zero, -1 included, and OBJVAL
// otherwise, so the 9.0 in the second case must not appear. In the last case -1.0e9 needs 16
// characters with four decimals, two more than F14.4 has, and the field fills with asterisks. A
// zero before the decimal point is dropped: -0.25 gives -.2500.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineTest,
    ::testing::Values(
        LogCase{"both U flags", 12, 1, 34, 5, 1, -2.5F, 0, 0.0F, -44.0, 3, 2, 17,
                "  12 U 34    5U       -2.5000        44.00000    0    3    2   17"},
        LogCase{"no flags, objective", 7, 0, 3, 12, 0, -0.25F, 0, 9.0F, 12.5, 0, 1, 6,
                "   7    3   12         -.2500       -12.50000    0    0    1    6"},
        LogCase{"just feasible shows SINF", 3, 0, 4, 2, 0, -1.0F, -1, 3.25F, -44.0, 1, 3, 20,
                "   3    4    2        -1.0000         3.25000   -1    1    3   20"},
        LogCase{"infeasible shows SINF", 1, 0, 4, 2, 0, -1.0F, 2, 0.5F, -44.0, 1, 1, 5,
                "   1    4    2        -1.0000          .50000    2    1    1    5"},
        LogCase{"reduced cost too wide", 0, 0, 0, 0, 0, -1.0e9F, 0, 0.0F, 0.0, 0, 0, 0,
                "   0    0    0 **************          .00000    0    0    0    0"}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

// The log line, built in place, against the same line laid out by the
// formatter, on the console and in the report, over values of every size:
// negative counts, numbers too wide for their fields, ties, NaN.
TEST_F(LogTest, LinesAsTheFormatterLaysThemOut) {
  load(two_by_two());
  // The tables have 14 and 15 entries and are read cyclically at different offsets, so 60 rounds
  // pass through both several times in changing combinations.
  const int16 ints[] = {0, 1, -1, 7, 99, 100, 999, 1000, -99, -100, 9999, -999, 32767, -32768};
  const float reals[] = {0.0F,      -0.0F,      1.5F,          -2.5F,    0.00005F,
                         -0.00005F, 123456.78F, -1.0e9F,       1.0e9F,   1.0e-7F,
                         0.125F,    9999999.0F, std::nanf(""), -3.0e38F, 0.33333334F};
  const auto pick = [](const auto& table, std::size_t k) { return table[k % std::size(table)]; };
  std::string expected_report;
  std::string expected_console;
  // Only the very first line meets a fresh console; from then on the console bytes equal those of
  // the report.
  bool fresh = true;
  for (std::size_t k = 0; k < 60; ++k) {
    CTL.ITER = pick(ints, k);
    CTL.INUP = static_cast<int16>(k % 3 == 0 ? 1 : 0);
    CTL.JIN = pick(ints, k + 3);
    CTL.JOUT = pick(ints, k + 5);
    CTL.OUTUP = static_cast<int16>(k % 2);
    CTL.DJ = pick(reals, k);
    // In every fourth round k + 1 is odd, and the zero of ints stands at the even index 0, so NINF
    // is then never zero. Those 15 lines show SINF, the other 45 OBJVAL.
    CTL.NINF = static_cast<int16>(k % 4 == 0 ? pick(ints, k + 1) : 0);
    CTL.SINF = pick(reals, k + 7);
    CTL.NDINF = pick(ints, k + 2);
    CTL.NETA = pick(ints, k + 4);
    s().NETEL = pick(ints, k + 6);
    s().BETA.set(1, static_cast<double>(pick(reals, k + 2)));
    LPLOG(s().M, s().BETA, s().NETEL, 0);
    // Must follow LPLOG, which has just set OBJVAL from BETA(1); read earlier, it would be the
    // value of the round before.
    const float shown = CTL.NINF != 0 ? CTL.SINF : CTL.OBJVAL;
    const OutList values{CTL.ITER,
                         CTL.INUP == 1 ? "U" : " ",
                         CTL.JIN,
                         CTL.JOUT,
                         CTL.OUTUP == 1 ? "U" : " ",
                         CTL.DJ,
                         shown,
                         CTL.NINF,
                         CTL.NDINF,
                         CTL.NETA,
                         s().NETEL};
    for (const std::string& l :
         format_lines("(1H ,I4,1X,A1,I3,I5,A1,F14.4,1X,F15.5,4I5)", values)) {
      // The report is never fresh, hence false here, while the console takes the current state of
      // the flag.
      expected_report += line_bytes(l, false);
      expected_console += line_bytes(l, fresh);
      fresh = false;
    }
  }
  EXPECT_EQ(report(), from_cp866(expected_report) + "\r\n");
  EXPECT_EQ(console(), from_cp866(expected_console));
}

TEST_F(LogTest, OutcomeTextsBeforeTheLine) {
  const char* texts[] = {"допустимое решение.",     "недопустимое решение.",
                         "решение не ограничено",   "оптимальное решение.",
                         "предусмотренный останов", "дв. алгоритм прекращен"};
  load(two_by_two());
  // Gives 3.00000 in the objective column of all six log lines, since the sign is turned.
  s().BETA.set(1, -3.0);
  for (int16 code = 1; code <= 6; ++code) LPLOG(s().M, s().BETA, s().NETEL, code);
  std::string expected;
  const std::string log = "   0    0    0          .0000         3.00000    0    0    0    0";
  for (const char* t : texts) {
    std::string text = to_cp866(t);
    // The padding counts code page 866 bytes, one for each letter. Done before the conversion it
    // would count two UTF-8 bytes for each Cyrillic letter and leave the text too short.
    text.resize(24, ' ');
    expected += line('0', from_cp866(text)) + line(' ', log);
  }
  EXPECT_EQ(report(), expected + "\r\n");
  // Here the console matches the report from its first byte: the first line has control character
  // '0', and its line ends are written even on a fresh console.
  EXPECT_EQ(console(), expected);
}

TEST_F(LogTest, RegionDumpShowsZerosForGamma) {
  Tiny t = two_by_two();
  load(t);
  // Puts variable 4, the second column, into position 2. MAP is not changed to match: the dump
  // prints the arrays as they stand, so column J shows 4.
  s().BASIS.set(2, 4);
  s().ST.set(2, -1);
  s().LIMIT.set(2, 2.5F);
  s().PI.set(1, 1.0);
  s().BETA.set(1, -44.0);
  s().BETA.set(2, 0.125);
  s().ALPHA.set(2, -3.0);
  call_RGNDMP(s(), 3);
  std::string expected =
      line('1', " область разгрузки  3") + "\r\n" +
      line(' ',
           "   I    J   ST      LIMIT       PI             BETA           ALPHA          GAMMA") +
      line(' ',
           "   1    1    0      .00000      1.0000000    -44.0000000       .0000000       "
           ".0000000") +
      line(' ',
           "   2    4   -1     2.50000       .0000000       .1250000     -3.0000000       "
           ".0000000") +
      "\r\n";
  EXPECT_EQ(report(), expected);
  // Unlike the log, the dump goes to the report alone.
  EXPECT_EQ(console(), "");
}

TEST_F(LogTest, RegionDumpWithGammaAndNoRows) {
  load(two_by_two());
  // Lays GAMMA over the pool from word S on. A word has 2 bytes, so the two 8-byte values take 8
  // words.
  R8Array gamma(s().kore, s().S, 2);
  gamma.set(1, 0.5);
  gamma.set(2, -0.5);
  RGNDMP(1, s().M, s().BASIS, s().ST, s().LIMIT, s().PI, s().BETA, s().ALPHA, gamma);
  int16 none = 0;
  // Leaves out the last argument, GAMMA, and passes a row count of 0 while the session's own M
  // stays 2, so the arrays still hold rows that must not be printed.
  RGNDMP(2, none, s().BASIS, s().ST, s().LIMIT, s().PI, s().BETA, s().ALPHA);
  std::string r = report();
  // GAMMA is the last column, so the line end in the searched text ties the match to it and not to
  // another column holding .5.
  EXPECT_NE(r.find("       .5000000\r\n"), std::string::npos);
  EXPECT_NE(r.find("      -.5000000\r\n"), std::string::npos);
  // The second dump has only its title and heading.
  std::size_t second = r.find(" область разгрузки  2");
  // Without this check a missing title would make substr throw instead of failing the test
  // cleanly.
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(r.substr(second).find("   1    1"), std::string::npos);
}

// DCHECK on a model whose basic variables have given prices.
class DcheckTest : public SessionTest {
 protected:
  // Four rows; columns 1 and 2 basic; PI chosen per case.
  void prepare() {
    // A basic logical i has the price PI(i), a basic column the sum of its entries times PI. That
    // is PI(1) + PI(2) for column 1 (variable 5) and 2 PI(1) + PI(3) for column 2 (variable 6).
    // MAP marks 1, 2, 4, 5 and 6 as basic.
    Tiny t;
    t.rowtyp = "FPPP";
    t.coltyp = "PPP";
    t.cols = {{{1, 1.0F}, {2, 1.0F}}, {{1, 2.0F}, {3, 1.0F}}, {{4, 1.0F}}};
    t.map = {0, 0, -1, 0, 0, 0, -1};
    t.basis = {1, 2, 5, 6};
    load(t);
    CTL.TOLCHK = 1e-4F;
  }
  void run(int16 skip = 0) {
    // BASIS is not among the arguments: MAP alone tells DCHECK which variables to price.
    DCHECK(s().M, s().N, s().PI, s().ELEM, s().ROWNO, s().NZ, s().COLST, s().NCOLST, s().MAP,
           s().MN, skip);
  }
};

TEST_F(DcheckTest, NoViolationWritesNothing) {
  prepare();
  // Row 2 non-basic; columns 1 and 2 priced to 0; the objective row's own price is free.
  s().MAP.set(2, -1);
  // Column 1 gives 1 - 1 = 0 and column 2 gives 2 * 1 - 2 = 0. Logical 2 has the price -1 but is
  // left out through its MAP code.
  s().PI.set(1, 1.0);
  s().PI.set(2, -1.0);
  s().PI.set(3, -2.0);
  s().PI.set(4, 0.0);
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
  // Closing the report adds one line end, so this is a report without lines.
  EXPECT_EQ(report(), "\r\n");
}

TEST_F(DcheckTest, EqualToThresholdIsNotCounted) {
  prepare();
  s().MAP.set(2, -1);
  s().PI.set(1, 0.0);
  s().PI.set(2, 0.0);
  s().PI.set(3, 0.0);
  // The comparison is strict. It is made in 4 bytes, where neighbouring values near 1e-4 lie about
  // 7e-12 apart, so the 1e-13 added further down is rounded away.
  s().PI.set(4, static_cast<double>(1e-4F));  // basic logical 4: exactly TOLCHK
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
  // Above TOLCHK in 8 bytes, equal to it as a 4-byte real: still not counted.
  s().PI.set(4, static_cast<double>(1e-4F) + 1e-13);
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
}

TEST_F(DcheckTest, ThreeViolationsShowTheLargest) {
  prepare();
  s().PI.set(1, 0.0);
  s().PI.set(2, 0.5);    // basic logical 2: 0.5; column 1: 0.5
  s().PI.set(3, -2.25);  // column 2: -2.25, the largest
  s().PI.set(4, 0.0);
  // Size is compared without sign, but the message prints the price with its sign. The number
  // named is that of the variable, M + 2 = 6 for column 2, not the column's own number.
  run();
  EXPECT_EQ(CTL.NERRCK, 3);
  EXPECT_EQ(report(),
            line('0', "  ***     3 дв. ошибки.  MAX=    -2.25000 FOR COL. NO.   6") + "\r\n");
}

TEST_F(DcheckTest, ObjectiveAndSkippedRowAreNeverCounted) {
  prepare();
  // With both columns non-basic, only logicals 1, 2 and 4 remain: 1 is the objective's and 2 has
  // price 0, so the result depends on logical 4 alone.
  s().MAP.set(5, -1);
  s().MAP.set(6, -1);
  s().PI.set(1, 9.0);
  s().PI.set(2, 0.0);
  s().PI.set(4, 3.0);
  run(4);
  EXPECT_EQ(CTL.NERRCK, 0);
  // The same prices without a skipped row: logical 4 now counts with 3.0. The report holds just
  // this message, so the run before wrote none.
  run(0);
  EXPECT_EQ(CTL.NERRCK, 1);
  EXPECT_EQ(report(),
            line('0', "  ***     1 дв. ошибки.  MAX=     3.00000 FOR COL. NO.   4") + "\r\n");
}

TEST_F(DcheckTest, EqualViolationsKeepTheEarlierVariable) {
  prepare();
  // Variables 2 and 5 tie at 0.5. Logicals come before columns, so a later equal price must not
  // displace variable 2.
  s().PI.set(1, 0.0);
  s().PI.set(2, 0.5);    // basic logical 2: 0.5; column 1: 0.5 as well
  s().PI.set(3, -0.25);  // column 2: -0.25
  s().PI.set(4, 0.0);
  run();
  EXPECT_EQ(CTL.NERRCK, 3);
  EXPECT_EQ(report(),
            line('0', "  ***     3 дв. ошибки.  MAX=      .50000 FOR COL. NO.   2") + "\r\n");
}

// PCHECK on x1 + x2 <= 4 (row 2), x2 >= 1 (row 3, held negated), with a bound.
class PcheckTest : public SessionTest {
 protected:
  // The logicals are variables 1 to 4 and the columns 5 to 7. With all columns at 0, each logical
  // must equal its right-hand side: 4, -1 and 6 in rows 2 to 4. Tests change single lists of this
  // model before load(), as the start file is written from it.
  Tiny model() {
    Tiny t;
    t.rowtyp = "FPML";
    t.coltyp = "PLP";
    t.cols = {{{1, 1.0F}, {2, 1.0F}}, {{2, 1.0F}, {3, -1.0F}}, {{4, 2.0F}}};
    t.rhs = {{2, 4.0F}, {3, -1.0F}, {4, 6.0F}};
    t.rng = {{4, 2.0F}};
    t.bnd = {{2, 5, 0.0F, 3.0F}};
    t.map = {0, 0, 0, 0, -1, -1, -1};
    t.basis = {1, 2, 3, 4};
    return t;
  }
  // PCHECK leaves the residual of each row in ALPHA: columns times their values, plus the logical,
  // minus the right-hand side. The empty arrays and the two zeros at the end mean that no
  // direction is given.
  void run() {
    Session& x = s();
    PCHECK(x.M, x.N, x.MN, x.BETA, x.ALPHA, x.RHSROW, x.RHSVAL, x.NRHS, x.MAP, x.BASIS, x.RNGROW,
           x.RNGVAL, x.NRNG, x.BNDCOL, x.BNDVAL, x.NBND, x.ROWNO, x.ELEM, x.NZ, x.COLST, x.hdr.MODE,
           R4Array(), I16Array(), 0, 0.0);
  }
  // Basic values of the all-logical basis for the non-basic columns at given values.
  void logicals(double b2, double b3, double b4) {
    // Also resets BETA(1), so a test that needs another objective value must set it after this
    // call. BETA goes by basis position: where a column has taken a position, the argument is that
    // column's value.
    s().BETA.set(1, 0.0);
    s().BETA.set(2, b2);
    s().BETA.set(3, b3);
    s().BETA.set(4, b4);
  }
};

TEST_F(PcheckTest, ConsistentSolutionHasNoResidual) {
  load(model());
  logicals(4.0, -1.0, 6.0);
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s().ALPHA.get(i), 0.0) << i;
  EXPECT_EQ(report(), "\r\n");
}

TEST_F(PcheckTest, ResidualEqualToThresholdIsCounted) {
  load(model());
  CTL.TOLCHK = 0.5F;
  // Row 2 is off by 4.5 - 4 = 0.5 and counts, unlike in DCHECK, where a value equal to TOLCHK
  // passes. Row 4 is off by 0.25: it is not counted, but its residual stays in ALPHA.
  logicals(4.5, -1.0, 6.25);
  run();
  EXPECT_EQ(CTL.NERRCK, 1);
  EXPECT_DOUBLE_EQ(s().ALPHA.get(2), 0.5);
  EXPECT_DOUBLE_EQ(s().ALPHA.get(4), 0.25);
  EXPECT_EQ(report(), line(' ', "   1  прямые ошибки. Max=      .50000 в строке    2") + "\r\n");
}

TEST_F(PcheckTest, ResidualRoundingToThresholdIsCounted) {
  load(model());
  CTL.TOLCHK = 0.5F;
  // 0.5 - 1e-9 is below the threshold in 8 bytes and equal to it as a 4-byte real.
  logicals(4.5 - 1e-9, -1.0, 6.0);
  run();
  EXPECT_EQ(CTL.NERRCK, 1);
  // ALPHA keeps the 8-byte residual; rounding to 4 bytes takes place only for the comparison.
  EXPECT_LT(s().ALPHA.get(2), 0.5);
}

TEST_F(PcheckTest, NonBasicColumnsAtTheirValues) {
  Tiny t = model();
  // Column 2 at its upper limit 0 + 3; column 1 at a lower value 2.5 of a pair of code 3.
  t.map = {0, 0, 0, 0, -1, 1, -1};
  t.bnd = {{2, 5, 0.0F, 3.0F}, {1, 3, 2.5F, 0.0F}};
  load(t);
  logicals(4.0 - 2.5 - 3.0, -1.0 + 3.0, 6.0);
  // Column 1 also has the entry 1 in the objective row, so its 2.5 must be offset here.
  s().BETA.set(1, -2.5);
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
}

TEST_F(PcheckTest, ValuesOfTolzOrLessContributeNothing) {
  load(model());
  // TOLZ is 1e-8 from the start file. Half of it is taken as zero and leaves exactly 0 - 6; twice
  // as much, further down, is added in full.
  logicals(4.0, -1.0, 0.5e-8);
  run();
  EXPECT_EQ(s().ALPHA.get(4), -6.0);
  logicals(4.0, -1.0, 2e-8);
  run();
  EXPECT_EQ(s().ALPHA.get(4), -6.0 + 2e-8);
}

TEST_F(PcheckTest, RangedLogicalAtItsUpperLimit) {
  Tiny t = model();
  // Logical 4 is at its upper limit and column 1 (variable 5) holds position 4 in its place.
  t.map = {0, 0, 0, 1, 0, -1, -1};
  t.basis = {1, 2, 3, 5};
  load(t);
  // Row 4: 2 x3 + logical - 6 with x3 at 0 and the logical at its range 2: -4.
  logicals(4.0, -1.0, 0.0);
  s().BETA.set(4, 0.0);  // column 1 basic at 0
  run();
  // The residual is negative, so the threshold applies to its absolute value.
  EXPECT_EQ(CTL.NERRCK, 1);
  EXPECT_DOUBLE_EQ(s().ALPHA.get(4), -4.0);
}

TEST_F(PcheckTest, DirectionMovesTheRightHandSideOnlyInModeTwo) {
  Tiny t = model();
  load(t);
  // Rows 2 and 4 moved by 1.0 and -0.5 times the parameter 2.
  R4Array dval(s().kore, s().S, 2);
  I16Array drow(s().kore, s().S + 4, 2);
  dval.set(1, 1.0F);
  dval.set(2, -0.5F);
  drow.set(1, 2);
  drow.set(2, 4);
  // The moved right-hand sides are 4 + 2 * 1.0 = 6 in row 2 and 6 + 2 * (-0.5) = 5 in row 4, so
  // these values fit in mode 2 only.
  logicals(6.0, -1.0, 5.0);
  Session& x = s();
  auto check = [&](int16 mode) {
    PCHECK(x.M, x.N, x.MN, x.BETA, x.ALPHA, x.RHSROW, x.RHSVAL, x.NRHS, x.MAP, x.BASIS, x.RNGROW,
           x.RNGVAL, x.NRNG, x.BNDCOL, x.BNDVAL, x.NBND, x.ROWNO, x.ELEM, x.NZ, x.COLST, mode, dval,
           drow, 2, 2.0);
  };
  check(2);
  EXPECT_EQ(CTL.NERRCK, 0);
  // Outside mode 2 the direction takes no part: the residuals are 2 and -1.
  check(0);
  EXPECT_EQ(CTL.NERRCK, 2);
  EXPECT_DOUBLE_EQ(s().ALPHA.get(2), 2.0);
  EXPECT_DOUBLE_EQ(s().ALPHA.get(4), -1.0);
  EXPECT_EQ(report(), line(' ', "   2  прямые ошибки. Max=     2.00000 в строке    2") + "\r\n");
  // The direction is scaled by the parameter without being overwritten.
  EXPECT_EQ(dval.get(2), -0.5F);
}

TEST_F(PcheckTest, LaterRightHandSideEntryWins) {
  Tiny t = model();
  // The second entry for row 2 replaces the first: 4 - 7 = -3. Adding the two would give 4 - 11 =
  // -7.
  t.rhs.push_back({2, 7.0F});
  load(t);
  logicals(4.0, -1.0, 6.0);
  run();
  EXPECT_EQ(CTL.NERRCK, 1);
  EXPECT_DOUBLE_EQ(s().ALPHA.get(2), -3.0);
}

TEST_F(PcheckTest, EqualResidualsNameTheFirstRow) {
  load(model());
  CTL.TOLCHK = 0.5F;
  logicals(4.5, -0.5, 6.0);  // rows 2 and 3 both off by 0.5
  run();
  EXPECT_EQ(CTL.NERRCK, 2);
  EXPECT_EQ(report(), line(' ', "   2  прямые ошибки. Max=      .50000 в строке    2") + "\r\n");
}

TEST_F(PcheckTest, BasicColumnAboveItsLowerValue) {
  Tiny t = model();
  // Column 2 basic in position 3 with the pair (1.0, 2.0): its value is 1.0 + BETA(3) = 1.0.
  t.bnd = {{2, 5, 1.0F, 2.0F}};
  // Logical 3 has left the basis and stands at 0. Row 2 gives 1 + 3 - 4 = 0 and row 3 gives -1 + 1
  // = 0; if BETA(3) were taken as the whole value of column 2, both rows would be off by 1.
  t.map = {0, 0, -1, 0, -1, 0, -1};
  t.basis = {1, 2, 6, 4};
  load(t);
  logicals(3.0, 0.0, 6.0);
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s().ALPHA.get(i), 0.0) << i;
}

TEST_F(PcheckTest, OtherMapCodesCountAsBasic) {
  Tiny t = model();
  t.map = {0, 0, 0, -1, -1, -1, 0};
  t.basis = {1, 2, 3, 7};
  load(t);
  // Row 4: 2 x3 = 6, so x3 = 3 in position 4.
  logicals(4.0, -1.0, 3.0);
  // Codes 5 and 7 replace the 0 of two variables that BASIS does list, so the lookup in BASIS
  // succeeds and the residuals stay 0.
  s().MAP.set(2, 5);
  s().MAP.set(7, 7);
  run();
  EXPECT_EQ(CTL.NERRCK, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s().ALPHA.get(i), 0.0) << i;
}

// One contradictory start. The two stops for MAP against BASIS write a message on the report
// first; those for a missing range or bound only print their code.
struct PcheckStop {
  const char* what;
  std::vector<int16> map, basis;
  std::vector<std::tuple<int, int, float, float>> bnd;
  const char* code;
  const char* message;  // the line on the report file, or ""
};

class PcheckStopTest : public PcheckTest, public ::testing::WithParamInterface<PcheckStop> {};

TEST_P(PcheckStopTest, Stops) {
  const PcheckStop& c = GetParam();
  Tiny t = model();
  t.map = c.map;
  t.basis = c.basis;
  t.bnd = c.bnd;
  t.rng = {{4, 2.0F}};
  // Moves the only range to row 2, so that logical 4, at its upper limit, finds none.
  if (std::string(c.code) == "390") t.rng = {{2, 1.0F}};
  load(t);
  // The stop arrives as an exception that stop_code catches, so the report is still open and can
  // be read below.
  EXPECT_EQ(stop_code([&] { run(); }), c.code) << c.what;
  std::string r = report();
  if (*c.message)
    EXPECT_EQ(r, line(' ', c.message) + "\r\n") << c.what;
  else
    EXPECT_EQ(r, "\r\n") << c.what;
}

// In the first two cases MAP calls a variable basic that BASIS lacks: logical 3, whose position
// holds 6, and variable 5, whose position still holds logical 4. In the last two the only pair
// belongs to column 2, while column 1 (code 1) and column 3 (code 2) need one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcheckStopTest,
    ::testing::Values(PcheckStop{"basic logical missing",
                                 {0, 0, 0, 0, -1, -1, -1},
                                 {1, 2, 6, 4},
                                 {},
                                 "399",
                                 " map и basis противоречат друг другу в столбце #   3(check)"},
                      PcheckStop{"basic column missing",
                                 {0, 0, 0, -1, 0, -1, -1},
                                 {1, 2, 3, 4},
                                 {},
                                 "400",
                                 " map и basis противоречат друг другу в столбце #   5(check)"},
                      PcheckStop{"logical at upper limit without range",
                                 {0, 0, 0, 1, 0, -1, -1},
                                 {1, 2, 3, 5},
                                 {},
                                 "390",
                                 ""},
                      PcheckStop{"column at upper limit without pair",
                                 {0, 0, 0, 0, 1, -1, -1},
                                 {1, 2, 3, 4},
                                 {{2, 5, 0.0F, 3.0F}},
                                 "391",
                                 ""},
                      PcheckStop{"fixed column without pair",
                                 {0, 0, 0, 0, -1, -1, 2},
                                 {1, 2, 3, 4},
                                 {{2, 5, 0.0F, 3.0F}},
                                 "391",
                                 ""}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

}  // namespace
}  // namespace lp::testing
