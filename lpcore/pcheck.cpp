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
// lists outside the model, or a column start or list entry outside its
// array (damaged data).
#include <algorithm>
#include <array>
#include <cmath>

#include "common/codes.h"
#include "common/units.h"
#include "lpcore/guard.h"
#include "lpcore/report.h"

namespace lp {
namespace {

using core::need;

constexpr const char* kBad = "392";
constexpr std::string_view kMismatch =
    "('  map и basis противоречат друг другу в столбце #',i4,      '(check)')";

struct Checker {
  int M;
  const R8Array& BETA;
  const R8Array& ALPHA;
  const I16Array& MAP;
  const I16Array& BASIS;
  core::Lists lists;
  core::Store store;
  real8 tolz;
  // The first basis position of every variable, when ALPHA, the one array
  // PCHECK writes, shares no byte with BASIS (a write could otherwise
  // change what a later search finds); null: each look-up searches.
  const int16* first_position = nullptr;
  // The first bound pair of every column, made in one pass when ALPHA
  // shares no byte with BNDCOL either; null: each look-up searches the
  // list (a linear search per column, the larger part of the check's cost
  // on models with many bounded columns).
  const int16* first_pair = nullptr;

  int row_ok(int r) const {
    need(r >= 1 && r <= M, kBad);
    return r;
  }
  // Position of basic variable k; a missing one stops with `code`.
  int position(int k, const char* code) const {
    int p = 0;
    if (first_position != nullptr) {
      p = first_position[k];
      // Not found in a BASIS shorter than M: the search's own stop.
      if (p == 0) need(M <= BASIS.length(), kBad);
    } else {
      p = core::basis_position(BASIS, M, k, kBad);
    }
    if (p == 0) {
      write(kReportUnit, kMismatch, {k});
      stop(code);
    }
    return p;
  }
  // Column j's first bound pair (0: none), with the search's own stops.
  int bound_pair(int j) const {
    if (first_pair == nullptr) return lists.bound_pair(j, kBad);
    const int p = first_pair[j];
    if (p != 0) {
      need(p + 1 <= lists.BNDCOL.length() && p + 1 <= lists.BNDVAL.length(), kBad);
    } else {
      const int last = lists.NBND % 2 != 0 ? lists.NBND : lists.NBND - 1;
      need(last <= lists.BNDCOL.length(), kBad);
    }
    return p;
  }
  void logical(int i) const;
  void column(int j) const;
};

// A logical adds its value to its own row.
void Checker::logical(int i) const {
  const int16 code = MAP.get(i);
  real8 x = 0.0;
  if (code == kMapLower || code == kMapFixed) return;
  if (code == kMapUpper) {
    const int k = lists.range_entry(i, kBad);
    if (k == 0) stop("390");
    x = lists.RNGVAL.get(k);
  } else {
    x = BETA.get(position(i, "399"));
  }
  if (std::fabs(x) > tolz) ALPHA.set(i, ALPHA.get(i) + x);
}

// A column adds its value times its coefficients.
void Checker::column(int j) const {
  int16 code = MAP.get(M + j);
  real8 x = 0.0;
  if (code != kMapLower && code != kMapUpper && code != kMapFixed) {
    // Basic: the value above the lower value, then the lower value itself.
    x = BETA.get(position(M + j, "400"));
    code = kMapLower;
  }
  const int p = lists.NBND != 0 ? bound_pair(j) : 0;
  const R4Array& BNDVAL = lists.BNDVAL;
  if (code == kMapLower) {
    if (p != 0) x += BNDVAL.get(p);
  } else if (code == kMapUpper) {
    if (p == 0) stop("391");
    x += static_cast<real8>(BNDVAL.get(p)) + static_cast<real8>(BNDVAL.get(p + 1));
  } else {
    if (p == 0) stop("391");
    x += BNDVAL.get(p);
  }
  if (std::fabs(x) > tolz) {
    // The column's elements lie in ROWNO and ELEM (checked by range), and
    // every row read is checked against M before it reaches ALPHA.
    int first, last;
    store.range(j, first, last, kBad);
    const PoolSpan<int16> ROWNO(store.ROWNO);
    const PoolSpan<real4> ELEM(store.ELEM);
    const core::ByRow<real8> alpha(ALPHA);
    const auto rows = static_cast<unsigned>(M);
    for (int k = first; k <= last; ++k) {
      const unsigned r = core::row_offset(ROWNO.get(k), rows, kBad);
      alpha.set(r, alpha.get(r) + static_cast<real8>(ELEM.get(k)) * x);
    }
  }
}

}  // namespace

void PCHECK(const int16& M, const int16& N, const int16& /*MN*/, const R8Array& BETA,
            const R8Array& ALPHA, const I16Array& RHSROW, const R4Array& RHSVAL, const int16& NRHS,
            const I16Array& MAP, const I16Array& BASIS, const I16Array& RNGROW,
            const R4Array& RNGVAL, const int16& NRNG, const I16Array& BNDCOL, const R4Array& BNDVAL,
            const int16& NBND, const I16Array& ROWNO, const R4Array& ELEM, const int16& /*NZ*/,
            const I16Array& COLST, const int16& MODE, const R4Array& DVAL, const I16Array& DROW,
            const int16& ND, const real8& PVAL) {
  Checker c{M,
            BETA,
            ALPHA,
            MAP,
            BASIS,
            {RNGROW, RNGVAL, NRNG, BNDCOL, BNDVAL, NBND},
            {COLST, ROWNO, ELEM},
            CTL.TOLZ};
  need(M >= 0 && ALPHA.length() >= M && MAP.length() >= M + N, kBad);
  // The first basis position of every variable, searched from the end.
  std::array<int16, kMaxRows + kMaxCols + 1> positions{};
  if (M + N <= kMaxRows + kMaxCols && disjoint(PoolSpan(ALPHA), PoolSpan(BASIS))) {
    const PoolSpan<int16> B(BASIS);
    for (int p = std::min(static_cast<int>(M), B.length()); p >= 1; --p) {
      const int k = B.get(p);
      if (k >= 1 && k <= M + N) positions[static_cast<std::size_t>(k)] = static_cast<int16>(p);
    }
    c.first_position = positions.data();
  }
  // The first bound pair of every column, searched from the end so that
  // the first pair stays; only the pairs the search would reach.
  std::array<int16, kMaxCols + 1> pairs{};
  if (N <= kMaxCols && disjoint(PoolSpan(ALPHA), PoolSpan(BNDCOL))) {
    const PoolSpan<int16> B(BNDCOL);
    const int n = std::min(static_cast<int>(NBND), B.length());
    const int last = n % 2 != 0 ? n : n - 1;
    for (int p = last; p >= 1; p -= 2) {
      const int j = B.get(p);
      if (j >= 1 && j <= N) pairs[static_cast<std::size_t>(j)] = static_cast<int16>(p);
    }
    c.first_pair = pairs.data();
  }
  // No error counted yet; residuals start at zero.
  CTL.NERRCK = 0;
  core::clear_reals(ALPHA, M);
  // Right-hand side, assigned (a row listed twice keeps its last entry).
  for (int k = 1; k <= NRHS; ++k)
    ALPHA.set(c.row_ok(RHSROW.get(k)), -static_cast<real8>(RHSVAL.get(k)));
  // The right-hand side moved along the parametric direction.
  if (MODE == 2) {
    for (int k = 1; k <= ND; ++k) {
      const int r = c.row_ok(DROW.get(k));
      ALPHA.set(r, ALPHA.get(r) - static_cast<real8>(DVAL.get(k)) * PVAL);
    }
  }
  // Logicals, then columns.
  for (int i = 1; i <= M; ++i) c.logical(i);
  for (int j = 1; j <= N; ++j) c.column(j);
  // Count the residuals at or above the threshold; keep the largest.
  real4 largest = 0.0f;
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
