// The search on the files of a solve in the current directory: the start
// file LPTEMP.DAT (the model as it was solved) and the model file it names
// (for the row and column names).
#pragma once

#include <functional>

#include "lpexplain/explain.h"
#include "lpexplain/problem.h"

namespace lp::explain {

// Loads the problem and runs the search. Must run inside run_program: a
// missing or damaged file is the file error report. The core's messages go
// to unit 3 when it is open, otherwise to a scratch file that is deleted
// afterwards. CTL and TYP are as they were when it returns.
void explain_files(Problem& problem, Conflict& conflict,
                   const std::function<void(const Progress&)>& progress = {});

}  // namespace lp::explain
