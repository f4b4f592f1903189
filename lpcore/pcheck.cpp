// PCHECK: the primal accuracy check of a basis solution.
//
// From the current values of all variables (basic values from BETA,
// non-basic ones at their limits from the range and bound lists) it forms
// the residual of every row, row activity plus logical minus right-hand
// side (the right-hand side moved by PVAL along the direction DVAL/DROW
// when MODE = 2), in ALPHA. Every residual of magnitude TOLCHK or more is
// counted in CTL.NERRCK; when there are any, one line on the report file
// gives the count, the largest residual and its row.
//
// Reads BETA, MAP, BASIS, the lists and the matrix; writes ALPHA and
// CTL.NERRCK. Stops: "399" a basic logical missing from BASIS (with a
// message), "400" a basic column missing from BASIS (with a message), "390" a
// logical at its upper limit without a range, "391" a column at its upper
// limit or fixed without a bound pair, "392" a row or column number in the
// lists outside the model (damaged data).
#include <cmath>

#include "report.h"
#include "units.h"

namespace lp {
namespace {

constexpr std::string_view kMismatch =
    "('  map и basis противоречат друг другу в столбце #',i4,      '(check)')";

// Position of variable k in BASIS, 0 if it is not basic there.
int position_of(const I16Array& BASIS, int M, int k) {
  for (int p = 1; p <= M; ++p)
    if (BASIS.get(p) == k) return p;
  return 0;
}

// Word position p (1, 3, 5, ...) of column j's first bound pair, 0 if none.
int bound_pair(const I16Array& BNDCOL, int NBND, int j) {
  for (int p = 1; p <= NBND; p += 2)
    if (BNDCOL.get(p) == j) return p;
  return 0;
}

}  // namespace

void PCHECK(const int16& M, const int16& N, const int16& MN, const R8Array& BETA,
            const R8Array& ALPHA, const I16Array& RHSROW, const R4Array& RHSVAL, const int16& NRHS,
            const I16Array& MAP, const I16Array& BASIS, const I16Array& RNGROW,
            const R4Array& RNGVAL, const int16& NRNG, const I16Array& BNDCOL, const R4Array& BNDVAL,
            const int16& NBND, const I16Array& ROWNO, const R4Array& ELEM, const int16& NZ,
            const I16Array& COLST, const int16& MODE, const R4Array& DVAL, const I16Array& DROW,
            const int16& ND, const real8& PVAL) {
  (void)MN;
  (void)NZ;
  const real8 tolz = CTL.TOLZ;
  auto row_ok = [&](int r) {
    if (r < 1 || r > M) stop("392");
    return r;
  };
  // No error counted yet; residuals start at zero.
  CTL.NERRCK = 0;
  for (int i = 1; i <= M; ++i) ALPHA.set(i, 0.0);
  // Right-hand side, assigned (a row listed twice keeps its last entry).
  for (int k = 1; k <= NRHS; ++k)
    ALPHA.set(row_ok(RHSROW.get(k)), -static_cast<real8>(RHSVAL.get(k)));
  // The right-hand side moved along the parametric direction.
  if (MODE == 2) {
    for (int k = 1; k <= ND; ++k) {
      int r = row_ok(DROW.get(k));
      ALPHA.set(r, ALPHA.get(r) - static_cast<real8>(DVAL.get(k)) * PVAL);
    }
  }
  // Logicals: each adds its value to its own row.
  for (int i = 1; i <= M; ++i) {
    int16 code = MAP.get(i);
    real8 x = 0.0;
    if (code == -1 || code == 2) continue;
    if (code == 1) {
      int k = 0;
      for (int q = 1; q <= NRNG; ++q)
        if (RNGROW.get(q) == i) {
          k = q;
          break;
        }
      if (k == 0) stop("390");
      x = RNGVAL.get(k);
    } else {
      int p = position_of(BASIS, M, i);
      if (p == 0) {
        write(kReportUnit, kMismatch, {i});
        stop("399");
      }
      x = BETA.get(p);
    }
    if (std::fabs(x) > tolz) ALPHA.set(i, ALPHA.get(i) + x);
  }
  // Columns: each adds its value times its coefficients.
  for (int j = 1; j <= N; ++j) {
    int16 code = MAP.get(M + j);
    real8 x = 0.0;
    int p = 0;
    if (code != -1 && code != 1 && code != 2) {
      // Basic: the value above the lower value, then the lower value itself.
      int pos = position_of(BASIS, M, M + j);
      if (pos == 0) {
        write(kReportUnit, kMismatch, {M + j});
        stop("400");
      }
      x = BETA.get(pos);
      code = -1;
    }
    if (NBND != 0) p = bound_pair(BNDCOL, NBND, j);
    if (p != 0 && p + 1 > BNDVAL.length()) stop("392");
    if (code == -1) {
      if (p != 0) x += BNDVAL.get(p);
    } else if (code == 1) {
      if (p == 0) stop("391");
      x += static_cast<real8>(BNDVAL.get(p)) + static_cast<real8>(BNDVAL.get(p + 1));
    } else {
      if (p == 0) stop("391");
      x += BNDVAL.get(p);
    }
    if (std::fabs(x) > tolz) {
      for (int k = COLST.get(j); k < COLST.get(j + 1); ++k) {
        int r = row_ok(ROWNO.get(k));
        ALPHA.set(r, ALPHA.get(r) + static_cast<real8>(ELEM.get(k)) * x);
      }
    }
  }
  // Count the residuals at or above the threshold; keep the largest.
  real4 largest = 0.0F;
  int16 worst = 0;
  for (int i = 1; i <= M; ++i) {
    real4 v = static_cast<real4>(std::fabs(ALPHA.get(i)));
    if (v >= CTL.TOLCHK) {
      ++CTL.NERRCK;
      if (v > largest || worst == 0) {
        largest = v;
        worst = static_cast<int16>(i);
      }
    }
  }
  // The count with the largest residual and its row.
  if (CTL.NERRCK > 0)
    write(kReportUnit, "(' ',i4,'  прямые ошибки. Max=',f12.5,' в строке ',i4 )",
          {CTL.NERRCK, largest, worst});
}

}  // namespace lp
