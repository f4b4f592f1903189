#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/modelfile.h"
#include "lpread/listing_text.h"
#include "lpread/translation.h"

namespace lp::lpread {

// Writes exactly 12 characters at out: the characters of v written with
// F12.5 by the formatter's writer of real4 fields.
void put_value_cell(char* out, float v);

// The head of a block's page as the block head and block names layouts lay
// it out: the section, the numbers of its first and last vector within the
// section, and the vectors' names five to a line.
void put_block_head(ListingText& out, std::string_view section, int first, int last,
                    std::span<const std::string> names);

// The lines of one row of the block listing: the row name, the row type
// letter when typed (the right-hand sides and ranges), and each value of the
// row as the 12 characters that F12.5 gives it (0.0 as blanks), laid out as
// the block row layouts lay out the name, the letter and the values'
// four-character pieces.
// any_value false: every value is known to be 0.0 (either sign), so that
// the cells are not looked at.
void put_block_row(ListingText& out, std::string_view name, const char* type,
                   std::span<const float> values, bool any_value = true);

// A bound card's line as the bound line layout lays it out: the type
// letters, the column name, the value with F10.5, and an empty line.
void put_bound_line(ListingText& out, std::string_view letters, std::string_view column,
                    float value);

// The statistics at the end of the reading as the statistics layout lays
// them out: two empty lines, the two heading lines, and the counts of rows,
// columns, right-hand sides, ranges, bound sets and coefficients with the
// density.
void put_statistics(ListingText& out, const std::array<int, 6>& counts, float density);
// The totals line: the entries of the store and the coefficients of 0.0.
void put_totals(ListingText& out, int entries, int zeros);

// Lists the current vector block (unless the command is NOLIST) and empties it.
void list_block(Translation& t);

// Recodes the row type letters L, E, G, N into P, X, M, F; returns the
// number (1..M) of the first row whose letter is none of them, or 0.
int recode_row_types(Translation& t);

// The model file of an error-free translation whose row types are recoded.
lp::ModelFile assemble_model(const Translation& t);

// The end of the reading: statistics, error count or totals, row-type
// check, model file; ends the program with stop "0", "999" or "30" (by
// stop_returning: the translator returns after it).
void end_of_reading(Translation& t);
// On a translation that ends with errors: when a model file of the model's
// name exists, the listing's last line says that it was left by an earlier
// translation and does not hold this file's model (a solve would use it).
void note_stale_model(const Translation& t);

}  // namespace lp::lpread
