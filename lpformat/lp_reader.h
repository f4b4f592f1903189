// The reader of models in the LP format (the row-wise format of CPLEX that
// glpsol, cbc and HiGHS read too).
//
// A file is, in this order: the objective (Maximize, Maximum, Max,
// Minimize, Minimum, Min), the constraints (Subject To, Such That, S.T.,
// ST., ST), then in any order and as often as wanted the Bounds (Bound),
// General (Generals, Gen), Integer (Integers, Int) and Binary (Binaries,
// Bin) sections, and End. Keywords are read in any case where they begin a
// line; names are case sensitive. A backslash begins a comment that runs to
// the end of its line (so "\* text *\" is one). Lines end in LF, CR LF or CR.
//
// The objective and each constraint may have a name ("name:") and run over
// as many lines as wanted. An expression is a sum of terms, each a sign (not
// needed before the first), a number and a variable, with the number or the
// variable left out: a number alone is a constant, a variable alone has the
// coefficient 1. A variable repeated in one expression has the sum of its
// coefficients. A constraint is "expr SENSE rhs", "rhs SENSE expr" or
// "lo SENSE expr SENSE up" (both senses <= or both >=: a row with both
// limits), where SENSE is <=, =<, <, >=, =>, > or = (< and > mean <= and
// >=) and rhs, lo, up are signed numbers; the constants of the expression go
// to the other side. The limits of a double-bounded row may be infinite
// (Inf, Infinity, in any case, with a sign), a single right-hand side not.
// The objective may hold a constant too.
//
// Unnamed constraints are named "R" followed by their number among the
// constraints of the file (R1 for the first), and when another row already
// has that name, the first of R<n>_1, R<n>_2, ... that no row has. An unnamed
// objective is "OBJ" (the same way when a row has that name).
//
// Bounds: "x >= l", "l <= x", "x <= u", "u >= x", "l <= x <= u",
// "u >= x >= l", "x = v" and "x free", several to a line if wanted; a limit
// may be infinite; a later bound replaces an earlier one of the same side.
// Variables have 0 <= x < infinity unless the Bounds say otherwise, integer
// ones too; a Binary variable is an integer with 0 <= x <= 1 whatever the
// Bounds said. Names in the Bounds and the integer sections that no
// expression has are new variables without entries.
//
// What the package cannot hold (quadratic terms, semi-continuous variables,
// SOS sets, indicator constraints) is refused with its place in the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lp::lpformat {

// A coefficient of a variable (its index in LpModel::columns) in a row or
// in the objective.
struct Term {
  std::size_t column = 0;
  double value = 0.0;
};

struct LpRow {
  std::string name;  // the file's bytes; a made name when it had none
  bool named = false;
  // The sense as written: 'L' (<=), 'G' (>=), 'E' (=) or 'R' (both limits).
  char sense = 'L';
  // The limits of the row's activity: -inf/inf where there is none. An
  // 'E' row has lo == hi; an 'R' row may have one of them infinite.
  double lo = 0.0;
  double hi = 0.0;
  std::vector<Term> terms;  // in the order of their first appearance
  long line = 0;            // where its definition begins
};

struct LpColumn {
  std::string name;
  double lo = 0.0;
  double hi = 0.0;  // set to +inf by the reader
  bool integer = false;
  long line = 0;        // of its first appearance
  long bound_line = 0;  // of the last bound that set a limit (0: none)
};

struct LpModel {
  bool maximize = false;
  std::string objective_name;
  bool objective_named = false;
  long objective_line = 0;
  std::vector<Term> objective;
  double objective_constant = 0.0;
  std::vector<LpRow> rows;
  std::vector<LpColumn> columns;  // in the order of their first appearance
};

// Why a file was refused: the line and the column (from 1, in characters
// when the file is UTF-8, else in bytes) of the place, and the text (UTF-8,
// Russian) of what was found and what was expected there.
struct LpError {
  long line = 0;
  long column = 0;
  std::string text;
};

// Reads an LP file. Returns false and fills `error` when the file is not a
// model in the LP format that the package can hold.
bool read_lp(std::string_view bytes, LpModel& out, LpError& error);

// True when the bytes make one name of an LP file: the characters of a
// name, not a digit or a point first.
bool lp_name_chars(std::string_view name);

// True for a keyword (of a section, Inf, Infinity or Free, in any case):
// such a name is read as a name only where no keyword can stand.
bool lp_keyword(std::string_view name);

// True for Inf and Infinity in any case, which are never read as a
// variable.
bool lp_infinity(std::string_view name);

}  // namespace lp::lpformat
