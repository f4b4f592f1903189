// PRICE: chooses the variable that enters the basis.
//
// The reduced cost d1 of every non-basic, non-fixed variable is formed from
// the multipliers PI (a logical's is PI(k); a structural's the sum of its
// elements times PI by row, in real8 in storage order), signed by the
// direction it would move (u = 1: down from its upper limit, or a free
// column priced for a decrease). MODE 0 applies Dantzig's rule: the most
// negative d1 below -TOLD enters, NDINF counts all such candidates. Any
// other MODE applies the dual ratio test against the second price row in
// ALPHA (d2 formed the same way): among candidates with d2 >= TOLPIV the
// smallest d1/d2 enters; a d1 below -TOLD shows that the prices are not dual
// feasible and ends the search with JIN = -1. Ties keep the first
// candidate: logicals before structurals, lower numbers first.
//
// Reads PI, ALPHA (MODE != 0), the matrix, MAP, TYP, CTL TOLD, TOLPIV, BIG.
// Returns CTL JIN (0: none), DJ (real4), INUP, NDINF, and THETA (the
// smallest ratio, BIG if none) in MODE 1. NZ, NCOLST and MN are not used.
//
// Stops: "601" a column start or row number outside its array.
#include "lpcore/core.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::ByRow;
using core::need;
using core::row_offset;
using core::within;

namespace {

constexpr const char* kBad = "601";

// The arrays of the search, reached directly once their extents are
// checked: PI (and ALPHA in the dual modes) M elements, MAP M + N, COLST
// N + 1; every column's element range lies in ROWNO and ELEM (range), and
// every row number read from ROWNO is checked against M.
struct PriceArrays {
  ByRow<real8> PI;
  ByRow<real8> ALPHA;
  PoolSpan<real4> ELEM;
  PoolSpan<int16> ROWNO;
  PoolSpan<int16> MAP;
  PoolSpan<int16> COLST;
  int rows;

  // Column j's element range (1 <= j <= N, COLST holding N + 1 entries):
  // as column_range, each range checked to lie in ROWNO and ELEM.
  void range(int j, int& first, int& last) const {
    first = COLST.get(j);
    last = COLST.get(j + 1) - 1;
    if (last >= first) need(first >= 1 && last <= ROWNO.length() && last <= ELEM.length(), kBad);
  }
};

// The state of the search: its thresholds and the smallest ratio so far;
// kDual (MODE != 0) for the dual ratio test.
template <bool kDual>
struct Search {
  static constexpr bool dual = kDual;
  real8 below;  // -TOLD, negated once (the negation is exact)
  real8 tolpiv;
  real8 ratio;

  // The test of one candidate; false when the search ends (JIN = -1).
  bool test(real8 d1, real8 d2, int16 u, int k) {
    bool choose = false;
    if (d1 < below) {
      if (dual) {
        // The prices are not dual feasible.
        CTL.JIN = -1;
        return false;
      }
      ++CTL.NDINF;
      choose = d1 < static_cast<real8>(CTL.DJ);
    } else if (dual && d2 >= tolpiv) {
      const real8 q = d1 / d2;
      if (q < ratio) {
        ratio = q;
        choose = true;
      }
    }
    if (choose) {
      CTL.DJ = static_cast<real4>(d1);
      CTL.JIN = static_cast<int16>(k);
      CTL.INUP = u;
    }
    return true;
  }
};

// The logicals 1..M: PI(k), and ALPHA(k) in the dual modes, negated for a
// logical at its upper limit. False when the search has ended.
template <bool kDual>
bool price_logicals(Search<kDual>& search, const PriceArrays& a, int M) {
  for (int k = 1; k <= M; ++k) {
    const int16 code = a.MAP.get(k);
    if (code == 0 || code == 2) continue;
    real8 d1 = a.PI.get(static_cast<unsigned>(k - 1));
    real8 d2 = kDual ? a.ALPHA.get(static_cast<unsigned>(k - 1)) : 0.0;
    int16 u = 0;
    if (code > 0) {
      d1 = -d1;
      d2 = -d2;
      u = 1;
    }
    if (!search.test(d1, d2, u, k)) return false;
  }
  return true;
}

// Column j's reduced cost d1 and, in the dual modes, its entry d2 of the
// second price row: its elements times PI (and ALPHA) by row.
template <bool kDual>
void column_prices(const PriceArrays& a, int j, real8& d1, real8& d2) {
  d1 = 0.0;
  d2 = 0.0;
  int first, last;
  a.range(j, first, last);
  const auto rows = static_cast<unsigned>(a.rows);
  if constexpr (kDual) {
    for (int e = first; e <= last; ++e) {
      const unsigned r = row_offset(a.ROWNO.get(e), rows, kBad);
      const real8 v = a.ELEM.get(e);
      d1 += v * a.PI.get(r);
      d2 += v * a.ALPHA.get(r);
    }
  } else {
    for (int e = first; e <= last; ++e) {
      const unsigned r = row_offset(a.ROWNO.get(e), rows, kBad);
      d1 += static_cast<real8>(a.ELEM.get(e)) * a.PI.get(r);
    }
  }
}

// The structurals 1..N (variables M + 1..M + N): their prices, negated for
// a column at its upper limit or a free column at 0 priced for a decrease.
// False when the search has ended.
template <bool kDual>
bool price_structurals(Search<kDual>& search, const PriceArrays& a, int M, int N) {
  for (int j = 1; j <= N; ++j) {
    const int k = M + j;
    const int16 code = a.MAP.get(k);
    if (code == 0 || code == 2) continue;
    int16 u = code < 0 ? 0 : 1;
    real8 d1, d2;
    column_prices<kDual>(a, j, d1, d2);
    if (u == 1) {
      d1 = -d1;
      d2 = -d2;
    }
    // A free column at 0 with a positive reduced cost is priced for a decrease.
    if (u == 0 && TYP(j) == 'F' && d1 > 0) {
      d1 = -d1;
      d2 = -d2;
      u = 1;
    }
    if (!search.test(d1, d2, u, k)) return false;
  }
  return true;
}

}  // namespace

void PRICE(const int16& M, const int16& N, const R8Array& PI_, const R8Array& ALPHA_,
           const R4Array& ELEM_, const I16Array& ROWNO_, const int16& /*NZ*/,
           const I16Array& COLST_, const int16& /*NCOLST*/, const I16Array& MAP_,
           const int16& /*MN*/, const int16& MODE) {
  const PriceArrays a{.PI = ByRow<real8>(PI_),
                      .ALPHA = ByRow<real8>(ALPHA_),
                      .ELEM = PoolSpan<real4>(ELEM_),
                      .ROWNO = PoolSpan<int16>(ROWNO_),
                      .MAP = PoolSpan<int16>(MAP_),
                      .COLST = PoolSpan<int16>(COLST_),
                      .rows = M};
  need(core::rows_ok(M) && within(N, 0, kMaxCols), kBad);
  need(PI_.length() >= M && a.MAP.length() >= M + N && COLST_.length() >= N + 1, kBad);
  if (MODE != 0) need(ALPHA_.length() >= M, kBad);
  // Start: only a reduced cost below -TOLD can be chosen.
  CTL.DJ = -CTL.TOLD;
  CTL.JIN = 0;
  CTL.NDINF = 0;
  if (MODE == 0) {
    Search<false> search{
        .below = -static_cast<real8>(CTL.TOLD), .tolpiv = CTL.TOLPIV, .ratio = CTL.BIG};
    if (price_logicals(search, a, M)) price_structurals(search, a, M, N);
    return;
  }
  Search<true> search{
      .below = -static_cast<real8>(CTL.TOLD), .tolpiv = CTL.TOLPIV, .ratio = CTL.BIG};
  if (!price_logicals(search, a, M)) return;
  if (!price_structurals(search, a, M, N)) return;
  // Mode 1 returns the smallest ratio.
  if (MODE == 1) CTL.THETA = search.ratio;
}

}  // namespace lp
