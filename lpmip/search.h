// LP-based branch and bound over the simplex core.
//
// The root is the linear program in the session (its limits as the start
// file gives them, the integer columns' limits rounded inwards to whole
// values). Every other node is its parent with one integer column's box
// cut at a fractional value, x <= floor(v) or x >= ceil(v); it starts from
// its parent's final basis and reaches its optimum by the dual simplex
// (node_lp.h), without reading or writing any file. A node whose integer
// columns are all within the integrality tolerance of whole values is an
// integer solution; a node whose bound is not better than the best integer
// solution found (less the relative gap asked for) is cut off.
//
// Node selection (measured on the shared integer programs, see
// scripts/bench-mip): after a branching the search dives into one child,
// up for a general integer column (a box wider than 0..1 at the root), up
// or down as the value rounds for a 0-1 column. Until the first integer
// solution a dive that ends goes on from the newest open node (depth
// first). From then on every node carries an estimate of its best integer
// solution (its parent's objective and, for each fractional column, the
// smaller of its pseudocost changes up and down); a dive goes on while
// its child's estimate is within 0.9 of the gap of the best open
// estimate, and otherwise the open node of the best estimate is taken.
// While the open list holds `open_cap` nodes (kOpenCap) the search goes
// depth first (dives and takes the newest): the list then grows only by
// the siblings of one dive and shrinks as the dives end. The
// column to branch on is chosen by pseudocosts (the objective change per
// unit of the children solved so far, up and down, their product; a 0-1
// column without its own takes the size of its objective coefficient, any
// other the average of all columns), the most fractional column while no
// column has any.
//
// Bounding: a node whose bound is not below the cut-off (the best integer
// solution less 1 - 1e-6 when every objective coefficient is whole and
// lies on an integer column, as the objective then moves in whole steps)
// is cut off, in the dual simplex as soon as its objective passes it; at
// every node the reduced costs hold each non-basic integer column within
// the steps off its limit that do not pass the cut-off.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lpcore/session.h"
#include "lpmip/column_box.h"
#include "lpmip/node_lp.h"

namespace lp::mip {

enum class Select { dive_estimate, dive_best, depth_first, best_first };

// The open nodes beyond which the search goes depth first.
inline constexpr std::size_t kOpenCap = 20000;
enum class Branch { pseudocost, most_fractional };

// One line of progress: nodes done and open, the best integer solution
// and the best bound (both in the problem's own sense), their relative
// gap, and the seconds since the search began.
struct Progress {
  long done = 0;
  long open = 0;
  bool has_solution = false;
  double solution = 0.0;
  double bound = 0.0;
  double gap = kInf;
  double seconds = 0.0;
  bool better = false;  // a better integer solution was just found
};

struct Settings {
  double gap = 0.0;         // stop when the relative gap is at most this
  long nodes = -1;          // at most this many nodes (-1: no limit)
  double seconds = -1.0;    // at most this long (-1: no limit)
  double int_tol = 1.0E-5;  // a value this close to a whole one is whole
  Select select = Select::dive_estimate;
  Branch branch = Branch::pseudocost;
  bool up_first = false;  // dive up always (else as above)
  bool tighten = true;  // stronger coefficients of 0-1 columns (tighten.h)
  std::size_t open_cap = kOpenCap;  // open nodes beyond which the search goes depth first
  bool reduced_costs = true;        // limits from the reduced costs against the best solution
  // Set (to anything but 0) by an interrupt: the search ends as at a limit.
  const volatile std::sig_atomic_t* interrupted = nullptr;
  // Told at every better integer solution and about once a second.
  std::function<void(const Progress&)> progress;
};

enum class Status {
  optimal,        // an integer solution within the gap of the best bound
  infeasible,     // no integer solution exists
  unbounded,      // the relaxation is unbounded
  limit,          // a limit or an interrupt ended the search
  no_room,        // an inverse did not fit the working storage
  trouble,        // the relaxation could not be solved (accuracy)
};

// What ended the search before its tree was done: the gap asked for (an
// answer), a limit, an interrupt, or nodes left unsolved for accuracy
// errors.
enum class Limit { none, gap, nodes, time, interrupt, accuracy };

// One point of the search's course, for its picture.
struct TracePoint {
  long nodes = 0;
  double seconds = 0.0;
  bool has_solution = false;
  double solution = 0.0;
  double bound = 0.0;
};

struct Result {
  Status status = Status::trouble;
  Limit limit = Limit::none;
  bool has_solution = false;
  double objective = 0.0;   // of the best integer solution, the problem's own sense
  std::vector<double> x;    // its columns 1..N (x[j - 1]); integer ones exactly whole
  double bound = 0.0;       // the best bound when the search ended
  double gap = 0.0;         // relative: |objective - bound| / (|objective| + 1e-10)
  long nodes = 0;           // nodes solved, the root included
  long iterations = 0;      // simplex iterations of the search (the root's included)
  long answer_node = 0;     // the number of the node of the best solution (root 1)
  std::size_t most_open = 0;  // the most open nodes at any time
  int answer_depth = 0;
  std::vector<std::pair<int, Box>> answer_bounds;  // its boxes that differ from the root's
  std::vector<TracePoint> trace;
};

class Search {
 public:
  // `integer[j - 1]` marks column j as integer.
  Search(Session& s, std::vector<char> integer, Settings settings);
  ~Search();
  // False with the reason when the integer columns cannot be given limits.
  bool prepare(std::string& why);
  Result run();
  // Puts the answer node back into the session: its limits, its final
  // basis inverted again and its values, for the report and the basis
  // file. False when that fails.
  bool restore_answer(const Result& r);
  // The box of integer column j as the start file gave it.
  Box box_as_read(int j) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The activities of the rows (problem's own terms, signs as written) for
// the column values x (problem's own terms), from the session's matrix.
std::vector<double> row_activities(const Session& s, const std::vector<double>& x);

}  // namespace lp::mip
