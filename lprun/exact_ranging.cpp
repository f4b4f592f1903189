// The ranging of the final basis computed again from the file's own values.
//
// Row i: its limits move together by delta (a ranged row keeps its width).
// When its activity is non-basic it moves with them and the basic values by
// B^-1 e_i delta, the objective by the row's dual value; when the activity
// is basic, nothing moves and the range ends where a limit reaches it.
// Column j: its cost moves by delta. Non-basic, only its own reduced cost
// moves and must keep its sign; basic in position p, the reduced cost of
// every non-basic q moves by delta * t_q with t_q = -(row p of B^-1) . a_q,
// and the first to change its sign enters. The ratio tests are those of the
// package's ranging, with tolerances for 8-byte arithmetic.
#include <cmath>
#include <cstddef>

#include "lprun/exact.h"

namespace lp::lprun {
namespace {

using ranging::kInfinity;
using ranging::RangeEnd;
using ranging::RangeLine;
using ranging::StepLimit;

// Entries of a transformed column below this do not block; a distance to a
// limit within this (relative) blocks at once.
constexpr double kPivotTolerance = 1e-9;
constexpr double kAtLimit = 1e-9;

struct Context {
  const FileBasis& fb;
  const ranging::Ranging& r;
  double z = 0.0;  // the objective, user's sense

  // The name of variable k + 1 (0: none), as the package's ranging shows it.
  const std::string& name_of(int var) const {
    const std::size_t k = static_cast<std::size_t>(var - 1);
    return k < fb.N ? r.columns[k].name : r.rows[k - fb.N].name;
  }
  bool free_variable(std::size_t k) const {
    return std::isinf(fb.lo[k]) && std::isinf(fb.hi[k]) && fb.lo[k] < 0;
  }
};

double tolerance(double limit) {
  return kAtLimit * (1.0 + std::fabs(limit));
}

// One end from a ratio test: the value current + sign * step, the
// objective there at `rate` per unit.
void fill_end(const Context& c, RangeEnd& end, const StepLimit& l, double current, double sign,
              double rate) {
  if (l.step == kInfinity) {
    end.value = sign * kInfinity;
    end.objective = rate == 0.0 ? c.z : (rate * sign > 0 ? kInfinity : -kInfinity);
    end.limit.clear();
    end.degenerate = false;
    return;
  }
  end.value = current + sign * l.step;
  end.objective = c.z + rate * sign * l.step;
  end.limit = c.name_of(l.var);
  end.degenerate = l.degenerate;
}

// A basic variable at `value` moving by a * delta within [lo, hi].
void offer_basic(StepLimit& up, StepLimit& down, double value, double a, double lo, double hi,
                 int var) {
  if (std::fabs(a) < kPivotTolerance) return;
  const bool has_lo = !std::isinf(lo), has_hi = !std::isinf(hi);
  if (a > 0.0) {
    if (has_hi) ranging::offer(up, hi - value, a, tolerance(hi), var);
    if (has_lo) ranging::offer(down, value - lo, a, tolerance(lo), var);
  } else {
    if (has_lo) ranging::offer(up, value - lo, -a, tolerance(lo), var);
    if (has_hi) ranging::offer(down, hi - value, -a, tolerance(hi), var);
  }
}

void range_row(const Context& c, std::size_t i, RangeLine& line) {
  const FileBasis& fb = c.fb;
  const std::size_t k = fb.N + i;
  line.value = fb.value[k];
  if (line.free_row) {
    line.lower.objective = line.upper.objective = c.z;
    return;
  }
  // The limit that the package's ranging names, in the file's digits.
  const double lo = fb.lo[k], hi = fb.hi[k];
  const bool at_hi = std::isinf(lo) || (!std::isinf(hi) && std::fabs(line.current - hi) <=
                                                               std::fabs(line.current - lo));
  line.current = at_hi ? hi : lo;
  StepLimit up, down;
  double rate = 0.0;
  if (fb.position[k] >= 0) {
    const double v = fb.value[k];
    if (!std::isinf(lo)) ranging::offer(up, v - lo, 1.0, tolerance(lo), static_cast<int>(k + 1));
    if (!std::isinf(hi)) ranging::offer(down, hi - v, 1.0, tolerance(hi), static_cast<int>(k + 1));
  } else {
    std::vector<double> alpha(fb.M, 0.0);
    alpha[i] = 1.0;
    fb.solve(alpha, false);
    for (std::size_t q = 0; q < fb.M; ++q) {
      const std::size_t b = fb.basic[q];
      if (c.free_variable(b)) continue;
      offer_basic(up, down, fb.value[b], alpha[q], fb.lo[b], fb.hi[b], static_cast<int>(b + 1));
    }
    rate = fb.d[k];
  }
  line.marginal = rate;
  fill_end(c, line.lower, down, line.current, -1.0, rate);
  fill_end(c, line.upper, up, line.current, 1.0, rate);
}

// A reduced cost d (d(objective)/d(value)) that moves by t * delta must
// keep the sign that its state asks for: >= 0 at a lower limit, <= 0 at an
// upper one, in the problem's sense; both for a free variable.
void offer_reduced(StepLimit& up, StepLimit& down, double sense, char state, double d, double t,
                   int var) {
  auto keep_nonnegative = [&](double dd, double tt) {
    if (tt >= kPivotTolerance) ranging::offer(down, dd, tt, kAtLimit, var);
    if (tt <= -kPivotTolerance) ranging::offer(up, dd, -tt, kAtLimit, var);
  };
  if (state == 'L' || state == 'F') keep_nonnegative(sense * d, sense * t);
  if (state == 'U' || state == 'F') keep_nonnegative(-sense * d, -sense * t);
}

void range_column(const Context& c, std::size_t j, RangeLine& line) {
  const FileBasis& fb = c.fb;
  const mpsread::Model& m = *fb.model;
  double cost = 0.0;
  for (const mpsread::Entry* e = m.begin_of(j); e != m.end_of(j); ++e)
    if (e->row == fb.objective_row) cost += e->value;
  line.value = fb.value[j];
  line.current = cost;
  line.marginal = fb.position[j] >= 0 ? 0.0 : fb.d[j];
  StepLimit up, down;
  const char st = fb.state[j];
  if (st != 'B' && st != 'X' && fb.lo[j] != fb.hi[j]) {
    offer_reduced(up, down, fb.sense, st, fb.d[j], 1.0, static_cast<int>(j + 1));
  } else if (st == 'B') {
    std::vector<double> rho(fb.M, 0.0);
    rho[static_cast<std::size_t>(fb.position[j])] = 1.0;
    fb.solve(rho, true);
    for (std::size_t q = 0; q < fb.N + fb.M; ++q) {
      const char sq = fb.state[q];
      if (sq == 'B' || sq == 'X' || fb.lo[q] == fb.hi[q] || (q >= fb.N && c.free_variable(q)))
        continue;
      // Summed in long double: on a badly scaled model the entries cancel.
      long double t = 0.0L;
      if (q < fb.N) {
        for (const mpsread::Entry* e = m.begin_of(q); e != m.end_of(q); ++e)
          t -= static_cast<long double>(rho[e->row]) * e->value;
      } else {
        t = rho[q - fb.N];
      }
      offer_reduced(up, down, fb.sense, sq, fb.d[q], static_cast<double>(t),
                    static_cast<int>(q + 1));
    }
  }
  fill_end(c, line.lower, down, line.current, -1.0, line.value);
  fill_end(c, line.upper, up, line.current, 1.0, line.value);
}

}  // namespace

bool range_in_file_digits(const FileBasis& fb, ranging::Ranging& r) {
  if (!fb.valid || r.rows.size() != fb.M || r.columns.size() != fb.N) return false;
  Context c{fb, r};
  c.z = fb.value[fb.N + fb.objective_row] - fb.rhs_objective;
  for (std::size_t i = 0; i < fb.M; ++i) range_row(c, i, r.rows[i]);
  for (std::size_t j = 0; j < fb.N; ++j) range_column(c, j, r.columns[j]);
  r.objective = c.z;
  return true;
}

}  // namespace lp::lprun
