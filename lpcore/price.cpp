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
#include "core.h"
#include "guard.h"
#include "storage.h"

namespace lp {

using core::need;
using core::within;

void PRICE(const int16& M, const int16& N, const R8Array& PI_, const R8Array& ALPHA_,
           const R4Array& ELEM_, const I16Array& ROWNO_, const int16& NZ, const I16Array& COLST_,
           const int16& NCOLST, const I16Array& MAP_, const int16& MN, const int16& MODE) {
  // The arrays are reached directly once their extents are checked below:
  // PI (and ALPHA in the dual modes) M elements, MAP M + N, COLST N + 1;
  // every column's element range lies in ROWNO and ELEM (column_range), and
  // every row number read from ROWNO is checked against M.
  const PoolSpan<real8> PI(PI_);
  const PoolSpan<real8> ALPHA(ALPHA_);
  const PoolSpan<real4> ELEM(ELEM_);
  const PoolSpan<int16> ROWNO(ROWNO_);
  const PoolSpan<int16> MAP(MAP_);
  const I16Array COLST = COLST_;
  const int rows = M;
  const bool dual = MODE != 0;
  (void)NZ;
  (void)NCOLST;
  (void)MN;
  constexpr const char* kBad = "601";
  need(core::rows_ok(M) && within(N, 0, kMaxCols), kBad);
  need(PI.length() >= M && MAP.length() >= M + N && COLST.length() >= N + 1, kBad);
  if (MODE != 0) need(ALPHA.length() >= M, kBad);
  // Start: only a reduced cost below -TOLD can be chosen.
  CTL.DJ = -CTL.TOLD;
  const real8 told = CTL.TOLD;
  const real8 tolpiv = CTL.TOLPIV;
  real8 ratio = CTL.BIG;
  CTL.JIN = 0;
  CTL.NDINF = 0;

  // The test of one candidate; false when the search ends (JIN = -1).
  auto test = [&](real8 d1, real8 d2, int16 u, int k) {
    bool choose = false;
    if (d1 < -told) {
      if (MODE != 0) {
        // The prices are not dual feasible.
        CTL.JIN = -1;
        return false;
      }
      ++CTL.NDINF;
      choose = d1 < static_cast<real8>(CTL.DJ);
    } else if (MODE != 0 && d2 >= tolpiv) {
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
  };

  // Logicals.
  for (int k = 1; k <= M; ++k) {
    const int16 code = MAP.get(k);
    if (code == 0 || code == 2) continue;
    real8 d1 = PI.get(k);
    real8 d2 = MODE != 0 ? ALPHA.get(k) : 0.0;
    int16 u = 0;
    if (code > 0) {
      d1 = -d1;
      d2 = -d2;
      u = 1;
    }
    if (!test(d1, d2, u, k)) return;
  }

  // Structurals.
  for (int j = 1; j <= N; ++j) {
    const int k = M + j;
    const int16 code = MAP.get(k);
    if (code == 0 || code == 2) continue;
    int16 u = code < 0 ? 0 : 1;
    // Reduced cost, and the second price row's entry in the dual modes.
    real8 d1 = 0.0;
    real8 d2 = 0.0;
    int first, last;
    core::column_range(COLST, ROWNO_, ELEM_, j, first, last, kBad);
    if (dual) {
      for (int e = first; e <= last; ++e) {
        const int r = ROWNO.get(e);
        need(static_cast<unsigned>(r - 1) < static_cast<unsigned>(rows), kBad);
        const real8 v = ELEM.get(e);
        d1 += v * PI.get(r);
        d2 += v * ALPHA.get(r);
      }
    } else {
      for (int e = first; e <= last; ++e) {
        const int r = ROWNO.get(e);
        need(static_cast<unsigned>(r - 1) < static_cast<unsigned>(rows), kBad);
        d1 += static_cast<real8>(ELEM.get(e)) * PI.get(r);
      }
    }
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
    if (!test(d1, d2, u, k)) return;
  }
  // Mode 1 returns the smallest ratio.
  if (MODE == 1) CTL.THETA = ratio;
}

}  // namespace lp
