// Checks shared by the core routines: every row number, column number,
// position and list entry is tested against the array it indexes before it
// is used, and a failed test ends the program with the routine's stop code.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "common/codes.h"
#include "common/pool.h"
#include "common/records.h"
#include "common/units.h"
#include "lpcore/storage.h"

namespace lp::core {

// True when no two of the arrays (PoolSpan views) share a byte of the
// pool; an empty array shares none.
template <class... Spans>
bool apart(const Spans&... spans) {
  const std::array<std::pair<const std::uint8_t*, const std::uint8_t*>, sizeof...(Spans)> r = {
      std::pair{spans.begin_byte(), spans.end_byte()}...};
  for (std::size_t a = 0; a < r.size(); ++a) {
    for (std::size_t b = a + 1; b < r.size(); ++b) {
      if (r[a].first == nullptr || r[b].first == nullptr) continue;
      if (std::less<>()(r[a].first, r[b].second) && std::less<>()(r[b].first, r[a].second))
        return false;
    }
  }
  return true;
}

// Stops with `code` unless `ok` holds.
inline void need(bool ok, const char* code) {
  if (!ok) stop(code);
}

// The offset (i - 1) of row i read from the file; stops with `code` unless
// 1 <= i <= rows. One unsigned compare, and the offset it tests is the one
// that then addresses the row's element (ByRow), so that a loop keeps a
// single register for both.
inline unsigned row_offset(int i, unsigned rows, const char* code) {
  const unsigned r = static_cast<unsigned>(i) - 1u;
  if (r >= rows) stop(code);
  return r;
}

// The elements of a pool array reached by a row offset that row_offset
// has checked against the array's rows: element r + 1 of the array.
template <class T>
class ByRow {
 public:
  explicit ByRow(const PoolArray<T>& a) : first_(reinterpret_cast<std::uint8_t*>(a.first_word())) {}
  T get(unsigned r) const {
    T v;
    std::memcpy(&v, first_ + std::size_t{r} * sizeof(T), sizeof v);
    return v;
  }
  void set(unsigned r, T v) const {
    std::memcpy(first_ + std::size_t{r} * sizeof(T), &v, sizeof v);
  }

 private:
  std::uint8_t* first_;
};

// v != 0.0f (true for a NaN as well), told by the bits of v without its
// sign: an integer test in place of a float compare with its unordered case.
inline bool nonzero(real4 v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits << 1) != 0;
}

// Elements 1..n of a real8 array set to +0.0, whose bytes are all zero, in
// one piece; the caller has checked that the array holds n elements.
inline void clear_reals(const PoolArray<real8>& a, int n) {
  if (n > 0) std::memset(a.first_word(), 0, static_cast<std::size_t>(n) * sizeof(real8));
}

// True when lo <= v <= hi.
inline bool within(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// The row count M is usable with arrays of at least M elements.
inline bool rows_ok(int M) {
  return within(M, 1, kMaxRows);
}

// True when variable k (1..M+N, N at most 250) has a type letter:
// 1 <= k <= M + 250, as one unsigned compare.
inline bool variable_ok(int k, int M) {
  const int last = M + kMaxCols;
  return last >= 0 && static_cast<unsigned>(k - 1) < static_cast<unsigned>(last);
}

// The type letter of variable k: the row letter of a logical, the column
// letter of a structural.
inline char type_of(int k, int M) {
  return TYP.of_variable(k, M);
}

// Element range of column j: first and last element (last < first when the
// column is empty). Checks COLST(j), COLST(j+1) and that every element lies
// in both element arrays.
template <class ElemArray>
inline void column_range(const I16Array& COLST, const I16Array& ROWNO, const ElemArray& ELEM, int j,
                         int& first, int& last, const char* code) {
  need(within(j, 1, COLST.length() - 1), code);
  first = COLST(j);
  last = COLST(j + 1) - 1;
  if (last >= first) need(first >= 1 && last <= ROWNO.length() && last <= ELEM.length(), code);
}

// The look-ups in the lists and in BASIS. Each stops with `code` where an
// entry it reaches lies outside its array, so that damaged data ends with
// the routine's own stop code.

// First entry k of row i in the range list RNGROW(1..NRNG); 0 when the row
// has no range.
inline int range_entry(const I16Array& RNGROW, const R4Array& RNGVAL, int NRNG, int i,
                       const char* code) {
  const int n = std::min(NRNG, RNGROW.length());
  for (int k = 1; k <= n; ++k) {
    if (RNGROW(k) == i) {
      need(k <= RNGVAL.length(), code);
      return k;
    }
  }
  need(NRNG <= RNGROW.length(), code);
  return 0;
}

// Word position p (1, 3, 5, ...) of column j's first pair in the bound
// list: BNDCOL(p) = j, the bound code in BNDCOL(p+1), the values in
// BNDVAL(p) and BNDVAL(p+1). 0 when the column has no pair.
inline int bound_pair(const I16Array& BNDCOL, const R4Array& BNDVAL, int NBND, int j,
                      const char* code) {
  const int n = std::min(NBND, BNDCOL.length());
  for (int p = 1; p <= n; p += 2) {
    if (BNDCOL(p) == j) {
      need(p + 1 <= BNDCOL.length() && p + 1 <= BNDVAL.length(), code);
      return p;
    }
  }
  // The last column word of the list must lie in BNDCOL.
  const int last = NBND % 2 != 0 ? NBND : NBND - 1;
  need(last <= BNDCOL.length(), code);
  return 0;
}

// Position p of variable k in BASIS(1..M); 0 when it is not basic there.
inline int basis_position(const I16Array& BASIS, int M, int k, const char* code) {
  const int n = std::min(M, BASIS.length());
  for (int p = 1; p <= n; ++p)
    if (BASIS(p) == k) return p;
  need(M <= BASIS.length(), code);
  return 0;
}

// The range and bound lists as the routines receive them, with their
// look-ups.
struct Lists {
  const I16Array& RNGROW;
  const R4Array& RNGVAL;
  int NRNG;
  const I16Array& BNDCOL;
  const R4Array& BNDVAL;
  int NBND;
  int range_entry(int i, const char* code) const {
    return core::range_entry(RNGROW, RNGVAL, NRNG, i, code);
  }
  int bound_pair(int j, const char* code) const {
    return core::bound_pair(BNDCOL, BNDVAL, NBND, j, code);
  }
};

// The limits of structural column j as its first bound pair gives them
// (none: from 0 to BIG), before a column of type M is shown negated: the
// lower and upper limit, the base value x0 that a non-basic column at its
// lower limit takes, and whether the pair marks a zero-one column.
struct ColumnLimits {
  real8 lower = 0.0;
  real8 upper = 0.0;
  real8 x0 = 0.0;
  bool zero_one = false;
};
// The same from the column's first bound pair p (0: none), found by the
// caller; p + 1 must lie within the lists.
inline ColumnLimits pair_limits(const Lists& lists, real8 big, int p) {
  ColumnLimits c{0.0, big, 0.0, false};
  if (p == 0) return c;
  const real4 b1 = lists.BNDVAL.get(p);
  const real4 b2 = lists.BNDVAL.get(p + 1);
  switch (lists.BNDCOL.get(p + 1)) {
    case kBoundFixed:
      c.lower = c.upper = c.x0 = b1;
      break;
    case kBoundLower:
    case kBoundLowerOnly:
      c.lower = c.x0 = b1;
      c.upper = big;
      break;
    case kBoundZeroOne:
      c.zero_one = true;
      [[fallthrough]];
    case kBoundUpper:
      c.lower = c.x0 = b1;
      c.upper = static_cast<real4>(b1 + b2);
      break;
    default:
      c.lower = -big;
      c.upper = big;
      c.x0 = 0.0;
      break;
  }
  return c;
}
inline ColumnLimits column_limits(const Lists& lists, real8 big, int j, const char* code) {
  if (lists.NBND == 0) return ColumnLimits{0.0, big, 0.0, false};
  return pair_limits(lists, big, lists.bound_pair(j, code));
}

// The column store as the routines receive it.
struct Store {
  const I16Array& COLST;
  const I16Array& ROWNO;
  const R4Array& ELEM;
  void range(int j, int& first, int& last, const char* code) const {
    column_range(COLST, ROWNO, ELEM, j, first, last, code);
  }
};

}  // namespace lp::core
