// What the drivers of lprhs and lpobj share besides the core routines: the
// driver state of a parametric run (the counters of the iteration log, the
// region-dump window and the 50-iteration countdown), the reading of the
// start value, end value and step, and the log bookkeeping of one
// iteration.
#pragma once

#include <string_view>

#include "records.h"
#include "session.h"

namespace lp {

struct ParamDriver {
  int16 CHKPND = 0;   // 1 after an inversion: the accuracy checks are due
  int16 HDRCNT = 24;  // countdown to the next repetition of the log heading
  int16 LOGCNT = 0;   // countdown to the next regular log line
  int16 FIRST = 1;    // still in start-up: no iteration has begun
  int16 REPERR = 0;   // accuracy errors were met once at the end of a stretch
  int16 DMPFROM = 0;  // first value of ITER inside the region-dump window
  int16 DMPTO = 0;    // last value of ITER inside the region-dump window
  int16 ASK50 = 50;   // countdown to the question after 50 iterations

  // Prepares the state from CTL as the run begins: the window from the
  // loaded (or typed) DMPFROM and ITER, then ITER = 0.
  void prepare();
  // The dump window for dumps 1 and 2, and for dump 3 (taken after ITER has
  // been increased).
  bool in_window() const { return DMPFROM <= CTL.ITER && CTL.ITER <= DMPTO; }
  bool in_window_after() const { return DMPFROM <= CTL.ITER - 1 && CTL.ITER - 1 <= DMPTO; }
};

// The three values of the parameter: each prompt written on the console,
// its value read with the field layout.
struct ParamPrompts {
  std::string_view start, end, step, field, debug;
};
// Reads PVAL, PEND and PSTEP, sets PINC = 0; a step of 0 becomes BIG; a
// negative step is negated and the debug question reads the dump window
// into CTL.DMPFROM and CTL.ITER with "(2I3)".
void read_parameter_values(const ParamPrompts& p);

// Log heading repetition, iteration counters and CHKFEZ after a basis change
// (the variable that left stays in JOUT for the log line), the eta-file-full
// rule and dump 3. Returns true when dump 3 was written. GAMMA is the
// column shown in the dump (empty: zeros).
bool count_iteration(Session& s, ParamDriver& d, const R8Array& GAMMA, bool netel_shown_as_one);

// A NETEL of 0 becomes 1 (before the calls that show or walk the eta file).
inline void netel_at_least_one(Session& s) {
  if (s.NETEL == 0) s.NETEL = 1;
}

}  // namespace lp
