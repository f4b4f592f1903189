// The run of lprun: the MPS file converted when it is an ordinary one, then
// lpread, lpstart, lpsolve and, on request, lprhs, lpobj and lpplot run
// in-process through their typed faces, with the choices the options imply.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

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

// What a run came to, for the table of a batch.
struct RunFacts {
  std::string model;                // the model name (UTF-8); empty when not read
  std::string outcome;              // as in the solution file; "translated" after --check;
                                    // empty when no solve ended
  std::optional<double> objective;  // in the problem's own sense, after an optimal solve
  int iterations = 0;
  std::optional<double> gap;  // the relative integer gap, for an integer program
};

// The same run, telling what it came to in `facts`; the objective from the
// final basis only when `objective_wanted` (else as the solve found it, or
// not at all with --quiet, as in a run alone).
int run_lprun(const Options& options, std::ostream& out, std::ostream& err, RunFacts& facts,
              bool objective_wanted);

}  // namespace lp::lprun
