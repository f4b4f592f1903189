// The model of an ordinary MPS file as the reader holds it.
//
// Every number is the file's own 8-byte value, before it is written into
// the 12 columns and 4-byte reals of the package's form; names are code
// page 866 bytes as the file has them, up to 255 (the converter writes
// aliases of 8 characters for the longer ones, aliases.h). The reader fills it while it reads
// (convert.h) and the converter writes the package's form from it; callers
// that need what that form loses (the full values, the integrality of the
// columns) read it here instead of the file.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "mpsread/mps_value.h"

namespace lp::mpsread {

// A coefficient, a right-hand side or a range: the row it stands in (an
// index into Model::rows), its value and the line it was read from.
struct Entry {
  std::size_t row = 0;
  double value = 0.0;
  long line = 0;
  FieldDigits digits;  // of the field it was read from
};

struct Row {
  std::string name;
  char type = 'N';  // N, L, G, E
  long line = 0;
};

struct Column {
  std::string name;
  // The column stands in a MARKER block of integer columns (INTORG to
  // INTEND). The converter drops the integrality; it is kept here.
  bool integer = false;
  long line = 0;
  // Its entries: Model::entries from `first` on (a column's cards stand
  // together, so its entries do too).
  std::size_t first = 0, count = 0;
};

// A right-hand-side or a RANGES vector: its entries in the order of the
// file. The name may be empty (cards without a vector name).
struct Vector {
  std::string name;
  long line = 0;
  std::vector<Entry> entries;
};

// The limits of one column in one bound set, with the file's conventions
// applied (MI keeps the upper limit, UP below 0 without a lower bound makes
// the lower limit minus infinity, BV is [0, 1]); infinite limits are
// +-infinity.
struct Limits {
  double lo = 0.0;
  double hi = std::numeric_limits<double>::infinity();
  bool lo_given = false;
  bool integer = false;  // a BV, LI or UI card: the column is an integer column
  long line = 0;  // the last card for the column
};

// A bound set: the limits of the columns it names, by column index. A
// column that it does not name keeps 0 <= x, or 0 <= x <= 1 when it is an
// integer column.
struct BoundSet {
  std::string name;
  long line = 0;
  std::map<std::size_t, Limits> cols;
};

struct Model {
  std::string name;       // at most 8 characters: a longer NAME card is cut
  bool maximize = false;  // OBJSENSE MAX (or MAXIMIZE), else a comment *SENSE:Maximize
  // The objective row: the row of OBJNAME, else the first free row; empty
  // and -1 when the model has none.
  std::string objname;
  int objective = -1;
  std::vector<Row> rows;
  std::vector<Column> cols;
  std::vector<Entry> entries;  // of all columns, column after column
  std::vector<Vector> rhs, ranges;
  std::vector<BoundSet> sets;

  // The entries of column j.
  const Entry* begin_of(std::size_t j) const { return entries.data() + cols[j].first; }
  const Entry* end_of(std::size_t j) const { return begin_of(j) + cols[j].count; }
};

}  // namespace lp::mpsread
