// The run of lpsolve, in a library so that tests and fuzz harnesses can run
// it in-process (under run_program, with the console routed to streams).
#pragma once

namespace lp::lpsolve {

// The whole run: the dialogue, the simplex iterations, the report
// "LPOUT.DAT" and the basis file "BASIS.DAT"; ends with stop "2" at the
// normal end, with another stop code or with the file error report (Stop
// exceptions, see units.h).
void run_solver();

}  // namespace lp::lpsolve
