// RLDGUM: the parametric right-hand-side column after an inversion.
//
// The right-hand side studied by lprhs is b + PVAL * d, d the parametric
// column (DVAL, DROW, ND). Called after FIXVEC has left the right-hand side
// by row in BETA: adds PVAL * d to it and sets GAMMA = -d (by row), so that
// FTRAN then turns BETA into the basic values at PVAL and GAMMA into the
// rates by which they fall per unit of the parameter. Reads PVAL of PBLK.
// Entries whose row lies outside 1..M are skipped. No stop codes.
#include <algorithm>

#include "lpparam/param.h"

namespace lp {

void RLDGUM(const int16& M, const R4Array& DVAL, const I16Array& DROW, const int16& ND,
            const R8Array& GAMMA, const R8Array& BETA) {
  // GAMMA starts empty.
  const int rows = std::min<int>({M, GAMMA.length(), BETA.length()});
  for (int i = 1; i <= rows; ++i) GAMMA.set(i, 0.0);
  // Each entry of d moves the right-hand side and gives the rate of its row.
  const int entries = std::min<int>({ND, DVAL.length(), DROW.length()});
  for (int k = 1; k <= entries; ++k) {
    const int i = DROW.get(k);
    if (i < 1 || i > rows) continue;
    const real8 d = static_cast<real8>(DVAL.get(k));
    BETA.set(i, BETA.get(i) + d * PBLK.PVAL);
    GAMMA.set(i, -d);
  }
}

}  // namespace lp
