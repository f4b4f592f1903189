// How the last in-process run of a solver program ended, beyond its stop
// code: the drivers of lpsolve, lprhs and lpobj note it at each of their
// ends, so that a caller running them in-process (lprun) can tell optimal
// from infeasible, unbounded, no room for the inverse or a refusal at the
// 50-iteration question, which all end with the same stop code. lpstart
// notes no_room when the translated model does not fit the working
// storage, and loading a basis of another model is noted too.
#pragma once

#include "common/codes.h"

namespace lp {

enum class Outcome {
  none,          // nothing noted (the run stopped before or another way)
  optimal,       // lpsolve: optimal solution; lprhs, lpobj: the run's normal end
  infeasible,    // no feasible solution
  unbounded,     // the objective is unbounded
  no_room,       // no room for the inverse
  declined,      // the 50-iteration question was answered no
  check_errors,  // accuracy checks failed again (or after an inversion)
};

struct RunOutcome {
  Outcome outcome = Outcome::none;
  int event = 0;  // lprhs, lpobj: the event code of the last stretch
  // A basis file of other sizes than the model's was refused.
  bool other_basis = false;
};

// The note of the last run; a caller resets it before a run.
inline RunOutcome& last_outcome() {
  static RunOutcome r;
  return r;
}

// lpsolve's outcome from the code of its last log line.
inline Outcome outcome_of_log_code(int code) {
  switch (code) {
    case kLogInfeasible:
      return Outcome::infeasible;
    case kLogUnbounded:
      return Outcome::unbounded;
    case kLogOptimal:
      return Outcome::optimal;
    case kLogCheckErrors:
      return Outcome::check_errors;
    default:
      return Outcome::declined;  // 0, 1, 6: the run ended at the question
  }
}

}  // namespace lp
