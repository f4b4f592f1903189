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
  std::vector<std::vector<std::pair<int, int>>> entries;
  std::vector<std::vector<int>> rows_of;
  // Rows to look at in the next pass: those of a column whose limits
  // became tighter in this one.
  std::vector<char> dirty, next_dirty;
  bool first = true;
  void tightened(int j) {
    for (int i : rows_of[static_cast<std::size_t>(j)]) next_dirty[static_cast<std::size_t>(i)] = 1;
  }

  Model(const Session& session, const ColumnBoxes& b);
  void limits_now();
  Activity activity(int i) const;
  bool propagate_row(int i, const Activity& a);
  bool propagate(int passes);
  void stronger(Session& t);
};

Tightener::Model::Model(const Session& session, const ColumnBoxes& columns)
    : s(session), boxes(columns) {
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
      if (r >= 1 && r <= M && s.ELEM.get(k) != 0.0f) {
        entries[static_cast<std::size_t>(r)].push_back({k, j});
        rows_of[static_cast<std::size_t>(j)].push_back(r);
      }
    }
}

Activity Tightener::Model::activity(int i) const {
  Activity a;
  for (const auto& [k, j] : entries[static_cast<std::size_t>(i)]) {
    const double e = s.ELEM.get(k);
    const double l = lb[static_cast<std::size_t>(j)], u = ub[static_cast<std::size_t>(j)];
    const double lo = e > 0 ? l : u, hi = e > 0 ? u : l;
    if (std::isinf(lo)) ++a.min_inf; else a.min += e * lo;
    if (std::isinf(hi)) ++a.max_inf; else a.max += e * hi;
  }
  return a;
}

// The limits row i implies for its columns; true when one became tighter.
bool Tightener::Model::propagate_row(int i, const Activity& a) {
  const RowLimits& r = rows[static_cast<std::size_t>(i)];
  bool changed = false;
  for (const auto& [k, j] : entries[static_cast<std::size_t>(i)]) {
    const double e = s.ELEM.get(k);
    const auto uj = static_cast<std::size_t>(j);
    const double l = lb[uj], u = ub[uj];
    // The others' least and largest activity.
    const double lo_j = e > 0 ? l : u, hi_j = e > 0 ? u : l;
    const bool min_j_inf = std::isinf(lo_j), max_j_inf = std::isinf(hi_j);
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
    // Safe margins against rounding, whole values for integer columns.
    if (new_u < u) new_u += 1.0E-7 * (1.0 + std::fabs(new_u));
    if (new_l > l) new_l -= 1.0E-7 * (1.0 + std::fabs(new_l));
    if (whole[uj]) {
      if (std::isfinite(new_u)) new_u = std::floor(new_u + 1.0E-6);
      if (std::isfinite(new_l)) new_l = std::ceil(new_l - 1.0E-6);
    }
    if (new_u < u - 1.0E-6 * (1.0 + std::fabs(u)) || (std::isinf(u) && std::isfinite(new_u))) {
      ub[uj] = new_u;
      changed = true;
      tightened(j);
    }
    if (new_l > l + 1.0E-6 * (1.0 + std::fabs(l)) || (std::isinf(l) && std::isfinite(new_l))) {
      lb[uj] = new_l;
      changed = true;
      tightened(j);
    }
  }
  return changed;
}

// The limits of the columns at a node: those the rows imply at the root
// (they hold for every node), the integer columns' within the node's boxes
// as the session holds them now, in the solver's form. The rows of the
// columns whose limits the node's boxes make tighter are the ones to look
// at first. At the root (the first call) the limits as read, every row.
void Tightener::Model::limits_now() {
  dirty.assign(static_cast<std::size_t>(s.M) + 1, first ? 1 : 0);
  next_dirty.assign(static_cast<std::size_t>(s.M) + 1, 0);
  lb = first ? lb0 : lb_root;
  ub = first ? ub0 : ub_root;
  for (int j = 1; j <= s.N; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    if (!whole[uj]) continue;
    // The root's limits in the problem's own terms, within the node's box.
    Box r{lb[uj], ub[uj]};
    if (!first && negated_root[uj]) r = {-ub[uj], -lb[uj]};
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
  for (int pass = 0; pass < passes; ++pass) {
    bool tighter = false;
    for (int i = 1; i <= s.M; ++i) {
      if (!dirty[static_cast<std::size_t>(i)]) continue;
      if (i == CTL.IOBJ || TYP(kTypRowBase + i) == 'F') continue;
      const Activity a = activity(i);
      const RowLimits& r = rows[static_cast<std::size_t>(i)];
      if (a.min_inf == 0 && a.min > r.up + 1.0E-5 * (1.0 + std::fabs(r.up))) return false;
      if (a.max_inf == 0 && a.max < r.lo - 1.0E-5 * (1.0 + std::fabs(r.lo))) return false;
      tighter = propagate_row(i, a) || tighter;
    }
    for (int j = 1; j <= s.N; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      if (lb[uj] > ub[uj] + 1.0E-5 * (1.0 + std::fabs(ub[uj]))) return false;
    }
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

bool Tightener::apply(Session& s, std::vector<Box>& implied, bool keep_basic) {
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
  m.limits_now();
  // Passes at the root (the first call) while they find tighter limits,
  // at most 20; at a node, which starts from the root's implied limits, at
  // most 4 (measured on the shared programs: 2 and 3 leave many more nodes
  // on egout or flugpl, 5 to 8 cost more passes than they save nodes, but
  // for flugpl at 5).
  if (!m.propagate(m.first ? 20 : 4)) return false;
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
