// A small LP driven by hand through the core routines in the driver's order:
// FIXVEC, FTRAN, CHKFEZ, then per iteration BTRAN, PRICE, LDCOL, FTRAN,
// PIVOT (primal only) and UPDATE, reinverting when the eta file is full.
//
//   min  -x1 + x2 - 0.5 x3
//   c1:   x1      +  x3 <= 4   (later 1)
//   c2:      - x2 +  x3 <= -0.5
//   0 <= x1 <= 2 (type L), x2 zero-one (type Z) starting at its upper limit.
//
// Primal: x1 flips to its upper limit 2 (bound flip), x2 enters from its
// upper limit and stops at 0.5 when c2 becomes tight: optimum -1.5.
// With c1's right-hand side lowered to 1 the basis is infeasible (slack of
// c1 at -1) but dual feasible: one dual step brings x1 down from its upper
// limit to 1: optimum -0.5.
#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

struct Event {
  int16 mode, jin, inup, ipiv, jout;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Event& e) {
  return o << "{mode " << e.mode << " jin " << e.jin << " inup " << e.inup << " ipiv " << e.ipiv
           << " jout " << e.jout << "}";
}

class LpTest : public CoreTest {
 protected:
  Model model() {
    Model m;
    m.M = 3;
    m.N = 3;
    m.rowtyp = "FPP";
    m.coltyp = "LZP";
    m.cols = {{{1, -1}, {2, 1}}, {{1, 1}, {3, -1}}, {{1, -0.5f}, {2, 1}, {3, 1}}};
    m.rhs = {{2, 4}, {3, -0.5f}};
    m.bounds = {{1, 5, 0, 2}, {2, 5, 0, 1}};
    m.map = {0, 0, 0, -1, 1, -1};
    return m;
  }

  // Values of the basic variables after an inversion: FIXVEC, FTRAN, CHKFEZ.
  void values(Work& w) {
    w.fixvec();
    ASSERT_NE(CTL.ITER, -1);
    if (CTL.NETA > 0) w.ftran(w.BETA);
    w.chkfez();
    if (CTL.NINF == -1) CTL.NINF = 0;
    kept_ = CTL.JOUT;
    if (CTL.NINF == 0) w.MODE = 0;
  }

  // Iterates until no variable enters; returns the basis changes made.
  std::vector<Event> iterate(Work& w) {
    std::vector<Event> events;
    for (int pass = 0; pass < 30; ++pass) {
      CTL.JOUT = kept_;
      w.btran(w.MODE);
      w.price();
      if (CTL.JIN <= 0) {
        CTL.JIN = 0;
        if (w.MODE != 0) {
          w.MODE = 0;
          continue;
        }
        return events;
      }
      w.ldcol();
      if (CTL.NETA != 0) w.ftran(w.ALPHA);
      if (w.MODE != -1) {
        w.pivot();
        if (CTL.JOUT == 0) {
          ADD_FAILURE() << "unbounded";
          return events;
        }
      }
      events.push_back({w.MODE, CTL.JIN, CTL.INUP, CTL.IPIV, CTL.JOUT});
      w.update();
      if (CTL.NETA < 0) {
        // The eta file is full: rebuild it from MAP.
        ++reinversions_;
        w.invert();
        EXPECT_GE(CTL.NETA, 0);
        values(w);
        continue;
      }
      w.chkfez();
      kept_ = CTL.JOUT;
      if (CTL.NINF <= 0 && w.MODE < 0) {
        w.MODE = 0;
        CTL.NINF = 0;
      } else if (CTL.NINF == -1) {
        CTL.NINF = 0;
      }
    }
    ADD_FAILURE() << "no optimum in 30 passes";
    return events;
  }

  // Objective as the log shows it, and the value of a variable.
  static double objective(const Work& w) {
    return -static_cast<double>(CTL.OBJSGN) * w.BETA.get(CTL.IOBJ);
  }
  static double value(const Work& w, int k, double lo_up) {
    for (int i = 1; i <= w.M; ++i)
      if (w.BASIS(i) == k) return w.BETA.get(i);
    return lo_up;  // non-basic: the caller knows its limit
  }

  int16 kept_ = 0;
  int reinversions_ = 0;
};

TEST_F(LpTest, PrimalThenDualReachTheKnownOptima) {
  Work w(model());
  values(w);
  ASSERT_EQ(CTL.NINF, 0);
  EXPECT_EQ(objective(w), 1.0);  // x2 = 1 at the start
  std::vector<Event> ev = iterate(w);
  const std::vector<Event> primal = {
      {0, 4, 0, 0, 4},  // x1 enters and flips to its upper limit
      {0, 5, 1, 3, 3},  // x2 enters from its upper limit, c2's logical leaves
  };
  EXPECT_EQ(ev, primal);
  EXPECT_DOUBLE_EQ(objective(w), -1.5);
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{0, 0, -1, 1, 0, -1}));
  EXPECT_DOUBLE_EQ(value(w, 5, -1), 0.5);
  EXPECT_DOUBLE_EQ(value(w, 2, -1), 2.0);  // slack of c1: 4 - 2

  // Lower c1's right-hand side: the slack goes to -1.
  w.RHSVAL.set(1, 1.0f);
  w.MODE = -1;
  values(w);
  ASSERT_EQ(CTL.NINF, 1);
  EXPECT_EQ(CTL.JOUT, 2);
  EXPECT_EQ(w.MODE, -1);
  ev = iterate(w);
  const std::vector<Event> dual = {
      {-1, 4, 1, 2, 2},  // x1 comes down from its upper limit into c1's position
  };
  EXPECT_EQ(ev, dual);
  EXPECT_EQ(w.MODE, 0);
  EXPECT_DOUBLE_EQ(objective(w), -0.5);
  EXPECT_DOUBLE_EQ(value(w, 4, -1), 1.0);
  EXPECT_DOUBLE_EQ(value(w, 5, -1), 0.5);
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{0, -1, -1, 0, 0, -1}));

  // A fresh inversion of the final MAP gives the same values.
  std::vector<double> before = {value(w, 1, 0), value(w, 4, 0), value(w, 5, 0)};
  w.invert();
  ASSERT_GE(CTL.NETA, 0);
  values(w);
  EXPECT_EQ(CTL.NINF, 0);
  EXPECT_NEAR(value(w, 1, 0), before[0], 1e-12);
  EXPECT_NEAR(value(w, 4, 0), before[1], 1e-12);
  EXPECT_NEAR(value(w, 5, 0), before[2], 1e-12);
}

TEST_F(LpTest, FullEtaFileDuringTheDualStep) {
  // Room for one eta vector of two elements and a little more: the primal
  // run fits (entries 1-4), the dual step's vector does not. UPDATE records
  // the basis change all the same; the file cannot hold the inverse of the
  // new basis either, and INVERT says so with a negative NETA.
  Work w(model(), 6);
  values(w);
  iterate(w);
  EXPECT_EQ(w.NETEL, 4);
  w.RHSVAL.set(1, 1.0f);
  w.MODE = -1;
  values(w);
  CTL.JOUT = kept_;
  w.btran(w.MODE);
  w.price();
  ASSERT_EQ(CTL.JIN, 4);
  w.ldcol();
  w.ftran(w.ALPHA);
  w.update();
  EXPECT_EQ(CTL.NETA, -1);
  EXPECT_EQ(w.NETEL, 6);
  EXPECT_EQ(w.BASIS(2), 4);
  EXPECT_EQ(w.LIMIT.get(2), 2.0f);
  EXPECT_EQ(Work::get(w.MAP), (std::vector<int>{0, -1, -1, 0, 0, -1}));
  EXPECT_DOUBLE_EQ(objective(w), -0.5);
  w.invert();
  EXPECT_EQ(CTL.NETA, -1);
  // With one more entry the rebuilt file holds both vectors.
  Work big(model(), 7);
  for (int k = 1; k <= big.MN; ++k) big.MAP(k) = w.MAP(k);
  big.RHSVAL.set(1, 1.0f);
  big.invert();
  EXPECT_EQ(CTL.NETA, 2);
  values(big);
  EXPECT_EQ(CTL.NINF, 0);
  EXPECT_DOUBLE_EQ(objective(big), -0.5);
}

}  // namespace
}  // namespace lp::coretest
