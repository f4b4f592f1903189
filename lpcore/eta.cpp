// The eta file of the product-form inverse: FTRAN, BTRAN and ADDETA.
//
// FTRAN forms V := E_NETA ... E_1 V in place: for each eta vector in file
// order the pivot component x = V(p) is taken out and, unless |x| < TOLZ,
// x times the eta column is added (the pivot's own element among them).
// BTRAN forms the row vector pi := c E_NETA ... E_1 for the right-hand side
// c that the mode selects, walking the file backwards: each eta vector
// replaces the pivot component by the inner product of pi with its column;
// in the dual modes a second row (the signed row IPIV of the inverse) is
// carried along in ALPHA. ADDETA turns a transformed column into the eta
// vector of a pivot and appends it over the old end mark; it leaves out the
// pivot element when it is TOLZ or less, and the others when both they and
// the column's element in their row are TOLZ or less. Given an index of
// the headers (EtaIndex) that agrees with the file, FTRAN and BTRAN go from
// header to header in counted loops over the same entries instead of
// looking for each header; EtaIndex is made and carried on here too.
//
// Reads CTL: NETA, TOLZ, BIG (all three), IOBJ, OBJSGN, NINF, OUTUP, IPIV
// (BTRAN). Changes: V (FTRAN); PI, ALPHA, NETEL, OUTUP (BTRAN); ALPHA, the
// file, NETEL, NETA (ADDETA).
//
// Stops: "300" FTRAN (entry 1 not a header; an entry outside 1..M or the
// file), "200" BTRAN (entry NETEL not the end mark; an entry, IOBJ or IPIV
// outside its array). ADDETA never stops; it returns its result.
#include "lpcore/eta.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/outcome.h"
#include "lpcore/eta_walk.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::ByRow;
using core::need;
using core::row_offset;
using core::within;

// True when 1 <= v <= n, in one unsigned compare.
inline bool in_1_to(int v, int n) {
  return static_cast<unsigned>(v - 1) < static_cast<unsigned>(n);
}

namespace {

// The eta vectors applied in file order, looking for each header: every
// entry index is tested against the file size and every position against
// the length of V. The walk for a file without an index that agrees (one
// damaged, or not written by ADDETA).
void apply_etas(const PoolSpan<real8>& V, const PoolSpan<real8>& ETAVAL,
                const PoolSpan<int16>& ETAROW, int size, int neta, real8 big, real8 tolz) {
  const int rows = V.length();
  int k = 1;
  for (int e = 1; e <= neta; ++e) {
    // Take out the pivot component at the header (k >= 1 throughout).
    need(k <= size, "300");
    const int p = ETAROW.get(k);
    need(in_1_to(p, rows), "300");
    const real8 x = V.get(p);
    V.set(p, 0.0);
    ++k;
    need(k <= size, "300");
    if (std::abs(x) >= tolz) {
      // Add x times the eta column; the first entry after the header is
      // always an element.
      do {
        const int i = ETAROW.get(k);
        need(in_1_to(i, rows), "300");
        V.set(i, V.get(i) + x * ETAVAL.get(k));
        ++k;
        need(k <= size, "300");
      } while (std::abs(ETAVAL.get(k)) != big);
    } else {
      // A small pivot component is dropped: skip to the next marker.
      while (std::abs(ETAVAL.get(k)) != big) {
        ++k;
        need(k <= size, "300");
      }
    }
  }
}

void ftran(const R8Array& V_, const R8Array& ETAVAL_, const I16Array& ETAROW_, const int16& NETEL,
           const EtaIndex* index) {
  // An empty file leaves V as it is.
  const int neta = CTL.NETA;
  if (neta == 0) return;
  // The arrays reached directly: every entry index is checked against the
  // file (size) and every position read from it against V (rows) before
  // it is used. CTL is copied, as the writes into the pool cannot change it.
  const PoolSpan<real8> V(V_);
  const PoolSpan<real8> ETAVAL(ETAVAL_);
  const PoolSpan<int16> ETAROW(ETAROW_);
  const real8 big = CTL.BIG;
  const real8 tolz = CTL.TOLZ;
  const int size = ETAROW.length() < ETAVAL.length() ? ETAROW.length() : ETAVAL.length();
  // Entry 1 must be the header of the first eta vector.
  need(size >= 1 && ETAROW.get(1) > 0 && ETAVAL.get(1) == big, "300");
  // Apply the eta vectors in file order, NETA times (none when NETA < 0):
  // by the index while it holds this file and V shares no byte with it.
  const bool apart = disjoint(V, ETAVAL) && disjoint(V, ETAROW);
  if (index != nullptr && apart && index->agrees(ETAVAL, ETAROW, NETEL)) {
    // Every position read from the file checked against V.
    const core::CheckedRow<core::kForwardStop> at{static_cast<unsigned>(V_.length())};
    core::forward_pass(ByRow<real8>(V_), ETAVAL, ETAROW, index->headers(), neta, tolz, at);
    return;
  }
  apply_etas(V, ETAVAL, ETAROW, size, neta, big, tolz);
}

}  // namespace

void FTRAN(const int16& /*M*/, const R8Array& V, const R8Array& ETAVAL, const I16Array& ETAROW,
           const int16& NETEL) {
  ftran(V, ETAVAL, ETAROW, NETEL, nullptr);
}

void FTRAN(const int16& /*M*/, const R8Array& V, const R8Array& ETAVAL, const I16Array& ETAROW,
           const int16& NETEL, const EtaIndex& index) {
  ftran(V, ETAVAL, ETAROW, NETEL, &index);
}

namespace {

// BTRAN's right-hand side by the mode: in mode 0 minus the infeasibility
// row ST, with OBJSGN in the objective row IOBJ while the basis is
// feasible; in the other modes OBJSGN in row IOBJ alone. In the dual modes
// the second row in ALPHA is the unit row IPIV, signed by ST(IPIV) (modes
// below 0) or by OUTUP (mode 2).
// PI_ and ALPHA_ are the arrays of the spans, cleared in one piece.
void btran_rhs(const PoolSpan<real8>& PI, const PoolSpan<int16>& ST, const PoolSpan<real8>& ALPHA,
               const R8Array& PI_, const R8Array& ALPHA_, int M, int MODE, bool dual) {
  need(within(CTL.IOBJ, 1, M), "200");
  if (MODE == 0) {
    for (int i = 1; i <= M; ++i) PI.set(i, -static_cast<real8>(ST.get(i)));
    if (CTL.NINF == 0) PI.set(CTL.IOBJ, CTL.OBJSGN);
  } else {
    core::clear_reals(PI_, M);
    PI.set(CTL.IOBJ, CTL.OBJSGN);
  }
  if (!dual) return;
  need(ALPHA.length() >= M && within(CTL.IPIV, 1, M), "200");
  core::clear_reals(ALPHA_, M);
  if (MODE < 0) {
    ALPHA.set(CTL.IPIV, static_cast<real8>(ST.get(CTL.IPIV)));
  } else {
    // Mode 2: the row is signed by OUTUP; the special value -1 counts as 0
    // for OUTUP itself and gives the sign +1.
    real8 s = CTL.OUTUP == 0 ? -1.0 : 1.0;
    if (CTL.OUTUP < 0) {
      CTL.OUTUP = 0;
      s = 1.0;
    }
    ALPHA.set(CTL.IPIV, s);
  }
}

// The elements from..to of one range, each stored after entry netel when
// its magnitude is above the threshold (with kScale first scaled by t in
// ALPHA, scaled telling how far). False when the file is full (netel =
// maxel) before the last of them.
template <bool kScale>
[[gnu::always_inline]] inline bool store_range(const PoolSpan<real8>& ALPHA,
                                               const PoolSpan<real8>& ETAVAL,
                                               const PoolSpan<int16>& ETAROW, int from, int to,
                                               real8 t, real8 threshold, int& netel, int maxel,
                                               int& scaled) {
  // Element i; false when the file is full before it is stored.
  const auto step = [&](int i) {
    real8 v = ALPHA.get(i);
    if constexpr (kScale) {
      v = t * v;
      ALPHA.set(i, v);
    }
    if (threshold < std::abs(v)) {
      if (netel == maxel) {
        if constexpr (kScale) scaled = i;
        return false;
      }
      ++netel;
      ETAVAL.set(netel, v);
      ETAROW.set(netel, static_cast<int16>(i));
    }
    return true;
  };
  // Four a pass in increasing position, then the rest.
  int i = from;
  for (; i + 3 <= to; i += 4)
    if (!step(i) || !step(i + 1) || !step(i + 2) || !step(i + 3)) return false;
  for (; i <= to; ++i)
    if (!step(i)) return false;
  if constexpr (kScale) scaled = to;
  return true;
}

// ADDETA's elements of the eta vector in increasing position, each stored
// after entry NETEL when its magnitude is above TOLZ (at the pivot p) or
// above `keep` (elsewhere): the positions before the pivot, the pivot and
// those after it, each range against its own threshold; count is the
// number stored. With kScale each element is first scaled by t in ALPHA,
// scaled telling how far. False when the file is full (NETEL = MAXEL)
// before the last element.
template <bool kScale>
bool store_elements(const PoolSpan<real8>& ALPHA, const PoolSpan<real8>& ETAVAL,
                    const PoolSpan<int16>& ETAROW, int M, int p, real8 t, real8 tolz, real8 keep,
                    int16& NETEL, int MAXEL, int& scaled, int& count) {
  int netel = NETEL;
  const int first = netel;
  const bool room =
      store_range<kScale>(ALPHA, ETAVAL, ETAROW, 1, p - 1, t, keep, netel, MAXEL, scaled) &&
      store_range<kScale>(ALPHA, ETAVAL, ETAROW, p, p, t, tolz, netel, MAXEL, scaled) &&
      store_range<kScale>(ALPHA, ETAVAL, ETAROW, p + 1, M, t, keep, netel, MAXEL, scaled);
  NETEL = static_cast<int16>(netel);
  count = netel - first;
  return room;
}

}  // namespace

namespace {

void btran(const int16& M, const R8Array& PI_, const I16Array& ST_, const R8Array& ETAVAL_,
           const I16Array& ETAROW_, int16& NETEL, const int16& MODE, const R8Array& ALPHA_,
           const EtaIndex* index) {
  need(core::rows_ok(M) && PI_.length() >= M && ST_.length() >= M, "200");
  // The arrays reached directly: PI and ST hold M elements (checked above),
  // ALPHA too in the dual modes (checked below); every entry index is
  // checked against the file and every position read from it against M.
  const PoolSpan<real8> PI(PI_);
  const PoolSpan<int16> ST(ST_);
  const PoolSpan<real8> ETAVAL(ETAVAL_);
  const PoolSpan<int16> ETAROW(ETAROW_);
  const PoolSpan<real8> ALPHA(ALPHA_);
  const real8 big = CTL.BIG;
  // A file that holds no eta vector is shown with length 0.
  if (NETEL == 1) NETEL = 0;
  // Set up the right-hand side by the mode.
  const bool dual = MODE < 0 || MODE == 2;
  btran_rhs(PI, ST, ALPHA, PI_, ALPHA_, M, MODE, dual);
  // An empty file leaves the right-hand side as it is.
  const int neta = CTL.NETA;
  if (neta == 0) return;
  const int rows = M;
  const int size = ETAROW.length() < ETAVAL.length() ? ETAROW.length() : ETAVAL.length();
  int k = NETEL;
  need(within(k, 1, size), "200");
  // The single pass starts at the end mark.
  if (!dual) need(ETAROW.get(k) == 0 && ETAVAL.get(k) == -big, "200");
  // By the index while it holds this file and PI (and ALPHA in the dual
  // modes) share no byte with it.
  if (index != nullptr && disjoint(PI, ETAVAL) && disjoint(PI, ETAROW) &&
      (!dual || (disjoint(ALPHA, ETAVAL) && disjoint(ALPHA, ETAROW))) &&
      index->agrees(ETAVAL, ETAROW, NETEL)) {
    // Every position read from the file checked against M.
    const core::CheckedRow<core::kBackwardStop> at{static_cast<unsigned>(M)};
    const ByRow<real8> pi(PI_);
    const ByRow<real8> alpha(ALPHA_);
    if (dual)
      core::backward_pass<true>(pi, alpha, ETAVAL, ETAROW, index->headers(), neta, at);
    else
      core::backward_pass<false>(pi, alpha, ETAVAL, ETAROW, index->headers(), neta, at);
    return;
  }
  // Otherwise the walk from the end mark back, every step checked.
  if (dual)
    core::backward_walk<true>(PI, ALPHA, ETAVAL, ETAROW, size, rows, neta, k, big, "200");
  else
    core::backward_walk<false>(PI, ALPHA, ETAVAL, ETAROW, size, rows, neta, k, big, "200");
}

}  // namespace

void BTRAN(const int16& M, const R8Array& PI, const I16Array& ST, const R8Array& ETAVAL,
           const I16Array& ETAROW, int16& NETEL, const int16& MODE, const R8Array& ALPHA) {
  btran(M, PI, ST, ETAVAL, ETAROW, NETEL, MODE, ALPHA, nullptr);
}

void BTRAN(const int16& M, const R8Array& PI, const I16Array& ST, const R8Array& ETAVAL,
           const I16Array& ETAROW, int16& NETEL, const int16& MODE, const R8Array& ALPHA,
           const EtaIndex& index) {
  btran(M, PI, ST, ETAVAL, ETAROW, NETEL, MODE, ALPHA, &index);
}

namespace {

// Notes a vector that found no room with the end mark it would have
// needed: its header, every element it keeps (ALPHA holds the whole eta
// vector by now), the end mark. When ALPHA shares words with the file the
// stored elements may have overwritten it: then only that the file was one
// entry short is sure.
void note_short_of(const PoolSpan<real8>& ALPHA, int M, int p, real8 tolz, real8 keep, int header,
                   bool intact, int maxel) {
  EtaRoom& room = last_outcome().eta;
  if (!intact) {
    room.short_of(maxel + 1);
    return;
  }
  int kept = 0;
  for (int i = 1; i <= M; ++i)
    if ((i == p ? tolz : keep) < std::abs(ALPHA.get(i))) ++kept;
  room.short_of(header + kept + 1);
}

}  // namespace

EtaResult ADDETA(const int16& M, const R8Array& ALPHA_, const R8Array& ETAVAL_,
                 const I16Array& ETAROW_, int16& NETEL, const int16& MAXEL, const int16& p,
                 bool negated) {
  // The arrays reached directly once ALPHA is known to hold M elements and
  // the file MAXEL entries; every entry written lies at NETEL <= MAXEL.
  if (!core::rows_ok(M) || ALPHA_.length() < M || !within(p, 1, M)) return EtaResult::bad_index;
  if (MAXEL > ETAROW_.length() || MAXEL > ETAVAL_.length()) return EtaResult::bad_index;
  const PoolSpan<real8> ALPHA(ALPHA_);
  const PoolSpan<real8> ETAVAL(ETAVAL_);
  const PoolSpan<int16> ETAROW(ETAROW_);
  const real8 big = CTL.BIG;
  const real8 tolz = CTL.TOLZ;
  // Turn the transformed column into the eta vector of the pivot: every
  // element times t. When ALPHA shares no byte with the file, each element
  // is scaled in the pass that stores it; otherwise all are scaled first.
  // Either way ALPHA is the whole eta vector whenever ADDETA returns.
  const real8 pivot = std::abs(ALPHA.get(p));
  const real8 t = -(1.0 / ALPHA.get(p));
  ALPHA.set(p, negated ? 1.0 : -1.0);
  const bool fused = disjoint(ALPHA, ETAVAL) && disjoint(ALPHA, ETAROW);
  int scaled = 0;  // ALPHA(1..scaled) hold their eta elements
  const auto scale_rest = [&]() {
    for (int i = scaled + 1; i <= M; ++i) ALPHA.set(i, t * ALPHA.get(i));
    scaled = M;
  };
  if (!fused) scale_rest();
  // An element off the pivot of TOLZ or less is still kept when the
  // column's own element there (its magnitude times the pivot's) is above
  // TOLZ (see below).
  const real8 keep = tolz / std::max(1.0, pivot);
  // The entry the vector's header takes (set below).
  int header = 1;
  // Overflow: the incomplete vector is not counted; a file that held no
  // complete vector reports -1 so that the caller sees it.
  auto overflow = [&]() {
    scale_rest();
    note_short_of(ALPHA, M, p, tolz, keep, header, fused, MAXEL);
    CTL.NETA = CTL.NETA > 0 ? static_cast<int16>(-CTL.NETA)
                            : (CTL.NETA == 0 ? static_cast<int16>(-1) : CTL.NETA);
    return EtaResult::overflow;
  };
  // Without a complete vector the file restarts at entry 1; otherwise the
  // new header goes over the end mark.
  if (CTL.NETA <= 0) {
    NETEL = 1;
    if (MAXEL < 1) return overflow();
  } else {
    header = NETEL;
    if (!within(NETEL, 1, MAXEL) || ETAROW.get(NETEL) != 0 || ETAVAL.get(NETEL) != -big) {
      scale_rest();
      return EtaResult::no_end_mark;
    }
  }
  // The header.
  ETAROW.set(NETEL, p);
  ETAVAL.set(NETEL, big);
  // The elements above TOLZ, in increasing position. An element off the
  // pivot of TOLZ or less is still kept when the column's own element there
  // (its magnitude times the pivot's) is above TOLZ: leaving it out would
  // change the column in that row by more than TOLZ, and after a large
  // pivot (a row of large scale, or growth behind a small earlier pivot)
  // such elements carry errors of 0.001 and more into the basic values.
  int count = 0;
  const bool room = fused ? store_elements<true>(ALPHA, ETAVAL, ETAROW, M, p, t, tolz, keep, NETEL,
                                                 MAXEL, scaled, count)
                          : store_elements<false>(ALPHA, ETAVAL, ETAROW, M, p, t, tolz, keep, NETEL,
                                                  MAXEL, scaled, count);
  if (!room) return overflow();
  if (count == 0) return EtaResult::empty;
  // The new end mark.
  if (NETEL == MAXEL) return overflow();
  ++NETEL;
  ETAROW.set(NETEL, 0);
  ETAVAL.set(NETEL, -big);
  ++CTL.NETA;
  last_outcome().eta.appended(NETEL);
  return EtaResult::appended;
}

bool EtaIndex::walk(const PoolSpan<real8>& ETAVAL, int e, int k, int neta, int netel) {
  // |ETAVAL(k)| = BIG told by the bits of the value without its sign: BIG
  // is positive and no NaN here (make and extend take no other), so that
  // the bits agree exactly when the magnitudes do.
  constexpr std::uint64_t kMagnitude = ~(std::uint64_t{1} << 63);
  std::uint64_t big_bits;
  std::memcpy(&big_bits, &big_, sizeof big_bits);
  const std::uint8_t* const vals = ETAVAL.begin_byte();
  const auto magnitude_big = [&](int i) {
    std::uint64_t b;
    std::memcpy(&b, vals + static_cast<std::ptrdiff_t>(i - 1) * 8, sizeof b);
    return (b & kMagnitude) == big_bits;
  };
  // The end mark -BIG at netel stops every search for a header.
  for (; e <= neta; ++e) {
    if (e > kMaxVectors || k >= netel || ETAVAL.get(k) != big_) return false;
    start_[static_cast<std::size_t>(e)] = k;
    ++k;
    if (magnitude_big(k)) return false;
    while (!magnitude_big(k)) ++k;
  }
  if (k != netel) return false;
  start_[static_cast<std::size_t>(neta) + 1] = netel;
  return true;
}

bool EtaIndex::make(const R8Array& ETAVAL_, const I16Array& ETAROW_, int NETEL) {
  clear();
  const PoolSpan<real8> ETAVAL(ETAVAL_);
  const PoolSpan<int16> ETAROW(ETAROW_);
  const int neta = CTL.NETA;
  const real8 big = CTL.BIG;
  const int size = std::min(ETAROW.length(), ETAVAL.length());
  if (neta < 1 || !(big > 0.0) || !within(NETEL, 1, size) || ETAROW.get(NETEL) != 0 ||
      ETAVAL.get(NETEL) != -big)
    return false;
  big_ = big;
  if (!walk(ETAVAL, 1, 1, neta, NETEL)) return false;
  vals_ = ETAVAL.begin_byte();
  rows_ = ETAROW.begin_byte();
  size_ = size;
  netel_ = NETEL;
  count_ = neta;
  return true;
}

bool EtaIndex::extend(const R8Array& ETAVAL_, const I16Array& ETAROW_, int NETEL, int before,
                      int before_netel) {
  const PoolSpan<real8> ETAVAL(ETAVAL_);
  const PoolSpan<int16> ETAROW(ETAROW_);
  // The index held the file as ADDETA found it: the vectors before the
  // old end mark are as they were, the new one begins at the old end mark.
  const bool held = count_ >= 1 && count_ == before && netel_ == before_netel &&
                    vals_ == ETAVAL.begin_byte() && rows_ == ETAROW.begin_byte() &&
                    size_ == std::min(ETAROW.length(), ETAVAL.length()) && big_ == CTL.BIG;
  if (!held) return make(ETAVAL_, ETAROW_, NETEL);
  const int neta = CTL.NETA;
  const int from = count_ + 1;
  clear();
  if (neta < from || !within(NETEL, 1, size_) || ETAROW.get(NETEL) != 0 ||
      ETAVAL.get(NETEL) != -big_)
    return false;
  if (!walk(ETAVAL, from, start_[static_cast<std::size_t>(from)], neta, NETEL)) return false;
  netel_ = NETEL;
  count_ = neta;
  return true;
}

bool EtaIndex::agrees(const PoolSpan<real8>& ETAVAL, const PoolSpan<int16>& ETAROW,
                      int NETEL) const {
  return count_ >= 1 && count_ == CTL.NETA && NETEL == netel_ && vals_ == ETAVAL.begin_byte() &&
         rows_ == ETAROW.begin_byte() && size_ == std::min(ETAROW.length(), ETAVAL.length()) &&
         big_ == CTL.BIG && ETAROW.get(NETEL) == 0 && ETAVAL.get(NETEL) == -big_ &&
         ETAVAL.get(1) == big_;
}

}  // namespace lp
