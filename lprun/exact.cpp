// The final basis's solution in the file's own digits.
#include "lprun/exact.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/cp866.h"

namespace lp::lprun {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Limits {
  double lo = -kInf, hi = kInf;
};

// The same limit as the package's, as far as its 4-byte reals carry.
bool same_limit(const std::optional<double>& package, double file) {
  if (!package) return std::isinf(file);
  if (std::isinf(file)) return false;
  return std::fabs(*package - file) <= 1e-5 * (1.0 + std::fabs(file));
}

// The limits of each row from its type, the right-hand side and the range
// (the usual MPS meaning: L [b-|R|, b], G [b, b+|R|], E [b, b+R] or
// [b+R, b]); a free row has none.
std::vector<Limits> row_limits(const ExactChoices& c, std::vector<double>& rhs) {
  const mpsread::Model& m = *c.model;
  rhs.assign(m.rows.size(), 0.0);
  std::vector<double> range(m.rows.size(), std::nan(""));
  if (c.rhs >= 0)
    for (const mpsread::Entry& e : m.rhs[static_cast<std::size_t>(c.rhs)].entries)
      rhs[e.row] = e.value;
  if (c.range >= 0)
    for (const mpsread::Entry& e : m.ranges[static_cast<std::size_t>(c.range)].entries)
      range[e.row] = e.value;
  std::vector<Limits> out(m.rows.size());
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const double b = rhs[i], r = range[i];
    const bool ranged = !std::isnan(r);
    switch (m.rows[i].type) {
      case 'L':
        out[i] = {ranged ? b - std::fabs(r) : -kInf, b};
        break;
      case 'G':
        out[i] = {b, ranged ? b + std::fabs(r) : kInf};
        break;
      case 'E':
        out[i] = !ranged ? Limits{b, b} : r >= 0 ? Limits{b, b + r} : Limits{b + r, b};
        break;
      default:
        break;
    }
  }
  return out;
}

std::vector<Limits> column_limits(const ExactChoices& c) {
  const mpsread::Model& m = *c.model;
  std::vector<Limits> out(m.cols.size());
  for (std::size_t j = 0; j < m.cols.size(); ++j) out[j] = {0.0, m.cols[j].integer ? 1.0 : kInf};
  if (c.bounds >= 0)
    for (const auto& [j, l] : m.sets[static_cast<std::size_t>(c.bounds)].cols)
      if (j < out.size()) out[j] = {l.lo, l.hi};
  return out;
}

// A square system solved by Gaussian elimination with partial pivoting on
// a dense copy (the models have at most 100 rows); `b` is replaced by the
// solution, of B x = b or, with `transposed`, of B'x = b. False when the
// matrix is singular.
bool dense_solve(std::vector<double> a, std::size_t n, std::vector<double>& b, bool transposed) {
  auto at = [&](std::size_t i, std::size_t k) -> double& {
    return transposed ? a[k * n + i] : a[i * n + k];
  };
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
    if (at(p, k) == 0.0) return false;
    if (p != k) {
      for (std::size_t q = 0; q < n; ++q) std::swap(at(p, q), at(k, q));
      std::swap(b[p], b[k]);
    }
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = at(i, k) / at(k, k);
      if (f == 0.0) continue;
      for (std::size_t q = k; q < n; ++q) at(i, q) -= f * at(k, q);
      b[i] -= f * b[k];
    }
  }
  for (std::size_t k = n; k-- > 0;) {
    double s = b[k];
    for (std::size_t q = k + 1; q < n; ++q) s -= at(k, q) * b[q];
    b[k] = s / at(k, k);
  }
  return true;
}

// The same with two rounds of iterative refinement, the residual summed
// in long double: a badly scaled basis loses digits in one elimination that
// the refinement recovers.
bool refined_solve(const std::vector<double>& a, std::size_t n, std::vector<double>& b,
                   bool transposed) {
  const std::vector<double> rhs = b;
  if (!dense_solve(a, n, b, transposed)) return false;
  for (int round = 0; round < 2; ++round) {
    std::vector<double> r(n);
    for (std::size_t i = 0; i < n; ++i) {
      long double s = rhs[i];
      for (std::size_t k = 0; k < n; ++k)
        s -= static_cast<long double>(transposed ? a[k * n + i] : a[i * n + k]) * b[k];
      r[i] = static_cast<double>(s);
    }
    if (!dense_solve(a, n, r, transposed)) return false;
    for (std::size_t i = 0; i < n; ++i) b[i] += r[i];
  }
  return true;
}

// The value of a non-basic variable: the limit its state names.
double nonbasic_value(const std::string& state, const Limits& l) {
  if (state == "upper") return std::isinf(l.hi) ? 0.0 : l.hi;
  if (state == "lower" || state == "fixed")
    return std::isinf(l.lo) ? (std::isinf(l.hi) ? 0.0 : l.hi) : l.lo;
  return 0.0;
}

std::optional<double> finite(double v) {
  if (std::isinf(v)) return std::nullopt;
  return v;
}

}  // namespace

const char* file_digits_word(FileDigits d) {
  switch (d) {
    case FileDigits::computed:
      return "computed";
    case FileDigits::optimal:
      return "optimal";
    case FileDigits::primal_infeasible:
      return "primal_infeasible";
    case FileDigits::dual_infeasible:
      return "dual_infeasible";
    default:
      return "not_computed";
  }
}

FileDigits recompute_in_file_digits(const ExactChoices& c, post::Solution& sol) {
  if (c.model == nullptr) return FileDigits::not_computed;
  const mpsread::Model& m = *c.model;
  const std::size_t M = m.rows.size(), N = m.cols.size();
  if (sol.rows.size() != M || sol.columns.size() != N || c.objective_row >= M)
    return FileDigits::not_computed;
  std::vector<double> rhs;
  const std::vector<Limits> rl = row_limits(c, rhs);
  const std::vector<Limits> cl = column_limits(c);
  // The same rows and columns, with the same limits, as the package's.
  for (std::size_t i = 0; i < M; ++i) {
    const post::SolutionEntry& e = sol.rows[i];
    if (from_cp866(m.rows[i].name) != e.name) return FileDigits::not_computed;
    if (m.rows[i].type != 'N' && (!same_limit(e.lower, rl[i].lo) || !same_limit(e.upper, rl[i].hi)))
      return FileDigits::not_computed;
  }
  for (std::size_t j = 0; j < N; ++j) {
    const post::SolutionEntry& e = sol.columns[j];
    if (from_cp866(m.cols[j].name) != e.name || !same_limit(e.lower, cl[j].lo) ||
        !same_limit(e.upper, cl[j].hi))
      return FileDigits::not_computed;
  }
  // The variables: the columns, then the rows' activities (A x - r = 0).
  // The basis matrix takes a column's entries or -e_i for a row.
  std::vector<std::size_t> basic;
  std::vector<double> value(N + M, 0.0);
  auto state_of = [&](std::size_t k) -> const std::string& {
    return k < N ? sol.columns[k].state : sol.rows[k - N].state;
  };
  auto limits_of = [&](std::size_t k) { return k < N ? cl[k] : rl[k - N]; };
  for (std::size_t k = 0; k < N + M; ++k) {
    if (state_of(k) == "basic")
      basic.push_back(k);
    else
      value[k] = nonbasic_value(state_of(k), limits_of(k));
  }
  if (basic.size() != M) return FileDigits::not_computed;
  std::vector<double> B(M * M, 0.0), b(M, 0.0);
  for (std::size_t q = 0; q < M; ++q) {
    const std::size_t k = basic[q];
    if (k < N) {
      for (const mpsread::Entry* e = m.begin_of(k); e != m.end_of(k); ++e)
        B[e->row * M + q] += e->value;
    } else {
      B[(k - N) * M + q] = -1.0;
    }
  }
  for (std::size_t k = 0; k < N + M; ++k) {
    if (state_of(k) == "basic" || value[k] == 0.0) continue;
    if (k < N) {
      for (const mpsread::Entry* e = m.begin_of(k); e != m.end_of(k); ++e)
        b[e->row] -= e->value * value[k];
    } else {
      b[k - N] += value[k];
    }
  }
  if (!refined_solve(B, M, b, false)) return FileDigits::not_computed;
  for (std::size_t q = 0; q < M; ++q) value[basic[q]] = b[q];
  // The prices: B'pi = c_B, the objective row's activity costing 1.
  std::vector<double> pi(M, 0.0);
  for (std::size_t q = 0; q < M; ++q) pi[q] = basic[q] == N + c.objective_row ? 1.0 : 0.0;
  // Given by basis position, returned by row.
  if (!refined_solve(B, M, pi, true)) return FileDigits::not_computed;
  std::vector<double> d(N + M, 0.0);
  for (std::size_t j = 0; j < N; ++j) {
    double s = 0.0;
    for (const mpsread::Entry* e = m.begin_of(j); e != m.end_of(j); ++e) s += pi[e->row] * e->value;
    d[j] = -s;
  }
  for (std::size_t i = 0; i < M; ++i) d[N + i] = (i == c.objective_row ? 1.0 : 0.0) + pi[i];

  // The check, in the problem's own sense (a maximum gains from a positive
  // price).
  FileDigits found = c.check_optimal ? FileDigits::optimal : FileDigits::computed;
  if (c.check_optimal) {
    const double sense = sol.maximize ? -1.0 : 1.0;
    bool primal = true, dual = true;
    for (std::size_t k = 0; k < N + M; ++k) {
      const Limits l = limits_of(k);
      const std::string& st = state_of(k);
      if (k >= N && k - N == c.objective_row) continue;
      if (st == "basic") {
        const double v = value[k];
        if (v < l.lo - c.tolp * (1.0 + std::fabs(l.lo)) ||
            v > l.hi + c.tolp * (1.0 + std::fabs(l.hi)))
          primal = false;
        continue;
      }
      const double dk = sense * d[k];
      if (st == "fixed" || l.lo == l.hi) continue;
      if ((st == "lower" && dk < -c.told) || (st == "upper" && dk > c.told) ||
          (st == "free" && std::fabs(dk) > c.told))
        dual = false;
    }
    if (!primal)
      found = FileDigits::primal_infeasible;
    else if (!dual)
      found = FileDigits::dual_infeasible;
  }

  auto clean = [](double v) { return v == 0.0 ? 0.0 : v; };
  for (std::size_t j = 0; j < N; ++j) {
    post::SolutionEntry& e = sol.columns[j];
    e.value = clean(value[j]);
    e.lower = finite(cl[j].lo);
    e.upper = finite(cl[j].hi);
    e.marginal = clean(d[j]);
  }
  for (std::size_t i = 0; i < M; ++i) {
    post::SolutionEntry& e = sol.rows[i];
    e.value = clean(value[N + i]);
    if (m.rows[i].type != 'N') {
      e.lower = finite(rl[i].lo);
      e.upper = finite(rl[i].hi);
    }
    e.marginal = i == c.objective_row ? 0.0 : clean(d[N + i]);
  }
  sol.objective = clean(value[N + c.objective_row] - rhs[c.objective_row]);
  return found;
}

}  // namespace lp::lprun
