// DCHECK: the dual accuracy check of a basis solution.
//
// With PI holding the prices of the objective row (BTRAN in mode 1), the
// reduced cost of every basic variable must vanish: |PI(i)| for a basic
// logical of row i, |sum ELEM(k) * PI(ROWNO(k))| for a basic column. Every
// violation above TOLCHK (strictly) is counted in CTL.NERRCK; the logicals of
// IOBJ and SKIPROW are left out. When any violation was counted, one line on
// the report file (unit 3) gives the count, the signed largest violation and
// its variable number.
//
// Reads PI, MAP and the matrix; writes CTL.NERRCK. Stops "392" when a stored
// row number lies outside 1..M or a column start outside its array (damaged
// data; a validated start file never has one).
#include <cmath>

#include "common/units.h"
#include "lpcore/guard.h"
#include "lpcore/report.h"

namespace lp {

using core::need;

void DCHECK(const int16& M, const int16& N, const R8Array& PI, const R4Array& ELEM,
            const I16Array& ROWNO, const int16& /*NZ*/, const I16Array& COLST,
            const int16& /*NCOLST*/, const I16Array& MAP, const int16& /*MN*/,
            const int16& SKIPROW) {
  need(M >= 0 && MAP.length() >= M + N && PI.length() >= M, "392");
  // Start with no violation.
  CTL.NERRCK = 0;
  real4 largest = 0.0f;
  real4 worst_value = 0.0f;
  int16 worst = 0;
  const real4 tol = CTL.TOLCHK;
  auto count = [&](real8 signed_value, int variable) {
    real4 v = static_cast<real4>(std::fabs(signed_value));
    if (v > tol) {
      ++CTL.NERRCK;
      if (v > largest) {
        largest = v;
        worst_value = static_cast<real4>(signed_value);
        worst = static_cast<int16>(variable);
      }
    }
  };
  // Basic logicals: their price is their reduced cost.
  for (int i = 1; i <= M; ++i) {
    if (i == CTL.IOBJ || i == SKIPROW || MAP.get(i) != 0) continue;
    count(PI.get(i), i);
  }
  // Basic columns: the price of the column. Its elements lie in ROWNO and
  // ELEM (checked by column_range), and every row read is checked against
  // M before it reaches PI (M elements, checked above).
  const PoolSpan<int16> rows(ROWNO);
  const PoolSpan<real4> elems(ELEM);
  const core::ByRow<real8> pi(PI);
  const auto m = static_cast<unsigned>(M);
  for (int j = 1; j <= N; ++j) {
    if (MAP.get(M + j) != 0) continue;
    real8 d = 0.0;
    int first, last;
    core::column_range(COLST, ROWNO, ELEM, j, first, last, "392");
    for (int k = first; k <= last; ++k) {
      const unsigned r = core::row_offset(rows.get(k), m, "392");
      d += static_cast<real8>(elems.get(k)) * pi.get(r);
    }
    count(d, M + j);
  }
  // Summary line with the worst violation.
  if (worst != 0)
    write(kReportUnit,
          "(1H0,'  ***  ',I4,' дв. ошибки.  MAX=',F12.5,               ' FOR COL. NO. ',I3)",
          {CTL.NERRCK, worst_value, worst});
}

}  // namespace lp
