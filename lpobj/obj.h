// The run of lpobj, in a library so that tests and fuzz harnesses can run
// it in-process (under run_program, with the console routed to streams).
#pragma once

namespace lp::lpobj {

// The whole run of the parametric analysis of the objective; ends with stop "2" at
// the normal end, with another stop code or with the file error report
// (Stop exceptions, see units.h).
void run_obj();

}  // namespace lp::lpobj
