// The final basis's solution in the file's own digits.
#include "lprun/exact.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/cp866.h"

namespace lp::lprun {
namespace {

// An infinite bound stands for "no limit on that side" throughout, so the tests below ask isinf
// where the solution entries use an empty optional.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Unbounded on both sides until assigned, which is what row_limits leaves for a free row.
struct Limits {
  double lo = -kInf, hi = kInf;
};

// The same limit as the package's, as far as its 4-byte reals carry.
bool same_limit(const std::optional<double>& package, double file) {
  // An absent limit agrees only with an infinite one.
  if (!package) return std::isinf(file);
  if (std::isinf(file)) return false;
  // The allowance is partly absolute and partly relative: about 0.01 for a limit of 1000, and
  // still 1e-5 for a limit of 0, where a purely relative test would demand equality.
  return std::fabs(*package - file) <= 1e-5 * (1.0 + std::fabs(file));
}

// The limits of each row from its type, the right-hand side and the range
// (the usual MPS meaning: L [b-|R|, b], G [b, b+|R|], E [b, b+R] or
// [b+R, b]); a free row has none.
std::vector<Limits> row_limits(const ExactChoices& c, std::vector<double>& rhs) {
  const mpsread::Model& m = *c.model;
  // A row without an entry has right-hand side 0. The vector goes back to the caller too, which
  // needs the objective row's entry for the objective's constant.
  rhs.assign(m.rows.size(), 0.0);
  // NaN marks a row without a range. Zero could not, because an entry of 0 is a range of its own.
  std::vector<double> range(m.rows.size(), std::nan(""));
  // A negative index means that no set is chosen; the same holds for the ranges and bounds.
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
        // The sign of the range matters only here: with b = 10, a range of 3 gives [10, 13] and a
        // range of -3 gives [7, 10].
        out[i] = !ranged ? Limits{b, b} : r >= 0 ? Limits{b, b + r} : Limits{b + r, b};
        break;
      default:
        break;
    }
  }
  return out;
}

// A column starts at [0, infinity), or [0, 1] when it is integer, and an entry in the chosen
// bounds set replaces both ends at once.
std::vector<Limits> column_limits(const ExactChoices& c) {
  const mpsread::Model& m = *c.model;
  std::vector<Limits> out(m.cols.size());
  for (std::size_t j = 0; j < m.cols.size(); ++j) out[j] = {0.0, m.cols[j].integer ? 1.0 : kInf};
  if (c.bounds >= 0)
    for (const auto& [j, l] : m.sets[static_cast<std::size_t>(c.bounds)].cols)
      if (j < out.size()) out[j] = {l.lo, l.hi};
  return out;
}

// The value of a non-basic variable: the limit its state names.
double nonbasic_value(const std::string& state, const Limits& l) {
  // A state can name a limit that is infinite. The value must stay finite to enter the sums, so
  // "upper" falls back to 0, and "lower" first to the upper limit and then to 0.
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

// Gaussian elimination with row exchanges, in place: the multipliers of L end up below the
// diagonal (its own diagonal of ones is not stored) and U on and above it. perm_[i] is the
// original row now standing at i. Only a pivot column of exact zeros is refused, so a nearly
// singular matrix still passes; after false the factors are incomplete and must not be used by
// solve.
bool DenseLu::factor(const std::vector<double>& a, std::size_t n) {
  n_ = n;
  lu_ = a;
  perm_.resize(n);
  for (std::size_t i = 0; i < n; ++i) perm_[i] = i;
  auto at = [&](std::size_t i, std::size_t k) -> double& { return lu_[i * n + k]; };
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
    if (at(p, k) == 0.0) return false;
    if (p != k) {
      // The whole row moves, including the multipliers already stored to the left, so that L stays
      // in step with perm_.
      for (std::size_t q = 0; q < n; ++q) std::swap(at(p, q), at(k, q));
      std::swap(perm_[p], perm_[k]);
    }
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = at(i, k) / at(k, k);
      at(i, k) = f;
      if (f == 0.0) continue;
      for (std::size_t q = k + 1; q < n; ++q) at(i, q) -= f * at(k, q);
    }
  }
  return true;
}

void DenseLu::solve(std::vector<double>& b) const {
  const std::size_t n = n_;
  std::vector<double> x(n);
  // The right-hand side takes the same row order as the factors; then L is solved downwards and U
  // upwards.
  for (std::size_t i = 0; i < n; ++i) x[i] = b[perm_[i]];
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < i; ++k) x[i] -= lu_[i * n + k] * x[k];
  // The index is unsigned, so the test comes before the decrement; a test for i >= 0 would never
  // end.
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) x[i] -= lu_[i * n + k] * x[k];
    x[i] /= lu_[i * n + i];
  }
  b = std::move(x);
}

// Two rounds of iterative refinement, the residual summed in long double:
// a badly scaled basis loses digits in one elimination that the refinement
// recovers.
void FileBasis::solve(std::vector<double>& b, bool transposed) const {
  // The transposed solve needs lut, which factor_basis leaves unfactorised when only the objective
  // is wanted.
  const DenseLu& f = transposed ? lut : lu;
  const std::vector<double> rhs = b;
  f.solve(b);
  for (int round = 0; round < 2; ++round) {
    // The residual is taken against B itself, not the factors, since the factors carry the
    // rounding errors to be corrected.
    std::vector<double> r(M);
    for (std::size_t i = 0; i < M; ++i) {
      long double s = rhs[i];
      for (std::size_t k = 0; k < M; ++k)
        s -= static_cast<long double>(transposed ? B[k * M + i] : B[i * M + k]) * b[k];
      r[i] = static_cast<double>(s);
    }
    f.solve(r);
    for (std::size_t i = 0; i < M; ++i) b[i] += r[i];
  }
}

// Variables are numbered columns first (0 to N-1), then one per row (N to N+M-1) for the row's
// activity. Its single -1 makes each row read "sum of a_ij x_j minus activity = 0", so the
// system's right-hand side is zero and b enters only through the limits.
std::vector<double> FileBasis::column(std::size_t k) const {
  std::vector<double> a(M, 0.0);
  if (k < N) {
    for (const mpsread::Entry* e = model->begin_of(k); e != model->end_of(k); ++e)
      a[e->row] += e->value;
  } else {
    a[k - N] = -1.0;
  }
  return a;
}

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

namespace {

// The basis of `sol`'s states on the file's model, factorised, its values
// and the derivatives of the objective; false when the states do not make
// a basis of it.
bool factor_basis(const ExactChoices& c, const post::Solution& sol, const std::vector<Limits>& rl,
                  const std::vector<Limits>& cl, FileBasis& fb) {
  const mpsread::Model& m = *c.model;
  const std::size_t M = m.rows.size(), N = m.cols.size();
  fb.model = &m;
  fb.M = M;
  fb.N = N;
  fb.objective_row = c.objective_row;
  fb.sense = sol.maximize ? -1.0 : 1.0;
  fb.lo.resize(N + M);
  fb.hi.resize(N + M);
  // position is a variable's place in `basic`, or -1 when it is non-basic; the loop for the
  // right-hand side relies on that sign.
  fb.position.assign(N + M, -1);
  fb.state.assign(N + M, 'B');
  fb.value.assign(N + M, 0.0);
  for (std::size_t k = 0; k < N + M; ++k) {
    const Limits l = k < N ? cl[k] : rl[k - N];
    fb.lo[k] = l.lo;
    fb.hi[k] = l.hi;
    const std::string& st = k < N ? sol.columns[k].state : sol.rows[k - N].state;
    if (st == "basic") {
      fb.position[k] = static_cast<long>(fb.basic.size());
      fb.basic.push_back(k);
    } else {
      fb.state[k] = st == "upper" ? 'U' : st == "free" ? 'F' : st == "fixed" ? 'X' : 'L';
      fb.value[k] = nonbasic_value(st, l);
    }
  }
  // B must be square: one basic variable for each row.
  if (fb.basic.size() != M) return false;
  fb.B.assign(M * M, 0.0);
  std::vector<double> bt(c.objective_only ? 0 : M * M);
  for (std::size_t q = 0; q < M; ++q) {
    const std::vector<double> a = fb.column(fb.basic[q]);
    for (std::size_t i = 0; i < M; ++i) fb.B[i * M + q] = a[i];
    if (!c.objective_only)
      for (std::size_t i = 0; i < M; ++i) bt[q * M + i] = a[i];
  }
  if (!fb.lu.factor(fb.B, M)) return false;
  // The transpose is factorised only for the prices.
  if (!c.objective_only && !fb.lut.factor(bt, M)) return false;
  // The basic values: B x_B = -(the non-basic variables' columns times their values).
  std::vector<double> b(M, 0.0);
  for (std::size_t k = 0; k < N + M; ++k) {
    if (fb.position[k] >= 0 || fb.value[k] == 0.0) continue;
    const std::vector<double> a = fb.column(k);
    for (std::size_t i = 0; i < M; ++i) b[i] -= a[i] * fb.value[k];
  }
  fb.solve(b, false);
  for (std::size_t q = 0; q < M; ++q) fb.value[fb.basic[q]] = b[q];
  // Without prices d stays empty and lut unfactorised, so only the values may be used from here
  // on.
  if (c.objective_only) {
    fb.valid = true;
    return true;
  }
  // The prices: B'pi = c_B, the objective row's activity costing 1, given
  // by basis position, returned by row; then d_k = -pi'a_k (+1 for the
  // objective row itself).
  std::vector<double> pi(M, 0.0);
  // If the objective row is itself non-basic, c_B and all of pi are zero, and only that row has a
  // non-zero derivative.
  for (std::size_t q = 0; q < M; ++q) pi[q] = fb.basic[q] == N + c.objective_row ? 1.0 : 0.0;
  fb.solve(pi, true);
  fb.d.assign(N + M, 0.0);
  for (std::size_t j = 0; j < N; ++j) {
    double s = 0.0;
    for (const mpsread::Entry* e = m.begin_of(j); e != m.end_of(j); ++e) s += pi[e->row] * e->value;
    fb.d[j] = -s;
  }
  // The row's column is -1 at i, so -pi'a_k becomes +pi[i]. For a single objective row, basic,
  // with a column of coefficient 3: B = [-1], pi = -1, the column's d is 3 and the row's is 1 - 1
  // = 0.
  for (std::size_t i = 0; i < M; ++i) fb.d[N + i] = (i == c.objective_row ? 1.0 : 0.0) + pi[i];
  fb.valid = true;
  return true;
}

// Primal and dual feasibility of the basis within the tolerances, in the
// problem's own sense (a maximum gains from a positive price).
FileDigits check_basis(const ExactChoices& c, const post::Solution& sol, const FileBasis& fb) {
  if (!c.check_optimal) return FileDigits::computed;
  const std::size_t N = fb.N;
  bool primal = true, dual = true;
  for (std::size_t k = 0; k < fb.N + fb.M; ++k) {
    const double lo = fb.lo[k], hi = fb.hi[k];
    const std::string& st = k < N ? sol.columns[k].state : sol.rows[k - N].state;
    // The objective row is what is being optimised, so neither its value nor its price is tested.
    if (k >= N && k - N == c.objective_row) continue;
    if (st == "basic") {
      const double v = fb.value[k];
      // The slack grows with the limit: a tolp of 1e-6 allows about 0.001 at a limit of 1000. An
      // infinite limit never fails.
      if (v < lo - c.tolp * (1.0 + std::fabs(lo)) || v > hi + c.tolp * (1.0 + std::fabs(hi)))
        primal = false;
      continue;
    }
    // Multiplying by the sense turns a maximum into a minimum, so one set of sign rules serves
    // both.
    const double dk = fb.sense * fb.d[k];
    // A variable that cannot move may have a price of either sign.
    if (st == "fixed" || lo == hi) continue;
    if ((st == "lower" && dk < -c.told) || (st == "upper" && dk > c.told) ||
        (st == "free" && std::fabs(dk) > c.told))
      dual = false;
  }
  // A basis that fails both tests is reported as primal infeasible.
  if (!primal) return FileDigits::primal_infeasible;
  if (!dual) return FileDigits::dual_infeasible;
  return FileDigits::optimal;
}

}  // namespace

// Checks that `sol` describes the same problem as the file, rebuilds its basis from the states and
// overwrites its figures. On not_computed `sol` is unchanged; on an infeasible verdict it has been
// overwritten all the same. `keep` receives the factorised basis, but is reset only after the
// comparisons pass, so the result must be looked at before it is used.
FileDigits recompute_in_file_digits(const ExactChoices& c, post::Solution& sol, FileBasis* keep) {
  if (c.model == nullptr) return FileDigits::not_computed;
  const mpsread::Model& m = *c.model;
  const std::size_t M = m.rows.size(), N = m.cols.size();
  // The loops below index both sides by the same i and j, and rhs by the objective row.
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
  FileBasis local;
  FileBasis& fb = keep != nullptr ? *keep : local;
  fb = FileBasis{};
  if (!factor_basis(c, sol, rl, cl, fb)) {
    fb.valid = false;
    return FileDigits::not_computed;
  }
  fb.rhs_objective = rhs[c.objective_row];
  // Negative zero compares equal to 0.0, so this drops its sign and "-0" is not shown.
  auto clean = [](double v) { return v == 0.0 ? 0.0 : v; };
  if (c.objective_only) {
    // The right-hand side of the objective row counts as a constant subtracted: activity 120 with
    // right-hand side 20 gives 100.
    sol.objective = clean(fb.value[N + c.objective_row] - fb.rhs_objective);
    return FileDigits::computed;
  }
  const FileDigits found = check_basis(c, sol, fb);
  for (std::size_t j = 0; j < N; ++j) {
    post::SolutionEntry& e = sol.columns[j];
    e.value = clean(fb.value[j]);
    e.lower = finite(cl[j].lo);
    e.upper = finite(cl[j].hi);
    // The derivative is stored without the sense factor, so its sign refers to the objective as
    // written, also for a maximum.
    e.marginal = clean(fb.d[j]);
  }
  for (std::size_t i = 0; i < M; ++i) {
    post::SolutionEntry& e = sol.rows[i];
    e.value = clean(fb.value[N + i]);
    // A free row's limits were not compared above and stay as they came.
    if (m.rows[i].type != 'N') {
      e.lower = finite(rl[i].lo);
      e.upper = finite(rl[i].hi);
    }
    e.marginal = i == c.objective_row ? 0.0 : clean(fb.d[N + i]);
  }
  sol.objective = clean(fb.value[N + c.objective_row] - fb.rhs_objective);
  return found;
}

}  // namespace lp::lprun
