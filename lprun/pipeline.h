// The run of lprun: the MPS file converted when it is an ordinary one, then
// lpread, lpstart, lpsolve and, on request, lprhs, lpobj and lpplot run
// in-process through their typed faces, with the choices the options imply.
#pragma once

#include <iosfwd>

#include "lprun/options.h"

namespace lp::lprun {

// Exit statuses.
inline constexpr int kExitOptimal = 0;
inline constexpr int kExitOtherStop = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitInfeasible = 10;
inline constexpr int kExitUnbounded = 11;
inline constexpr int kExitNoRoom = 12;
inline constexpr int kExitDeclined = 13;
// An integer program's search ended by a limit (--nodes, --time, Ctrl-C)
// with an integer solution, and without one.
inline constexpr int kExitLimitSolution = 14;
inline constexpr int kExitLimitNoSolution = 15;

// The whole run in the current directory. The summary goes to `out`,
// messages to `err`, both in the console's character set. Returns the exit
// status.
int run_lprun(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace lp::lprun
