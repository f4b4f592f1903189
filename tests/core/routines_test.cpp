// FIXVEC, CHKFEZ, PRICE, LDCOL, PIVOT and UPDATE: the edge cases of each,
// as tables over small pools.
#include <cmath>

#include "common/cp866.h"
#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

class RoutineTest : public CoreTest {};

constexpr double f(float v) {
  return static_cast<double>(v);
}

// ---------------------------------------------------------------- CHKFEZ

TEST_F(RoutineTest, ChkfezClassifiesEachPosition) {
  struct Case {
    char rowtyp;  // type of the row (its logical sits in position 1)
    char coltyp;  // type of the column (basic in position 2 when basic_col)
    bool basic_col;
    double x;
    float limit;
    int st, ninf, outup;
    float sinf;
  };
  const float tolp = 0.001f;
  const Case cases[] = {
      {'P', 'P', false, f(-0.001f), 0, -1, 1, 0, 0.001f},  // exactly -TOLP: infeasible
      {'P', 'P', false, -0.0009, 0, 0, 0, 0, 0},           // inside the tolerance
      {'P', 'L', true, 5.001, 5, 0, 0, 0, 0},              // not above TOLP over the limit
      {'P', 'L', true, 5.002, 5, 1, 1, 1, 0.002f},         // above: leaves at its limit
      {'P', 'P', true, 1e6, 0, 0, 0, 0, 0},                // no upper limit
      {'P', 'L', true, 5, -0.0f, 0, 0, 0, 0},              // a limit of -0.0 is none too
      {'P', 'L', true, 5, std::nanf(""), 0, 0, 0, 0},      // nothing is above a NaN limit
      {'X', 'P', false, 0.5, 0, 1, 1, 0, 0.5f},            // equality logical: OUTUP stays 0
      {'X', 'P', false, f(0.001f), 0, 1, 1, 0, 0.001f},    // |x| = TOLP is infeasible
      {'X', 'P', false, f(-0.001f), 0, -1, 1, 0, 0.001f},
      {'X', 'P', false, -0.0009, 0, 0, 0, 0, 0},
      {'F', 'F', false, -100, 0, 0, 0, 0, 0},     // free logical
      {'P', 'F', true, -100, 0, 0, 0, 0, 0},      // free column
      {'P', 'X', true, -0.5, 0, -1, 1, 0, 0.5f},  // a column of type X is not an equality logical
  };
  for (const Case& c : cases) {
    reset_shared();
    Model m;
    m.M = 2;
    m.N = 1;
    m.cols = {{{1, 1}}};
    m.rowtyp = std::string{c.rowtyp, 'P'};
    m.coltyp = std::string{c.coltyp};
    Work w(m);
    CTL.TOLP = tolp;
    const int pos = c.basic_col ? 2 : 1;
    if (c.basic_col) w.BASIS(2) = 3;
    w.BETA.set(1, 0.0);
    w.BETA.set(2, 0.0);
    w.BETA.set(pos, c.x);
    w.LIMIT.set(pos, c.limit);
    CTL.JOUT = 77;
    w.chkfez();
    SCOPED_TRACE(::testing::Message() << c.rowtyp << c.coltyp << " x=" << c.x);
    EXPECT_EQ(w.ST(pos), c.st);
    EXPECT_EQ(CTL.NINF, c.ninf);
    EXPECT_EQ(CTL.OUTUP, c.outup);
    EXPECT_EQ(CTL.SINF, c.sinf);
    EXPECT_EQ(CTL.IPIV, c.ninf > 0 ? pos : 0);
    EXPECT_EQ(CTL.JOUT, c.ninf > 0 ? w.BASIS(pos) : 77);
  }
}

TEST_F(RoutineTest, ChkfezTiesAndTheFeasibleSignal) {
  Model m;
  m.M = 3;
  m.rowtyp = "PPP";
  Work w(m);
  Work::put(w.BETA, {1, -2, -2});
  w.chkfez();
  EXPECT_EQ(CTL.NINF, 2);
  EXPECT_EQ(CTL.IPIV, 2);  // equal amounts: the earlier position
  EXPECT_EQ(CTL.SINF, 4.0f);
  // Feasible after infeasible: -1; again without reset: -1; after 0: 0.
  struct Step {
    int16 before;
    int16 after;
  };
  const Step steps[] = {{2, -1}, {-1, -1}, {0, 0}};
  Work::put(w.BETA, {1, 2, 3});
  for (const Step& s : steps) {
    CTL.NINF = s.before;
    w.chkfez();
    EXPECT_EQ(CTL.NINF, s.after) << s.before;
  }
  w.BASIS(2) = 0;
  EXPECT_EQ(stop_code([&] { w.chkfez(); }), "600");
}

// ---------------------------------------------------------------- PRICE

// Two rows: PI = (1, 0) makes d1 the row-1 element, ALPHA = (0, 1) makes d2
// the row-2 element.
struct PriceCase {
  const char* what;
  int16 mode;
  std::vector<std::vector<Entry>> cols;
  std::vector<int> map;  // M + N codes
  std::string coltyp;
  int jin, inup, ndinf;
  float dj;
};

TEST_F(RoutineTest, PriceRules) {
  const float told = 1e-5f;
  // clang-format off
  const PriceCase cases[] = {
      {"equal d1: the lower number", 0, {{{1, -5}}, {{1, -5}}}, {0, 0, -1, -1}, "PP", 3, 0, 2, -5},
      {"at upper: priced negated", 0, {{{1, 3}}}, {0, 0, 1}, "L", 3, 1, 1, -3},
      {"free, d1 > 0: priced for a decrease", 0, {{{1, 2}}}, {0, 0, -1}, "F", 3, 1, 1, -2},
      {"free, d1 < 0", 0, {{{1, -2}}}, {0, 0, -1}, "F", 3, 0, 1, -2},
      {"nothing attractive", 0, {{{1, 0}}, {{1, 1}}}, {0, 0, -1, -1}, "PP", 0, 0, 0, -told},
      {"empty column", 0, {{}}, {0, 0, -1}, "P", 0, 0, 0, -told},
      {"basic and fixed skipped", 0, {{{1, -9}}, {{1, -8}}, {{1, -1}}}, {0, 0, 0, 2, -1}, "PPP", 5, 0, 1, -1},
      {"logical at lower: PI(k)", 0, {}, {0, -1}, "", 0, 0, 0, -told},
      {"dual: smallest ratio", 1, {{{1, 0.5f}, {2, 0.25f}}, {{1, 1}, {2, 1}}}, {0, 0, -1, -1}, "PP", 4, 0, 0, 1},
      {"dual: d2 below TOLPIV never", 1, {{{1, 0}, {2, 1e-7f}}, {{1, 1}, {2, 1}}}, {0, 0, -1, -1}, "PP", 4, 0, 0, 1},
      {"dual: a negative d1 after a choice", -1, {{{1, 1}, {2, 1}}, {{1, -1}, {2, 1}}}, {0, 0, -1, -1}, "PP", -1, 0, 0, 1},
  };
  // clang-format on
  for (const PriceCase& c : cases) {
    reset_shared();
    Model m;
    m.M = 2;
    m.N = static_cast<int>(c.cols.size());
    m.cols = c.cols;
    m.rowtyp = "FP";
    m.coltyp = c.coltyp;
    m.map = c.map;
    if (m.map.size() < static_cast<std::size_t>(m.M + m.N)) m.map.resize(2 + m.N, -1);
    Work w(m);
    CTL.TOLD = told;
    CTL.INUP = 0;
    Work::put(w.PI, {1, 0});
    Work::put(w.ALPHA, {0, 1});
    w.MODE = c.mode;
    w.price();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CTL.JIN, c.jin);
    EXPECT_EQ(CTL.NDINF, c.ndinf);
    if (c.jin > 0) {
      EXPECT_EQ(CTL.INUP, c.inup);
    }
    if (c.jin >= 0) {
      EXPECT_EQ(CTL.DJ, c.dj);
    }
  }
}

TEST_F(RoutineTest, PriceModeOneReturnsTheRatio) {
  Model m;
  m.M = 2;
  m.N = 2;
  m.cols = {{{1, 0.5f}, {2, 0.25f}}, {{1, 3}, {2, 0}}};
  m.rowtyp = "FP";
  m.map = {0, 0, -1, -1};
  Work w(m);
  Work::put(w.PI, {1, 0});
  Work::put(w.ALPHA, {0, 1});
  w.MODE = 1;
  w.price();
  EXPECT_EQ(CTL.JIN, 3);
  EXPECT_EQ(CTL.THETA, 2.0);
  // No eligible column: JIN 0 and THETA = BIG.
  w.MAP(3) = 0;
  w.price();
  EXPECT_EQ(CTL.JIN, 0);
  EXPECT_EQ(CTL.THETA, f(CTL.BIG));
}

// ---------------------------------------------------------------- LDCOL

TEST_F(RoutineTest, LdcolLoadsColumnAndUpperLimit) {
  struct Case {
    const char* what;
    int jin, inup;
    std::vector<double> alpha;
    float ubin;
    const char* stop;
  };
  // Rows: 1 P, 2 L (range 7), 3 L (not in the range list). Columns: 1 Z,
  // 2 L listed twice, 3 L only in an even word, 4 P with two elements in row 1.
  Model m;
  m.M = 3;
  m.N = 4;
  m.rowtyp = "PLL";
  m.coltyp = "ZLLP";
  m.cols = {{{1, 2}, {3, -1}}, {{2, 4}}, {{1, 1}}, {{1, 5}, {2, 1}, {1, 6}}};
  m.ranges = {{2, 7}};
  m.bounds = {{2, 5, 0, 3}, {9, 3, 0, 8}, {2, 5, 0, 4}};
  const Case cases[] = {
      {"logical of a P row", 1, 0, {1, 0, 0}, 0, ""},
      {"logical of a ranged row from its upper limit", 2, 1, {0, -1, 0}, 7, ""},
      {"ranged row missing from the list", 3, 0, {0, 0, 1}, 0, "400"},
      {"Z column from its upper limit", 4, 1, {-2, 0, 1}, 1, ""},
      {"L column listed twice: the first", 5, 0, {0, 4, 0}, 3, ""},
      {"L column only in an even word", 6, 0, {}, 0, "401"},
      {"a later element of the same row counts", 7, 0, {6, 1, 0}, 0, ""},
      {"JIN outside the variables", 300, 0, {}, 0, "402"},
  };
  // Column 3 (variable 6) stands as the bound code 3 of the pair (9, 3)... and
  // as that code only.
  for (const Case& c : cases) {
    reset_shared();
    Work w(m);
    CTL.INUP = static_cast<int16>(c.inup);
    CTL.JIN = static_cast<int16>(c.jin);
    SCOPED_TRACE(c.what);
    std::string code = stop_code([&] { w.ldcol(); });
    EXPECT_EQ(code, c.stop);
    if (*c.stop != 0) continue;
    EXPECT_EQ(Work::get(w.ALPHA), c.alpha);
    EXPECT_EQ(CTL.UBIN, c.ubin);
  }
}

// ---------------------------------------------------------------- PIVOT

TEST_F(RoutineTest, PivotRatioTest) {
  struct Case {
    const char* what;
    std::string types;  // letters of the logicals basic in positions 1..3
    std::vector<double> beta, alpha;
    std::vector<float> limit;
    float ubin;
    int16 mode;
    int ipiv, jout, outup;
    double theta;
  };
  const double big = f(1e30f);
  const double tolp = f(0.001f);
  // clang-format off
  const Case cases[] = {
      {"equal ratios: the lower position", "PPP", {2, 4, 4}, {1, 2, 2}, {0, 0, 0}, 0, 0, 1, 1, 0, 2},
      {"shifted numerator, true step", "PPP", {0.0004, 9, 9}, {2, 0, 0}, {0, 0, 0}, 0, 0, 1, 1, 0, 0.0002},
      {"slightly negative value", "PPP", {-0.0005, 9, 9}, {1, 0, 0}, {0, 0, 0}, 0, 0, 1, 1, 0, -0.0005},
      {"element just below TOLPIV", "PPP", {0, 9, 9}, {0.99e-6, 1, 0}, {0, 0, 0}, 0, 0, 2, 2, 0, 9},
      {"equality logical at 0 moving up blocks", "XPP", {0, 9, 9}, {-2, 1, 0}, {0, 0, 0}, 0, 0, 1, 1, 0, 0},
      {"P logical at 0 moving up does not", "PPP", {0, 9, 9}, {-2, 1, 0}, {0, 0, 0}, 0, 0, 2, 2, 0, 9},
      {"mode 2: a fixed variable from below", "XPP", {0, 9, 9}, {-2, 1, 0}, {0, 0, 0}, 0, 2, 1, 1, -1, 0},
      {"reaching the upper limit", "LPP", {3, 9, 9}, {-1, 1, 0}, {5, 0, 0}, 0, 0, 1, 1, 1, 2},
      {"at the upper limit within TOLP", "LPP", {5.0005, 9, 9}, {-1, 1, 0}, {5, 0, 0}, 0, 0, 1, 1, 1, -(5.0005 - 5)},
      {"bound flip on a tie", "PPP", {3, 9, 9}, {1, 1, 0}, {0, 0, 0}, 3, 0, 0, 8, 1, 3},
      {"nothing blocks", "PPP", {3, 9, 9}, {-1, -1, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, big},
      {"nothing blocks, upper limit", "PPP", {3, 9, 9}, {-1, -1, 0}, {0, 0, 0}, 4, 0, 0, 8, 1, 4},
      {"free variables never block", "FPP", {0, 9, 9}, {1, -1, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, big},
      {"an upper limit of -0.0 is none", "LPP", {-3, 9, 9}, {-1, 1, 0}, {-0.0f, 0, 0}, 0, 0, 1, 1, 0, 3},
      {"a NaN upper limit gives no ratio", "LPP", {-3, 9, 9}, {-1, 1, 0}, {std::nanf(""), 0, 0}, 0, 0, 2, 2, 0, 9},
  };
  // clang-format on
  for (const Case& c : cases) {
    reset_shared();
    Model m;
    m.M = 3;
    m.N = 5;
    m.cols.resize(5);
    m.rowtyp = c.types;
    Work w(m);
    CTL.TOLP = 0.001f;
    CTL.TOLPIV = 1e-6f;
    CTL.TOLZ = 1e-9f;
    CTL.JIN = 8;
    CTL.INUP = 0;
    CTL.UBIN = c.ubin;
    Work::put(w.BETA, c.beta);
    Work::put(w.ALPHA, c.alpha);
    for (int i = 1; i <= 3; ++i) w.LIMIT.set(i, c.limit[static_cast<std::size_t>(i - 1)]);
    w.MODE = c.mode;
    w.pivot();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CTL.IPIV, c.ipiv);
    EXPECT_EQ(CTL.JOUT, c.jout);
    EXPECT_EQ(CTL.OUTUP, c.outup);
    EXPECT_NEAR(CTL.THETA, c.theta, 1e-12 * std::max(1.0, std::abs(c.theta)));
  }
  (void)tolp;
}

TEST_F(RoutineTest, PivotAcceptsRatioJustBelowZero) {
  // A value above TOLP without upper limit and a negative element: the ratio
  // -0.5 TOLZ is not below -TOLZ, so it is taken and the step is negative.
  Model m;
  m.M = 2;
  m.rowtyp = "PP";
  Work w(m);
  CTL.TOLP = 0.001f;
  CTL.TOLZ = 0.001f;
  double tolz = f(CTL.TOLZ);
  Work::put(w.BETA, {0.002, 5});
  Work::put(w.ALPHA, {-0.002 / (0.5 * tolz), 1});
  w.pivot();
  EXPECT_EQ(CTL.IPIV, 1);
  EXPECT_NEAR(CTL.THETA, -0.5 * tolz, 1e-15);
}

// ---------------------------------------------------------------- UPDATE

class UpdateTest : public CoreTest {
 protected:
  // Three rows (1 free, 2 P, 3 X), one column; the slack basis.
  Model model() {
    Model m;
    m.M = 3;
    m.N = 1;
    m.cols = {{{1, 1}, {2, 2}, {3, 1}}};
    m.rowtyp = "FPX";
    m.coltyp = "L";
    return m;
  }
};

TEST_F(UpdateTest, BoundFlipMovesValuesOnly) {
  Work w(model());
  Work::put(w.BETA, {1, 8, 0});
  Work::put(w.ALPHA, {1, 2, 0});
  CTL.IPIV = 0;
  CTL.JIN = 4;
  CTL.JOUT = 4;
  CTL.INUP = 0;
  CTL.THETA = 3;
  CTL.UBIN = 3;
  w.update();
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{-2, 2, 0}));
  EXPECT_EQ(w.MAP(4), 1);
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w.NETEL, 0);
  EXPECT_EQ(CTL.NETA, 0);
  // Coming back down from the upper limit: code -1.
  CTL.INUP = 1;
  w.update();
  EXPECT_EQ(w.MAP(4), -1);
}

TEST_F(UpdateTest, BasisChangeCodesAndValues) {
  struct Case {
    const char* what;
    int16 mode;
    int ipiv, jout, inup, outup;
    double theta;
    std::vector<double> beta_after;
    int map_out;
    double pivot_elem;  // stored eta element of the pivot
  };
  // BETA = (1, 8, 0.5), LIMIT(2) = 10, ALPHA = (1, 2, 0.5).
  const Case cases[] = {
      {"primal, P logical leaves at 0", 0, 2, 2, 0, 0, 4, {-3, 4, -1.5}, -1, 0.5},
      {"primal, leaves at its upper limit", 0, 2, 2, 0, 1, 4, {-3, 4, -1.5}, 1, 0.5},
      {"equality logical leaves fixed", 0, 3, 3, 0, 0, 1, {0, 6, 1}, 2, 2},
      {"entering from its upper limit", 0, 2, 2, 1, 0, 4, {-3, 3 - 4.0, -1.5}, -1, -0.5},
      {"dual, leaving at the upper limit", -1, 2, 2, 0, 1, -1, {2, -1, 1}, 1, 0.5},
      {"dual, leaving at 0", -1, 2, 2, 0, 0, 4, {-3, 4, -1.5}, -1, 0.5},
      {"mode 2 keeps the values", 2, 2, 2, 0, 0, 99, {1, 8, 0.5}, -1, 0.5},
  };
  for (const Case& c : cases) {
    reset_shared();
    Work w(model());
    Work::put(w.BETA, {1, 8, 0.5});
    Work::put(w.ALPHA, {1, 2, 0.5});
    w.LIMIT.set(2, 10.0f);
    w.MODE = c.mode;
    CTL.IPIV = static_cast<int16>(c.ipiv);
    CTL.JIN = 4;
    CTL.JOUT = static_cast<int16>(c.jout);
    CTL.INUP = static_cast<int16>(c.inup);
    CTL.OUTUP = static_cast<int16>(c.outup);
    CTL.THETA = c.theta;
    CTL.UBIN = 3;
    w.update();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Work::get(w.BETA), c.beta_after);
    EXPECT_EQ(w.BASIS(c.ipiv), 4);
    EXPECT_EQ(w.LIMIT.get(c.ipiv), 3.0f);
    EXPECT_EQ(w.MAP(c.jout), c.map_out);
    EXPECT_EQ(w.MAP(4), 0);
    EXPECT_EQ(CTL.NETA, 1);
    // The pivot element among the stored elements.
    double stored = 0;
    for (int k = 2; k < w.NETEL; ++k)
      if (w.ETAROW(k) == c.ipiv) stored = w.ETAVAL.get(k);
    EXPECT_EQ(stored, c.pivot_elem);
  }
}

TEST_F(UpdateTest, DualStepLandsOnTheLimit) {
  // Before the entering value replaces it, position 2 would sit on LIMIT.
  Work w(model());
  Work::put(w.BETA, {1, 12, 0});
  Work::put(w.ALPHA, {0, 4, 0});
  w.LIMIT.set(2, 10.0f);
  w.MODE = -1;
  CTL.IPIV = 2;
  CTL.JIN = 4;
  CTL.JOUT = 2;
  CTL.OUTUP = 1;
  w.update();
  EXPECT_EQ(CTL.THETA, 0.5);
  EXPECT_EQ(w.BETA.get(2), 0.5);  // the entering variable's value THETA
}

TEST_F(UpdateTest, OverflowStillRecordsTheBasisChange) {
  Work w(model(), 3);
  Work::put(w.BETA, {1, 8, 0.5});
  Work::put(w.ALPHA, {1, 2, 0.5});
  CTL.IPIV = 2;
  CTL.JIN = 4;
  CTL.JOUT = 2;
  CTL.THETA = 4;
  CTL.UBIN = 3;
  w.update();
  EXPECT_EQ(CTL.NETA, -1);
  EXPECT_EQ(w.BASIS(2), 4);
  EXPECT_EQ(w.LIMIT.get(2), 3.0f);
  EXPECT_EQ(w.MAP(4), 0);
  EXPECT_EQ(w.MAP(2), -1);
}

TEST_F(UpdateTest, BadPositionsStop) {
  struct Case {
    int16 mode;
    int ipiv, jin, jout;
    const char* stop;
  };
  const Case cases[] = {
      {-1, 0, 4, 2, "504"}, {2, 0, 4, 2, "504"}, {2, 4, 4, 2, "504"}, {0, -1, 4, 2, "504"},
      {0, 2, 0, 2, "504"},  {0, 2, 4, 9, "504"}, {0, 0, 4, 4, ""},
  };
  for (const Case& c : cases) {
    reset_shared();
    Work w(model());
    Work::put(w.ALPHA, {1, 2, 0.5});
    w.MODE = c.mode;
    CTL.IPIV = static_cast<int16>(c.ipiv);
    CTL.JIN = static_cast<int16>(c.jin);
    CTL.JOUT = static_cast<int16>(c.jout);
    EXPECT_EQ(stop_code([&] { w.update(); }), c.stop) << c.mode << " " << c.ipiv;
  }
  // An empty eta vector and a file without its end mark.
  reset_shared();
  Work w(model());
  CTL.TOLZ = 10.0f;
  Work::put(w.ALPHA, {1, 2, 0.5});
  CTL.IPIV = 2;
  CTL.JIN = 4;
  CTL.JOUT = 2;
  EXPECT_EQ(stop_code([&] { w.update(); }), "501");
  CTL.NETA = 1;
  w.NETEL = 1;
  EXPECT_EQ(stop_code([&] { w.update(); }), "500");
}

// ---------------------------------------------------------------- FIXVEC

class FixvecTest : public CoreTest {};

TEST_F(FixvecTest, RowsRightHandSideAndCodes) {
  // Rows: 1 F, 2 P at +1 without range, 3 X at +1, 4 L basic with range 6,
  // 5 P marked 2, 6 L at +1 with range 4. No structural is basic.
  Model m;
  m.M = 6;
  m.N = 1;
  m.rowtyp = "FPXLPL";
  m.cols = {{{2, 1}}};
  m.rhs = {{2, 3}, {3, 1}, {2, 0.5f}};
  m.ranges = {{4, 6}, {6, 4}, {4, 9}};
  m.map = {0, 1, 1, 0, 2, 1, -1};
  Work w(m);
  w.fixvec();
  EXPECT_EQ(CTL.ITER, 0);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{0, 3.5, 1, 0, 0, -4}));
  EXPECT_EQ(w.LIMIT.get(4), 6.0f);
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{0, -1, 2, 0, -1, 1, -1}));
  EXPECT_EQ(w.BASIS(4), 4);
}

TEST_F(FixvecTest, ColumnValuesByCodeAndBound) {
  struct Case {
    int map, code;
    float lo, up;
    int map_after;
    double beta_after;  // BETA(2): 10 minus 2 times the value
    float limit;        // LIMIT of position 2 when basic
  };
  const Case cases[] = {
      {-1, 1, 7, 0, -1, 10, 0}, {1, 1, 7, 0, -1, 10, 0}, {2, 1, 7, 0, -1, 10, 0},
      {-1, 2, 1, 0, 2, 8, 0},   {1, 2, 1, 0, 2, 8, 0},   {2, 2, 1, 0, 2, 8, 0},
      {-1, 3, 1, 0, -1, 8, 0},  {1, 4, 1, 0, -1, 8, 0},  {2, 3, 1, 0, -1, 8, 0},
      {-1, 5, 2, 3, -1, 6, 0},  {1, 5, 2, 3, 1, 0, 0},   {2, 6, 2, 3, 1, 0, 0},
      {-1, 0, 1, 0, 2, 8, 0},   {-1, 7, 1, 0, -1, 8, 0}, {1, 9, 1, 0, 2, 8, 0},
      {2, 9, 1, 0, -1, 10, 0},  {5, 2, 1, 0, 2, 8, 0},   {0, 5, 2, 3, 0, 6, 3},
      {0, 3, 2, 3, 0, 6, 0},    {0, 1, 2, 3, 0, 10, 0},  {0, 8, 2, 3, 0, 6, 3},
  };
  for (const Case& c : cases) {
    reset_shared();
    Model m;
    m.M = 2;
    m.N = 2;
    m.rowtyp = "FP";
    m.cols = {{{2, 2}, {1, 0}}, {{2, 5}}};
    m.rhs = {{2, 10}};
    // Column 1 listed twice: the first pair counts.
    m.bounds = {{1, c.code, c.lo, c.up}, {1, 2, 50, 50}};
    m.map = {0, c.map == 0 ? -1 : 0, c.map, -1};
    Work w(m);
    if (c.map == 0) w.BASIS(2) = 3;
    w.fixvec();
    SCOPED_TRACE(::testing::Message() << "map " << c.map << " code " << c.code);
    EXPECT_EQ(CTL.ITER, 0);
    EXPECT_EQ(w.MAP(3), c.map_after);
    EXPECT_EQ(w.BETA.get(2), c.beta_after);
    EXPECT_EQ(w.LIMIT.get(2), c.limit);
    EXPECT_EQ(CTL.NETA, 0);
  }
}

TEST_F(FixvecTest, UpperValueAgreesWithPcheck) {
  // Column 1 at its upper value LO + UP = 1 + 3e7 = 30000001, which a 4-byte
  // real (spacing 2 there) would round to 3e7. FIXVEC fixes the column at
  // the exact sum, so that PCHECK, summing the same, finds no residual in
  // row 2 (with the rounded value it found 1).
  Model m;
  m.M = 2;
  m.N = 1;
  m.rowtyp = "FP";
  m.cols = {{{2, 1}}};
  m.rhs = {{2, 5}};
  m.bounds = {{1, 5, 1, 3e7f}};
  m.map = {0, 0, 1};
  Work w(m);
  w.fixvec();
  EXPECT_EQ(w.MAP(3), 1);
  EXPECT_EQ(w.BETA.get(2), 5.0 - 30000001.0);
  w.pcheck();
  EXPECT_EQ(CTL.NERRCK, 0);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0, 0}));
}

TEST_F(FixvecTest, BasicFixedColumnGoesToTheLogical) {
  open_new(6, "UNIT6.TXT", FileKind::text);
  Model m;
  m.M = 2;
  m.N = 1;
  m.rowtyp = "FP";
  m.cols = {{{2, 2}}};
  m.rhs = {{2, 10}};
  m.bounds = {{1, 2, 1, 0}};
  m.map = {0, -1, 0};
  Work w(m);
  w.BASIS(2) = 3;
  w.fixvec();
  EXPECT_EQ(CTL.NETA, -1);
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{1, 2}));
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{0, 0, -1}));
  EXPECT_EQ(w.BETA.get(2), 8.0);
  close_unit(6);
  EXPECT_EQ(lp::testing::slurp(dir_.path() / "UNIT6.TXT"),
            to_cp866("\r\n\nстолбец  3 -базисный, но фиксированный.\r\n\r\nзаменить на LGL\r\n"));
}

TEST_F(FixvecTest, MapAndBasisDisagree) {
  struct Case {
    int map, basis2;
    const char* message;
  };
  const Case cases[] = {
      {0, 2, "\r\nMAP( 0) и BASIS противоречат друг другу в столбце  3 (I=  0)"},
      {-1, 3, "\r\nMAP(-1) и BASIS противоречат друг другу в столбце  3 (I=  2)"},
  };
  std::string all;
  for (const Case& c : cases) {
    reset_shared();
    Model m;
    m.M = 2;
    m.N = 2;
    m.rowtyp = "FP";
    m.cols = {{{2, 2}}, {{2, 1}}};
    m.rhs = {{2, 10}};
    m.bounds = {{2, 3, 4, 0}};
    m.map = {0, c.map == 0 ? 0 : -1, c.map, -1};
    Work w(m);
    w.BASIS(2) = static_cast<int16>(c.basis2);
    w.fixvec();
    EXPECT_EQ(CTL.ITER, -1);
    // Column 2 was not reached: BETA(2) holds only the right-hand side.
    EXPECT_EQ(w.BETA.get(2), 10.0);
    all += c.message;
  }
  EXPECT_EQ(report(), to_cp866(all + "\r\n"));
}

// A column that stands twice in BASIS is found at its first position, by
// FIXVEC (its upper limit goes there) and by PCHECK (its value is taken
// from there).
TEST_F(FixvecTest, ColumnTwiceInBasisIsFoundFirst) {
  Model m;
  m.M = 2;
  m.N = 1;
  m.rowtyp = "PP";
  m.cols = {{{1, 1}}};
  m.rhs = {{1, 5}};
  m.bounds = {{1, 5, 0, 9}};
  m.map = {-1, -1, 0};
  Work w(m);
  w.BASIS(1) = 3;
  w.BASIS(2) = 3;
  w.fixvec();
  EXPECT_EQ(CTL.ITER, 0);
  EXPECT_EQ(w.LIMIT.get(1), 9.0f);
  EXPECT_EQ(w.LIMIT.get(2), 0.0f);
  // Column 1 at 5 from position 1 meets the right-hand side 5 of row 1;
  // position 2's 7 would leave a residual of 2.
  w.BETA.set(1, 5.0);
  w.BETA.set(2, 7.0);
  w.pcheck();
  EXPECT_EQ(CTL.NERRCK, 0);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0, 0}));
}

// PCHECK takes each column's first bound pair, as a search of the list
// from its start finds it: column 1 at its upper limit 4 from its first
// pair and column 2 at 2 meet row 1's right-hand side 6 (the second pair's
// 9 would leave a residual of 5). A list whose count runs past its array
// stops with the search's own code for a column without a pair, and not
// for one whose pair lies within it.
TEST_F(FixvecTest, PcheckTakesAColumnsFirstBoundPair) {
  Model m;
  m.M = 1;
  m.N = 3;
  m.rowtyp = "P";
  m.cols = {{{1, 1}}, {{1, 1}}, {{1, 1}}};
  m.rhs = {{1, 6}};
  m.bounds = {{2, 5, 0, 2}, {1, 5, 0, 4}, {1, 5, 0, 9}};
  m.map = {-1, 1, 1, -1};
  Work w(m);
  w.pcheck();
  EXPECT_EQ(CTL.NERRCK, 0);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0}));
  w.MAP(3) = -1;  // column 2 at its lower limit 0: a residual of -2
  w.pcheck();
  EXPECT_EQ(CTL.NERRCK, 1);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{-2}));
  w.MAP(3) = 1;
  const int16 whole = w.NBND;
  w.NBND = static_cast<int16>(whole + 2);
  EXPECT_EQ(stop_code([&] { w.pcheck(); }), "392");  // column 3 has no pair
  w.NBND = static_cast<int16>(whole - 2);            // the pairs of columns 2 and 1 only
  w.MAP(4) = -1;
  EXPECT_EQ(stop_code([&] { w.pcheck(); }), "");
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0}));
}

// PCHECK with a BASIS shorter than M: a variable in it is found; one that
// is not stops with the search's own code, as does a basic logical
// missing from a whole BASIS (with its message).
TEST_F(FixvecTest, PcheckPositionsInAShortOrIncompleteBasis) {
  Model m;
  m.M = 2;
  m.N = 1;
  m.rowtyp = "PP";
  m.cols = {{{1, 1}}};
  m.rhs = {{1, 5}};
  m.map = {-1, -1, 0};
  Work w(m);
  w.BASIS(1) = 3;
  w.BETA.set(1, 5.0);
  const I16Array whole = w.BASIS;
  w.BASIS = I16Array(w.pool, whole.start(), 1);
  EXPECT_EQ(stop_code([&] { w.pcheck(); }), "");
  EXPECT_EQ(CTL.NERRCK, 0);
  w.MAP(1) = 0;  // the logical of row 1 basic, but not in BASIS(1..1)
  EXPECT_EQ(stop_code([&] { w.pcheck(); }), "392");
  w.BASIS = whole;
  w.BASIS(2) = 3;
  EXPECT_EQ(stop_code([&] { w.pcheck(); }), "399");
  EXPECT_EQ(report(),
            to_cp866("\r\n map и basis противоречат друг другу в столбце #   1(check)\r\n"));
}

TEST_F(FixvecTest, BadListEntriesStop) {
  Model m;
  m.M = 2;
  m.N = 1;
  m.rowtyp = "FP";
  m.cols = {{{2, 2}}};
  m.rhs = {{3, 10}};
  Work w(m);
  EXPECT_EQ(stop_code([&] { w.fixvec(); }), "299");
}

// Damaged data in the checks: a column start outside the element arrays, a
// range or bound list longer than its arrays. Each ends with the routine's
// own stop code, never with an internal error.
struct DamageCase {
  const char* name;
  const char* routine;  // "DCHECK" or "PCHECK"
  int damage;           // 0: column start, 1: NRNG, 2: NBND
  const char* code;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class ChecksOnDamagedData : public CoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ChecksOnDamagedData, StopWithTheirOwnCode) {
  const DamageCase& c = GetParam();
  Model m;
  m.M = 2;
  m.N = 2;
  m.rowtyp = "FL";
  m.cols = {{{1, 1.0f}, {2, 1.0f}}, {{2, 2.0f}}};
  m.rhs = {{2, 4.0f}};
  m.ranges = {{2, 5.0f}};
  m.bounds = {{2, 5, 0.0f, 3.0f}};
  m.map = {0, 1, 0, 1};
  Work w(m);
  w.BASIS(2) = 3;
  w.BETA.set(2, 1.0);
  // The damage: past the end of a list the search reaches beyond its array.
  int16 nrng = w.NRNG;
  int16 nbnd = w.NBND;
  if (c.damage == 0) w.COLST(2) = 500;
  if (c.damage == 1) {
    w.RNGROW(1) = 1;
    nrng = 40;
  }
  if (c.damage == 2) nbnd = 41;
  const std::string routine = c.routine;
  EXPECT_EQ(stop_code([&] {
              if (routine == "DCHECK") {
                DCHECK(w.M, w.N, w.PI, w.ELEM, w.ROWNO, w.NZ, w.COLST, w.NCOLST, w.MAP, w.MN, 0);
              } else {
                const R4Array DVAL;
                const I16Array DROW;
                PCHECK(w.M, w.N, w.MN, w.BETA, w.ALPHA, w.RHSROW, w.RHSVAL, w.NRHS, w.MAP, w.BASIS,
                       w.RNGROW, w.RNGVAL, nrng, w.BNDCOL, w.BNDVAL, nbnd, w.ROWNO, w.ELEM, w.NZ,
                       w.COLST, w.MODE, DVAL, DROW, 0, 0.0);
              }
            }),
            c.code);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ChecksOnDamagedData,
    ::testing::Values(
        DamageCase{"dcheck_column_start", "DCHECK", 0, "392"},
        DamageCase{"pcheck_column_start", "PCHECK", 0, "392"},
        DamageCase{"pcheck_range_list", "PCHECK", 1, "392"},
        DamageCase{"pcheck_bound_list", "PCHECK", 2, "392"}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });
// clang-format on

}  // namespace
}  // namespace lp::coretest
