// Stronger coefficients of the 0-1 columns before the search.
//
// A row a'x <= b (in the solver's form: a P or M row, whose logical has
// no upper limit) with a 0-1 column y of coefficient a_y < 0 says nothing
// for y = 1 when the other terms can never exceed b - a_y; their largest
// activity h (from the columns' limits and the limits the rows imply)
// then allows a_y' = b - h > a_y, which leaves every solution with y whole
// as it was and cuts off fractional ones: a fixed-charge row x <= U y with
// U above what x can reach becomes x <= max(x) y. The limits the rows
// imply are found by passes over the rows (each column's limit from the
// row's least activity of the others) and are used for nothing else.
//
// The stronger coefficients are written into the pool as 4-byte values,
// each rounded so that no solution of the model is lost, and can be put
// back: the answer's report and solution are those of the model as read.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "lpcore/session.h"
#include "lpmip/column_box.h"

namespace lp::mip {

// The limits the rows imply at a node (1..N, the solver's form: a column
// held negated, as `negated` says, has its limits negated), from which its
// children's passes start: they hold in its whole subtree.
struct ImpliedLimits {
  std::vector<double> lb, ub;
  std::vector<char> negated;
};

// The rows and columns as read, kept for the passes at every node.
class Tightener {
 public:
  // Takes the session's coefficients as the model's (before any change).
  Tightener(const Session& s, const ColumnBoxes& boxes);
  ~Tightener();
  // The coefficients as read again (those of the basic columns kept, see
  // below), then the limits the rows imply under
  // the limits the session holds now (a node's), and the stronger
  // coefficients from them. The integer columns' implied limits, rounded
  // inwards, are returned in `implied` (1..N, the problem's own terms) for
  // the caller to write. False when the rows cannot hold together under
  // these limits: the node has no solution. With `keep_basic` the basic
  // columns' coefficients are left as they are (the node goes on from its
  // parent's inverse).
  // The passes start from `from` (a parent's implied limits), else from
  // the root's.
  bool apply(Session& s, std::vector<Box>& implied, bool keep_basic,
             const ImpliedLimits* from = nullptr);
  // The limits the rows imply at the node of the last apply.
  void implied_now(ImpliedLimits& out) const;
  // The coefficients as read.
  void put_back(Session& s) const;
  // The coefficients changed now (element number and value), and putting
  // them back in place of those changed then (a node that goes on from its
  // parent's eta file needs the parent's coefficients of the basic columns).
  std::vector<std::pair<int, real4>> changes(const Session& s) const;
  void restore(Session& s, const std::vector<std::pair<int, real4>>& c);

 private:
  struct Model;
  std::unique_ptr<Model> m_;
};

}  // namespace lp::mip
