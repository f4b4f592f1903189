// The control block of the routine tests, set one way for all of them.
#pragma once

#include "lpcore/storage.h"

namespace lp::coretest {

// CTL cleared, then the first row the objective of a minimum, the
// package's default tolerances, TOLZ as the test takes it (1e-12 unless
// given) and BIG 1e30.
inline void default_control(float tolz = 1e-12f) {
  CTL = Ctl{};
  CTL.IOBJ = 1;
  CTL.OBJSGN = 1.0f;
  CTL.TOLP = 1e-5f;
  CTL.TOLD = 1e-5f;
  CTL.TOLPIV = 1e-6f;
  CTL.TOLCHK = 1e-4f;
  CTL.TOLZ = tolz;
  CTL.BIG = 1e30f;
}

}  // namespace lp::coretest
