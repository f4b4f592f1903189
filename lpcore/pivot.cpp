// PIVOT: the ratio test of the bounded-variable primal simplex method.
//
// Increasing the entering variable by t changes the basic variable in
// position i by -t * ALPHA(i). For each position whose |ALPHA(i)| reaches
// TOLPIV and whose variable is not free, the ratio r = x / ALPHA(i) is
// formed with x = BETA(i) (reaching 0) or BETA(i) - LIMIT(i) (reaching its
// upper limit, when it has one and ALPHA(i) <= 0). A variable already at
// that bound within TOLP gets the shifted numerator +-TOLP so that it blocks
// without a negative ratio; an unbounded variable moving up from 0 never
// blocks, a fixed one (type X) does. Ratios below -TOLZ are skipped; the
// smallest ratio wins, ties keep the earlier position. The entering
// variable's own upper limit UBIN wins ties (bound flip, IPIV = 0). With a
// shifted numerator the step is recomputed from the true values.
//
// Reads BETA, ALPHA, BASIS, LIMIT, TYP, CTL TOLPIV, TOLP, TOLZ, BIG, UBIN,
// INUP, JIN. Returns CTL THETA, IPIV, JOUT (0: unbounded; JIN: bound flip),
// OUTUP (1: leaves at its upper limit; -1: in MODE 2 a fixed variable
// blocking from below).
//
// Stops: "602" a basic variable outside 1..M+250 or an array shorter than M.
#include <cmath>

#include "lpcore/core.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::need;

namespace {

// The numerator x of a row already at the bound it moves towards (within
// TOLP), replaced by +-TOLP so that the row blocks without a negative
// ratio; s = 1 marks the shift, and u = -1 a fixed variable (type X)
// blocking from below in mode 2. False when the row does not block (an
// unbounded variable moving up from 0).
bool shift_numerator(real8 a, char t, int16 MODE, real8 tolp, real8& x, int16& u, int& s) {
  if (a > 0) {
    x = tolp;
    s = 1;
  } else if (u == 1) {
    x = -tolp;
    s = 1;
  } else if (t == 'X') {
    x = -tolp;
    s = 1;
    if (MODE == 2) u = -1;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void PIVOT(const int16& M, const R8Array& BETA_, const R8Array& ALPHA_, const I16Array& BASIS_,
           const R4Array& LIMIT_, const int16& MODE) {
  constexpr const char* kBad = "602";
  need(core::rows_ok(M) && BETA_.length() >= M && ALPHA_.length() >= M && BASIS_.length() >= M &&
           LIMIT_.length() >= M,
       kBad);
  // Every array holds M elements (checked above): reached directly.
  const PoolSpan<real8> BETA(BETA_);
  const PoolSpan<real8> ALPHA(ALPHA_);
  const PoolSpan<int16> BASIS(BASIS_);
  const PoolSpan<real4> LIMIT(LIMIT_);
  // Start: nothing blocks yet.
  CTL.JOUT = 0;
  CTL.OUTUP = 0;
  CTL.IPIV = 0;
  int shifted = 0;
  CTL.THETA = CTL.BIG;
  const real8 tolpiv = CTL.TOLPIV;
  const real8 tolp = CTL.TOLP;
  // -TOLZ negated once (the negation is exact).
  const real8 below = -static_cast<real8>(CTL.TOLZ);
  // M in a local: the writes into the pool cannot change it.
  const int rows = M;
  for (int i = 1; i <= rows; ++i) {
    const real8 a = ALPHA.get(i);
    const int k = BASIS.get(i);
    need(core::variable_ok(k, rows), kBad);
    // Small elements and free variables never block.
    if (std::abs(a) < tolpiv) continue;
    const char t = core::type_of(k, rows);
    if (t == 'F') continue;
    int s = 0;
    // The bound it moves towards.
    real8 x = BETA.get(i);
    int16 u = 0;
    if (core::nonzero(LIMIT.get(i)) && a <= 0) {
      x = BETA.get(i) - static_cast<real8>(LIMIT.get(i));
      u = 1;
    }
    // Already at that bound within TOLP: a shifted numerator.
    if (std::abs(x) <= tolp && !shift_numerator(a, t, MODE, tolp, x, u, s)) continue;
    // Its ratio; clearly negative ratios do not count.
    const real8 r = x / a;
    if (r < below) continue;
    if (r < CTL.THETA) {
      CTL.THETA = r;
      CTL.IPIV = static_cast<int16>(i);
      shifted = s;
      CTL.OUTUP = u;
    }
  }
  // The entering variable reaches its own upper limit first.
  const real8 ubin = CTL.UBIN;
  if (CTL.UBIN != 0.0f && ubin <= CTL.THETA) {
    CTL.THETA = ubin;
    CTL.IPIV = 0;
    CTL.OUTUP = CTL.INUP == 0 ? 1 : 0;
    CTL.JOUT = CTL.JIN;
    return;
  }
  // Nothing blocks: unbounded.
  if (CTL.IPIV == 0) return;
  CTL.JOUT = BASIS.get(CTL.IPIV);
  // A shifted choice takes the step from the true values.
  if (shifted == 1) {
    const int p = CTL.IPIV;
    if (CTL.OUTUP == 1)
      CTL.THETA = (BETA.get(p) - static_cast<real8>(LIMIT.get(p))) / ALPHA.get(p);
    else
      CTL.THETA = BETA.get(p) / ALPHA.get(p);
  }
}

}  // namespace lp
