// The search for an irreducible infeasible subsystem: a set of members
// (row limits and column bounds) that admits no solution, while every
// proper subset of it does.
//
// First the whole problem is solved (phase 1); when it is infeasible, the
// support of its infeasibility prices (trial.h) is the first candidate set,
// kept when a trial of it alone is infeasible. Then a deletion filter:
// each member of the set in turn is left out and the rest solved again from
// the basis the previous trial ended with; when the rest is still
// infeasible the member goes (and the support of that trial, when smaller
// and infeasible alone, replaces the set), otherwise it is needed and stays.
// What is left is infeasible, and leaving out any one member makes it
// feasible.
#pragma once

#include <functional>
#include <vector>

#include "lpexplain/problem.h"

namespace lp::explain {

// The state of a search after each trial solve, for a progress line.
struct Progress {
  int trials = 0;    // trial solves done
  int members = 0;   // members in the candidate set
  int untested = 0;  // members of the set not yet shown needed
};

enum class Found {
  conflict,  // an infeasible subsystem: `members`
  feasible,  // the problem has a solution: there is no conflict
  failed,    // the first solve failed (no room for the inverse, cycling)
};

struct Conflict {
  Found found = Found::failed;
  std::vector<Member> members;  // in the order of all_members
  int trials = 0;
  int iterations = 0;  // phase-1 iterations of all trials
  // Every member was shown needed by a feasible trial without it. False
  // when a trial failed (the member was kept without proof).
  bool irreducible = true;
};

// Runs the search. Must run inside run_program with unit 3 open (the core's
// messages go there). `progress`, when given, is called after every trial.
Conflict find_conflict(const Problem& p, const std::function<void(const Progress&)>& progress = {});

}  // namespace lp::explain
