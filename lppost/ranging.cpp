// Sensitivity ranging from the final basis: the start of lprhs (start file,
// saved basis, inversion, values of the basic variables), the optimality
// test of lpsolve (CHKFEZ, then PRICE on the objective prices), and per row
// and column one transformation by the inverse and one ratio test.
//
// Internal form (the working storage): row i reads a'x' + s_i = b'_i with
// the logical s_i; a row of type M is held negated (sigma = -1), a ranged
// row keeps its width in LIMIT; a column of type M is held negated
// (tau = -1) and every column is measured from its lower value. The solver
// minimises f = OBJSGN * z with z = -s(IOBJ), the user's objective.
#include "lppost/ranging.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/modelfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/eta.h"
#include "lpcore/guard.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"
#include "lppost/final_basis.h"

namespace lp::ranging {
namespace {

constexpr const char* kOtherBasis = "(' BASIS.DAT: базис не для этой модели ***')";
// The messages of INVERT and FIXVEC go to unit 3, as in every solver
// program; while the ranges are computed without a report file open there,
// this scratch file takes them and is deleted afterwards.
constexpr const char* kScratchFile = "LPRANGE.TMP";

std::string name8(const std::string& n) {
  std::string s = n.substr(0, 8);
  s.resize(8, ' ');
  return s;
}

// Steps that differ by less than this (relative) are a tie.
constexpr double kTieTolerance = 1e-9;

// One direction of a ratio test: the smallest step, the variable that
// limits it and whether it was already at its limit.
struct Limit {
  double step = kInfinity;
  int var = 0;
  bool degenerate = false;
};

// Offers a candidate step num/den (den > 0) with its variable; the
// numerator is clamped at 0, and one within tol of it blocks at once (a
// degenerate end). Equal steps keep the first candidate and mark the end as
// a tie: there several variables reach their limits together.
void offer(Limit& l, double num, double den, double tol, int var) {
  const bool at_limit = num <= tol;
  const double step = at_limit ? 0.0 : num / den;
  if (l.var != 0 && std::fabs(step - l.step) <= kTieTolerance * std::max(1.0, std::fabs(step))) {
    l.degenerate = true;
    return;
  }
  if (step < l.step) {
    l.step = step;
    l.var = var;
    l.degenerate = at_limit;
  }
}

struct Work {
  Session& s;
  const ModelFile& names;
  int objpos = 0;  // position of the objective row's logical
  double z = 0.0;  // the objective, user's sense

  std::string var_name(int k) const {
    if (k <= 0) return std::string();
    if (k <= s.M) return name8(names.rownames[static_cast<std::size_t>(k - 1)]);
    return name8(names.colnames[static_cast<std::size_t>(k - s.M - 1)]);
  }
  int position_of(int k) const { return core::basis_position(s.BASIS, s.M, k, "399"); }
  char type_of(int k) const { return TYP.of_variable(k, s.M); }
};

// Lower value and value of column j in the user's terms, as the report
// derives them from the bound entry and the basis.
double column_value(const Work& w, int j) {
  const Session& s = w.s;
  const core::Lists lists{s.RNGROW, s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND};
  const core::ColumnLimits limits = core::column_limits(lists, CTL.BIG, j, "399");
  const double x0 = limits.x0, upper = limits.upper;
  const int k = s.M + j;
  double x = x0;
  const int code = s.MAP.get(k);
  if (code == 1) {
    x = upper;
  } else if (code == 0) {
    int p = w.position_of(k);
    if (p != 0) x = x0 + s.BETA.get(p);
  }
  return TYP(j) == 'M' ? -x : x;
}

// The reduced cost d_q = PI . a'_q of variable q (PRICE's d1).
double reduced_cost(const Session& s, int q) {
  if (q <= s.M) return s.PI.get(q);
  const int j = q - s.M;
  double d = 0.0;
  for (int e = s.COLST.get(j); e < s.COLST.get(j + 1); ++e)
    d += static_cast<double>(s.ELEM.get(e)) * s.PI.get(s.ROWNO.get(e));
  return d;
}

// Entry of variable q in the row of the inverse held in ALPHA (PRICE's d2).
double row_entry(const Session& s, int q) {
  if (q <= s.M) return s.ALPHA.get(q);
  const int j = q - s.M;
  double d = 0.0;
  for (int e = s.COLST.get(j); e < s.COLST.get(j + 1); ++e)
    d += static_cast<double>(s.ELEM.get(e)) * s.ALPHA.get(s.ROWNO.get(e));
  return d;
}

// Fills one end from a limit found for internal steps, turned into the
// user's direction: value = current + sign * step.
void fill_end(const Work& w, RangeEnd& end, const Limit& l, double current, double sign,
              double rate) {
  if (l.step == kInfinity) {
    end.value = sign > 0 ? kInfinity : -kInfinity;
    end.objective = std::fabs(rate) < CTL.TOLZ ? w.z : (rate * sign > 0 ? kInfinity : -kInfinity);
    end.limit.clear();
    end.degenerate = false;
    return;
  }
  const double delta = sign * l.step;
  end.value = current + delta;
  end.objective = w.z + rate * delta;
  end.limit = w.var_name(l.var);
  end.degenerate = l.degenerate;
}

// Right-hand side of row i: B^-1 e_i by one FTRAN, then the basic values
// beta + D * alpha for an internal shift D of b'_i, each within its limits.
void range_row(Work& w, int i, RangeLine& line) {
  Session& s = w.s;
  const char typ = TYP(kTypRowBase + i);
  const int code = s.MAP.get(i);
  const double sigma = typ == 'M' ? -1.0 : 1.0;
  const double b = row_rhs(s, i);
  const double r = typ == 'L' ? row_range(s, i) : 0.0;
  // The logical's value and the activity, user's sign.
  double logical = 0.0;
  if (code == 0) {
    int p = w.position_of(i);
    if (p != 0) logical = s.BETA.get(p);
  } else if (code == 1) {
    logical = r;
  }
  line.name = w.var_name(i);
  line.number = i;
  line.state = std::string(state_text(code, true, typ == 'M'));
  line.value = sigma * (b - logical);
  // The limit that moves: the upper one of a P, X or ranged row (the lower
  // one of a ranged row whose activity sits there), the lower one of an M row.
  line.current = sigma * b;
  if (typ == 'L' && code == 1) line.current = b - r;
  if (typ == 'F') {
    line.free_row = true;
    line.marginal = 0.0;
    line.lower = {-kInfinity, w.z, "", false};
    line.upper = {kInfinity, w.z, "", false};
    return;
  }
  // The column of the shift through the inverse.
  for (int p = 1; p <= s.M; ++p) s.ALPHA.set(p, 0.0);
  s.ALPHA.set(i, 1.0);
  if (CTL.NETA > 0) call_FTRAN(s, s.ALPHA);
  // Ratio tests for D > 0 (up) and D < 0 (down).
  Limit up, down;
  for (int p = 1; p <= s.M; ++p) {
    const double a = s.ALPHA.get(p);
    const int k = s.BASIS.get(p);
    const char t = w.type_of(k);
    if (std::fabs(a) < CTL.TOLPIV || t == 'F') continue;
    const double beta = s.BETA.get(p);
    const bool has_upper = t == 'X' || s.LIMIT.get(p) != 0.0F;
    const double ub = t == 'X' ? 0.0 : static_cast<double>(s.LIMIT.get(p));
    // Moving by D changes the value by D * a.
    if (a < 0.0) {
      offer(up, beta, -a, CTL.TOLP, k);
      if (has_upper) offer(down, ub - beta, -a, CTL.TOLP, k);
    } else {
      offer(down, beta, a, CTL.TOLP, k);
      if (has_upper) offer(up, ub - beta, a, CTL.TOLP, k);
    }
  }
  // dz/dD = -alpha(objective position); the user's shift is sigma * D.
  const double rate_internal = w.objpos != 0 ? -s.ALPHA.get(w.objpos) : 0.0;
  line.marginal = sigma * rate_internal;
  if (std::fabs(line.marginal) < CTL.TOLZ) line.marginal = 0.0;
  if (sigma > 0) {
    fill_end(w, line.lower, down, line.current, -1.0, line.marginal);
    fill_end(w, line.upper, up, line.current, 1.0, line.marginal);
  } else {
    fill_end(w, line.lower, up, line.current, -1.0, line.marginal);
    fill_end(w, line.upper, down, line.current, 1.0, line.marginal);
  }
}

// Cost of column j. Non-basic: its own reduced cost d keeps its sign. Basic
// in position p: one BTRAN gives row p of the inverse in ALPHA; a change D
// of the internal cost moves the reduced cost of every non-basic q by
// -D * (row p . a'_q), and the first to reach zero enters.
void range_column(Work& w, int j, RangeLine& line) {
  Session& s = w.s;
  const int k = s.M + j;
  const char typ = TYP(j);
  const int code = s.MAP.get(k);
  const double tau = typ == 'M' ? -1.0 : 1.0;
  // A change delta of the user's cost changes the internal cost by gamma * delta.
  const double gamma = (CTL.OBJSGN < 0.0F ? -1.0 : 1.0) * tau;
  // The user's cost: the objective row's entry, with the column's sign.
  double cost = 0.0;
  for (int e = s.COLST.get(j); e < s.COLST.get(j + 1); ++e)
    if (s.ROWNO.get(e) == CTL.IOBJ) cost += s.ELEM.get(e);
  line.name = w.var_name(k);
  line.number = k;
  line.state = std::string(state_text(code, false, typ == 'M'));
  line.value = column_value(w, j);
  line.current = tau * cost;
  const double d = reduced_cost(s, k);
  line.marginal = gamma * d;
  if (std::fabs(line.marginal) < CTL.TOLZ) line.marginal = 0.0;
  Limit up, down;  // for the internal change D = gamma * delta
  if (code == 2 || (code != 0 && typ == 'X')) {
    // Fixed: the cost never changes the basis.
  } else if (code != 0) {
    // Non-basic: d(D) = d + D must keep its sign (>= 0 at lower, <= 0 at
    // upper, 0 for a free column).
    if (typ == 'F' || code != 1) offer(down, d, 1.0, CTL.TOLD, k);
    if (typ == 'F' || code == 1) offer(up, -d, 1.0, CTL.TOLD, k);
  } else {
    const int p = w.position_of(k);
    CTL.IPIV = static_cast<int16>(p);
    CTL.OUTUP = 1;
    call_BTRAN(s, 2);
    for (int q = 1; q <= s.MN; ++q) {
      const int mq = s.MAP.get(q);
      if (mq == 0 || mq == 2) continue;
      const char t = w.type_of(q);
      if (t == 'F' && q <= s.M) continue;
      const double dq = reduced_cost(s, q);
      const double aq = row_entry(s, q);
      // d_q(D) = dq - D * aq must stay >= 0 at lower, <= 0 at upper.
      auto at_lower = [&](double dd, double aa) {
        if (aa >= CTL.TOLPIV) offer(up, dd, aa, CTL.TOLD, q);
        if (aa <= -CTL.TOLPIV) offer(down, dd, -aa, CTL.TOLD, q);
      };
      if (t == 'F' || mq != 1) at_lower(dq, aq);
      if (t == 'F' || mq == 1) at_lower(-dq, -aq);
    }
  }
  const double rate = line.value;
  if (gamma > 0) {
    fill_end(w, line.lower, down, line.current, -1.0, rate);
    fill_end(w, line.upper, up, line.current, 1.0, rate);
  } else {
    fill_end(w, line.lower, up, line.current, -1.0, rate);
    fill_end(w, line.upper, down, line.current, 1.0, rate);
  }
}

Outcome compute(Ranging& out) {
  // The pool of the run's size (LP_POOL_WORDS), as the solver programs lay it out.
  configure_pool();
  auto sp = std::make_unique<Session>();
  Session& s = *sp;
  // The start of lprhs: start file (with the model file checked against
  // it), eta file, saved basis, inversion and values.
  const post::FinalBasis how{kOtherBasis, true, 2, false};
  switch (post::restore_final_basis(s, how)) {
    case post::Restored::inverted:
      break;
    case post::Restored::no_room:
      return Outcome::no_room;
    case post::Restored::inconsistent:
      return Outcome::inconsistent;
  }
  // The names, as the report reads them.
  open_old(kModelUnit, model_file_name(s.hdr.NAME), FileKind::record);
  const ModelFile names = read_model_file(kModelUnit, true);
  close_unit(kModelUnit, true);
  if (names.hdr.M != s.M || names.hdr.N != s.N ||
      names.rownames.size() != static_cast<std::size_t>(s.M) ||
      names.colnames.size() != static_cast<std::size_t>(s.N))
    file_error("model file of another model", model_file_name(s.hdr.NAME));
  // Optimal: feasible within TOLP and no reduced cost below -TOLD.
  CTL.NINF = 0;
  call_CHKFEZ(s);
  if (CTL.NINF > 0) return Outcome::not_optimal;
  CTL.NINF = 0;
  call_BTRAN(s, 1);
  const int16 primal = 0;
  PRICE(s.M, s.N, s.PI, s.ALPHA, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.MAP, s.MN, primal);
  if (CTL.JIN != 0) return Outcome::not_optimal;

  Work w{s, names};
  w.objpos = w.position_of(CTL.IOBJ);
  w.z = w.objpos != 0 ? -s.BETA.get(w.objpos) : 0.0;
  out.problem = s.hdr.NAME.substr(0, 8);
  out.objective_row = w.var_name(CTL.IOBJ);
  out.maximize = CTL.OBJSGN < 0.0F;
  out.objective = w.z;
  out.rows.assign(static_cast<std::size_t>(s.M), RangeLine{});
  out.columns.assign(static_cast<std::size_t>(s.N), RangeLine{});
  for (int i = 1; i <= s.M; ++i) range_row(w, i, out.rows[static_cast<std::size_t>(i - 1)]);
  for (int j = 1; j <= s.N; ++j) range_column(w, j, out.columns[static_cast<std::size_t>(j - 1)]);
  return Outcome::ranged;
}

}  // namespace

Outcome compute_ranges(Ranging& out) {
  // Unit 3 takes the messages of INVERT and FIXVEC; without a report file
  // open they go to a scratch file, deleted afterwards also when a file
  // error or a refusal ends the run.
  const bool scratch = !unit_open(kReportUnit);
  if (scratch) open_new(kReportUnit, kScratchFile, FileKind::text);
  Outcome o = Outcome::inconsistent;
  try {
    o = compute(out);
  } catch (...) {
    if (scratch) close_unit(kReportUnit, false);
    throw;
  }
  if (scratch) close_unit(kReportUnit, false);
  return o;
}

Outcome write_ranges(std::string_view file, Ranging& out,
                     const std::function<void(Ranging&)>& names) {
  // The ranges first; the report file is opened only when there are some,
  // and appears when it is complete.
  Outcome o = compute_ranges(out);
  if (o != Outcome::ranged) return o;
  if (names) names(out);
  open_new(kReportUnit, file, FileKind::text);
  write_ranges_report(kReportUnit, out);
  close_unit(kReportUnit, true);
  return o;
}

}  // namespace lp::ranging
