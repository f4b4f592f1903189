// The model written out as a file that other LP tools read: the LP format
// (read back by read_lp, glpsol --lp, cbc) or free MPS (read back by lprun,
// glpsol --freemps, cbc), with the model's own names.
//
// Both files hold the model exactly: numbers are written with the shortest
// digits that give the same 8-byte value back. The LP file writes a row
// with two limits as "lo <= expr <= up", names every column in the
// objective (0 where it has no coefficient, so that a reader numbers the
// columns in their order), puts the objective constant last there, and
// gives a row without entries a zero coefficient of the first column
// (readers want a variable). The MPS file writes OBJSENSE MAX for a
// maximum, the objective constant as the objective row's right-hand side
// with the opposite sign, a row with two limits with its width in RANGES
// (mps_row_form), integer columns between MARKER cards with both limits on
// bound cards, a column without entries with a zero in the objective, an
// RHS section even when it is empty, and every field where the fixed
// columns have it when it fits there (some readers take such a card as
// fixed).
#pragma once

#include <string>
#include <string_view>

#include "lpformat/lp_reader.h"

namespace lp::lpformat {

// The LP file of the model; false with `error` set (UTF-8) when a name
// cannot stand in the LP format.
bool write_lp(const LpModel& m, std::string_view model_name, std::string& out, std::string& error);

// The free MPS file of the model (without a NAME card when `model_name` is
// empty); false with `error` set when a name cannot stand in free MPS
// (empty, or with a blank).
bool write_mps(const LpModel& m, std::string_view model_name, std::string& out, std::string& error);

// How free MPS holds a row: its type, its right-hand side and, for a row
// with two limits, its range (a G row from its lower limit, or an L row
// from its upper one when only that gives both limits back exactly).
struct MpsRowForm {
  char type = 'L';
  double rhs = 0.0;
  bool ranged = false;
  double range = 0.0;
};
MpsRowForm mps_row_form(const LpRow& r);

// The shortest text that reads back as the same value ("inf" and "-inf"
// for the infinities).
std::string number_text(double v);

}  // namespace lp::lpformat
