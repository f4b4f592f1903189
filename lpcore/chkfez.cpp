// CHKFEZ: primal feasibility of the current basic solution.
//
// Each basic variable is classified by its value x = BETA(i): a free
// variable is always feasible; an equality logical is feasible while
// TOLP > |x|; any other variable is below its lower limit 0 when
// x <= -TOLP and above its upper limit when x - LIMIT(i) > TOLP (LIMIT 0.0
// meaning none). The infeasible positions are counted (NINF), their amounts
// (real4) summed (SINF), and the first position of the largest amount is
// IPIV with its variable in JOUT; OUTUP = 1 when that variable is above its
// upper limit and is not an equality logical (it leaves at that limit in
// the dual method). NINF = -1 reports a basis that has just become
// feasible (the previous NINF was not 0).
//
// Reads BETA, LIMIT, BASIS, TYP, CTL TOLP and NINF. Returns ST and CTL
// NINF, SINF, IPIV, OUTUP, JOUT (JOUT only when infeasible).
//
// Stops: "600" a basic variable outside 1..M+250 or an array shorter than M.
#include <cmath>

#include "lpcore/core.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::need;

namespace {

// The state of basic variable k (type t, value x, upper limit `limit`, 0.0
// for none): 0 feasible, -1 below its lower limit, 1 above its upper limit,
// with the amount by which it is outside. below = -TOLP (negated once by
// the caller; the negation is exact).
int16 feasibility(int k, int M, char t, real8 x, real4 limit, real8 tolp, real8 below,
                  real4& amount) {
  if (t == 'F') {
    // A free variable is never infeasible.
    return 0;
  }
  if (k <= M && t == 'X') {
    // An equality logical must be 0 within TOLP.
    if (tolp > std::abs(x)) return 0;
    if (x < 0) {
      amount = static_cast<real4>(-x);
      return -1;
    }
    amount = static_cast<real4>(x);
    return 1;
  }
  if (x <= below) {
    // Below the lower limit 0.
    amount = static_cast<real4>(-x);
    return -1;
  }
  if (core::nonzero(limit)) {
    // Above the upper limit by more than TOLP.
    amount = static_cast<real4>(x - static_cast<real8>(limit));
    if (static_cast<real8>(amount) > tolp) return 1;
  }
  return 0;
}

}  // namespace

void CHKFEZ(const int16& M, const R8Array& BETA_, const R4Array& LIMIT_, const I16Array& ST_,
            const I16Array& BASIS_) {
  constexpr const char* kBad = "600";
  need(core::rows_ok(M) && BETA_.length() >= M && LIMIT_.length() >= M && ST_.length() >= M &&
           BASIS_.length() >= M,
       kBad);
  // Every array holds M elements (checked above): reached directly.
  const PoolSpan<real8> BETA(BETA_);
  const PoolSpan<real4> LIMIT(LIMIT_);
  const PoolSpan<int16> ST(ST_);
  const PoolSpan<int16> BASIS(BASIS_);
  // Start afresh, remembering the previous count. The count, the sum and
  // the position of the largest are kept in locals through the loop and
  // stored in CTL after it.
  const int16 previous = CTL.NINF;
  int16 ninf = 0;
  real4 sinf = 0.0f;
  real4 largest = 0.0f;
  int16 ipiv = 0;
  CTL.OUTUP = 0;
  const real8 tolp = CTL.TOLP;
  const real8 below = -tolp;
  // M in a local: the writes into the pool cannot change it.
  const int rows = M;
  for (int i = 1; i <= rows; ++i) {
    // The variable in this position and its type.
    const int k = BASIS.get(i);
    if (!core::variable_ok(k, rows)) {
      // CTL shows the count so far, as at any stop.
      CTL.NINF = ninf;
      CTL.SINF = sinf;
      CTL.IPIV = ipiv;
      stop(kBad);
    }
    real4 amount = 0.0f;
    const int16 st = feasibility(k, rows, core::type_of(k, rows), BETA.get(i), LIMIT.get(i), tolp,
                                 below, amount);
    ST.set(i, st);
    // Count and sum the infeasibility; the first largest one is kept.
    if (st != 0) {
      sinf += amount;
      ++ninf;
      if (amount > largest) {
        largest = amount;
        ipiv = static_cast<int16>(i);
      }
    }
  }
  CTL.NINF = ninf;
  CTL.SINF = sinf;
  CTL.IPIV = ipiv;
  // Feasible now after having been infeasible: a one-shot signal.
  if (CTL.NINF == 0 && previous != 0) CTL.NINF = -1;
  // The leaving candidate of the dual method.
  if (CTL.NINF > 0 && CTL.IPIV >= 1) {
    CTL.JOUT = BASIS.get(CTL.IPIV);
    const bool equality = CTL.JOUT <= M && TYP(kTypRowBase + CTL.JOUT) == 'X';
    if (ST.get(CTL.IPIV) == 1 && !equality) CTL.OUTUP = 1;
  }
}

}  // namespace lp
