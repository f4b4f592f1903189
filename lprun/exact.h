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
#include <vector>

#include "lppost/ranging.h"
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
  // Only the objective is wanted (the summary of a run that writes neither
  // a solution nor ranges): the basic values are solved for as always, but
  // the prices, the check of optimality and the values of `sol` are left
  // out, and so is the factorisation of the transpose.
  bool objective_only = false;
};

// A square matrix factorised once by Gaussian elimination with partial
// pivoting (P A = L U, dense: the models have at most 100 rows), for any
// number of solves with it.
class DenseLu {
 public:
  // Factorises the n by n matrix `a` (row after row); false when singular.
  bool factor(const std::vector<double>& a, std::size_t n);
  // Replaces b by the solution of A x = b.
  void solve(std::vector<double>& b) const;

 private:
  std::size_t n_ = 0;
  std::vector<double> lu_;
  std::vector<std::size_t> perm_;
};

// The final basis of the file's model, factorised, with what was computed
// on it. The variables are the columns (0..N-1), then the rows' activities
// (N..N+M-1, A x - r = 0); the basis matrix takes a column's entries or
// -e_i for a row.
struct FileBasis {
  bool valid = false;
  std::size_t M = 0, N = 0, objective_row = 0;
  double rhs_objective = 0.0;      // the objective row's right-hand side, taken from the objective
  double sense = 1.0;              // -1 for a maximum
  std::vector<double> lo, hi;      // the limits of every variable
  std::vector<std::size_t> basic;  // the variable in each basis position
  std::vector<long> position;      // the position of each variable, -1 when non-basic
  // The state of each variable: B basic, L at its lower limit, U at its
  // upper one, F free, X fixed.
  std::vector<char> state;
  std::vector<double> value, d;  // values; d = d(objective)/d(value) of each variable
  std::vector<double> B;         // the basis matrix, row after row
  DenseLu lu, lut;               // of B and of its transpose
  const mpsread::Model* model = nullptr;

  // Solves B x = b (or B'x = b) with two rounds of iterative refinement.
  void solve(std::vector<double>& b, bool transposed) const;
  // Variable k's column of the constraints, dense.
  std::vector<double> column(std::size_t k) const;
};

// Recomputes `sol` (states, names and limits as rebuilt from the package's
// model) from the file's values; returns what it found. Leaves `sol` as it
// is when the file's model does not match it (other rows, columns, names,
// limits or not a basis).
// When `keep` is given, the factorised basis is left there for the ranging.
// With `objective_only`, only sol.objective is set (the same value as the
// whole computation gives) and the result is `computed`.
FileDigits recompute_in_file_digits(const ExactChoices& c, post::Solution& sol,
                                    FileBasis* keep = nullptr);

// Computes the ranging's figures again on the kept basis from the file's
// values (the activities and values, the limits and costs ranged, the dual
// values and reduced costs, every end with the objective there and the
// variable that leaves or enters), keeping the names and states of the
// package's ranging `r`. False, with `r` unchanged, when the basis does not
// fit `r`.
bool range_in_file_digits(const FileBasis& fb, ranging::Ranging& r);

}  // namespace lp::lprun
