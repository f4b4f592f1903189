// The run of lprhs, in a library so that tests and fuzz harnesses can run
// it in-process (under run_program, with the console routed to streams).
#pragma once

namespace lp::lprhs {

// The whole run of the parametric analysis of the right-hand side; ends with stop "4" at
// the normal end, with another stop code or with the file error report
// (Stop exceptions, see units.h).
void run_rhs();

}  // namespace lp::lprhs
