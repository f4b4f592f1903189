// Stronger coefficients of the 0-1 columns before the search.
#include "lpmip/tighten.h"

#include <algorithm>
#include <cmath>

#include "common/codes.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp::mip {
namespace {

// A row's limits in the solver's form: lo <= a'x <= up.
struct RowLimits {
  double lo = -kInf;
  double up = kInf;
};

// The least and the largest activity of a row, with the number of terms
// that are infinite at either end.
struct Activity {
  double min = 0.0, max = 0.0;
  int min_inf = 0, max_inf = 0;
};

}  // namespace

struct Tightener::Model {
  const Session& s;
  const ColumnBoxes& boxes;
  std::vector<RowLimits> rows;        // 1..M
  std::vector<double> lb, ub;         // 1..N, solver's form, now
  std::vector<double> lb0, ub0;       // the same as read
  std::vector<double> lb_root, ub_root;  // the limits the rows imply at the root
  std::vector<char> negated_root;     // the column was held negated at the root
  std::vector<char> negated_now;      // the same for lb and ub now
  std::vector<char> whole;            // integer columns
  std::vector<real4> elem;            // the coefficients as read, 1..NZ
  std::vector<char> negated_read;     // the column was held negated when they were read
  std::vector<int> changed;           // element numbers changed now
  std::vector<int> column_of;         // the column of element k, 1..NZ
  bool keep_basic = false;            // the basic columns' coefficients stay
  // Coefficient k as read, with the sign its column is held with now (a
  // column's box can take it between held negated and not).
  real4 as_read(int k) const {
    const int j = column_of[static_cast<std::size_t>(k)];
    const real4 v = elem[static_cast<std::size_t>(k)];
    return (TYP(j) == 'M') == (negated_read[static_cast<std::size_t>(j)] != 0) ? v : -v;
  }
  bool basic(const Session& t, int k) const {
    return t.MAP.get(t.M + column_of[static_cast<std::size_t>(k)]) == kMapBasic;
  }
  // The entries of row i: (element number, column), gathered once, and
  // the rows of column j.
  // Only elements within ELEM are gathered, so that `coef` (ELEM read
  // without a check of each number) stays inside it.
  std::vector<std::vector<std::pair<int, int>>> entries;
  PoolSpan<real4> coef;
  std::vector<std::vector<int>> rows_of;
  // Rows to look at in the next pass: those of a column whose limits
  // became tighter in this one.
  std::vector<char> dirty, next_dirty;
  bool first = true;
  // A column's limits crossed in this pass (the node has no solution).
  bool crossed = false;
  void tightened(int j) {
    for (int i : rows_of[static_cast<std::size_t>(j)]) next_dirty[static_cast<std::size_t>(i)] = 1;
  }

  Model(const Session& session, const ColumnBoxes& b);
  void limits_now(const ImpliedLimits* from);
  Activity activity(int i) const;
  static bool implies_any(const RowLimits& r, const Activity& a);
  bool propagate_row(int i, const Activity& a);
  bool propagate(int passes);
  void stronger(Session& t);
};

Tightener::Model::Model(const Session& session, const ColumnBoxes& columns)
    : s(session), boxes(columns), coef(session.ELEM) {
  const int M = s.M, N = s.N;
  const double big = CTL.BIG;
  rows.assign(static_cast<std::size_t>(M) + 1, RowLimits{});
  std::vector<double> b(static_cast<std::size_t>(M) + 1, 0.0);
  for (int k = 1; k <= s.NRHS; ++k) {
    const int r = s.RHSROW.get(k);
    if (r >= 1 && r <= M) b[static_cast<std::size_t>(r)] = s.RHSVAL.get(k);
  }
  for (int i = 1; i <= M; ++i) {
    const char t = TYP(kTypRowBase + i);
    RowLimits& r = rows[static_cast<std::size_t>(i)];
    const double bi = b[static_cast<std::size_t>(i)];
    if (t == 'F') continue;
    r.up = bi;
    if (t == 'X') r.lo = bi;
    if (t == 'L') {
      for (int q = 1; q <= s.NRNG; ++q)
        if (s.RNGROW.get(q) == i) {
          r.lo = bi - s.RNGVAL.get(q);
          break;
        }
    }
  }
  lb.assign(static_cast<std::size_t>(N) + 1, 0.0);
  ub.assign(static_cast<std::size_t>(N) + 1, kInf);
  whole.assign(static_cast<std::size_t>(N) + 1, 0);
  const core::Lists lists{s.RNGROW, s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND};
  for (int j = 1; j <= N; ++j) {
    const core::ColumnLimits c = core::column_limits(lists, big, j, "493");
    const auto uj = static_cast<std::size_t>(j);
    lb[uj] = c.lower <= -big ? -kInf : c.lower;
    ub[uj] = c.upper >= big ? kInf : c.upper;
    if (TYP(j) == 'Z') lb[uj] = 0.0, ub[uj] = 1.0;
    whole[uj] = boxes.integer(j) ? 1 : 0;
  }
  lb0 = lb;
  ub0 = ub;
  elem.assign(static_cast<std::size_t>(s.NZ) + 1, 0.0f);
  for (int k = 1; k <= s.NZ; ++k) elem[static_cast<std::size_t>(k)] = s.ELEM.get(k);
  negated_read.assign(static_cast<std::size_t>(N) + 1, 0);
  for (int j = 1; j <= N; ++j) negated_read[static_cast<std::size_t>(j)] = TYP(j) == 'M';
  entries.assign(static_cast<std::size_t>(M) + 1, {});
  rows_of.assign(static_cast<std::size_t>(N) + 1, {});
  column_of.assign(static_cast<std::size_t>(s.NZ) + 1, 0);
  for (int j = 1; j <= N; ++j)
    for (int k = s.COLST.get(j); k < s.COLST.get(j + 1); ++k) {
      if (k >= 1 && k <= s.NZ) column_of[static_cast<std::size_t>(k)] = j;
      const int r = s.ROWNO.get(k);
      if (r >= 1 && r <= M && k >= 1 && k <= s.ELEM.length() && s.ELEM.get(k) != 0.0f) {
        entries[static_cast<std::size_t>(r)].push_back({k, j});
        rows_of[static_cast<std::size_t>(j)].push_back(r);
      }
    }
}

Activity Tightener::Model::activity(int i) const {
  Activity a;
  for (const auto& [k, j] : entries[static_cast<std::size_t>(i)]) {
    const double e = coef.get(k);
    const double l = lb[static_cast<std::size_t>(j)], u = ub[static_cast<std::size_t>(j)];
    const double lo = e > 0 ? l : u, hi = e > 0 ? u : l;
    if (std::isinf(lo)) ++a.min_inf; else a.min += e * lo;
    if (std::isinf(hi)) ++a.max_inf; else a.max += e * hi;
  }
  return a;
}

// Whether a row with these limits and activities can imply a tighter
// limit for any of its columns: a limit comes from a finite end of the row
// with at most one term infinite at the other end of the activity, and
// none from an end that the activity can never pass (the largest activity
// at most the upper end, the least at least the lower one).
bool Tightener::Model::implies_any(const RowLimits& r, const Activity& a) {
  const bool from_up = std::isfinite(r.up) && a.min_inf <= 1 && !(a.max_inf == 0 && a.max <= r.up);
  const bool from_lo = std::isfinite(r.lo) && a.max_inf <= 1 && !(a.min_inf == 0 && a.min >= r.lo);
  return from_up || from_lo;
}

// The limits row i implies for its columns; true when one became tighter.
bool Tightener::Model::propagate_row(int i, const Activity& a) {
  const RowLimits& r = rows[static_cast<std::size_t>(i)];
  // What the row's ends leave above the least activity and below the
  // largest: a term whose own width |e| (u - l) fits in that room gets no
  // tighter limit from the end (the limit found would lie at or beyond
  // its own).
  const bool up_end = std::isfinite(r.up), lo_end = std::isfinite(r.lo);
  const double up_room = up_end && a.min_inf == 0 ? r.up - a.min : kInf;
  const double lo_room = lo_end && a.max_inf == 0 ? a.max - r.lo : kInf;
  bool changed = false;
  for (const auto& [k, j] : entries[static_cast<std::size_t>(i)]) {
    const double e = coef.get(k);
    const auto uj = static_cast<std::size_t>(j);
    const double l = lb[uj], u = ub[uj];
    // The others' least and largest activity.
    const double lo_j = e > 0 ? l : u, hi_j = e > 0 ? u : l;
    const bool min_j_inf = std::isinf(lo_j), max_j_inf = std::isinf(hi_j);
    const double width = std::fabs(e) * (u - l);
    const bool from_up = up_end && (a.min_inf == 0 ? width > up_room : a.min_inf == 1 && min_j_inf);
    const bool from_lo = lo_end && (a.max_inf == 0 ? width > lo_room : a.max_inf == 1 && max_j_inf);
    if (!from_up && !from_lo) continue;
    const int min_inf = a.min_inf - (min_j_inf ? 1 : 0);
    const int max_inf = a.max_inf - (max_j_inf ? 1 : 0);
    const double min_o = a.min - (min_j_inf ? 0.0 : e * lo_j);
    const double max_o = a.max - (max_j_inf ? 0.0 : e * hi_j);
    double new_l = l, new_u = u;
    if (std::isfinite(r.up) && min_inf == 0) {
      const double v = (r.up - min_o) / e;  // e x_j <= up - min_o
      if (e > 0) new_u = std::min(new_u, v); else new_l = std::max(new_l, v);
    }
    if (std::isfinite(r.lo) && max_inf == 0) {
      const double v = (r.lo - max_o) / e;  // e x_j >= lo - max_o
      if (e > 0) new_l = std::max(new_l, v); else new_u = std::min(new_u, v);
    }
    // Safe margins against rounding, whole values for integer columns
    // (whose limits are whole already: a limit not derived stays as it is).
    if (new_u < u) {
      new_u += 1.0E-7 * (1.0 + std::fabs(new_u));
      if (whole[uj]) new_u = std::floor(new_u + 1.0E-6);
      if (new_u < u - 1.0E-6 * (1.0 + std::fabs(u)) || std::isinf(u)) {
        ub[uj] = new_u;
        changed = true;
        crossed = crossed || lb[uj] > new_u + 1.0E-5 * (1.0 + std::fabs(new_u));
        tightened(j);
      }
    }
    if (new_l > l) {
      new_l -= 1.0E-7 * (1.0 + std::fabs(new_l));
      if (whole[uj]) new_l = std::ceil(new_l - 1.0E-6);
      if (new_l > l + 1.0E-6 * (1.0 + std::fabs(l)) || std::isinf(l)) {
        lb[uj] = new_l;
        changed = true;
        crossed = crossed || new_l > ub[uj] + 1.0E-5 * (1.0 + std::fabs(ub[uj]));
        tightened(j);
      }
    }
  }
  return changed;
}

// The limits of the columns at a node: those the rows imply at its parent
// (`from`) or at the root (they hold for every node of the subtree), the
// integer columns' within the node's boxes as the session holds them now,
// in the solver's form. The rows of the columns whose limits the node's
// boxes make tighter are the ones to look at first. At the root (the first
// call) the limits as read, every row.
void Tightener::Model::limits_now(const ImpliedLimits* from) {
  dirty.assign(static_cast<std::size_t>(s.M) + 1, first ? 1 : 0);
  next_dirty.assign(static_cast<std::size_t>(s.M) + 1, 0);
  if (from != nullptr && !first) {
    lb = from->lb;
    ub = from->ub;
  } else {
    lb = first ? lb0 : lb_root;
    ub = first ? ub0 : ub_root;
  }
  const std::vector<char>& negated = from != nullptr && !first ? from->negated : negated_root;
  negated_now.assign(static_cast<std::size_t>(s.N) + 1, 0);
  for (int j = 1; j <= s.N; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    negated_now[uj] = TYP(j) == 'M' ? 1 : 0;
    if (!whole[uj]) continue;
    // The base limits in the problem's own terms, within the node's box.
    Box r{lb[uj], ub[uj]};
    if (!first && negated[uj]) r = {-ub[uj], -lb[uj]};
    if (first) r = {-kInf, kInf};
    const Box& b = boxes.current(j);
    const Box t{std::max(r.lo, b.lo), std::min(r.hi, b.hi)};
    if (!first && t != r) {
      for (int i : rows_of[uj]) dirty[static_cast<std::size_t>(i)] = 1;
    }
    if (TYP(j) == 'M') {
      lb[uj] = -t.hi;
      ub[uj] = -t.lo;
    } else {
      lb[uj] = t.lo;
      ub[uj] = t.hi;
    }
  }
}

// Passes over the rows while they find tighter limits. False when a
// row's activity cannot meet its limits or a column's limits cross.
bool Tightener::Model::propagate(int passes) {
  // Limits crossed from the start; later ones are seen where a pass makes
  // them (propagate_row).
  for (int j = 1; j <= s.N; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    if (lb[uj] > ub[uj] + 1.0E-5 * (1.0 + std::fabs(ub[uj]))) return false;
  }
  crossed = false;
  for (int pass = 0; pass < passes; ++pass) {
    bool tighter = false;
    for (int i = 1; i <= s.M; ++i) {
      if (!dirty[static_cast<std::size_t>(i)]) continue;
      if (i == CTL.IOBJ || TYP(kTypRowBase + i) == 'F') continue;
      const Activity a = activity(i);
      const RowLimits& r = rows[static_cast<std::size_t>(i)];
      if (a.min_inf == 0 && a.min > r.up + 1.0E-5 * (1.0 + std::fabs(r.up))) return false;
      if (a.max_inf == 0 && a.max < r.lo - 1.0E-5 * (1.0 + std::fabs(r.lo))) return false;
      if (!implies_any(r, a)) continue;
      tighter = propagate_row(i, a) || tighter;
    }
    if (crossed) return false;
    if (!tighter) break;
    dirty.swap(next_dirty);
    std::fill(next_dirty.begin(), next_dirty.end(), 0);
  }
  return true;
}

// Stronger negative coefficients of 0-1 columns in rows a'x <= b.
void Tightener::Model::stronger(Session& t) {
  for (int i = 1; i <= s.M; ++i) {
    const char typ = TYP(kTypRowBase + i);
    if (i == CTL.IOBJ || (typ != 'P' && typ != 'M')) continue;
    const double b = rows[static_cast<std::size_t>(i)].up;
    // The row's largest activity, found at its first candidate: a stronger
    // coefficient stays negative, and a 0-1 column's largest term is 0
    // either way, so it holds for the whole row.
    bool found = false;
    Activity a;
    for (const auto& [k, j] : entries[static_cast<std::size_t>(i)]) {
      const auto uj = static_cast<std::size_t>(j);
      const double e = t.ELEM.get(k);
      if (e >= 0.0 || !whole[uj] || lb[uj] != 0.0 || ub[uj] != 1.0 || TYP(j) == 'M') continue;
      if (keep_basic && basic(t, k)) continue;
      if (!found) {
        a = activity(i);
        found = true;
      }
      if (a.max_inf > 0) continue;
      const double h = a.max;  // y's own largest term is 0 (at y = 0)
      if (h <= b || h >= b - e) continue;
      const double slack = 1.0E-6 * (1.0 + std::fabs(b) + std::fabs(h));
      auto v = static_cast<real4>(b - h - slack);
      if (static_cast<double>(v) > b - h - slack) v = std::nextafter(v, -1.0E30f);
      if (!(v < 0.0f) || static_cast<double>(v) <= e) continue;
      t.ELEM.set(k, v);
      changed.push_back(k);
    }
  }
}

Tightener::Tightener(const Session& s, const ColumnBoxes& boxes)
    : m_(std::make_unique<Model>(s, boxes)) {}
Tightener::~Tightener() = default;

void Tightener::put_back(Session& s) const {
  for (int k : m_->changed) s.ELEM.set(k, m_->as_read(k));
  m_->changed.clear();
}

std::vector<std::pair<int, real4>> Tightener::changes(const Session& s) const {
  std::vector<std::pair<int, real4>> c;
  c.reserve(m_->changed.size());
  for (int k : m_->changed) c.emplace_back(k, s.ELEM.get(k));
  return c;
}

void Tightener::restore(Session& s, const std::vector<std::pair<int, real4>>& c) {
  put_back(s);
  for (const auto& [k, v] : c) {
    s.ELEM.set(k, v);
    m_->changed.push_back(k);
  }
}

void Tightener::implied_now(ImpliedLimits& out) const {
  out.lb = m_->lb;
  out.ub = m_->ub;
  out.negated = m_->negated_now;
}

bool Tightener::apply(Session& s, std::vector<Box>& implied, bool keep_basic,
                      const ImpliedLimits* from) {
  Model& m = *m_;
  if (keep_basic) {
    // The basic columns' coefficients stay as the eta file has them: they
    // were valid for the parent's limits, and so are for the node's.
    std::size_t kept = 0;
    for (int k : m.changed) {
      if (m.basic(s, k)) {
        m.changed[kept++] = k;
      } else {
        s.ELEM.set(k, m.as_read(k));
      }
    }
    m.changed.resize(kept);
  } else {
    put_back(s);
  }
  m.keep_basic = keep_basic;
  m.limits_now(from);
  // Passes while they find tighter limits: at the root (the first call) at
  // most 20; at a node, which starts from its parent's implied limits (only
  // the rows of the columns its boxes cut are looked at first), at most 50.
  // Measured on the shared programs (nodes and instructions of lprun, egout
  // / flugpl / p0033): at most 4 passes 86 / 615 / 127 nodes, 25.9M / 21.0M
  // / 9.6M; 3 passes 86 / 722 / 127, 25.3M / 23.3M / 9.6M; 8 passes 86 /
  // 646 / 127, 26.3M / 21.9M / 9.6M; 20 passes 86 / 467 / 127, 26.6M /
  // 16.7M / 9.6M; 50 passes and no limit 86 / 398 / 127, 26.6M / 14.4M /
  // 9.6M (flugpl's general integer columns close their limits a step a
  // pass).
  if (!m.propagate(m.first ? 20 : 50)) return false;
  if (m.first) {
    m.lb_root = m.lb;
    m.ub_root = m.ub;
    m.negated_root.assign(static_cast<std::size_t>(s.N) + 1, 0);
    for (int j = 1; j <= s.N; ++j) m.negated_root[static_cast<std::size_t>(j)] = TYP(j) == 'M';
  }
  m.first = false;
  implied.assign(static_cast<std::size_t>(s.N) + 1, Box{});
  for (int j = 1; j <= s.N; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    if (!m.whole[uj]) continue;
    Box b{m.lb[uj], m.ub[uj]};
    if (TYP(j) == 'M') b = {-m.ub[uj], -m.lb[uj]};
    implied[uj] = b;
  }
  m.stronger(s);
  return true;
}

}  // namespace lp::mip
