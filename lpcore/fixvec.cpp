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
// into agreement with the bound types (the codes table of step 3). A basic column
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
#include <array>

#include "common/codes.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

using core::need;
using core::within;

namespace {

constexpr const char* kBad = "299";

// What a bound code makes of a column.
enum class BoundClass { free, fixed, one_sided, two_sided, other };

BoundClass bound_class(int c) {
  switch (c) {
    case kBoundFree:
      return BoundClass::free;
    case kBoundFixed:
      return BoundClass::fixed;
    case kBoundLower:
    case kBoundLowerOnly:
      return BoundClass::one_sided;
    case kBoundUpper:
    case kBoundZeroOne:
      return BoundClass::two_sided;
    default:
      return BoundClass::other;
  }
}

struct Fixer {
  int M;
  int N;
  const R8Array& BETA;
  const R4Array& LIMIT;
  const R4Array& RHSVAL;
  const I16Array& RHSROW;
  int NRHS;
  core::Lists lists;
  const I16Array& MAP;
  core::Store store;
  const I16Array& BASIS;
  // The look-ups of the lists and of BASIS answered from tables made in one
  // pass each (the first entry, as the searches find it). Only when none of
  // the arrays FIXVEC writes shares a byte with the lists or BASIS: a write
  // could otherwise change what a later search finds.
  bool tables = false;
  std::array<int16, kMaxRows + 1> range_first{};  // row i's first range entry
  std::array<int16, kMaxCols + 1> pair_first{};   // column j's first bound pair
  std::array<int16, kMaxCols + 1> position{};     // column j's first basis position

  void make_list_tables();
  void make_position_table();
  int range_entry(int i) const;
  int bound_pair(int j) const;
  int basis_position(int j) const;
  void rows() const;
  void right_hand_side() const;
  bool column(int j) const;
  void subtract_column(int j, real8 x) const;
  void replace_basic_fixed(int var, int pos) const;
};

// The first range entry of every row and the first bound pair of every
// column, searched from the end so that the first entry stays.
void Fixer::make_list_tables() {
  const PoolSpan<int16> RNGROW(lists.RNGROW);
  for (int k = lists.NRNG; k >= 1; --k) {
    const int r = RNGROW.get(k);
    if (within(r, 1, M)) range_first[static_cast<std::size_t>(r)] = static_cast<int16>(k);
  }
  const PoolSpan<int16> BNDCOL(lists.BNDCOL);
  const int last = lists.NBND % 2 != 0 ? lists.NBND : lists.NBND - 1;
  for (int p = last; p >= 1; p -= 2) {
    const int j = BNDCOL.get(p);
    if (within(j, 1, N)) pair_first[static_cast<std::size_t>(j)] = static_cast<int16>(p);
  }
}

// The first basis position of every basic column, once the rows have put
// their basic logicals in place.
void Fixer::make_position_table() {
  const PoolSpan<int16> B(BASIS);
  for (int p = M; p >= 1; --p) {
    const int j = B.get(p) - M;
    if (within(j, 1, N)) position[static_cast<std::size_t>(j)] = static_cast<int16>(p);
  }
}

// Row i's first entry in the range list (0: none). The list lies within
// its arrays (checked by FIXVEC), so neither search stops.
int Fixer::range_entry(int i) const {
  if (!tables) return lists.range_entry(i, kBad);
  return range_first[static_cast<std::size_t>(i)];
}

// Column j's first bound pair (0: none); a pair whose second word lies
// outside the lists stops, as the search does.
int Fixer::bound_pair(int j) const {
  if (!tables) return lists.bound_pair(j, kBad);
  const int p = pair_first[static_cast<std::size_t>(j)];
  if (p != 0) need(p + 1 <= lists.BNDCOL.length() && p + 1 <= lists.BNDVAL.length(), kBad);
  return p;
}

// Column j's first position in BASIS (0: not basic there).
int Fixer::basis_position(int j) const {
  if (!tables) return core::basis_position(BASIS, M, M + j, kBad);
  return position[static_cast<std::size_t>(j)];
}

// A basic fixed column leaves the basis: the row's logical takes its
// position, and NETA = -1 asks for a new inversion.
void Fixer::replace_basic_fixed(int var, int pos) const {
  write(6, "('0столбец',I3,' -базисный, но фиксированный.'              ,//' заменить на LGL')",
        {var});
  BASIS(pos) = static_cast<int16>(pos);
  MAP(pos) = kMapBasic;
  MAP(var) = kMapLower;
  CTL.NETA = -1;
}

// Step 1: rows. The logical's value and limit by its MAP code and range.
void Fixer::rows() const {
  for (int i = 1; i <= M; ++i) {
    BETA.set(i, 0.0);
    LIMIT.set(i, 0.0f);
    const int range_at = range_entry(i);
    const R4Array& RNGVAL = lists.RNGVAL;
    const bool equality = TYP(kTypRowBase + i) == 'X';
    switch (MAP(i)) {
      case kMapLower:
        break;
      case kMapBasic:
        if (range_at != 0) LIMIT.set(i, RNGVAL.get(range_at));
        BASIS(i) = static_cast<int16>(i);
        break;
      case kMapUpper:
        if (range_at != 0)
          BETA.set(i, -static_cast<real8>(RNGVAL.get(range_at)));
        else
          MAP(i) = equality ? kMapFixed : kMapLower;
        break;
      default:
        if (!equality) MAP(i) = kMapLower;
        break;
    }
  }
}

// Step 2: the sparse right-hand side; repeated rows add up.
void Fixer::right_hand_side() const {
  for (int k = 1; k <= NRHS; ++k) {
    const int r = RHSROW(k);
    need(within(r, 1, M), kBad);
    BETA.set(r, BETA.get(r) + static_cast<real8>(RHSVAL.get(k)));
  }
}

// Step 3 for column j: its value, the corrected codes, and the column
// times its value off the right-hand side. False when MAP and BASIS
// disagree about it.
bool Fixer::column(int j) const {
  const int var = M + j;
  // Its bound entry (none: code 3, LO = UP = 0) and its basis position.
  const int p = bound_pair(j);
  const int c = p != 0 ? lists.BNDCOL(p + 1) : static_cast<int>(kBoundLower);
  const real4 lo = p != 0 ? lists.BNDVAL.get(p) : 0.0f;
  const real4 up = p != 0 ? lists.BNDVAL.get(p + 1) : 0.0f;
  const int pos = basis_position(j);
  // MAP and BASIS must agree on whether the column is basic.
  const int16 code = MAP(var);
  if ((code == kMapBasic && pos == 0) || (code != kMapBasic && pos != 0)) {
    write(3, "(' MAP(',I2,') и BASIS противоречат друг другу в столбце',   I3,   ' (I=',I3,')')",
          {code, var, pos});
    CTL.ITER = -1;
    return false;
  }
  // The codes table: the value x the column contributes (none: nothing)
  // and its corrected MAP code, by its bound class and its MAP code. The
  // upper value is formed in 8 bytes: LO + UP rounded to a 4-byte real
  // would place a column at its upper value up to half a unit of the last
  // place away from where the iterations (which move it by the width UP)
  // had it, and PCHECK, which sums LO + UP in 8 bytes, would count the
  // difference (on large bounds above TOLCHK).
  bool contributes = true;
  real8 x = lo;
  const real8 upper_value = static_cast<real8>(lo) + static_cast<real8>(up);
  const bool at_upper = code == kMapUpper;
  const bool fixed = code == kMapFixed;
  switch (bound_class(c)) {
    case BoundClass::free:
      if (at_upper || fixed) MAP(var) = kMapLower;
      contributes = false;
      break;
    case BoundClass::fixed:
      if (code == kMapBasic) {
        replace_basic_fixed(var, pos);
      } else {
        MAP(var) = kMapFixed;
      }
      break;
    case BoundClass::one_sided:
      if (at_upper || fixed) MAP(var) = kMapLower;
      break;
    case BoundClass::two_sided:
      if (code == kMapBasic) LIMIT.set(pos, up);
      if (at_upper) x = upper_value;
      if (fixed) {
        MAP(var) = kMapUpper;
        x = upper_value;
      }
      break;
    case BoundClass::other:
      if (code == kMapBasic) {
        LIMIT.set(pos, up);
      } else if (at_upper) {
        MAP(var) = kMapFixed;
      } else if (fixed) {
        MAP(var) = kMapLower;
        contributes = false;
      } else if (c <= 0) {
        MAP(var) = kMapFixed;
      }
      break;
  }
  if (contributes && x != 0.0) subtract_column(j, x);
  return true;
}

// Step 3 for column j at its value x: the column times x subtracted from
// the right-hand side.
void Fixer::subtract_column(int j, real8 x) const {
  // The column's elements lie in ROWNO and ELEM (checked by range), and
  // every row read is checked against M before it reaches BETA.
  int first, last;
  store.range(j, first, last, kBad);
  const PoolSpan<int16> ROWNO(store.ROWNO);
  const PoolSpan<real4> ELEM(store.ELEM);
  const PoolSpan<real8> beta(BETA);
  for (int e = first; e <= last; ++e) {
    const int r = ROWNO.get(e);
    need(within(r, 1, M), kBad);
    beta.set(r, beta.get(r) - static_cast<real8>(ELEM.get(e)) * x);
  }
}

}  // namespace

void FIXVEC(const int16& M, const int16& N, const int16& /*MN*/, const R8Array& BETA,
            const R4Array& LIMIT, const R4Array& RHSVAL, const I16Array& RHSROW, const int16& NRHS,
            const R4Array& RNGVAL, const I16Array& RNGROW, const int16& NRNG, const R4Array& BNDVAL,
            const I16Array& BNDCOL, const int16& NBND, const I16Array& MAP, const R4Array& ELEM,
            const I16Array& ROWNO, const int16& /*NZ*/, const I16Array& COLST,
            const int16& /*NCOLST*/, const I16Array& BASIS) {
  need(core::rows_ok(M) && within(N, 0, kMaxCols), kBad);
  need(BETA.length() >= M && LIMIT.length() >= M && BASIS.length() >= M && MAP.length() >= M + N &&
           COLST.length() >= N + 1,
       kBad);
  need(within(NRHS, 0, RHSVAL.length()) && NRHS <= RHSROW.length(), kBad);
  need(within(NRNG, 0, RNGVAL.length()) && NRNG <= RNGROW.length(), kBad);
  need(within(NBND, 0, BNDCOL.length()) && NBND <= BNDVAL.length(), kBad);
  Fixer f{M,      N,
          BETA,   LIMIT,
          RHSVAL, RHSROW,
          NRHS,   {RNGROW, RNGVAL, NRNG, BNDCOL, BNDVAL, NBND},
          MAP,    {COLST, ROWNO, ELEM},
          BASIS};
  f.tables = core::apart(PoolSpan(BETA), PoolSpan(LIMIT), PoolSpan(MAP), PoolSpan(BASIS),
                         PoolSpan(RNGROW), PoolSpan(BNDCOL));
  if (f.tables) f.make_list_tables();
  f.rows();
  if (f.tables) f.make_position_table();
  f.right_hand_side();
  // Step 3: columns, until MAP and BASIS disagree about one.
  for (int j = 1; j <= N; ++j)
    if (!f.column(j)) return;
}

}  // namespace lp
