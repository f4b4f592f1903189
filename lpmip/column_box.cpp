// The limits of the integer columns in the working storage.
#include "lpmip/column_box.h"

#include <cmath>

#include "common/codes.h"
#include "lpcore/storage.h"

namespace lp::mip {
namespace {

// The first bound pair of column j (0: none), as the solver searches it.
int find_pair(const Session& s, int j) {
  // Pairs start at odd places: BNDCOL holds the column number at p and the code at p + 1, BNDVAL
  // holds LO and UP at the same two places. An incomplete last pair is not looked at.
  for (int p = 1; p + 1 <= s.NBND; p += 2)
    if (s.BNDCOL.get(p) == j) return p;
  return 0;
}

// The negative of a value without producing -0.0.
double negative(double v) {
  return v == 0.0 ? 0.0 : -v;
}

}  // namespace

Box box_of(const Entry& e) {
  Box b;
  const double lo = e.lo;
  switch (e.code) {
    case kBoundFree:
      b = {-kInf, kInf};
      break;
    case kBoundFixed:
      b = {lo, lo};
      break;
    case kBoundUpper:
    case kBoundZeroOne:
      // UP is a width above LO, so LO 2 and UP 3 give 2..5. The sum is cut to real4 as in
      // values(), so a column at its upper limit gets exactly box.hi.
      b = {lo, static_cast<double>(static_cast<real4>(e.lo + e.up))};
      break;
    default:
      b = {lo, kInf};
  }
  if (e.typ == 'Z') b = {0.0, 1.0};
  // The ends change places as well as signs: a held column from -7 to infinity is -inf..7 in the
  // problem's terms.
  if (e.typ == 'M') b = {negative(b.hi), negative(b.lo)};
  return b;
}

bool ColumnBoxes::attach(const Session& s, const std::vector<char>& integer, double tol,
                         std::string& why) {
  const auto n = static_cast<std::size_t>(s.N) + 1;
  pair_.assign(n, 0);
  start_.assign(n, Entry{});
  root_.assign(n, Box{});
  now_.assign(n, Box{});
  negated_.assign(n, 0);
  for (int j = 1; j <= s.N; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    // Columns past the end of the vector count as not integer; their pair_ stays 0, which the
    // other methods test.
    if (uj > integer.size() || !integer[uj - 1]) continue;
    const int p = find_pair(s, j);
    if (p == 0) {
      why = "integer column " + std::to_string(j) + " has no bound entry";
      return false;
    }
    pair_[uj] = p;
    Entry& e = start_[uj];
    e.typ = TYP(j);
    e.code = s.BNDCOL.get(p + 1);
    e.lo = s.BNDVAL.get(p);
    e.up = s.BNDVAL.get(p + 1);
    now_[uj] = box_of(e);
    negated_[uj] = e.typ == 'M';
    // Whole values only: the limits rounded inwards.
    Box r = now_[uj];
    // The tolerance keeps a limit that is whole but for a small error: with tol 1e-6, a lower
    // limit of 3.0000001 stays 3, while 2.4 becomes 3. now_ keeps the unrounded box, since that is
    // what the session still holds.
    if (std::isfinite(r.lo)) r.lo = std::ceil(r.lo - tol);
    if (std::isfinite(r.hi)) r.hi = std::floor(r.hi + tol);
    root_[uj] = r;
  }
  return true;
}

void ColumnBoxes::write_entry(Session& s, int j, const Entry& e, bool negated) {
  const int p = pair_[static_cast<std::size_t>(j)];
  TYP(j) = e.typ;
  s.BNDCOL.set(p + 1, e.code);
  s.BNDVAL.set(p, e.lo);
  s.BNDVAL.set(p + 1, e.up);
  char& now = negated_[static_cast<std::size_t>(j)];
  // The elements are negated only when the held sign really changes; a second pass over them would
  // undo the first.
  if ((now != 0) == negated) return;
  now = negated ? 1 : 0;
  for (int k = s.COLST.get(j); k < s.COLST.get(j + 1); ++k) {
    const real4 v = s.ELEM.get(k);
    s.ELEM.set(k, v == 0.0f ? 0.0f : -v);
  }
}

bool ColumnBoxes::set(Session& s, int j, const Box& box) {
  const auto uj = static_cast<std::size_t>(j);
  const bool basic = s.MAP.get(s.M + j) == kMapBasic;
  // Read before write_entry, which updates negated_.
  const bool was_negated = negated_[uj] != 0;
  Entry e;
  bool negated = false;
  // Tested first, so even a basic fixed column gets its own entry back here. The start box is
  // unrounded: a root box 0..4 from limits 0..4.5 is written by a later branch.
  if (box == box_of(start_[uj])) {
    e = start_[uj];
    negated = e.typ == 'M';
  } else if (!std::isfinite(box.lo) && !std::isfinite(box.hi)) {
    e = {'F', kBoundFree, 0.0f, 0.0f};
  } else if (!std::isfinite(box.lo)) {
    e = {'M', kBoundLower, static_cast<real4>(negative(box.hi)), 0.0f};
    negated = true;
  } else if (!std::isfinite(box.hi)) {
    e = {'P', kBoundLower, static_cast<real4>(box.lo), 0.0f};
  } else if (box.hi > box.lo) {
    e = {'L', kBoundUpper, static_cast<real4>(box.lo), static_cast<real4>(box.hi - box.lo)};
  } else if (basic) {
    e = {'L', kBoundUpper, static_cast<real4>(box.lo), kFixWidth};
  } else {
    e = {'X', kBoundFixed, static_cast<real4>(box.lo), 0.0f};
  }
  write_entry(s, j, e, negated);
  now_[uj] = box;
  // A non-basic column is not part of the inverse, so its change of sign leaves the eta file
  // valid.
  return basic && was_negated != negated;
}

void ColumnBoxes::values(const Session& s, const std::vector<int>& pos,
                         std::vector<double>& x) const {
  for (int j = 1; j <= columns(); ++j) {
    const auto uj = static_cast<std::size_t>(j);
    const int p = pair_[uj];
    if (p == 0) continue;
    const int16 code = s.BNDCOL.get(p + 1);
    const int16 map = s.MAP.get(s.M + j);
    double v = code == kBoundFree ? 0.0 : static_cast<double>(s.BNDVAL.get(p));
    if (map == kMapBasic) {
      // BETA counts from LO, not from zero.
      if (pos[uj] > 0) v += s.BETA.get(pos[uj]);
    } else if (map == kMapUpper && (code == kBoundUpper || code == kBoundZeroOne)) {
      v = static_cast<real4>(s.BNDVAL.get(p) + s.BNDVAL.get(p + 1));
    }
    // The sign is turned last, once the held value is complete: LO -7 and BETA 2 give -5, so the
    // column is 5.
    if (negated_[uj]) v = -v;
    x[uj - 1] = v == 0.0 ? 0.0 : v;
  }
}

}  // namespace lp::mip
