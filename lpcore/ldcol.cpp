// LDCOL: loads the constraint column of the entering variable.
//
// ALPHA becomes the column of variable JIN in the constraint matrix: the
// unit vector of its row for a logical, the stored elements for a
// structural (stored, not added: a later element of the same row counts),
// negated when the variable enters from its upper limit (INUP = 1). UBIN
// becomes its upper limit: a ranged row's range (first entry of the range
// list), 1.0 for a zero-one column, the second value of the column's first
// pair in the bound list for a bounded column, 0.0 (none) otherwise.
//
// Reads JIN, the matrix, the range and bound lists, TYP, CTL INUP. Returns
// ALPHA and CTL UBIN. NZ and NCOLST are not used.
//
// Stops: "400" a ranged row missing from the range list, "401" a bounded
// column missing from the bound list, "402" JIN, a column start, a row
// number or a list length outside its array.
#include "lpcore/core.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::need;
using core::within;

void LDCOL(const int16& M, const R8Array& ALPHA, const int16& JIN, const R4Array& ELEM,
           const I16Array& ROWNO, const int16& /*NZ*/, const I16Array& COLST,
           const int16& /*NCOLST*/, const R4Array& RNGVAL, const I16Array& RNGROW,
           const int16& NRNG, const R4Array& BNDVAL, const I16Array& BNDCOL, const int16& NBND) {
  constexpr const char* kBad = "402";
  need(core::rows_ok(M) && ALPHA.length() >= M, kBad);
  need(JIN >= 1 && JIN - M <= kMaxCols, kBad);
  const bool down = CTL.INUP == 1;
  // A cleared column; ALPHA holds M elements (checked above), reached
  // directly, as are the elements of the column's checked range below.
  const PoolSpan<real8> alpha(ALPHA);
  core::clear_reals(ALPHA, M);
  const int q = JIN;
  if (q <= M) {
    // A logical: the unit vector of its row, no upper limit by default.
    alpha.set(q, down ? -1.0 : 1.0);
    CTL.UBIN = 0.0f;
    // A ranged row's logical runs up to its range.
    if (TYP(kTypRowBase + q) == 'L') {
      need(within(NRNG, 0, RNGROW.length()) && NRNG <= RNGVAL.length(), kBad);
      const int found = core::range_entry(RNGROW, RNGVAL, NRNG, q, kBad);
      need(found != 0, "400");
      CTL.UBIN = RNGVAL.get(found);
    }
    return;
  }
  // A structural: its stored elements.
  const int j = q - M;
  int first, last;
  core::column_range(COLST, ROWNO, ELEM, j, first, last, kBad);
  const PoolSpan<int16> rows(ROWNO);
  const PoolSpan<real4> elems(ELEM);
  for (int e = first; e <= last; ++e) {
    const int r = rows.get(e);
    need(within(r, 1, M), kBad);
    const real8 v = elems.get(e);
    alpha.set(r, down ? -v : v);
  }
  // Its upper limit by its type.
  CTL.UBIN = 0.0f;
  if (TYP(j) == 'Z') {
    CTL.UBIN = 1.0f;
  } else if (TYP(j) == 'L') {
    need(within(NBND, 0, BNDCOL.length()), kBad);
    const int found = core::bound_pair(BNDCOL, BNDVAL, NBND, j, kBad);
    need(found != 0, "401");
    CTL.UBIN = BNDVAL.get(found + 1);
  }
}

}  // namespace lp
