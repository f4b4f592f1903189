// The linear program of one node, solved in the working storage.
#include "lpmip/node_lp.h"

#include <algorithm>
#include <cstring>

#include "common/codes.h"
#include "lpcore/cycling.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp::mip {
namespace {

enum class Fix { ok, no_room, trouble };

// The basis positions and the limits by position around FIXVEC (kept from
// node to node, so that a node's solve allocates nothing once they have
// their size).
struct Positions {
  std::vector<int16> kept;
  std::vector<int> old_position;  // by variable, 1..MN
  std::vector<real4> limit;
};
thread_local Positions positions;

// The eta vectors of the last inversion (the rest of the file are the
// basis changes since).
thread_local int inverted_vectors = 0;

// INVERT with the fallback, counting its vectors.
bool invert_counted(Session& s) {
  if (!invert(s)) return false;
  inverted_vectors = CTL.NETA;
  return true;
}

// FIXVEC with the basis positions of the eta file kept. FIXVEC puts every
// basic logical in its own row's position, as an inversion leaves it;
// after simplex iterations one may stand elsewhere, and the eta file (the
// parent's inverse) is by position. The positions are arranged for the
// call, each basic logical swapped into its own row's, and put back after
// it, LIMIT (by position) with them. The right-hand side FIXVEC leaves in
// BETA is by row and needs no change.
void fixvec_keeping_positions(Session& s) {
  Positions& p = positions;
  const int M = s.M;
  p.kept.resize(static_cast<std::size_t>(M) + 1);
  for (int i = 1; i <= M; ++i) p.kept[static_cast<std::size_t>(i)] = s.BASIS.get(i);
  for (int i = 1; i <= M; ++i) {
    for (int v = s.BASIS.get(i); v >= 1 && v <= M && v != i; v = s.BASIS.get(i)) {
      s.BASIS.set(i, s.BASIS.get(v));
      s.BASIS.set(v, static_cast<int16>(v));
    }
  }
  call_FIXVEC(s);
  // A basic fixed column handed to its row's logical (NETA = -1): the
  // arranged basis is inverted afresh. MAP and BASIS at odds: trouble.
  if (CTL.ITER == -1 || CTL.NETA < 0) return;
  p.old_position.assign(static_cast<std::size_t>(s.MN) + 1, 0);
  for (int i = 1; i <= M; ++i) {
    const int v = p.kept[static_cast<std::size_t>(i)];
    if (v >= 1 && v <= s.MN) p.old_position[static_cast<std::size_t>(v)] = i;
  }
  p.limit.assign(static_cast<std::size_t>(M) + 1, 0.0f);
  for (int q = 1; q <= M; ++q) {
    const int v = s.BASIS.get(q);
    const int old = v >= 1 && v <= s.MN ? p.old_position[static_cast<std::size_t>(v)] : 0;
    if (old == 0) {
      CTL.ITER = -1;
      return;
    }
    p.limit[static_cast<std::size_t>(old)] = s.LIMIT.get(q);
  }
  for (int i = 1; i <= M; ++i) {
    s.BASIS.set(i, p.kept[static_cast<std::size_t>(i)]);
    s.LIMIT.set(i, p.limit[static_cast<std::size_t>(i)]);
  }
}

// After a new inverse or new limits: the non-basic variables at their
// values, the values of the basic ones, their feasibility and the method:
// dual while the basis is infeasible (it ends at once when the basis is
// not dual feasible either, and the primal method goes on).
Fix values_after_change(Session& s, bool keep_positions) {
  CTL.ITER = 0;
  if (keep_positions) {
    fixvec_keeping_positions(s);
  } else {
    call_FIXVEC(s);
  }
  if (CTL.ITER == -1) return Fix::trouble;
  if (CTL.NETA < 0) {
    // A basic fixed column was handed to its row's logical.
    if (!invert_counted(s)) return Fix::no_room;
    call_FIXVEC(s);
    if (CTL.ITER == -1 || CTL.NETA < 0) return Fix::trouble;
  }
  if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
  call_CHKFEZ(s);
  if (CTL.NINF == -1) CTL.NINF = 0;
  s.hdr.MODE = CTL.NINF > 0 ? kModeDual : kModePrimal;
  return Fix::ok;
}

LpEnd end_of(Fix f) {
  return f == Fix::no_room ? LpEnd::no_room : LpEnd::trouble;
}

// A fresh inverse and the values after it.
Fix reinvert(Session& s) {
  if (!invert_counted(s)) return Fix::no_room;
  return values_after_change(s, false);
}

}  // namespace

int eta_updates(const Session&) {
  return std::max(0, CTL.NETA - inverted_vectors);
}

EtaCopy copy_eta(const Session& s) {
  EtaCopy e;
  e.netel = s.NETEL;
  e.neta = CTL.NETA;
  e.updates = eta_updates(s);
  // The entries in use, byte for byte (both arrays hold MAXEL entries).
  const PoolSpan<int16> rows(s.ETAROW);
  const PoolSpan<real8> vals(s.ETAVAL);
  const int n = std::clamp<int>(s.NETEL, 0, std::min(rows.length(), vals.length()));
  e.rows.resize(static_cast<std::size_t>(n));
  e.vals.resize(static_cast<std::size_t>(n));
  if (n > 0) {
    std::memcpy(e.rows.data(), s.ETAROW.first_word(), e.rows.size() * sizeof(int16));
    std::memcpy(e.vals.data(), s.ETAVAL.first_word(), e.vals.size() * sizeof(real8));
  }
  return e;
}

void restore_eta(Session& s, const EtaCopy& e) {
  const PoolSpan<int16> rows(s.ETAROW);
  const PoolSpan<real8> vals(s.ETAVAL);
  const auto n = static_cast<int>(e.rows.size());
  core::need(n <= rows.length() && n <= vals.length(), "493");
  if (n > 0) {
    std::memcpy(s.ETAROW.first_word(), e.rows.data(), e.rows.size() * sizeof(int16));
    std::memcpy(s.ETAVAL.first_word(), e.vals.data(), e.vals.size() * sizeof(real8));
  }
  s.NETEL = e.netel;
  CTL.NETA = e.neta;
  inverted_vectors = e.neta - e.updates;
  s.eta_index.clear();
  if (s.eta_alone && CTL.NETA > 0) s.eta_index.make(s.ETAVAL, s.ETAROW, s.NETEL);
}

double objective_value(const Session& s) {
  return -s.BETA.get(CTL.IOBJ);
}

double solver_objective(const Session& s) {
  return static_cast<double>(CTL.OBJSGN) * objective_value(s);
}

void column_values(const Session& s, std::vector<double>& x) {
  const int M = s.M;
  x.assign(static_cast<std::size_t>(s.N), 0.0);
  // Basic columns first, by their positions.
  std::vector<int> pos(static_cast<std::size_t>(s.N) + 1, 0);
  for (int i = 1; i <= M; ++i) {
    const int k = s.BASIS.get(i);
    if (k > M && k <= s.MN) pos[static_cast<std::size_t>(k - M)] = i;
  }
  // The first bound pair of every column, from the end of the list so
  // that the first one stays (the list lies within its arrays).
  std::vector<int> pair(static_cast<std::size_t>(s.N) + 1, 0);
  const int n = std::min<int>(s.NBND, s.BNDCOL.length());
  for (int p = n % 2 != 0 ? n : n - 1; p >= 1; p -= 2) {
    const int j = s.BNDCOL.get(p);
    if (j >= 1 && j <= s.N) pair[static_cast<std::size_t>(j)] = p;
  }
  for (int j = 1; j <= s.N; ++j) {
    const int p = pair[static_cast<std::size_t>(j)];
    if (p != 0) core::need(p + 1 <= s.BNDCOL.length() && p + 1 <= s.BNDVAL.length(), "493");
  }
  const core::Lists lists{s.RNGROW, s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND};
  for (int j = 1; j <= s.N; ++j) {
    const core::ColumnLimits c =
        core::pair_limits(lists, CTL.BIG, pair[static_cast<std::size_t>(j)]);
    const int16 code = s.MAP.get(M + j);
    double v = c.x0;
    if (code == kMapBasic) {
      const int p = pos[static_cast<std::size_t>(j)];
      if (p > 0) v = c.x0 + s.BETA.get(p);
    } else if (code == kMapUpper && c.upper < CTL.BIG) {
      v = c.upper;
    }
    if (TYP(j) == 'M') v = -v;
    x[static_cast<std::size_t>(j - 1)] = v == 0.0 ? 0.0 : v;
  }
}

LpEnd solve_lp(Session& s, bool fresh_inverse, NodeLp& run) {
  Fix f = fresh_inverse ? reinvert(s) : values_after_change(s, true);
  if (f != Fix::ok) return end_of(f);
  // A basis that comes back (a degenerate cycle) hands the choices to
  // Bland's rule until the solve moves on, as in lpsolve.
  CycleWatch cycle;
  cycle.restart(s);
  // CHKFEZ's choice of the leaving variable for the dual method.
  int16 jout_kept = CTL.JOUT;
  bool checked_again = false;
  for (;;) {
    if (run.iterations >= run.iteration_limit) return LpEnd::trouble;
    CTL.JOUT = jout_kept;
    if (cycle.active() && s.hdr.MODE == kModeDual) bland_dual_row(s);
    call_BTRAN(s, s.hdr.MODE);
    call_PRICE(s);
    if (cycle.active()) bland_entering(s);
    if (CTL.JIN <= 0) {
      CTL.JIN = 0;
      if (s.hdr.MODE != kModePrimal) {
        // The dual method ends; the primal method goes on.
        s.hdr.MODE = kModePrimal;
        continue;
      }
      const LpEnd end = CTL.NINF != 0 ? LpEnd::infeasible : LpEnd::optimal;
      if (end == LpEnd::optimal && run.accepts && !run.accepts(s)) return end;
      if (accuracy_checks(s) == 0) return end;
      // Accuracy errors: once more from a fresh inverse.
      if (checked_again) return LpEnd::trouble;
      checked_again = true;
      if ((f = reinvert(s)) != Fix::ok) return end_of(f);
      cycle.restart(s);
      jout_kept = CTL.JOUT;
      continue;
    }
    // The entering column through the inverse, and the ratio test of the
    // primal method.
    call_LDCOL(s);
    if (CTL.NETA != 0) call_FTRAN(s, s.ALPHA);
    if (s.hdr.MODE != kModeDual) {
      call_PIVOT(s);
      if (CTL.JOUT == 0) return CTL.NINF == 0 ? LpEnd::unbounded : LpEnd::trouble;
      if (cycle.active()) bland_leaving(s);
    }
    call_UPDATE(s);
    ++run.iterations;
    // Feasibility of the new basis, and the next leaving variable.
    const int16 left = CTL.JOUT;
    call_CHKFEZ(s);
    jout_kept = CTL.JOUT;
    CTL.JOUT = left;
    if (CTL.NINF <= 0 && s.hdr.MODE < 0) {
      s.hdr.MODE = kModePrimal;
      CTL.NINF = 0;
    } else if (CTL.NINF == -1) {
      CTL.NINF = 0;
    }
    cycle.after_iteration(s);
    // A full eta file is built anew.
    if (CTL.NETA < 0) {
      if ((f = reinvert(s)) != Fix::ok) return end_of(f);
      cycle.restart(s);
      jout_kept = CTL.JOUT;
    }
    // The dual method only raises the objective: past the cut-off the node
    // holds nothing better.
    if (run.use_cutoff && s.hdr.MODE == kModeDual && solver_objective(s) > run.cutoff)
      return LpEnd::cutoff;
  }
}

}  // namespace lp::mip
