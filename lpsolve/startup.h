// lpsolve's start-up: the dialogue before the first block of the driver.
#pragma once

#include "lpcore/blocks.h"
#include "lpcore/session.h"

namespace lp::lpsolve {

// Loads the start file and checks that its model file has not changed
// since, confirms the problem, optionally loads an old basis and replaces
// the accuracy threshold, lays out the eta file behind the loaded words,
// prepares the driver state and opens the report "LPOUT.DAT".
//
// Stop codes: "222" the problem was not confirmed; "1" the start file has
// errors; "399" an old basis for another model or a threshold that is not
// positive; the file error report for a start file, model file or basis
// file that cannot be used.
void start_up(Session& s, DriverState& d);

// For a run inside another program that has just made the start file from
// its model file itself and knows that neither file has changed since: the
// next start_up (and that one only) leaves out the check of the model file.
void skip_next_model_check();

}  // namespace lp::lpsolve
