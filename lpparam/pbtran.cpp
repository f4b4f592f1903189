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
#include "lpcore/guard.h"
#include "lpcore/storage.h"
#include "lpparam/param.h"

namespace lp {

namespace {

// One walk from the end mark back to the first eta vector: at each header
// the pivot component of each vector becomes its inner product with the eta
// column. second is null for the single pass.
void backward_pass(int M, const R8Array& PI, const R8Array* second, const R8Array& ETAVAL,
                   const I16Array& ETAROW, int NETEL) {
  const real8 big = static_cast<real8>(CTL.BIG);
  const int last = std::min(ETAVAL.length(), ETAROW.length());
  int k = NETEL;
  auto row_at = [&](int entry) {
    if (entry < 1 || entry > last) stop("200");
    const int r = ETAROW.get(entry);
    if (r < 1 || r > M) stop("200");
    return r;
  };
  for (int v = 0; v < CTL.NETA; ++v) {
    // Step back to the last element of this eta vector.
    --k;
    real8 s = 0.0;
    real8 t = 0.0;
    // Sum over its elements until the header is met.
    do {
      const int r = row_at(k);
      const real8 e = ETAVAL.get(k);
      s += PI.get(r) * e;
      if (second != nullptr) t += second->get(r) * e;
      --k;
      if (k < 1) stop("200");
    } while (ETAVAL.get(k) != big);
    // At the header: the pivot component takes the sums.
    const int p = row_at(k);
    PI.set(p, s);
    if (second != nullptr) second->set(p, t);
  }
}

// The same pass by the index: vector e's elements a counted loop from the
// one before the next header down to the one after its own; every row read
// is checked against M (rows) before it reaches PI or the second row.
template <bool kTwice>
void indexed_pass(int M, const R8Array& PI_, const R8Array& ALPHA_, const EtaIndex& index,
                  const R8Array& ETAVAL_, const I16Array& ETAROW_) {
  const core::ByRow<real8> PI(PI_);
  const core::ByRow<real8> second(ALPHA_);
  const PoolSpan<real8> ETAVAL(ETAVAL_);
  const PoolSpan<int16> ETAROW(ETAROW_);
  const auto rows = static_cast<unsigned>(M);
  for (int e = CTL.NETA; e >= 1; --e) {
    const int h = index.header(e);
    real8 s = 0.0;
    real8 t = 0.0;
    for (int k = index.header(e + 1) - 1; k > h; --k) {
      const unsigned r = core::row_offset(ETAROW.get(k), rows, "200");
      const real8 v = ETAVAL.get(k);
      s += PI.get(r) * v;
      if constexpr (kTwice) t += second.get(r) * v;
    }
    const unsigned p = core::row_offset(ETAROW.get(h), rows, "200");
    PI.set(p, s);
    if constexpr (kTwice) second.set(p, t);
  }
}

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
  // The single pass checks the end mark first.
  if (!twice) {
    const real8 big = static_cast<real8>(CTL.BIG);
    const int last = std::min(ETAVAL.length(), ETAROW.length());
    if (NETEL < 1 || NETEL > last || ETAROW.get(NETEL) != 0 || ETAVAL.get(NETEL) != -big)
      stop("200");
    if (by_index(index, PI, nullptr, ETAVAL, ETAROW, NETEL))
      indexed_pass<false>(rows, PI, ALPHA, *index, ETAVAL, ETAROW);
    else
      backward_pass(rows, PI, nullptr, ETAVAL, ETAROW, NETEL);
  } else {
    if (ALPHA.length() < rows) stop("200");
    if (by_index(index, PI, &ALPHA, ETAVAL, ETAROW, NETEL))
      indexed_pass<true>(rows, PI, ALPHA, *index, ETAVAL, ETAROW);
    else
      backward_pass(rows, PI, &ALPHA, ETAVAL, ETAROW, NETEL);
  }
}

}  // namespace

}  // namespace lp
