// Sensitivity ranging from the final basis of an optimal solve.
//
// From the files of an optimal run in the current directory (the start
// file LPTEMP.DAT, the saved basis BASIS.DAT and the model file for the
// names) the basis is inverted again and, for every row, the right-hand
// side is moved (one FTRAN of the row's unit column) as far as the basis
// stays feasible, and for every column the cost is moved (one BTRAN for the
// basic column's row of the inverse, the reduced costs of the non-basic
// variables from the prices) as far as the basis stays optimal. The ratio
// tests use the tolerances of the start file: entries below TOLPIV do not
// block, a basic value within TOLP of its limit or a reduced cost within
// TOLD of zero blocks at once; such ends, and ends where several variables
// block together, are marked degenerate.
//
// Everything is in the user's terms: a row of type G or a column that the
// start file holds negated is shown with its own sign, a maximisation as a
// maximisation. The objective is c'x minus the objective row's right-hand
// side, the dual value of a row is d(objective)/d(right-hand side) and the
// reduced cost of a column d(objective)/d(value), both in the user's sense.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lp::ranging {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One end of a range.
struct RangeEnd {
  // The right-hand side or cost at the end; -inf or +inf when nothing limits
  // it in this direction.
  double value = 0.0;
  // The objective at the end with the basis kept (user's sense); infinite
  // when the end is and the objective moves with it.
  double objective = 0.0;
  // The variable that leaves the basis (right-hand side) or enters it
  // (cost) at the end, as the report names it (8 characters, or the longer
  // original name that a caller puts in); empty when the end is infinite.
  std::string limit;
  // A degenerate end: the limiting variable sits at its limit already (a
  // basic value at its bound, a reduced cost of zero: the end is the current
  // value), or several variables reach their limits there together (which
  // one leaves or enters is a choice). Another optimal basis may give a
  // wider range.
  bool degenerate = false;

  bool infinite() const { return value == kInfinity || value == -kInfinity; }
};

// One row or column, in the order of the solution report.
struct RangeLine {
  // 8 characters, as the model file has it; a caller may put in a longer
  // original name, and the report's name column widens to the longest.
  std::string name;
  int number = 0;         // i for row i, M+j for column j
  std::string state;      // " BS ", " LL ", " UL ", " FX ", as the report shows it
  bool free_row = false;  // a free row: its right-hand side has no range
  double value = 0.0;     // a row's activity, a column's value
  double current = 0.0;   // the limit that is ranged (row) or the cost (column)
  double marginal = 0.0;  // dual value (row) or reduced cost (column)
  RangeEnd lower, upper;
};

struct Ranging {
  std::string problem;        // the model name, 8 characters
  std::string objective_row;  // its name, 8 characters
  bool maximize = false;
  double objective = 0.0;
  std::vector<RangeLine> rows, columns;
};

// How a computation ended.
enum class Outcome {
  ranged,        // the basis is optimal: every row and column ranged
  not_optimal,   // the saved basis is infeasible or not optimal: no ranges
  no_room,       // the inverse does not fit the pool
  inconsistent,  // the saved basis does not describe a basis of the model
};

// Computes the ranges from LPTEMP.DAT, BASIS.DAT and the model file in the
// current directory. Must run inside run_program: a missing or damaged file
// is the file error report (and a basis for other sizes stops "399"). The
// messages of INVERT and FIXVEC go to unit 3 when it is open (the report
// file of the run), otherwise to a scratch file that is deleted.
Outcome compute_ranges(Ranging& out);

// Computes the ranges and writes the ranging report into `file` (code page
// 866). The file appears only when the basis was optimal; otherwise nothing
// is written and the outcome says why. `names`, when given, is applied to
// the computed ranging before the report is written (lprun puts the
// original names of aliased rows and columns in).
Outcome write_ranges(std::string_view file, Ranging& out,
                     const std::function<void(Ranging&)>& names = {});

// The report of a computed ranging on an open text unit.
void write_ranges_report(int unit, const Ranging& r);

// The figures of one row or column for a machine-readable solution file,
// in the order of the names below: the two ends, the objective at each
// (none for an infinite value) and the degenerate marks as 0 or 1; then
// the two limiting names (UTF-8, without trailing blanks, empty at an
// infinite end).
inline constexpr std::array<const char*, 6> kNumberFields = {
    "range_lower",        "objective_at_lower", "range_upper",
    "objective_at_upper", "degenerate_lower",   "degenerate_upper"};
inline constexpr std::array<const char*, 2> kNameFields = {"limit_lower", "limit_upper"};
std::array<std::optional<double>, 6> number_fields(const RangeLine& l);
std::array<std::string, 2> name_fields(const RangeLine& l);

}  // namespace lp::ranging
