// RGNDMP: dump of the working region, one line per basis position.
//
// For every position I it shows the basic variable BASIS(I), its
// feasibility state ST(I), its upper limit LIMIT(I), the price PI(I), the
// value BETA(I), the transformed column ALPHA(I) and the parametric work
// vector GAMMA(I) (zeros when the program has none). A diagnostic that the
// drivers call inside the dump window.
//
// Reads the arrays only; writes on the report file (unit 3) alone. No stop
// codes.
#include "common/units.h"
#include "lpcore/report.h"

namespace lp {

void RGNDMP(const int16& K, const int16& M, const I16Array& BASIS, const I16Array& ST,
            const R4Array& LIMIT, const R8Array& PI, const R8Array& BETA, const R8Array& ALPHA,
            const R8Array& GAMMA) {
  // Title on a new page, then the column heading.
  write(kReportUnit, "(1H1,' область разгрузки',I3/)", {K});
  write(kReportUnit,
        "(1H ,'   I    J   ST',6X,'LIMIT',7X,'PI',13X,'BETA',               11X,'ALPHA',10X,"
        "'GAMMA')");
  // One line per position; a missing GAMMA vector shows zeros.
  for (int i = 1; i <= M; ++i) {
    real8 gamma = i <= GAMMA.length() ? GAMMA.get(i) : 0.0;
    write(kReportUnit, "(3I5,F12.5,4F15.7)",
          {i, BASIS.get(i), ST.get(i), LIMIT.get(i), PI.get(i), BETA.get(i), ALPHA.get(i), gamma});
  }
}

}  // namespace lp
