#pragma once

#include "modelfile.h"
#include "translation.h"

namespace lpread {

// Lists the current vector block (unless the command is NOLIST) and empties it.
void list_block(Translation& t);

// Recodes the row type letters L, E, G, N into P, X, M, F; returns the
// number (1..M) of the first row whose letter is none of them, or 0.
int recode_row_types(Translation& t);

// The model file of an error-free translation whose row types are recoded.
lp::ModelFile assemble_model(const Translation& t);

// The end of the reading: statistics, error count or totals, row-type
// check, model file; ends the program with stop "0", "999" or "30".
[[noreturn]] void end_of_reading(Translation& t);

}  // namespace lpread
