// The two passes over an eta file whose vectors' headers are known, shared
// by FTRAN, BTRAN, PBTRAN and INVERT's transformation of a bump column, so
// that each direction is one loop with the same operations in the same
// order wherever it runs.
//
// start[e] is the header of vector e (1..neta) and start[neta + 1] the
// entry after the last element of vector neta (the end mark). The caller
// has made sure that every entry between start[1] and start[neta + 1]
// lies in the file and that the vectors' arrays share no byte with the
// file. Each row read from the file goes through `at`, which gives the key
// of the row's element in the vectors' views: a row checked against the
// vectors' length (stopping with the caller's code) or, for rows that the
// caller itself wrote, the row as it stands. The views are taken as
// copies, which no write into the pool can change, so that they stay in
// registers.
//
// Beside them, the one backward walk for a file whose headers are not
// known (the forward one is FTRAN's own): from the end mark back to entry
// 1, every entry and row checked.
#pragma once

#include <cmath>

#include "common/pool.h"
#include "common/records.h"
#include "lpcore/guard.h"

namespace lp::core {

// The key of a row read from the file: its offset (for ByRow) once checked
// against the vectors' rows, stopping with the caller's code kCode
// otherwise (a constant, so that it takes no register in the loops).
template <const char* kCode>
struct CheckedRow {
  static constexpr bool kChecked = true;
  unsigned rows;
  unsigned operator()(int i) const { return row_offset(i, rows, kCode); }
};

// The stop codes of the passes: FTRAN's, and BTRAN's and PBTRAN's.
inline constexpr char kForwardStop[] = "300";
inline constexpr char kBackwardStop[] = "200";

// The key of a row that the caller wrote itself: the row (for a PoolSpan
// or PoolArray view).
struct OwnRow {
  static constexpr bool kChecked = false;
  int operator()(int i) const { return i; }
};

// V := E_neta ... E_1 V: each vector's pivot component x is taken out and,
// unless |x| is below tolz, x times the vector's elements is added.
template <class Vec, class Vals, class Rows, class At>
[[gnu::always_inline]] inline void forward_pass(const Vec V, const Vals ETAVAL, const Rows ETAROW,
                                                const int* start, int neta, real8 tolz, At at) {
  for (int e = 1; e <= neta; ++e) {
    const int h = start[e];
    const int end = start[e + 1];
    const auto p = at(ETAROW.get(h));
    const real8 x = V.get(p);
    V.set(p, 0.0);
    if (std::abs(x) < tolz) continue;
    // Element k: x times its value added in its row.
    const auto add = [&](int k) {
      const auto i = at(ETAROW.get(k));
      V.set(i, V.get(i) + x * ETAVAL.get(k));
    };
    // In file order: with checked rows four a pass, then the rest, so that
    // the checks of a pass go together; the caller's own rows by the
    // compiler's unrolling of the plain loop.
    if constexpr (At::kChecked) {
      int k = h + 1;
      for (; k + 3 < end; k += 4) {
        add(k);
        add(k + 1);
        add(k + 2);
        add(k + 3);
      }
      for (; k < end; ++k) add(k);
    } else {
#pragma GCC unroll 4
      for (int k = h + 1; k < end; ++k) add(k);
    }
  }
}

// PI := PI E_neta ... E_1, and with kDual the second row ALPHA along: from
// the last vector back to the first, each pivot component becomes the
// inner product of the row with the vector's column, its elements summed
// from the last one down.
template <bool kDual, class Vec, class Vals, class Rows, class At>
[[gnu::always_inline]] inline void backward_pass(const Vec PI, const Vec ALPHA, const Vals ETAVAL,
                                                 const Rows ETAROW, const int* start, int neta,
                                                 At at) {
  for (int e = neta; e >= 1; --e) {
    const int h = start[e];
    real8 s = 0.0;
    real8 t = 0.0;
    // Element k: its products added.
    const auto add = [&](int k) {
      const auto i = at(ETAROW.get(k));
      if constexpr (kDual) {
        const real8 v = ETAVAL.get(k);
        s += PI.get(i) * v;
        t += ALPHA.get(i) * v;
      } else {
        s += PI.get(i) * ETAVAL.get(k);
      }
    };
    // From the last element down: the count's remainder by four one at a
    // time, then four a pass.
    int k = start[e + 1] - 1;
    for (int r = (k - h) & 3; r > 0; --r) add(k--);
    for (; k > h; k -= 4) {
      add(k);
      add(k - 1);
      add(k - 2);
      add(k - 3);
    }
    const auto p = at(ETAROW.get(h));
    PI.set(p, s);
    if constexpr (kDual) ALPHA.set(p, t);
  }
}

// The backward pass over a file whose headers are looked for: from entry
// k (the end mark) back, neta vectors, each ended by the header +big below
// its elements. Every entry read is checked against 1..size and every row
// against 1..rows; either failing stops with `code`.
template <bool kDual>
inline void backward_walk(const PoolSpan<real8>& PI, const PoolSpan<real8>& ALPHA,
                          const PoolSpan<real8>& ETAVAL, const PoolSpan<int16>& ETAROW, int size,
                          int rows, int neta, int k, real8 big, const char* code) {
  const auto row_at = [&](int entry) {
    need(within(entry, 1, size), code);
    const int r = ETAROW.get(entry);
    need(within(r, 1, rows), code);
    return r;
  };
  for (int e = 1; e <= neta; ++e) {
    // Step back to the last element of this vector.
    --k;
    real8 s = 0.0;
    real8 t = 0.0;
    // Its products, down to the header.
    do {
      const int i = row_at(k);
      const real8 v = ETAVAL.get(k);
      s += PI.get(i) * v;
      if constexpr (kDual) t += ALPHA.get(i) * v;
      --k;
      need(k >= 1, code);
    } while (ETAVAL.get(k) != big);
    // At the header: the pivot component takes the products.
    const int p = row_at(k);
    PI.set(p, s);
    if constexpr (kDual) ALPHA.set(p, t);
  }
}

}  // namespace lp::core
