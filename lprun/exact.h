// The solution of the final basis computed again from the file's own
// values in 8-byte arithmetic.
//
// The package holds the model in 4-byte reals; an ordinary MPS file holds
// more digits, which the reader keeps (mpsread/model.h). Given the basis of
// the solve (the states of the rebuilt solution), the basic values are
// solved for from the file's coefficients, limits and right-hand side, the
// prices from the objective row, and the basis is checked for primal and
// dual feasibility there: whether it is optimal for the file's own digits.
#pragma once

#include <string>

#include "lppost/solution.h"
#include "mpsread/model.h"

namespace lp::lprun {

// What the check found.
enum class FileDigits {
  not_computed,       // the values are the package's (the file's model did not match)
  computed,           // the values are the file's; no optimality to check (another outcome)
  optimal,            // primal and dual feasible for the file's digits
  primal_infeasible,  // a basic value is beyond its limits by more than TOLP
  dual_infeasible,    // a price has the wrong sign by more than TOLD
};

// The word for the solution file.
const char* file_digits_word(FileDigits d);

struct ExactChoices {
  const mpsread::Model* model = nullptr;
  // The chosen vectors of the file (indexes into Model::rhs, ranges, sets),
  // -1 for none.
  int rhs = -1, range = -1, bounds = -1;
  std::size_t objective_row = 0;  // an index into Model::rows
  bool check_optimal = false;     // the solve ended optimal
  double tolp = 1e-6, told = 1e-6;
};

// Recomputes `sol` (states, names and limits as rebuilt from the package's
// model) from the file's values; returns what it found. Leaves `sol` as it
// is when the file's model does not match it (other rows, columns, names,
// limits or not a basis).
FileDigits recompute_in_file_digits(const ExactChoices& c, post::Solution& sol);

}  // namespace lp::lprun
