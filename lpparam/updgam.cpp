// UPDGAM: GAMMA through a basis change of lprhs.
//
// Called right after UPDATE has changed the basis in mode 2, which moves no
// values and leaves in ALPHA the eta vector of the pivot in position IPIV.
// The entering variable enters at a limit (the parameter does not move
// during a basis change): BETA(IPIV) = 0.0, or UBIN when it enters from its
// upper limit (INUP not 0). The new eta vector is applied to GAMMA, so that
// GAMMA stays -B^-1 d for the new basis. Reads IPIV, INUP, UBIN of CTL.
// An IPIV outside 1..M changes nothing. No stop codes.
#include <algorithm>

#include "lpcore/storage.h"
#include "lpparam/param.h"

namespace lp {

void UPDGAM(const int16& M, const R8Array& BETA, const R8Array& ALPHA, const R8Array& GAMMA) {
  const int rows = std::min<int>({M, BETA.length(), ALPHA.length(), GAMMA.length()});
  const int p = CTL.IPIV;
  if (p < 1 || p > rows) return;
  // The value of the entering variable: at its lower or its upper limit.
  BETA.set(p, CTL.INUP != 0 ? static_cast<real8>(CTL.UBIN) : 0.0);
  // The eta vector applied to GAMMA, the pivot position included.
  const real8 t = GAMMA.get(p);
  GAMMA.set(p, 0.0);
  for (int i = 1; i <= rows; ++i) GAMMA.set(i, GAMMA.get(i) + t * ALPHA.get(i));
}

}  // namespace lp
