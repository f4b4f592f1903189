// Checks shared by the core routines: every row number, column number,
// position and list entry is tested against the array it indexes before it
// is used, and a failed test ends the program with the routine's stop code.
#pragma once

#include "pool.h"
#include "records.h"
#include "storage.h"
#include "units.h"

namespace lp::core {

// Stops with `code` unless `ok` holds.
inline void need(bool ok, const char* code) {
  if (!ok) stop(code);
}

// True when lo <= v <= hi.
inline bool within(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// The row count M is usable with arrays of at least M elements.
inline bool rows_ok(int M) {
  return within(M, 1, kMaxRows);
}

// True when variable k (1..M+N, N at most 250) has a type letter.
inline bool variable_ok(int k, int M) {
  return k >= 1 && k - M <= kMaxCols;
}

// The type letter of variable k: the row letter of a logical, the column
// letter of a structural.
inline char type_of(int k, int M) {
  return TYP.of_variable(k, M);
}

// Element range of column j: first and last element (last < first when the
// column is empty). Checks COLST(j), COLST(j+1) and that every element lies
// in both element arrays.
template <class ElemArray>
inline void column_range(const I16Array& COLST, const I16Array& ROWNO, const ElemArray& ELEM, int j,
                         int& first, int& last, const char* code) {
  need(within(j, 1, COLST.length() - 1), code);
  first = COLST(j);
  last = COLST(j + 1) - 1;
  if (last >= first) need(first >= 1 && last <= ROWNO.length() && last <= ELEM.length(), code);
}

}  // namespace lp::core
