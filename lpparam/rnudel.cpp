// RNUDEL: the parameter step.
//
// On entry CTL.THETA is the advance of the parameter that the current basis
// allows. The parameter moves by that much, but never past the next report
// point (PSTEP counted from the last report) nor past the end value PEND. A
// report point that lies below the end value is always reported, so one long
// advance never skips the report points on its way; a report point at the
// end value counts as the end. An advance that lands within 5e-9 below a
// point counts as reaching it. When the end value lies at or below the
// current value, the parameter goes straight back to it.
//
// Reads PVAL, PINC, PEND, PSTEP, PROW of PBLK and THETA, TOLZ of CTL; writes
// PVAL, PINC and THETA (the advance actually made) and returns in code 0 (no
// event), 3 (report point) or 6 (end value). With PROW = 0 (lprhs) the basic
// values in BETA move with the parameter: BETA(i) - GAMMA(i) * THETA, set to
// 0.0 within TOLZ. No stop codes.
#include <algorithm>
#include <cmath>

#include "lpcore/storage.h"
#include "lpparam/param.h"

namespace lp {

void RNUDEL(const int16& M, const R8Array& BETA, const R8Array& GAMMA, int16& code) {
  // The tolerance is held as a 4-byte real and widened.
  const real8 eps = static_cast<real8>(5.0e-9f);
  const real8 a = PBLK.PINC + CTL.THETA;
  const real8 b = PBLK.PVAL + CTL.THETA;
  const real8 next_report = PBLK.PVAL + (PBLK.PSTEP - PBLK.PINC);

  if (!(a + eps < PBLK.PSTEP) && next_report + eps < PBLK.PEND) {
    // A report point below the end value is reached first.
    CTL.THETA = PBLK.PSTEP - PBLK.PINC;
    PBLK.PVAL = PBLK.PVAL + CTL.THETA;
    PBLK.PINC = 0.0;
    code = kEventStep;
  } else if (!(b + eps < PBLK.PEND)) {
    // The end value is reached, or the parameter is already at or beyond it.
    CTL.THETA = PBLK.PEND - PBLK.PVAL;
    PBLK.PVAL = PBLK.PEND;
    PBLK.PINC = 0.0;
    code = kEventEnd;
  } else {
    // The whole allowed advance is made; no point is reached.
    PBLK.PINC = a;
    PBLK.PVAL = b;
    code = kEventNone;
  }

  // In lprhs the basic values move with the parameter along GAMMA.
  if (PBLK.PROW == 0) {
    const int rows = std::min<int>({M, BETA.length(), GAMMA.length()});
    const real8 tolz = static_cast<real8>(CTL.TOLZ);
    for (int i = 1; i <= rows; ++i) {
      real8 v = BETA.get(i) - GAMMA.get(i) * CTL.THETA;
      if (std::fabs(v) <= tolz) v = 0.0;
      BETA.set(i, v);
    }
  }
}

}  // namespace lp
