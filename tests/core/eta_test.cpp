// The eta file: ADDETA, FTRAN and BTRAN on small files.
#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

class EtaTest : public CoreTest {
 protected:
  Model model(int M) {
    Model m;
    m.M = M;
    m.N = 0;
    m.rowtyp = std::string(static_cast<std::size_t>(M), 'P');
    m.rowtyp[0] = 'F';
    return m;
  }
  // Appends the eta vector of column v pivoted on p.
  EtaResult add(Work& w, const std::vector<double>& v, int p, bool negated = false) {
    Work::put(w.ALPHA, v);
    int16 pp = static_cast<int16>(p);
    return ADDETA(w.M, w.ALPHA, w.ETAVAL, w.ETAROW, w.NETEL, w.MAXEL, pp, negated);
  }
};

TEST_F(EtaTest, EmptyFileLeavesVectorsAndShowsLengthZero) {
  Work w(model(3));
  w.NETEL = 1;
  Work::put(w.BETA, {1.5, -2, 3});
  w.ftran(w.BETA);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{1.5, -2, 3}));
  w.ST(1) = 0;
  w.ST(2) = -1;
  w.ST(3) = 1;
  CTL.NINF = 2;
  w.btran(0);
  EXPECT_EQ(w.NETEL, 0);
  // Phase 1 prices: -ST everywhere, the objective row keeps -ST(IOBJ).
  EXPECT_EQ(Work::get(w.PI), (std::vector<double>{0, 1, -1}));
  CTL.NINF = 0;
  CTL.OBJSGN = -1.0f;
  w.btran(0);
  EXPECT_EQ(Work::get(w.PI), (std::vector<double>{-1, 1, -1}));
}

TEST_F(EtaTest, UnitColumnGivesHeaderElementEndMark) {
  Work w(model(3));
  ASSERT_EQ(add(w, {0, 1, 0}, 2), EtaResult::appended);
  EXPECT_EQ(CTL.NETA, 1);
  EXPECT_EQ(w.NETEL, 3);
  EXPECT_EQ(w.ETAROW(1), 2);
  EXPECT_EQ(w.ETAVAL.get(1), 1e30f);
  EXPECT_EQ(w.ETAROW(2), 2);
  EXPECT_EQ(w.ETAVAL.get(2), 1.0);
  EXPECT_EQ(w.ETAROW(3), 0);
  EXPECT_EQ(w.ETAVAL.get(3), -static_cast<double>(1e30f));
  Work::put(w.BETA, {4, 5, 6});
  w.ftran(w.BETA);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{4, 5, 6}));
}

TEST_F(EtaTest, EtaVectorElementsAndSigns) {
  Work w(model(4));
  // alpha = (2, 0, 4, -1) pivoted on 3: eta = (-0.5, -, 0.25, 0.25).
  ASSERT_EQ(add(w, {2, 0, 4, -1}, 3), EtaResult::appended);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{-0.5, 0, 0.25, 0.25}));
  // Elements in increasing position, the pivot's own at its place.
  EXPECT_EQ(w.NETEL, 5);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(w.ETAROW(k), (std::vector<int>{3, 1, 3, 4, 0})[k - 1]);
  // A negated column stores the pivot element with the opposite sign.
  ASSERT_EQ(add(w, {0, -2, 0, 0}, 2, true), EtaResult::appended);
  EXPECT_EQ(w.ETAVAL.get(6), 0.5);  // 1/2: the eta vector of the column +2
  EXPECT_EQ(CTL.NETA, 2);
}

TEST_F(EtaTest, SmallElementsKeptWhereTheColumnIsNotSmall) {
  struct Case {
    std::vector<double> alpha;  // pivoted on 2
    std::vector<int> rows;      // rows of the stored elements
  };
  // TOLZ = 1e-6.
  const Case cases[] = {
      // Pivot 1e4: the element of row 1 is -5e-7, but the column has 5e-3
      // there: kept. Row 3 (5e-9 in the column, -5e-13) is left out.
      {{5e-3, 1e4, 5e-9}, {1, 2}},
      // Pivot 0.5: the element of row 1 is -1.6e-6, above TOLZ: kept,
      // although the column has only 8e-7 there; row 3 (-8e-7) is left out.
      {{8e-7, 0.5, 4e-7}, {1, 2}},
      // Pivot 1: elements and column agree; only those above TOLZ count.
      {{2e-6, 1, 5e-7}, {1, 2}},
  };
  for (const Case& c : cases) {
    reset_shared();
    CTL.TOLZ = 1e-6f;
    Work w(model(3));
    ASSERT_EQ(add(w, c.alpha, 2), EtaResult::appended);
    std::vector<int> rows;
    for (int k = 2; k < w.NETEL; ++k) rows.push_back(w.ETAROW(k));
    EXPECT_EQ(rows, c.rows) << c.alpha[0] << " " << c.alpha[1];
  }
}

TEST_F(EtaTest, FtranSkipsSmallPivotComponent) {
  Work w(model(3));
  CTL.TOLZ = 1e-6f;
  ASSERT_EQ(add(w, {1, 2, 0}, 2), EtaResult::appended);
  double small = 0.5 * static_cast<double>(CTL.TOLZ);
  Work::put(w.BETA, {7, small, 9});
  w.ftran(w.BETA);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{7, 0, 9}));
  // The same vector with a pivot component of 1 is transformed.
  Work::put(w.BETA, {7, 1, 9});
  w.ftran(w.BETA);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{6.5, 0.5, 9}));
}

TEST_F(EtaTest, FtranAndBtranInvertTwoPivots) {
  Work w(model(3));
  // B = [e1, a, b] with a = (1, 2, 0), b = (0, 1, 4) pivoted on 2 then 3.
  ASSERT_EQ(add(w, {1, 2, 0}, 2), EtaResult::appended);
  Work::put(w.ALPHA, {0, 1, 4});
  w.ftran(w.ALPHA);
  ASSERT_EQ(add(w, Work::get(w.ALPHA), 3), EtaResult::appended);
  // FTRAN of each basic column gives its unit vector.
  Work::put(w.BETA, {1, 2, 0});
  w.ftran(w.BETA);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{0, 1, 0}));
  Work::put(w.BETA, {0, 1, 4});
  w.ftran(w.BETA);
  EXPECT_EQ(Work::get(w.BETA), (std::vector<double>{0, 0, 1}));
  // Row 1 of the inverse: e1 B = (1, 1, 0) -> pi (1, -0.5, 0.125).
  w.btran(1);
  EXPECT_EQ(Work::get(w.PI), (std::vector<double>{1, -0.5, 0.125}));
  // Dual mode: ALPHA = ST(IPIV) times row IPIV of the inverse; row 2 of the
  // inverse is (0, 0.5, -0.125).
  w.ST(2) = -1;
  CTL.IPIV = 2;
  w.btran(-1);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0, -0.5, 0.125}));
  EXPECT_EQ(Work::get(w.PI), (std::vector<double>{1, -0.5, 0.125}));
  // Mode 2: signed by OUTUP; -1 is reset to 0 and gives +1, 0 gives -1.
  CTL.OUTUP = -1;
  w.btran(2);
  EXPECT_EQ(CTL.OUTUP, 0);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0, 0.5, -0.125}));
  w.btran(2);
  EXPECT_EQ(Work::get(w.ALPHA), (std::vector<double>{0, -0.5, 0.125}));
}

TEST_F(EtaTest, OverflowNegatesCountAndMakesFirstVisible) {
  struct Case {
    int maxel;
    int vectors_before;  // unit vectors appended first
    int neta_after;
  };
  const Case cases[] = {
      {2, 0, -1},   // a vector that does not fit an empty file: -1, not 0
      {3, 0, 1},    // header, element, end mark fit exactly
      {4, 1, -1},   // the second vector's element finds no room
      {15, 7, -7},  // 7 vectors use entries 1..15 (MAXEL): the next overflows
  };
  for (const Case& c : cases) {
    reset_shared();
    Work w(model(3), c.maxel);
    ASSERT_EQ(w.MAXEL, c.maxel);
    for (int k = 0; k < c.vectors_before; ++k) ASSERT_EQ(add(w, {0, 1, 0}, 2), EtaResult::appended);
    EtaResult r = add(w, {0, 0, 1}, 3);
    EXPECT_EQ(CTL.NETA, c.neta_after) << c.maxel;
    EXPECT_EQ(r, c.neta_after < 0 ? EtaResult::overflow : EtaResult::appended);
    EXPECT_LE(w.NETEL, w.MAXEL);
  }
}

TEST_F(EtaTest, DamagedFilesAndEmptyVectors) {
  // No element above TOLZ: empty.
  Work w2(model(3));
  CTL.TOLZ = 0.5f;
  EXPECT_EQ(add(w2, {0.1, 4, 0.1}, 2), EtaResult::empty);
  // The end mark overwritten: no end mark, FTRAN and BTRAN stop.
  reset_shared();
  Work w3(model(3));
  ASSERT_EQ(add(w3, {0, 1, 0}, 2), EtaResult::appended);
  w3.ETAVAL.set(3, 0.0);
  EXPECT_EQ(add(w3, {1, 0, 0}, 1), EtaResult::no_end_mark);
  EXPECT_EQ(stop_code([&] { w3.btran(0); }), "200");
  w3.ETAVAL.set(1, 5.0);
  EXPECT_EQ(stop_code([&] { w3.ftran(w3.BETA); }), "300");
  // A row word outside 1..M stops FTRAN instead of reaching outside V.
  w3.ETAVAL.set(1, 1e30f);
  w3.ETAROW(2) = 9;
  EXPECT_EQ(stop_code([&] { w3.ftran(w3.BETA); }), "300");
  // A pivot position outside 1..M is refused.
  EXPECT_EQ(add(w3, {1, 0, 0}, 4), EtaResult::bad_index);
}

// A file of several vectors, some of them skipped for a small pivot
// component: FTRAN gives the same values whether or not the end mark can be
// relied on (it is not when the word at NETEL is damaged), and a count of
// vectors beyond the file stops FTRAN and BTRAN at the end mark or before
// entry 1, never reaching outside the file.
TEST_F(EtaTest, EndMarkOrNotSameValuesAndStops) {
  Work w(model(5));
  ASSERT_EQ(add(w, {0.5, 2, 0, -1, 0}, 2), EtaResult::appended);
  ASSERT_EQ(add(w, {1, 0, 0, 0, 3}, 5), EtaResult::appended);
  ASSERT_EQ(add(w, {0, 4, -2, 0, 0.25}, 3), EtaResult::appended);
  ASSERT_EQ(add(w, {0, 0, 0, 7, 0}, 4), EtaResult::appended);
  const std::vector<std::vector<double>> vectors = {
      {1, 2, 3, 4, 5}, {0, 1e-9, 0, 0, 1}, {-3, 0, 0, 2, 0}, {0, 0, 0, 0, 0}};
  std::vector<std::vector<double>> with_mark;
  for (const auto& v : vectors) {
    Work::put(w.BETA, v);
    w.ftran(w.BETA);
    with_mark.push_back(Work::get(w.BETA));
  }
  const int netel = w.NETEL;
  w.ETAROW(netel) = 3;  // the end mark's row word damaged
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    Work::put(w.BETA, vectors[k]);
    w.ftran(w.BETA);
    EXPECT_EQ(Work::get(w.BETA), with_mark[k]) << "vector " << k;
  }
  w.ETAROW(netel) = 0;
  // One vector more than the file holds.
  CTL.NETA = 5;
  EXPECT_EQ(stop_code([&] { w.ftran(w.BETA); }), "300");
  EXPECT_EQ(stop_code([&] { w.btran(0); }), "200");
  CTL.IPIV = 2;
  EXPECT_EQ(stop_code([&] { w.btran(2); }), "200");
  // The same without an end mark to rely on.
  w.ETAROW(netel) = 3;
  EXPECT_EQ(stop_code([&] { w.ftran(w.BETA); }), "300");
  EXPECT_EQ(stop_code([&] { w.btran(2); }), "200");
}

// Whatever ADDETA returns, ALPHA holds the whole eta vector of the pivot:
// appended, out of room at the first or a later element or at the end mark,
// and before a damaged end mark.
TEST_F(EtaTest, AlphaHoldsTheEtaVectorAtEveryOutcome) {
  const std::vector<double> column = {2, -1, 4, 0, 0.5, 8};
  const std::vector<double> eta = {-0.5, 0.25, 0.25, 0, -0.125, -2};  // pivot on 3
  struct Case {
    const char* what;
    int maxel;
    int vectors_before;
    bool damage;
    EtaResult result;
  };
  const Case cases[] = {
      {"appended", 0, 0, false, EtaResult::appended},
      {"no room for the first element", 3, 1, false, EtaResult::overflow},
      {"no room for a later element", 5, 1, false, EtaResult::overflow},
      {"no room for the end mark", 8, 1, false, EtaResult::overflow},
      {"damaged end mark", 0, 1, true, EtaResult::no_end_mark},
  };
  for (const Case& c : cases) {
    reset_shared();
    Work w(model(6), c.maxel);
    for (int k = 0; k < c.vectors_before; ++k)
      ASSERT_EQ(add(w, {0, 1, 0, 0, 0, 0}, 2), EtaResult::appended) << c.what;
    if (c.damage) w.ETAVAL.set(w.NETEL, 0.0);
    EXPECT_EQ(add(w, column, 3), c.result) << c.what;
    EXPECT_EQ(Work::get(w.ALPHA), eta) << c.what;
  }
}

}  // namespace
}  // namespace lp::coretest
