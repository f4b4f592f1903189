// A linear program in the user's terms, for the search of a conflict:
// rows with the limits of their activity, columns with their bounds, the
// matrix by columns, and the members that a conflict is made of.
//
// A member is one limit that can be left out of the model on its own: the
// single limit of an L or G row, an equality row as a whole, each of the
// two limits of a ranged row, and each finite bound of a column (a column's
// lower and upper bound are two members, also when they are equal). Free
// rows, the objective among them, have no limit and are never members.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "common/records.h"

namespace lp {
struct Session;
}

namespace lp::explain {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct Row {
  std::string name;      // 8 characters, as the model file holds it
  double lower = -kInf;  // the activity's limits; both infinite: a free row
  double upper = kInf;
  bool free() const { return lower == -kInf && upper == kInf; }
  bool equality() const { return lower == upper; }
};

struct Entry {
  int row = 0;  // 0-based row index
  real4 value = 0.0f;
};

struct Column {
  std::string name;
  double lower = 0.0;
  double upper = kInf;
  std::vector<Entry> entries;
};

// Tolerances of the trial solves (those of the start file).
struct Tolerances {
  real4 TOLP = 1.0E-5F;
  real4 TOLD = 1.0E-5F;
  real4 TOLPIV = 1.0E-6F;
  real4 TOLCHK = 1.0E-4F;
  real4 TOLZ = 1.0E-8F;
  real4 BIG = 1.0E30F;
};

struct Problem {
  std::string name;   // the model name, 8 characters
  int objective = 0;  // 0-based index of the objective row (a free row)
  std::vector<Row> rows;
  std::vector<Column> columns;
  Tolerances tol;
};

// What a member limits.
enum class Limit {
  row_equal,  // an equality row: activity = its value
  row_lower,  // activity >= the row's lower limit
  row_upper,  // activity <= the row's upper limit
  col_lower,  // column >= its lower bound
  col_upper,  // column <= its upper bound
};

struct Member {
  Limit limit = Limit::row_upper;
  int index = 0;  // 0-based row or column
  bool on_row() const {
    return limit == Limit::row_equal || limit == Limit::row_lower || limit == Limit::row_upper;
  }
  bool operator==(const Member&) const = default;
};

// Every member of the problem: rows first in row order (a ranged row's
// lower limit before its upper), then the columns' bounds (lower first).
std::vector<Member> all_members(const Problem& p);

// The value of a member's limit.
double limit_value(const Problem& p, const Member& m);

// The problem that a loaded session holds (the start file as lpstart made
// it), with the row and column names given: rows held negated and columns
// held negated are turned back, ranges and bound entries become limits,
// the right-hand side the rows' limits. The objective row is CTL.IOBJ and
// the tolerances are those of CTL.
Problem problem_from_session(const Session& s, const std::vector<std::string>& row_names,
                             const std::vector<std::string>& column_names);

}  // namespace lp::explain
