// The linear program of one node, solved in the working storage without
// any file: the eta file inverted afresh when asked, the non-basic
// variables at their values (FIXVEC), the values of the basic ones, and
// simplex iterations with the core routines, by the dual method while the
// basis is infeasible and dual feasible (a bound change of a node's
// parent), by the primal method otherwise, as lpsolve's driver does. No
// log lines and no questions: the search counts the iterations itself.
#pragma once

#include <functional>
#include <vector>

#include "lpcore/session.h"

namespace lp::mip {

enum class LpEnd {
  optimal,
  infeasible,
  unbounded,
  cutoff,        // the dual method passed the cut-off: no better node here
  no_room,       // the inverse does not fit the working storage
  trouble,       // accuracy errors after a fresh inversion, or no end in sight
};

struct NodeLp {
  // Iterations of this solve.
  long iterations = 0;
  // The largest number of iterations before the solve gives up (trouble).
  long iteration_limit = 20000;
  // The objective (minimised, the solver's sense) at which the dual method
  // may stop: no solution of the node can be better.
  double cutoff = 0.0;
  bool use_cutoff = false;
  // Asked at an optimum whether the caller takes it as an answer (an
  // integer solution, a bound that prunes); only such an optimum and an
  // infeasible end get the accuracy checks (and a fresh inversion after
  // errors). An optimum the caller only branches from passes unchecked:
  // its children are solved again and checked where they are taken. Unset:
  // every end is checked.
  std::function<bool(const Session&)> accepts;
};

// The eta file as it stands after a node's solve (its entries 1..NETEL,
// NETEL and NETA), kept with the node's children that wait in the open
// list: a child put back with its parent's basis and this file goes on
// from them by the dual method as a dive child does, without an inversion.
struct EtaCopy {
  std::vector<int16> rows;
  std::vector<real8> vals;
  int16 netel = 0;
  int16 neta = 0;
  int updates = 0;  // the vectors of basis changes since its inversion
};
EtaCopy copy_eta(const Session& s);
// The vectors of basis changes in the eta file since its inversion.
int eta_updates(const Session& s);
// Puts the file back (with its index for FTRAN and BTRAN); the basis
// it belongs to must be put back too (restore_basis).
void restore_eta(Session& s, const EtaCopy& e);

// Solves the node's program from the basis in the session (inverted
// first when `fresh_inverse`, else the eta file must belong to it).
LpEnd solve_lp(Session& s, bool fresh_inverse, NodeLp& run);

// The objective in the solver's sense (always minimised: the problem's
// own value times OBJSGN), and in the problem's own sense.
double solver_objective(const Session& s);
double objective_value(const Session& s);

// The values of the columns 1..N in the problem's own terms (x[j - 1]).
void column_values(const Session& s, std::vector<double>& x);

}  // namespace lp::mip
