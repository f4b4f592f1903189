#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/modelfile.h"
#include "lpread/translation.h"

namespace lp::lpread {

// The lines of one row of the block listing, each with its line-control
// character first: the row name, the row type letter when typed (the
// right-hand sides and ranges), and each value of the row as the 12
// characters that F12.5 gives it (0.0 as blanks), laid out as the block row
// layouts lay out the name, the letter and the values' four-character
// pieces. Fills lines from the first and returns how many it filled; the
// strings keep their room from row to row.
std::size_t block_row_lines(std::string_view name, const char* type, std::span<const float> values,
                            std::vector<std::string>& lines);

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

}  // namespace lp::lpread
