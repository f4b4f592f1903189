// PBTRAN: the prices of the moving objective of lpobj.
//
// lpobj optimises the objective row IOBJ plus PVAL times the free row PROW.
// PBTRAN is its pricing transformation in place of BTRAN: the row vector
// with OBJSGN in position IOBJ and OBJSGN * PVAL in position PROW is
// multiplied by the inverse from the left (pi := c E_NETA ... E_1), giving
// the multipliers of the combined objective in PI. For kind 1 that is all
// (a single pass, which first checks that entry NETEL is the end mark).
// For any other kind the row vector with -OBJSGN in position PROW is carried
// through the same pass into ALPHA (a double pass, without the end-mark
// check): the multipliers of the parametric row alone, negated.
//
// Given an index of the eta file's headers (EtaIndex) that agrees with the
// file, a pass goes from header to header in counted loops over the same
// entries, with the same operations in the same order, instead of looking
// for each header; every row it reads is still checked against M.
//
// Reads NETA, IOBJ, OBJSGN, BIG of CTL and PVAL, PROW of PBLK; a NETEL of 1
// becomes 0. Stops with "200" when the single pass finds no end mark at
// NETEL, or when a pass runs off the eta file or meets a row outside 1..M.
#include <algorithm>

#include "common/units.h"
#include "lpcore/eta_walk.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"
#include "lpparam/param.h"

namespace lp {

namespace {

// True when the index describes this file and neither PI nor (for a double
// pass) ALPHA shares a byte with it.
bool by_index(const EtaIndex* index, const R8Array& PI, const R8Array* second,
              const R8Array& ETAVAL, const I16Array& ETAROW, int NETEL) {
  if (index == nullptr) return false;
  const PoolSpan<real8> vals(ETAVAL);
  const PoolSpan<int16> rows(ETAROW);
  const auto apart = [&](const R8Array& a) {
    return disjoint(PoolSpan(a), vals) && disjoint(PoolSpan(a), rows);
  };
  return apart(PI) && (second == nullptr || apart(*second)) && index->agrees(vals, rows, NETEL);
}

void pbtran(const int16& M, const R8Array& PI, const R8Array& ETAVAL, const I16Array& ETAROW,
            int16& NETEL, const int16& kind, const R8Array& ALPHA, const EtaIndex* index);

}  // namespace

void PBTRAN(const int16& M, const R8Array& PI, const R8Array& ETAVAL, const I16Array& ETAROW,
            int16& NETEL, const int16& kind, const R8Array& ALPHA) {
  pbtran(M, PI, ETAVAL, ETAROW, NETEL, kind, ALPHA, nullptr);
}

void PBTRAN(const int16& M, const R8Array& PI, const R8Array& ETAVAL, const I16Array& ETAROW,
            int16& NETEL, const int16& kind, const R8Array& ALPHA, const EtaIndex& index) {
  pbtran(M, PI, ETAVAL, ETAROW, NETEL, kind, ALPHA, &index);
}

namespace {

void pbtran(const int16& M, const R8Array& PI, const R8Array& ETAVAL, const I16Array& ETAROW,
            int16& NETEL, const int16& kind, const R8Array& ALPHA, const EtaIndex* index) {
  // A file that holds no eta vector is shown with length 0.
  if (NETEL == 1) NETEL = 0;
  const int rows = std::min<int>(M, PI.length());
  const bool in_rows_obj = CTL.IOBJ >= 1 && CTL.IOBJ <= rows;
  const bool in_rows_prow = PBLK.PROW >= 1 && PBLK.PROW <= rows;
  // Starting vector of the combined objective.
  for (int i = 1; i <= rows; ++i) PI.set(i, 0.0);
  if (in_rows_obj) PI.set(CTL.IOBJ, static_cast<real8>(CTL.OBJSGN));
  if (in_rows_prow) PI.set(PBLK.PROW, static_cast<real8>(CTL.OBJSGN) * PBLK.PVAL);
  // Starting vector of the parametric row, negated.
  const bool twice = kind != 1;
  if (twice) {
    const int arows = std::min<int>(M, ALPHA.length());
    for (int i = 1; i <= arows; ++i) ALPHA.set(i, 0.0);
    if (PBLK.PROW >= 1 && PBLK.PROW <= arows) ALPHA.set(PBLK.PROW, -static_cast<real8>(CTL.OBJSGN));
  }
  // An all-logical basis needs no pass.
  if (CTL.NETA == 0) return;
  const real8 big = static_cast<real8>(CTL.BIG);
  const int size = std::min(ETAVAL.length(), ETAROW.length());
  // The single pass checks the end mark first.
  if (!twice && (NETEL < 1 || NETEL > size || ETAROW.get(NETEL) != 0 || ETAVAL.get(NETEL) != -big))
    stop("200");
  if (twice && ALPHA.length() < rows) stop("200");
  // By the index (every row read checked against rows), or by the walk
  // from NETEL back, every entry and row checked: the passes of BTRAN.
  const PoolSpan<real8> pi(PI);
  const PoolSpan<real8> alpha(ALPHA);
  const PoolSpan<real8> vals(ETAVAL);
  const PoolSpan<int16> eta_rows(ETAROW);
  if (by_index(index, PI, twice ? &ALPHA : nullptr, ETAVAL, ETAROW, NETEL)) {
    const core::CheckedRow<core::kBackwardStop> at{static_cast<unsigned>(rows)};
    const core::ByRow<real8> first(PI);
    const core::ByRow<real8> second(ALPHA);
    if (twice)
      core::backward_pass<true>(first, second, vals, eta_rows, index->headers(), CTL.NETA, at);
    else
      core::backward_pass<false>(first, second, vals, eta_rows, index->headers(), CTL.NETA, at);
  } else if (twice) {
    core::backward_walk<true>(pi, alpha, vals, eta_rows, size, rows, CTL.NETA, NETEL, big, "200");
  } else {
    core::backward_walk<false>(pi, alpha, vals, eta_rows, size, rows, CTL.NETA, NETEL, big, "200");
  }
}

}  // namespace

}  // namespace lp
