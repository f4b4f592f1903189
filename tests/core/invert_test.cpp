// INVERT: the order of the eta file, dependent columns, overflow, and the
// inverse itself on random sparse bases.
#include <cmath>
#include <random>

#include "common/cp866.h"
#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

class InvertTest : public CoreTest {};

// A model of M rows of type P (row 1 free when free_row) and the given
// columns, with the given MAP.
Model model(int M, std::vector<std::vector<Entry>> cols, std::vector<int> map,
            bool free_row = false) {
  Model m;
  m.M = M;
  m.N = static_cast<int>(cols.size());
  m.cols = std::move(cols);
  m.rowtyp = std::string(static_cast<std::size_t>(M), 'P');
  if (free_row) m.rowtyp[0] = 'F';
  m.map = std::move(map);
  return m;
}

// FTRAN of every basic column gives its unit vector.
void expect_unit_columns(Work& w, double tol) {
  for (int i = 1; i <= w.M; ++i) {
    Work::put(w.BETA, w.column(w.BASIS(i)));
    w.ftran(w.BETA);
    for (int r = 1; r <= w.M; ++r)
      ASSERT_NEAR(w.BETA.get(r), r == i ? 1.0 : 0.0, tol) << "position " << i << " row " << r;
  }
}

TEST_F(InvertTest, AllLogicalsNeedNoEtaVector) {
  Work w(model(3, {{{1, 1}, {2, 1}}}, {0, 0, 0, -1}));
  w.NETEL = 9;
  CTL.NETA = -1;
  w.invert();
  EXPECT_EQ(CTL.NETA, 0);
  EXPECT_EQ(w.NETEL, 9);
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(report(), "\r\n");  // an empty report file: its final line end
}

TEST_F(InvertTest, ColumnInRowsOfBasicLogicalsIsDependent) {
  // Column 1 (variable 4) has its non-zeros in rows 2 and 3, both covered by
  // their logicals; row 1 stays open and gets its logical.
  Work w(model(3, {{{2, 1}, {3, 2}}}, {-1, 0, 0, 0}));
  w.invert();
  EXPECT_EQ(CTL.NETA, 0);
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{0, 0, 0, -1}));
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(report(), to_cp866("\r\nСТР/СТЛБ    4лин--зависим. Удален из базиса\r\n"));
}

TEST_F(InvertTest, UpperTriangularGivesDeferredSingletonsInReverse) {
  // Column j has non-zeros in rows 1..j: each reservation makes the next
  // column a singleton; the eta vectors come last reserved first.
  Work w(model(3, {{{1, 2}}, {{1, 1}, {2, 3}}, {{1, 1}, {2, 1}, {3, 4}}}, {-1, -1, -1, 0, 0, 0}));
  w.invert();
  EXPECT_EQ(CTL.NETA, 3);
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(w.eta_pivots(), (std::vector<int>{3, 2, 1}));
  expect_unit_columns(w, 1e-12);
}

TEST_F(InvertTest, SingletonPassCountsTheColumnMovedIntoARemovedPlace) {
  // Row 4 keeps its logical. S and X (variables 5 and 6) live only in row 1,
  // Y in rows 1 and 2, Z in rows 2 and 3. X, the last singleton of the
  // count, reserves row 1; Z moves into X's place. The pass over the
  // reserved row finds S without an open row (dependent) and moves Y into
  // S's place, where Y loses its row-1 count and becomes the next singleton
  // (row 2); then Z (row 3). Were Y not counted in its new place it would
  // keep a count of 2, later meet its own copy beyond the list and be
  // reserved a second time.
  Work w(model(4, {{{1, 1}}, {{1, 2}}, {{1, 1}, {2, 1}}, {{2, 1}, {3, 1}}},
               {-1, -1, -1, 0, 0, 0, 0, 0}));
  w.invert();
  EXPECT_EQ(CTL.NETA, 3);
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{6, 7, 8, 4}));
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{-1, -1, -1, 0, -1, 0, 0, 0}));
  EXPECT_EQ(w.eta_pivots(), (std::vector<int>{3, 2, 1}));
  expect_unit_columns(w, 1e-12);
  EXPECT_EQ(report(), to_cp866("\r\nСТР/СТЛБ    5лин--зависим. Удален из базиса\r\n"));
}

TEST_F(InvertTest, RowSingletonsThenBumpThenDeferredSingletons) {
  Work w(model(5,
               {
                   {{5, 2}},                          // A: column singleton in row 5
                   {{1, 1}, {4, 3}},                  // B: row 4's only column
                   {{1, 4}, {2, 1}, {3, 1}, {5, 1}},  // C, D, E: the bump on rows 1-3
                   {{1, 1}, {2, 5}, {3, 1}},
                   {{1, 1}, {2, 1}, {3, 6}},
               },
               {-1, -1, -1, -1, -1, 0, 0, 0, 0, 0}));
  w.invert();
  EXPECT_EQ(CTL.NETA, 5);
  // Row singleton B on row 4; the bump E on 1, C on 2, D on 3; A last.
  EXPECT_EQ(w.eta_pivots(), (std::vector<int>{4, 1, 2, 3, 5}));
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{10, 8, 9, 7, 6}));
  expect_unit_columns(w, 1e-12);
}

TEST_F(InvertTest, BumpPivotTestAndReplacementRow) {
  struct Case {
    float p1, p2;            // column P in rows 1 and 2 (both also in row 3)
    std::vector<int> basis;  // expected
    std::vector<int> map;
    bool dependent;
  };
  const Case cases[] = {
      // P(1) below TOLPIV, P(2) above TOLPIV/5: P pivots on row 2.
      {1e-4f, 5e-4f, {5, 4, 3}, {-1, -1, 0, 0, 0}, false},
      // Both at most TOLPIV/5: P is dependent, row 2 gets its logical.
      {1e-4f, 1e-4f, {5, 2, 3}, {-1, 0, 0, -1, 0}, true},
      // P(1) at TOLPIV exactly: it pivots on row 1 (inclusive test).
      {1e-3f, 1e-4f, {4, 5, 3}, {-1, -1, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    reset_shared();
    CTL.TOLPIV = 1e-3f;
    Work w(model(3, {{{1, c.p1}, {2, c.p2}, {3, 1}}, {{1, 1}, {2, 1}, {3, 1}}}, {-1, -1, 0, 0, 0}));
    w.invert();
    EXPECT_EQ(Work::get(w.BASIS), c.basis) << c.p1 << " " << c.p2;
    EXPECT_EQ(Work::get(w.MAP), c.map);
    expect_unit_columns(w, 1e-9);
  }
  EXPECT_EQ(report(), to_cp866("\r\nСТР/СТЛБ    4лин--зависим. Удален из базиса\r\n"));
}

TEST_F(InvertTest, BumpTiesKeepTheFirstCandidate) {
  // Every row has count 3: row 1 is taken, and P, the earliest of three
  // columns of count 3, is chosen. P(1) is below TOLPIV; rows 2 and 3 hold
  // the same larger magnitude and row 2, met first, is the replacement.
  // Then R (moved to the front of the list) and Q tie on count 2 in row 1:
  // R, at the earlier list position, pivots there; Q takes row 3.
  CTL.TOLPIV = 1e-3f;
  Work w(model(3,
               {
                   {{1, 1e-4f}, {2, 5e-4f}, {3, 5e-4f}},  // P
                   {{1, 1}, {2, 1}, {3, 1}},              // Q
                   {{1, 1}, {2, 2}, {3, 3}},              // R
               },
               {-1, -1, -1, 0, 0, 0}));
  w.invert();
  EXPECT_EQ(CTL.NETA, 3);
  EXPECT_EQ(w.eta_pivots(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{6, 4, 5}));
  expect_unit_columns(w, 1e-9);
}

TEST_F(InvertTest, EtaElementBelowTolzKeptAfterLargePivot) {
  // Rows 1 and 3 have the smallest count; row 1 is taken first, and column A
  // (its earliest candidate) pivots there on 2e-6, above TOLPIV. Column B's
  // transform is then -5e5 in row 2, its pivot, and 1e-3 in row 3: its eta
  // element there is 2e-9, below TOLZ. Leaving it out made the value of the
  // variable in position 3 1e-3 wrong and PCHECK counted one error; it is
  // kept because the column's element in row 3 is above TOLZ.
  CTL.TOLZ = 1e-8f;
  Model m = model(3,
                  {
                      {{1, 2e-6f}, {2, 1}},          // A
                      {{2, 1}, {3, 1}},              // C
                      {{1, 1}, {2, 1}, {3, 1e-3f}},  // B
                  },
                  {-1, -1, -1, 0, 0, 0});
  m.rhs = {{1, 1}, {2, 2}, {3, 3}};
  Work w(m);
  w.invert();
  EXPECT_EQ(CTL.NETA, 3);
  EXPECT_EQ(w.eta_pivots(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{4, 6, 5}));
  expect_unit_columns(w, 1e-9);
  // Values: FIXVEC, FTRAN; then the primal check finds no residual.
  w.fixvec();
  w.ftran(w.BETA);
  const std::vector<double> beta = Work::get(w.BETA);
  // A x_A + C x_C + B x_B = (1, 2, 3), solved by hand.
  const double a1 = static_cast<double>(2e-6f), b3 = static_cast<double>(1e-3f);
  const double xb = (1.0 + a1) / (1.0 - a1 * (1.0 - b3));
  const double xa = (1.0 - xb) / a1;
  const double xc = 3.0 - b3 * xb;
  EXPECT_NEAR(beta[0], xa, 1e-6);
  EXPECT_NEAR(beta[1], xb, 1e-9);
  EXPECT_NEAR(beta[2], xc, 1e-9);
  w.pcheck();
  EXPECT_EQ(CTL.NERRCK, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w.ALPHA.get(i), 0.0, 1e-9) << "row " << i;
}

TEST_F(InvertTest, FreeRowKeepsItsLogical) {
  // Row 1 is free with MAP code -1: its logical takes position 1 and its code
  // stays; column 1 lives only in row 1 and is dependent.
  Work w(model(2, {{{1, 3}}, {{1, 1}, {2, 2}}}, {-1, -1, 0, 0}, true));
  w.invert();
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{1, 4}));
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{-1, -1, -1, 0}));
  EXPECT_EQ(CTL.NETA, 1);
}

TEST_F(InvertTest, MoreThanMStructuralsTakesTheFirstM) {
  Work w(model(2, {{{1, 1}}, {{2, 1}}, {{1, 1}, {2, 1}}}, {-1, -1, 0, 0, 0}));
  w.invert();
  EXPECT_EQ(Work::get(w.BASIS), (std::vector<int>{3, 4}));
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{-1, -1, 0, 0, -1}));
  EXPECT_EQ(report(), to_cp866("\r\nСТР/СТЛБ    5лин--зависим. Удален из базиса\r\n"));
}

TEST_F(InvertTest, OverflowLeavesTheCompleteCountNegated) {
  struct Case {
    int maxel, neta;
  };
  // The triangular basis stores 3, 2 and 1 elements: the vectors end at
  // entries 5, 8 and 10, so 4 entries hold no complete vector, 8 one, 10 all.
  const Case cases[] = {{2, -1}, {4, -1}, {7, -1}, {8, -2}, {9, -2}, {10, 3}};
  for (const Case& c : cases) {
    reset_shared();
    Work w(model(3, {{{1, 2}}, {{1, 1}, {2, 3}}, {{1, 1}, {2, 1}, {3, 4}}}, {-1, -1, -1, 0, 0, 0}),
           c.maxel);
    w.invert();
    EXPECT_EQ(CTL.NETA, c.neta) << c.maxel;
  }
}

TEST_F(InvertTest, BadRowNumberStops) {
  Work w(model(2, {{{1, 1}, {3, 1}}}, {-1, 0, 0}));
  EXPECT_EQ(stop_code([&] { w.invert(); }), "505");
}

// Dense inverse of B by Gauss-Jordan with partial pivoting.
std::vector<std::vector<double>> dense_inverse(std::vector<std::vector<double>> b) {
  const std::size_t m = b.size();
  std::vector<std::vector<double>> inv(m, std::vector<double>(m, 0.0));
  for (std::size_t i = 0; i < m; ++i) inv[i][i] = 1.0;
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < m; ++r)
      if (std::abs(b[r][c]) > std::abs(b[p][c])) p = r;
    std::swap(b[c], b[p]);
    std::swap(inv[c], inv[p]);
    double d = b[c][c];
    for (std::size_t k = 0; k < m; ++k) {
      b[c][k] /= d;
      inv[c][k] /= d;
    }
    for (std::size_t r = 0; r < m; ++r) {
      if (r == c || b[r][c] == 0.0) continue;
      double f = b[r][c];
      for (std::size_t k = 0; k < m; ++k) {
        b[r][k] -= f * b[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

TEST_F(InvertTest, RandomSparseBasesAreInvertedExactly) {
  std::mt19937 rng(12345);
  int dependent_seen = 0;
  for (int trial = 0; trial < 60; ++trial) {
    reset_shared();
    const int M = 4 + static_cast<int>(rng() % 37);
    const int N = M + 8;
    std::vector<std::vector<Entry>> cols(static_cast<std::size_t>(N));
    for (auto& col : cols) {
      // Rows in increasing order, values away from zero.
      for (int r = 1; r <= M; ++r) {
        if (rng() % 100 < static_cast<unsigned>(std::max(8, 300 / M))) {
          float v = static_cast<float>(1 + rng() % 9) * ((rng() & 1) ? 1.0f : -1.0f);
          col.push_back({r, v});
        }
      }
      if (col.empty()) col.push_back({1 + static_cast<int>(rng() % M), 1.0f});
    }
    // A repeated column now and then makes a dependent one.
    if (trial % 5 == 0) cols[1] = cols[0];
    std::vector<int> map(static_cast<std::size_t>(M + N), -1);
    map[0] = 0;  // the free objective row
    int basic = 1;
    for (int i = 2; i <= M; ++i)
      if (rng() % 4 == 0) {
        map[static_cast<std::size_t>(i - 1)] = 0;
        ++basic;
      }
    for (int j = 1; j <= N && basic < M; ++j)
      if (rng() % 2 == 0 || N - j < M - basic) {
        map[static_cast<std::size_t>(M + j - 1)] = 0;
        ++basic;
      }
    Work w(model(M, cols, map, true));
    w.invert();
    ASSERT_GE(CTL.NETA, 0);
    // Exactly M basic variables, each in its position.
    int count = 0;
    for (int k = 1; k <= w.MN; ++k) count += w.MAP(k) == 0 ? 1 : 0;
    for (int k = 1; k <= w.MN; ++k)
      if (w.MAP(k) == -1 && k > M && map[static_cast<std::size_t>(k - 1)] == 0) ++dependent_seen;
    for (int i = 1; i <= M; ++i) ASSERT_EQ(w.MAP(w.BASIS(i)), 0);
    // The free row's logical is not counted by MAP if it was not basic.
    EXPECT_EQ(count, M) << "trial " << trial;
    expect_unit_columns(w, 1e-9);
    // BTRAN of a unit row gives the row of the dense inverse.
    std::vector<std::vector<double>> b(static_cast<std::size_t>(M),
                                       std::vector<double>(static_cast<std::size_t>(M)));
    for (int i = 1; i <= M; ++i) {
      std::vector<double> c = w.column(w.BASIS(i));
      for (int r = 1; r <= M; ++r)
        b[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)] =
            c[static_cast<std::size_t>(r - 1)];
    }
    auto inv = dense_inverse(b);
    for (int r = 1; r <= M; ++r) {
      CTL.IOBJ = static_cast<int16>(r);
      w.btran(1);
      for (int i = 1; i <= M; ++i)
        ASSERT_NEAR(w.PI.get(i),
                    inv[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)], 1e-9)
            << "trial " << trial << " row " << r << " position " << i;
    }
  }
  EXPECT_GT(dependent_seen, 0);
}

}  // namespace
}  // namespace lp::coretest
