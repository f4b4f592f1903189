// FIXVEC: the values of the non-basic variables and the right-hand side
// left for the basic ones.
//
// Every non-basic variable is fixed at its value by its MAP code and its
// bound: a logical at 0 or at its range r (the row's first entry in the
// range list), a structural at LO, at LO + UP (formed in 8 bytes) or not at
// all when free, from its first pair in the bound list (code c, lower value
// LO, width UP; no pair: c = 3, LO = UP = 0). BETA receives, by row, the
// right-hand side minus the columns of the fixed variables times their
// values; a basic structural contributes its LO too, so that after FTRAN
// its value is the amount above LO. LIMIT receives the upper limits of the
// basic variables by position (ranges, widths UP). MAP codes are brought
// into agreement with the bound types (codes table below). A basic column
// of code 2 is taken out of the basis: its position goes to the row's
// logical, a message on unit 6, NETA = -1 (the driver reinverts).
//
// Reads MAP, BASIS, the right-hand-side, range and bound lists, the matrix,
// TYP. Returns BETA, LIMIT, MAP, BASIS (logicals in their own positions),
// CTL NETA (-1 after a replacement) and ITER (-1 when MAP and BASIS
// disagree about a column: message on unit 3 and an immediate return). MN,
// NZ and NCOLST are not used.
//
// Stops: "299" a list entry, row number or column start outside its array.
#include "core.h"
#include "guard.h"
#include "storage.h"
#include "units.h"

namespace lp {

using core::need;
using core::within;

void FIXVEC(const int16& M, const int16& N, const int16& MN, const R8Array& BETA,
            const R4Array& LIMIT, const R4Array& RHSVAL, const I16Array& RHSROW, const int16& NRHS,
            const R4Array& RNGVAL, const I16Array& RNGROW, const int16& NRNG, const R4Array& BNDVAL,
            const I16Array& BNDCOL, const int16& NBND, const I16Array& MAP, const R4Array& ELEM,
            const I16Array& ROWNO, const int16& NZ, const I16Array& COLST, const int16& NCOLST,
            const I16Array& BASIS) {
  (void)MN;
  (void)NZ;
  (void)NCOLST;
  constexpr const char* kBad = "299";
  need(core::rows_ok(M) && within(N, 0, kMaxCols), kBad);
  need(BETA.length() >= M && LIMIT.length() >= M && BASIS.length() >= M && MAP.length() >= M + N &&
           COLST.length() >= N + 1,
       kBad);
  need(within(NRHS, 0, RHSVAL.length()) && NRHS <= RHSROW.length(), kBad);
  need(within(NRNG, 0, RNGVAL.length()) && NRNG <= RNGROW.length(), kBad);
  need(within(NBND, 0, BNDCOL.length()) && NBND <= BNDVAL.length(), kBad);

  // Step 1: rows. The logical's value and limit by its MAP code and range.
  for (int i = 1; i <= M; ++i) {
    BETA.set(i, 0.0);
    LIMIT.set(i, 0.0f);
    int range_at = 0;
    for (int k = 1; k <= NRNG && range_at == 0; ++k)
      if (RNGROW(k) == i) range_at = k;
    const bool equality = TYP(kTypRowBase + i) == 'X';
    switch (MAP(i)) {
      case -1:
        break;
      case 0:
        if (range_at != 0) LIMIT.set(i, RNGVAL.get(range_at));
        BASIS(i) = static_cast<int16>(i);
        break;
      case 1:
        if (range_at != 0)
          BETA.set(i, -static_cast<real8>(RNGVAL.get(range_at)));
        else
          MAP(i) = equality ? 2 : -1;
        break;
      default:
        if (!equality) MAP(i) = -1;
        break;
    }
  }

  // Step 2: the sparse right-hand side; repeated rows add up.
  for (int k = 1; k <= NRHS; ++k) {
    const int r = RHSROW(k);
    need(within(r, 1, M), kBad);
    BETA.set(r, BETA.get(r) + static_cast<real8>(RHSVAL.get(k)));
  }

  // Step 3: columns.
  for (int j = 1; j <= N; ++j) {
    const int var = M + j;
    // Its bound entry: the first pair whose column word is j.
    int c = 3;
    real4 lo = 0.0f;
    real4 up = 0.0f;
    for (int p = 1; p <= NBND; p += 2) {
      if (BNDCOL(p) == j) {
        need(p + 1 <= BNDCOL.length() && p + 1 <= BNDVAL.length(), kBad);
        c = BNDCOL(p + 1);
        lo = BNDVAL.get(p);
        up = BNDVAL.get(p + 1);
        break;
      }
    }
    // Its basis position, if any.
    int pos = 0;
    for (int i = 1; i <= M && pos == 0; ++i)
      if (BASIS(i) == var) pos = i;
    // MAP and BASIS must agree on whether the column is basic.
    const int16 code = MAP(var);
    if ((code == 0 && pos == 0) || (code != 0 && pos != 0)) {
      write(3, "(' MAP(',I2,') и BASIS противоречат друг другу в столбце',   I3,   ' (I=',I3,')')",
            {code, var, pos});
      CTL.ITER = -1;
      return;
    }
    // The value it contributes and the corrected codes.
    bool contributes = true;
    // The value is formed in 8 bytes: LO + UP rounded to a 4-byte real would
    // place a column at its upper value up to half a unit of the last place
    // away from where the iterations (which move it by the width UP) had it,
    // and PCHECK, which sums LO + UP in 8 bytes, would count the difference
    // (on large bounds above TOLCHK).
    real8 x = lo;
    const bool is_free = c == 1;
    const bool two_sided = c == 5 || c == 6;
    const bool one_sided = c == 3 || c == 4;
    if (code == 0) {
      if (is_free) {
        contributes = false;
      } else if (c == 2) {
        // A basic fixed column: the row's logical takes its position.
        write(6,
              "('0столбец',I3,' -базисный, но фиксированный.'              ,//' заменить на LGL')",
              {var});
        BASIS(pos) = static_cast<int16>(pos);
        MAP(pos) = 0;
        MAP(var) = -1;
        CTL.NETA = -1;
      } else if (!one_sided) {
        LIMIT.set(pos, up);
      }
    } else if (code == 1) {
      if (is_free) {
        MAP(var) = -1;
        contributes = false;
      } else if (c == 2) {
        MAP(var) = 2;
      } else if (one_sided) {
        MAP(var) = -1;
      } else if (two_sided) {
        x = static_cast<real8>(lo) + static_cast<real8>(up);
      } else {
        MAP(var) = 2;
      }
    } else if (code == 2) {
      if (is_free) {
        MAP(var) = -1;
        contributes = false;
      } else if (c == 2) {
        // stays fixed at LO
      } else if (one_sided) {
        MAP(var) = -1;
      } else if (two_sided) {
        MAP(var) = 1;
        x = static_cast<real8>(lo) + static_cast<real8>(up);
      } else {
        MAP(var) = -1;
        contributes = false;
      }
    } else {
      // -1 and every value other than 0, 1, 2: at the lower value.
      if (is_free) {
        contributes = false;
      } else if (c == 2 || c <= 0) {
        MAP(var) = 2;
      }
    }
    // Subtract the column times its value from the right-hand side.
    if (contributes && x != 0.0) {
      int first, last;
      core::column_range(COLST, ROWNO, ELEM, j, first, last, kBad);
      for (int e = first; e <= last; ++e) {
        const int r = ROWNO(e);
        need(within(r, 1, M), kBad);
        BETA.set(r, BETA.get(r) - static_cast<real8>(ELEM.get(e)) * x);
      }
    }
  }
}

}  // namespace lp
