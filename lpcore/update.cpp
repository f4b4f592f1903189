// UPDATE: carries out the basis change of one iteration.
//
// The basic values move along the transformed entering column ALPHA by the
// step length THETA (from PIVOT or PRICE in modes 0 and 1; computed here in
// dual mode so that the leaving variable lands exactly on the limit it
// leaves at; no value update in mode 2). With IPIV = 0 the entering variable
// only flips to its other limit. Otherwise it takes position IPIV with its
// value, the eta vector of the pivot is appended (with the pivot element
// sign-corrected when the column was loaded negated, INUP = 1), and MAP
// records the new codes: 0 for JIN; 2 for a leaving equality logical,
// otherwise +1 or -1 by OUTUP.
//
// Reads CTL IPIV, JIN, JOUT, INUP, OUTUP, UBIN, TOLZ, BIG, NETA; THETA is
// read or written. Changes BETA, ALPHA (now the eta vector), BASIS, LIMIT,
// MAP, the eta file, NETEL, NETA (negative when the file had no room; the
// basis change is recorded all the same). MN is not used.
//
// Stops: "500" the eta file does not end with its end mark, "501" an empty
// eta vector, "504" IPIV outside 0..M (outside 1..M where a basis change or
// the dual step needs it), JIN or JOUT outside MAP.
#include <cmath>

#include "lpcore/core.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::need;
using core::within;

void UPDATE(const int16& M, const R8Array& BETA, const R8Array& ALPHA, const I16Array& BASIS,
            const R4Array& LIMIT, const R8Array& ETAVAL, const I16Array& ETAROW, int16& NETEL,
            const int16& MAXEL, const I16Array& MAP, const int16& /*MN*/, const int16& MODE) {
  constexpr const char* kBad = "504";
  need(core::rows_ok(M) && BETA.length() >= M && ALPHA.length() >= M && BASIS.length() >= M &&
           LIMIT.length() >= M,
       kBad);
  const int ipiv = CTL.IPIV;
  need(within(ipiv, 0, M) && within(CTL.JIN, 1, MAP.length()), kBad);
  const bool fixed_step = MODE == 0 || MODE == 1;
  // A basis change, and the dual step, need a real pivot position.
  if (!fixed_step) need(ipiv >= 1, kBad);

  if (MODE != 2) {
    // Step length: as left by PIVOT or PRICE, or the step that brings the
    // leaving variable to its limit.
    if (!fixed_step) {
      real8 x = BETA.get(ipiv);
      if (CTL.OUTUP == 1) x -= LIMIT.get(ipiv);
      CTL.THETA = x / ALPHA.get(ipiv);
    }
    // Values: a step below TOLZ leaves them unchanged.
    const real8 theta = CTL.THETA;
    if (std::abs(theta) >= static_cast<real8>(CTL.TOLZ)) {
      // Both hold M elements (checked above): reached directly.
      const PoolSpan<real8> beta(BETA);
      const PoolSpan<real8> alpha(ALPHA);
      const int rows = M;
#pragma GCC unroll 4
      for (int i = 1; i <= rows; ++i) beta.set(i, beta.get(i) - theta * alpha.get(i));
    }
    // Bound flip only: the entering variable changes its limit.
    if (ipiv == 0) {
      MAP(CTL.JIN) = CTL.INUP == 1 ? -1 : 1;
      return;
    }
    // Value of the entering variable in its new position.
    real8 x = theta;
    if (CTL.INUP == 1) x = static_cast<real8>(CTL.UBIN) - x;
    BETA.set(ipiv, x);
  }
  need(within(CTL.JOUT, 1, MAP.length()), kBad);

  // The eta vector of the pivot; on overflow NETA is negative and the
  // basis change is still recorded.
  switch (ADDETA(M, ALPHA, ETAVAL, ETAROW, NETEL, MAXEL, CTL.IPIV, CTL.INUP == 1)) {
    case EtaResult::appended:
    case EtaResult::overflow:
      break;
    case EtaResult::no_end_mark:
      stop("500");
    case EtaResult::empty:
      stop("501");
    case EtaResult::bad_index:
      stop(kBad);
  }
  // Basis bookkeeping.
  BASIS(ipiv) = CTL.JIN;
  LIMIT.set(ipiv, CTL.UBIN);
  // Codes of the leaving and the entering variable.
  const int jout = CTL.JOUT;
  int16 code = CTL.OUTUP == 1 ? 1 : -1;
  if (jout <= M && TYP(kTypRowBase + jout) == 'X') code = 2;
  MAP(jout) = code;
  MAP(CTL.JIN) = 0;
}

}  // namespace lp
