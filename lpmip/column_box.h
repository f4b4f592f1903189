// The limits of the integer columns in the working storage.
//
// The solver knows a column's limits only through its type letter and its
// bound entry (code, LO, UP), with every variable at least 0 above LO and a
// column that can only decrease held negated (type M). The search works
// with the limits in the problem's own terms, a box [lo, hi] per integer
// column (either end may be infinite), and writes each box back as the
// entry the solver reads:
//
//   -inf..inf  type F, code 1          lo..inf  type P, code 3, LO = lo
//   lo..hi     type L, code 5, LO = lo, UP = hi - lo
//   -inf..hi   type M (negated), code 3, LO = -hi
//   v..v       type X, code 2, LO = v for a non-basic column; a basic one
//              is given the width kFixWidth instead (type L), since the
//              solver takes a basic fixed column out of the basis at once
//              and the dual simplex would lose its start; it leaves the
//              basis by the ratio test and is fixed at the next node.
//
// A box that equals the column's box at the root is written as the entry
// that the start file gave it, so that the report of such a column is
// today's. Switching a column between held and not held negated changes
// the signs of its elements in the pool.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "lpcore/session.h"

namespace lp::mip {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
// The width of a basic column whose box has shrunk to one value.
inline constexpr real4 kFixWidth = 1.0E-6F;

struct Box {
  double lo = 0.0;
  double hi = kInf;
  bool operator==(const Box&) const = default;
};

// What the start file gave one column.
struct Entry {
  char typ = 'P';
  int16 code = 3;
  real4 lo = 0.0f;
  real4 up = 0.0f;
};

// A column's box from an entry (before the rounding to whole values).
Box box_of(const Entry& e);

class ColumnBoxes {
 public:
  // Finds the bound entry of every integer column (integer[j - 1] for
  // column j) and its box at the root, rounded inwards to whole values
  // within tol. False with the reason when an integer column has no bound
  // entry (the solver could not be given its limits).
  bool attach(const Session& s, const std::vector<char>& integer, double tol, std::string& why);

  int columns() const { return static_cast<int>(pair_.size()) - 1; }
  bool integer(int j) const { return pair_[static_cast<std::size_t>(j)] != 0; }
  const Box& root(int j) const { return root_[static_cast<std::size_t>(j)]; }
  const Box& current(int j) const { return now_[static_cast<std::size_t>(j)]; }
  // The box of the entry the start file gave the column.
  Box start(int j) const { return box_of(start_[static_cast<std::size_t>(j)]); }

  // The values of the integer columns (x[j - 1], the problem's own
  // terms; the others are left as they are) from MAP, their entries and
  // BETA, with the basis positions of the columns in `pos` (1..N).
  void values(const Session& s, const std::vector<int>& pos, std::vector<double>& x) const;

  // Writes the box of column j into the session. True when the eta file no
  // longer belongs to the basis (a basic column changed its sign).
  bool set(Session& s, int j, const Box& box);

 private:
  void write_entry(Session& s, int j, const Entry& e, bool negated);

  std::vector<int> pair_;        // the bound pair p of column j (0: not integer)
  std::vector<Entry> start_;     // the entry the start file gave
  std::vector<Box> root_, now_;  // the root's box and the one written now
  std::vector<char> negated_;    // the column is held negated now
};

}  // namespace lp::mip
