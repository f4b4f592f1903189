// The cycle watch and Bland's choices on a session loaded from a small
// start file: when the watch switches Bland's rule on and off, and what
// each of Bland's choices takes where the usual choice takes another.
#include "lpcore/cycling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/codes.h"
#include "lpcore/core.h"
#include "lpcore/session.h"
#include "tests/common/test_util.h"
#include "tests/lpsolve/tiny.h"

namespace lp::testing {
namespace {

// Rows: the objective COST (free) and R1, R2; `n` columns, column j with
// the elements j in COST, 1 in R1 and -1 in R2.
Tiny columns_model(int n) {
  Tiny t;
  t.name = "CYC";
  t.rowtyp = "FPP";
  t.coltyp = std::string(static_cast<std::size_t>(n), 'P');
  for (int j = 1; j <= n; ++j)
    t.cols.push_back({{1, static_cast<float>(j)}, {2, 1.0F}, {3, -1.0F}});
  t.rhs = {{2, 4.0F}};
  return t;
}

class CyclingTest : public ::testing::Test {
 protected:
  void load(const Tiny& t) {
    reset_units();
    t.write_files();
    reset_units();
    load_start_file(s);
    lay_out_eta(s, s.dir(kDirETAROW));
    CTL.NINF = 0;
    s.hdr.MODE = kModePrimal;
  }
  // Structural j (variable M + j) flips to its other limit: the change of
  // one iteration, seen by the watch.
  void flip(int j) {
    const int k = s.M + j;
    s.MAP.set(k, static_cast<int16>(s.MAP.get(k) == -1 ? 1 : -1));
    CTL.JIN = static_cast<int16>(k);
    CTL.JOUT = static_cast<int16>(k);
    watch.after_iteration(s);
  }
  // `steps` more steps round the ring of 6 bases that flipping columns 1,
  // 2, 3, 1, 2, 3 walks. Returns the step, counted from the first, after
  // which the watch was first on in these steps (0: never).
  int walk(int steps) {
    int on = 0;
    for (int k = 0; k < steps; ++k) {
      flip(step_ % 3 + 1);
      ++step_;
      if (on == 0 && watch.active()) on = step_;
    }
    return on;
  }
  void objective(real8 v) { s.BETA.set(CTL.IOBJ, -v); }
  // Position i holds variable basis[i-1] with the value beta[i-1] and no
  // upper limit.
  void basis(const std::vector<int16>& basis, const std::vector<real8>& beta) {
    for (int i = 1; i <= s.M; ++i) {
      s.BASIS.set(i, basis[static_cast<std::size_t>(i - 1)]);
      s.BETA.set(i, beta[static_cast<std::size_t>(i - 1)]);
      s.LIMIT.set(i, 0.0F);
    }
  }

  TempDir dir;
  Session s;
  CycleWatch watch;
  int step_ = 0;
};

TEST_F(CyclingTest, AWalkThatMeetsNoBasisTwiceNeverSwitchesOn) {
  load(columns_model(13));
  watch.restart(s);
  // A Gray-code walk through all 8192 codes of the 13 columns: each basis
  // is met once, and the walk is longer than the window.
  for (int step = 1; step < (1 << 13); ++step) {
    flip(__builtin_ctz(static_cast<unsigned>(step)) + 1);
    ASSERT_FALSE(watch.active()) << step;
  }
  EXPECT_EQ(watch.engaged(), 0);
}

TEST_F(CyclingTest, ARingSwitchesOnWhenItsFirstBasisIsBackTheSecondTime) {
  load(columns_model(3));
  watch.restart(s);
  // The basis of step 1 is back at step 7 (copied aside) and at step 13
  // (compared code by code).
  EXPECT_EQ(walk(20), 13);
  EXPECT_EQ(watch.engaged(), 1);
}

TEST_F(CyclingTest, TheSameMapInAnotherPhaseIsAnotherBasis) {
  load(columns_model(3));
  watch.restart(s);
  // Each lap of 6 steps in the other phase: a basis and its phase come
  // back every 12 steps, so the watch is on after 25.
  int on = 0;
  for (int lap = 0; lap < 5 && on == 0; ++lap) {
    CTL.NINF = static_cast<int16>(lap % 2 == 0 ? 3 : 0);
    on = walk(6);
  }
  EXPECT_EQ(on, 25);
  // In the dual method (after the lap's 6 steps, at step 30) the primal
  // phases' codes do not count: Bland's rule is off at once, and the dual
  // ring is seen after 13 steps of its own.
  s.hdr.MODE = kModeDual;
  CTL.NINF = 3;
  walk(1);
  EXPECT_FALSE(watch.active());
  EXPECT_EQ(walk(12), 43);
}

TEST_F(CyclingTest, ProgressPastTheRingSwitchesOffAndASecondRingStays) {
  load(columns_model(3));
  watch.restart(s);
  objective(-1.0);
  ASSERT_EQ(walk(13), 13);
  // Rounding does not count as progress; a better objective does.
  objective(-1.0 - 1e-7);
  walk(1);
  EXPECT_TRUE(watch.active());
  objective(-1.01);
  walk(1);
  EXPECT_FALSE(watch.active());
  // The ring met again in the same phase: Bland's rule comes back and
  // stays on whatever the objective does, until the phase changes.
  EXPECT_GT(walk(12), 0);
  EXPECT_EQ(watch.engaged(), 2);
  objective(-5.0);
  walk(1);
  EXPECT_TRUE(watch.active());
  CTL.NINF = 1;
  walk(1);
  EXPECT_FALSE(watch.active());
}

TEST_F(CyclingTest, TheDualMethodMovesOnWhenTheObjectiveRises) {
  load(columns_model(3));
  s.hdr.MODE = kModeDual;
  CTL.NINF = 2;
  watch.restart(s);
  objective(2.0);
  ASSERT_EQ(walk(13), 13);
  // A lower objective is no progress of the dual method, a higher one is.
  objective(1.0);
  walk(1);
  EXPECT_TRUE(watch.active());
  objective(2.5);
  walk(1);
  EXPECT_FALSE(watch.active());
}

TEST_F(CyclingTest, ABasisBackAfterMoreThanTheWindowDoesNotCount) {
  load(columns_model(13));
  watch.restart(s);
  // Up and down a Gray-code walk longer than the window, twice: every
  // basis comes back, but only after more than kWindow iterations (or, at
  // the turn, within it: then it is copied aside and never met again in
  // time).
  std::vector<int> steps;
  for (int step = 1; step <= CycleWatch::kWindow + 50; ++step)
    steps.push_back(__builtin_ctz(static_cast<unsigned>(step)) + 1);
  for (int lap = 0; lap < 2; ++lap) {
    for (int j : steps) flip(j);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) flip(*it);
  }
  EXPECT_EQ(watch.engaged(), 0);
}

// ------------------------------------------------------ Bland's choices

TEST_F(CyclingTest, PrimalEnteringIsTheFirstCandidate) {
  load(columns_model(3));
  // Reduced costs: logical R1 PI(2) = 0.5, logical R2 PI(3) = -1, the
  // columns j * PI(1) + PI(2) - PI(3) = -0.5, -2.5 and -4.5.
  s.PI.set(1, -2.0);
  s.PI.set(2, 0.5);
  s.PI.set(3, -1.0);
  struct Case {
    const char* what;
    std::vector<int16> map;
    int16 jin, inup;
    real4 dj;
  };
  for (const Case& c : {
           // A logical at its upper limit is priced for a decrease.
           Case{"R1 at its upper limit", {0, 1, -1, -1, -1, -1}, 2, 1, -0.5F},
           Case{"R2 at 0", {0, 0, -1, -1, -1, -1}, 3, 0, -1.0F},
           Case{"the logicals basic", {0, 0, 0, -1, -1, -1}, 4, 0, -0.5F},
           Case{"column 1 basic", {0, 0, 0, 0, -1, -1}, 5, 0, -2.5F},
           Case{"column 1 at its upper limit", {0, 0, 0, 1, -1, -1}, 5, 0, -2.5F},
           Case{"column 2 fixed", {0, 0, 0, 0, 2, -1}, 6, 0, -4.5F},
       }) {
    for (int k = 1; k <= s.MN; ++k) s.MAP.set(k, c.map[static_cast<std::size_t>(k - 1)]);
    s.hdr.MODE = kModePrimal;
    // PRICE takes the most negative, column 3 where it is a candidate.
    call_PRICE(s);
    ASSERT_GT(CTL.JIN, 0) << c.what;
    bland_entering(s);
    EXPECT_EQ(CTL.JIN, c.jin) << c.what;
    EXPECT_EQ(CTL.INUP, c.inup) << c.what;
    EXPECT_EQ(CTL.DJ, c.dj) << c.what;
  }
}

TEST_F(CyclingTest, DualEnteringTakesTheFirstOfTheDegenerateRatios) {
  load(columns_model(3));
  for (int k = 1; k <= s.MN; ++k) s.MAP.set(k, static_cast<int16>(k <= 2 ? 0 : -1));
  s.hdr.MODE = kModeDual;
  // Reduced costs: logical R2 PI(3) = 2^-18 (below TOLD), the columns
  // j * PI(1) + PI(2) - PI(3) = 0, 1 and 2 exactly; the second price row:
  // logical R2 2, the columns 0.5, 1 and 1.5. PRICE takes column 1 (ratio
  // 0 against the logical's 2^-19); Bland's rule counts the logical's as 0
  // too and takes the logical, the smaller number.
  const real8 small = 1.0 / (1 << 18);
  s.PI.set(1, 1.0);
  s.PI.set(2, -1.0 + small);
  s.PI.set(3, small);
  s.ALPHA.set(1, 0.5);
  s.ALPHA.set(2, 2.0);
  s.ALPHA.set(3, 2.0);
  call_PRICE(s);
  ASSERT_EQ(CTL.JIN, 4);
  bland_entering(s);
  EXPECT_EQ(CTL.JIN, 3);
  EXPECT_EQ(CTL.INUP, 0);
  EXPECT_EQ(CTL.DJ, static_cast<real4>(small));
  // A reduced cost above TOLD does not tie with 0: column 1 again.
  s.PI.set(2, -1.0 + 1e-3);
  s.PI.set(3, 1e-3);
  call_PRICE(s);
  bland_entering(s);
  EXPECT_EQ(CTL.JIN, 4);
}

TEST_F(CyclingTest, LeavingIsTheSmallestVariableAmongTheDegenerateRows) {
  load(columns_model(3));
  // Basis: COST in 1, column 2 (variable 5) in 2, logical R2 (variable 3)
  // in 3; the entering column 1 (variable 4) falls in both, by 2 and 1.
  struct Case {
    const char* what;
    real8 beta2, beta3;
    int16 pivot_ipiv;  // the usual choice
    int16 ipiv, jout;  // Bland's
    real8 theta;       // the true step
  };
  for (const Case& c : {
           // PIVOT takes the larger element, Bland's rule the smaller variable.
           Case{"both at 0 within TOLP", 4e-6, 0.0, 2, 3, 3, 0.0},
           Case{"position 2 the smaller step", 0.5, 0.75, 2, 2, 5, 0.25},
           Case{"equal steps", 1.5, 0.75, 2, 3, 3, 0.75},
       }) {
    basis({1, 5, 3}, {0.0, c.beta2, c.beta3});
    s.ALPHA.set(1, -1.0);
    s.ALPHA.set(2, 2.0);
    s.ALPHA.set(3, 1.0);
    CTL.UBIN = 0.0F;
    CTL.JIN = 4;
    CTL.INUP = 0;
    call_PIVOT(s);
    ASSERT_EQ(CTL.IPIV, c.pivot_ipiv) << c.what;
    bland_leaving(s);
    EXPECT_EQ(CTL.IPIV, c.ipiv) << c.what;
    EXPECT_EQ(CTL.JOUT, c.jout) << c.what;
    EXPECT_EQ(CTL.OUTUP, 0) << c.what;
    EXPECT_EQ(CTL.THETA, c.theta) << c.what;
  }
}

TEST_F(CyclingTest, DualRowIsTheSmallestInfeasibleVariable) {
  load(columns_model(3));
  // Variable 5 below 0 by 2, variable 3 above its range 1 by 0.5.
  basis({1, 5, 3}, {0.0, -2.0, 1.5});
  s.LIMIT.set(3, 1.0F);
  CTL.NINF = 0;
  call_CHKFEZ(s);
  ASSERT_EQ(CTL.IPIV, 2);
  bland_dual_row(s);
  EXPECT_EQ(CTL.IPIV, 3);
  EXPECT_EQ(CTL.JOUT, 3);
  EXPECT_EQ(CTL.OUTUP, 1);
}

}  // namespace
}  // namespace lp::testing
