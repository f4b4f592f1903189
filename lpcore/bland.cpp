// Bland's rule: the choices of the entering and the leaving variable by the
// smallest variable number, which the drivers take while the cycle watch
// has seen a basis come back (cycling.h).
//
// Each routine runs after the usual choice of the same iteration (PRICE,
// PIVOT or CHKFEZ), which has already checked the arrays it reads; it forms
// the same values in the same order, so that a candidate of the usual
// choice is a candidate here and nothing else is. Where it finds an index
// outside its array, or nothing to choose, it keeps the usual choice.
//
// Reads PI, ALPHA, BETA, LIMIT, BASIS, ST, MAP, the matrix, TYP, CTL TOLD,
// TOLPIV, TOLP, TOLZ, BIG. Writes CTL JIN, DJ, INUP (entering), IPIV, JOUT,
// OUTUP and THETA (leaving). No stop codes.
#include <cmath>

#include "common/codes.h"
#include "lpcore/cycling.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::variable_ok;

namespace {

enum class Priced { skipped, priced, bad };

// A choice so far: the variable k and, for a leaving one, its position;
// the value it was chosen by (d1, or the true numerator of its step) and
// its direction or limit u. k = 0: none yet.
struct Pick {
  int k = 0;
  int at = 0;
  real8 value = 0.0;
  int16 u = 0;
};

// The reduced cost d1 of variable k as PRICE forms it and, when `dual`,
// its entry d2 in the second price row, both signed by the direction u it
// would move (1: down from its upper limit, or a free column at 0 priced
// for a decrease). Basic and fixed variables are skipped.
Priced priced(const Session& s, int k, bool dual, real8& d1, real8& d2, int16& u) {
  const int M = s.M;
  const int16 code = s.MAP.get(k);
  if (code == 0 || code == 2) return Priced::skipped;
  u = code < 0 ? 0 : 1;
  d1 = 0.0;
  d2 = 0.0;
  if (k <= M) {
    d1 = s.PI.get(k);
    if (dual) d2 = s.ALPHA.get(k);
  } else {
    const int j = k - M;
    const int first = s.COLST.get(j);
    const int last = s.COLST.get(j + 1) - 1;
    if (last >= first && (first < 1 || last > s.ROWNO.length() || last > s.ELEM.length()))
      return Priced::bad;
    for (int e = first; e <= last; ++e) {
      const int r = s.ROWNO.get(e);
      if (r < 1 || r > M) return Priced::bad;
      const real8 v = s.ELEM.get(e);
      d1 += v * s.PI.get(r);
      if (dual) d2 += v * s.ALPHA.get(r);
    }
  }
  if (u == 1) {
    d1 = -d1;
    d2 = -d2;
  }
  if (k > M && u == 0 && TYP(k - M) == 'F' && d1 > 0) {
    d1 = -d1;
    d2 = -d2;
    u = 1;
  }
  return Priced::priced;
}

// The arrays that the choices read hold what the model's sizes say.
bool sizes_ok(const Session& s) {
  const int M = s.M;
  return core::rows_ok(M) && core::within(s.N, 0, kMaxCols) && s.MAP.length() >= s.MN &&
         s.PI.length() >= M && s.ALPHA.length() >= M && s.BETA.length() >= M &&
         s.LIMIT.length() >= M && s.BASIS.length() >= M && s.ST.length() >= M &&
         s.COLST.length() >= s.N + 1;
}

}  // namespace

void bland_entering(Session& s) {
  if (CTL.JIN <= 0 || !sizes_ok(s)) return;
  const bool dual = s.hdr.MODE != kModePrimal;
  const real8 below = -static_cast<real8>(CTL.TOLD);
  const real8 told = CTL.TOLD;
  const real8 tolpiv = CTL.TOLPIV;
  real8 ratio = CTL.BIG;
  Pick pick;
  for (int k = 1; k <= s.MN; ++k) {
    real8 d1, d2;
    int16 u;
    const Priced p = priced(s, k, dual, d1, d2, u);
    if (p == Priced::bad) return;
    if (p == Priced::skipped) continue;
    if (!dual) {
      // The first candidate of the pricing.
      if (d1 >= below) continue;
      pick = {k, 0, d1, u};
      break;
    }
    // The dual ratio test; a reduced cost within TOLD of 0 is 0, so that
    // the degenerate candidates tie and the first of them wins.
    if (d1 < below || d2 < tolpiv) continue;
    const real8 q = (d1 <= told ? 0.0 : d1) / d2;
    if (q < ratio) {
      ratio = q;
      pick = {k, 0, d1, u};
    }
  }
  if (pick.k == 0) return;
  CTL.JIN = static_cast<int16>(pick.k);
  CTL.DJ = static_cast<real4>(pick.value);
  CTL.INUP = pick.u;
}

namespace {

// The step of position i in the ratio test, as PIVOT tests it: false when
// the position does not block. x is the true numerator, u the limit it
// moves towards (1: its upper limit); `step` counts a position already at
// that bound within TOLP, and a step below 0, as 0.
bool blocking_step(const Session& s, int i, real8& x, int16& u, real8& step) {
  const real8 a = s.ALPHA.get(i);
  const int k = s.BASIS.get(i);
  if (std::abs(a) < static_cast<real8>(CTL.TOLPIV)) return false;
  const char t = core::type_of(k, s.M);
  if (t == 'F') return false;
  x = s.BETA.get(i);
  u = 0;
  const real4 limit = s.LIMIT.get(i);
  if (core::nonzero(limit) && a <= 0) {
    x -= static_cast<real8>(limit);
    u = 1;
  }
  if (std::abs(x) <= static_cast<real8>(CTL.TOLP)) {
    // At its bound: blocks at once, unless it is an unbounded variable
    // moving up from 0.
    step = 0.0;
    return a > 0 || u == 1 || t == 'X';
  }
  step = x / a;
  if (step < -static_cast<real8>(CTL.TOLZ)) return false;
  if (step < 0.0) step = 0.0;
  return true;
}

}  // namespace

void bland_leaving(Session& s) {
  if (CTL.IPIV <= 0 || !sizes_ok(s)) return;
  Pick pick;
  real8 least = CTL.BIG;
  for (int i = 1; i <= s.M; ++i) {
    const int k = s.BASIS.get(i);
    if (!variable_ok(k, s.M)) return;
    real8 x, step;
    int16 u;
    if (!blocking_step(s, i, x, u, step)) continue;
    if (step < least || (step == least && k < pick.k)) {
      least = step;
      pick = {k, i, x, u};
    }
  }
  if (pick.k == 0) return;
  CTL.IPIV = static_cast<int16>(pick.at);
  CTL.JOUT = static_cast<int16>(pick.k);
  CTL.OUTUP = pick.u;
  CTL.THETA = pick.value / s.ALPHA.get(pick.at);
}

void bland_dual_row(Session& s) {
  if (CTL.NINF <= 0 || !sizes_ok(s)) return;
  Pick pick;
  for (int i = 1; i <= s.M; ++i) {
    const int k = s.BASIS.get(i);
    if (!variable_ok(k, s.M)) return;
    if (s.ST.get(i) != 0 && (pick.k == 0 || k < pick.k)) pick = {k, i, 0.0, 0};
  }
  if (pick.k == 0) return;
  CTL.IPIV = static_cast<int16>(pick.at);
  CTL.JOUT = static_cast<int16>(pick.k);
  // It leaves at its upper limit when above it, unless it is an equality
  // logical (which leaves at 0).
  const bool equality = pick.k <= s.M && TYP(kTypRowBase + pick.k) == 'X';
  CTL.OUTUP = s.ST.get(pick.at) == 1 && !equality ? 1 : 0;
}

}  // namespace lp
