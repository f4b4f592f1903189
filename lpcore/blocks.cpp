// The dispatcher of the blocks of a solver driver and the bookkeeping of its
// state.
#include "lpcore/blocks.h"

#include "common/units.h"
#include "lpcore/report.h"

namespace lp {

void DriverState::prepare() {
  CHKPND = 0;
  HDRCNT = kHeadingFirst;
  // The window must be taken from ITER before ITER is zeroed below: DMPFROM 5 and ITER 8 give 4 to
  // 7, the counts before iterations 5 to 8.
  LOGCNT = CTL.LOGFRQ;
  FIRST = 1;
  REPERR = 0;
  DMPFROM = CTL.DMPFROM - 1;
  DMPTO = CTL.ITER - 1;
  CTL.ITER = 0;
  ASK50 = kAskEvery;
}

bool DriverState::count_log_line() {
  if (CTL.NETA < 0) return false;
  --LOGCNT;
  // LOGCNT stays at 0 or below until after_log_line() reloads it.
  if (LOGCNT > 0) return false;
  --HDRCNT;
  if (HDRCNT > 0) return false;
  HDRCNT = kHeadingEvery;
  return true;
}

bool DriverState::ask_go_on(std::string_view question_layout) {
  const bool yes = ask_yes_no(question_layout);
  ASK50 = kAskEvery;
  return yes;
}

void SolverDriver::run(Block first) {
  Block next = first;
  for (;;) {
    switch (next) {
      case Block::A:
        next = block_A();
        break;
      case Block::B:
        next = block_B();
        break;
      case Block::C:
        next = block_C();
        break;
      case Block::D:
        next = block_D();
        break;
      case Block::G:
        next = block_G();
        break;
      case Block::H:
        next = block_H();
        break;
      case Block::end:
        return;
    }
  }
}

std::optional<Block> SolverDriver::fix_nonbasic(const R8Array& GAMMA) {
  call_FIXVEC(s);
  if (CTL.ITER == -1) {
    call_RGNDMP(s, kDumpLoaded, GAMMA);
    stop("299");
  }
  if (CTL.NETA >= 0) return std::nullopt;
  // FIRST is cleared on the way to A, so a second request for an inversion goes to G instead of
  // looping through start-up.
  if (d.FIRST == 1) {
    d.FIRST = 0;
    return Block::A;
  }
  return Block::G;
}

void SolverDriver::entering_column(bool transform, const R8Array& GAMMA) {
  call_LDCOL(s);
  // Dump 1 has to come before FTRAN, which overwrites ALPHA in place.
  if (d.in_window()) call_RGNDMP(s, kDumpLoaded, GAMMA);
  if (transform) call_FTRAN(s, s.ALPHA);
  if (d.in_window()) call_RGNDMP(s, kDumpTransformed, GAMMA);
}

Block SolverDriver::after_end_checks(int16 nerr, std::string_view repeated) {
  if (nerr == 0) return Block::H;
  // Only prepare() resets REPERR, so a run gets one repair inversion.
  if (d.REPERR == 0) {
    d.REPERR = 1;
    return Block::A;
  }
  write_both(repeated);
  return Block::H;
}

int16 SolverDriver::count_iteration() {
  ++CTL.ITER;
  --d.ASK50;
  const int16 left = CTL.JOUT;
  call_CHKFEZ(s);
  // CHKFEZ sets JOUT only when the basis is infeasible; otherwise the value returned is the
  // variable that just left.
  const int16 chosen = CTL.JOUT;
  CTL.JOUT = left;
  return chosen;
}

bool SolverDriver::dump_after_iteration(const R8Array& GAMMA) {
  if (CTL.NETA < 0) d.LOGCNT = 0;
  if (!d.in_window_after()) return false;
  call_RGNDMP(s, kDumpChanged, GAMMA);
  return true;
}

Block SolverDriver::after_log_line(std::string_view question_layout) {
  d.LOGCNT = CTL.LOGFRQ;
  if (CTL.NETA < 0) return Block::A;
  // ASK50 may pass below 0 between log lines: with LOGFRQ 20 and no reinversion, the question
  // comes at iteration 60, not 50.
  if (d.ASK50 > 0) return Block::C;
  return d.ask_go_on(question_layout) ? Block::C : Block::D;
}

}  // namespace lp
