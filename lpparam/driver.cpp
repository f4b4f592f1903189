// The driver state and the shared steps of a parametric run: reading the
// parameter values with the debug question, and the bookkeeping after each
// basis change (heading countdown, counters, CHKFEZ, dump 3).
#include "driver.h"

#include "param.h"
#include "units.h"

namespace lp {

void ParamDriver::prepare() {
  CHKPND = 0;
  HDRCNT = 24;
  LOGCNT = CTL.LOGFRQ;
  FIRST = 1;
  REPERR = 0;
  DMPFROM = static_cast<int16>(CTL.DMPFROM - 1);
  DMPTO = static_cast<int16>(CTL.ITER - 1);
  CTL.ITER = 0;
  ASK50 = 50;
}

void read_parameter_values(const ParamPrompts& p) {
  // Start value, end value and step, each after its prompt.
  write(kConsole, p.start);
  read(kConsole, p.field, {PBLK.PVAL});
  write(kConsole, p.end);
  read(kConsole, p.field, {PBLK.PEND});
  write(kConsole, p.step);
  read(kConsole, p.field, {PBLK.PSTEP});
  // No advance yet; a step of 0 means no intermediate reports.
  PBLK.PINC = 0.0;
  if (PBLK.PSTEP == 0.0) PBLK.PSTEP = static_cast<real8>(CTL.BIG);
  // A negative step asks for the dump window.
  if (PBLK.PSTEP < 0.0) {
    PBLK.PSTEP = -PBLK.PSTEP;
    write(kConsole, p.debug);
    read(kConsole, "(2I3)", {CTL.DMPFROM, CTL.ITER});
  }
}

bool count_iteration(Session& s, ParamDriver& d, const R8Array& GAMMA, bool netel_shown_as_one) {
  // The heading is repeated before every 25th regular log line.
  if (CTL.NETA >= 0) {
    --d.LOGCNT;
    if (d.LOGCNT <= 0) {
      --d.HDRCNT;
      if (d.HDRCNT <= 0) {
        d.HDRCNT = 25;
        if (netel_shown_as_one) netel_at_least_one(s);
        RLPLOG(s.M, s.BETA, s.NETEL, -1);
      }
    }
  }
  // Count the iteration; the log line shows the variable that left.
  ++CTL.ITER;
  --d.ASK50;
  const int16 left = CTL.JOUT;
  call_CHKFEZ(s);
  CTL.JOUT = left;
  // A full eta file forces a log line before the reinversion.
  if (CTL.NETA < 0) d.LOGCNT = 0;
  // Dump 3 in the window.
  if (d.in_window_after()) {
    call_RGNDMP(s, 3, GAMMA);
    return true;
  }
  return false;
}

}  // namespace lp
