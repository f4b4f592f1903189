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

// The eta file's room in the last solve, for a caller that solves the same
// start file in pools of other sizes (lprun's search for the smallest pool
// that suffices). A pool's size changes what the solver does only through
// the capacity MAXEL of the eta file behind the loaded words: a vector that
// finds no room stops an inversion (no room for the inverse) or sends an
// iteration to a reinversion. Another capacity takes every such decision
// alike, and so runs the same solve to the same end, when it holds the
// longest file that found room (`fitted`, the largest position of an end
// mark written) and not the shortest that did not (`wanted`, the position
// the end mark of that vector would have taken; 0 when every vector found
// room) - provided the eta file shares no word with another array (`alone`),
// so that its own size moves nothing else.
struct EtaRoom {
  int S = 0;           // the first word of the eta file (the start file's)
  int capacity = 0;    // MAXEL of this solve; 0 before the file was laid out
  bool alone = false;  // the file shares no word with the arrays before it
  int fitted = 0;      // the largest end-mark position of a vector appended
  int wanted = 0;      // the smallest end-mark position that found no room
  // Notes a vector appended (its end mark at `end`) or one that found no
  // room (it needed its end mark at `end`).
  void appended(int end) { fitted = end > fitted ? end : fitted; }
  void short_of(int end) { wanted = wanted == 0 || end < wanted ? end : wanted; }
  // True when a solve with capacity `maxel` takes every decision of this
  // one.
  bool same_run(int maxel) const {
    return alone && capacity > 0 && maxel >= fitted && maxel >= 1 &&
           (wanted == 0 || maxel < wanted);
  }
};

struct RunOutcome {
  Outcome outcome = Outcome::none;
  int event = 0;  // lprhs, lpobj: the event code of the last stretch
  // A basis file of other sizes than the model's was refused.
  bool other_basis = false;
  EtaRoom eta;  // lpsolve: the eta file's room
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
