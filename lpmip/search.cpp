// LP-based branch and bound over the simplex core.
#include "lpmip/search.h"

#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "common/codes.h"
#include "lpcore/storage.h"
#include "lpmip/tighten.h"

namespace lp::mip {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kTracePoints = 4000;
constexpr double kWarmUpdates = 0.3;

// The boxes a node changes against the root, newest first; the first one
// met of a column counts. Shared by a node's children.
struct Change {
  int j = 0;
  Box box;
  std::shared_ptr<const Change> up;
  bool branching = true;  // else a limit the reduced costs imply
};
using Changes = std::shared_ptr<const Change>;

// What a node waiting in the open list needs to go on from its parent's
// final state: the limits the rows implied there, and, to go on without an
// inversion, the parent's eta file, its stronger coefficients (those of its
// basic columns are in the file) and which columns were held negated (a
// basic column's sign is in the file too).
struct WarmStart {
  bool has_eta = false;  // the file, coefficients and signs below were kept
  EtaCopy eta;
  std::vector<std::pair<int, real4>> coefficients;
  std::vector<char> negated;  // 1..N
  ImpliedLimits limits;       // the limits the rows imply at the parent
};

struct Node {
  long id = 0;
  long parent = 0;  // 0 for the root
  int depth = 0;
  double bound = -kInf;  // the parent's objective, solver's sense
  Changes changes;
  std::shared_ptr<const BasisCopy> basis;  // the parent's final basis
  std::shared_ptr<const WarmStart> warm;   // and its eta file
  // The branching that made the node: the column, up or down, and how far
  // the value had to move (for the pseudocosts).
  int column = 0;
  bool up = false;
  double distance = 0.0;
  // The estimate of its best integer solution, solver's sense: the
  // parent's objective and the pseudocost changes that would make the
  // parent's fractional columns whole, this one's branching direction its
  // own.
  double estimate = -kInf;
};

// The objective change per unit of a branching, up and down, averaged.
// A column without changes of its own takes its stand-in: for a 0-1
// column with an objective coefficient its size (what the objective moves
// by when the column alone goes from 0 to 1), else the average of all
// columns. (Measured: the stand-in takes egout from 75 to 57 nodes and
// p0033 from 98 to 73; flugpl has no 0-1 columns.)
struct Pseudocosts {
  std::vector<double> sum[2];
  std::vector<long> count[2];
  std::vector<double> stand_in;  // 0: none
  double all_sum[2] = {0.0, 0.0};
  long all_count[2] = {0, 0};
  void resize(int n) {
    for (int d = 0; d < 2; ++d) {
      sum[d].assign(static_cast<std::size_t>(n) + 1, 0.0);
      count[d].assign(static_cast<std::size_t>(n) + 1, 0);
    }
    stand_in.assign(static_cast<std::size_t>(n) + 1, 0.0);
  }
  void add(int j, bool up, double per_unit) {
    const int d = up ? 1 : 0;
    sum[d][static_cast<std::size_t>(j)] += per_unit;
    ++count[d][static_cast<std::size_t>(j)];
    all_sum[d] += per_unit;
    ++all_count[d];
  }
  bool any() const { return all_count[0] + all_count[1] > 0; }
  // The column's average, or the average of all columns while it has none.
  double of(int j, bool up) const {
    const int d = up ? 1 : 0;
    const long n = count[d][static_cast<std::size_t>(j)];
    if (n > 0) return sum[d][static_cast<std::size_t>(j)] / static_cast<double>(n);
    if (stand_in[static_cast<std::size_t>(j)] > 0.0) return stand_in[static_cast<std::size_t>(j)];
    return all_count[d] > 0 ? all_sum[d] / static_cast<double>(all_count[d]) : 1.0;
  }
};

double relative_gap(double solution, double bound) {
  return std::fabs(solution - bound) / (std::fabs(solution) + 1.0E-10);
}

}  // namespace

std::vector<double> row_activities(const Session& s, const std::vector<double>& x) {
  std::vector<double> a(static_cast<std::size_t>(s.M), 0.0);
  for (int j = 1; j <= s.N; ++j) {
    // The stored elements carry the column's sign as the solver holds it.
    double v = x[static_cast<std::size_t>(j - 1)];
    if (TYP(j) == 'M') v = -v;
    if (v == 0.0) continue;
    for (int k = s.COLST.get(j); k < s.COLST.get(j + 1); ++k) {
      const int r = s.ROWNO.get(k);
      if (r >= 1 && r <= s.M) a[static_cast<std::size_t>(r - 1)] += s.ELEM.get(k) * v;
    }
  }
  for (int i = 1; i <= s.M; ++i)
    if (TYP(kTypRowBase + i) == 'M') a[static_cast<std::size_t>(i - 1)] *= -1.0;
  return a;
}

struct Search::Impl {
  Impl(Session& session, std::vector<char> integer_columns, Settings settings)
      : s(session), integer(std::move(integer_columns)), set(std::move(settings)) {}

  Session& s;
  std::vector<char> integer;
  Settings set;
  ColumnBoxes boxes;
  std::unique_ptr<Tightener> tight;
  Pseudocosts pc;
  std::vector<Box> implied;
  std::vector<double> values;  // a node's column values (integer columns only)
  std::vector<int> positions;  // a node's basis positions of the columns
  std::vector<int> fractional_now;  // a node's fractional integer columns
  bool fractional_known = false;    // found for the node's optimum (accepts)
  ImpliedLimits node_limits;        // the limits the rows imply at the last node
  std::vector<Box> wanted;          // a node's boxes by column (apply)
  std::vector<char> wanted_seen;
  // The objective moves in whole steps between integer solutions when
  // only integer columns carry costs and those are whole.
  bool whole_objective = false;

  std::map<long, Node> open;
  std::set<std::pair<double, long>> by_bound;  // (bound, -id)
  std::set<std::pair<double, long>> by_estimate;  // (estimate, -id)
  long next_id = 1;
  long last_solved = -1;  // the node whose final state the session holds

  long skipped = 0;  // nodes left unsolved for accuracy errors
  bool have = false;
  double best_z = kInf;  // solver's sense
  Result r;
  Changes best_changes;
  BasisCopy best_basis;

  Clock::time_point start = Clock::now();
  Clock::time_point last_tick = start;

  double seconds() const {
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  double user(double z) const { return static_cast<double>(CTL.OBJSGN) * z; }

  // A node with a bound above this holds nothing better than the best
  // solution. (Not less the gap asked for: the nodes cut off must leave
  // the best bound of the open ones a bound of the whole search.)
  double cutoff() const {
    if (!have) return kInf;
    double margin = 1.0E-9 * std::max(1.0, std::fabs(best_z));
    if (whole_objective) margin = std::max(margin, 1.0 - 1.0E-6);
    return best_z - margin;
  }

  void find_whole_objective();
  void find_stand_ins();
  void push(Node&& n);
  Node take();
  void forget(const Node& n);
  bool dive_on(const Node& child) const;
  double best_bound(const std::optional<Node>& next) const;
  bool apply(const Changes& c);
  bool implied_limits(bool& fresh, const ImpliedLimits* from);
  // The iterations a node's solve may take before it is taken for a cycle.
  long iteration_limit() const { return 100 + 4L * (s.M + s.N); }
  LpEnd solve(Node& n);
  std::shared_ptr<const WarmStart> warm_start() const;
  bool warm_fits(const WarmStart& w) const;
  void fractional_columns(std::vector<int>& fractional);
  bool accepts();
  std::optional<Node> process(Node& n);
  void integer_solution(const Node& n, const std::vector<double>& x);
  int choose(const std::vector<double>& x, const std::vector<int>& fractional) const;
  double estimate_rest(const std::vector<double>& x, const std::vector<int>& fractional,
                       int j) const;
  Changes reduced_cost_limits(double z, const Changes& c) const;
  void tell(const std::optional<Node>& next, bool better);
  void trace(const std::optional<Node>& next);
  std::optional<Limit> limit_reached() const;
  Result finish(const std::optional<Node>& next);
};

void Search::Impl::find_whole_objective() {
  whole_objective = true;
  const int IOBJ = CTL.IOBJ;
  for (int j = 1; j <= s.N && whole_objective; ++j) {
    for (int k = s.COLST.get(j); k < s.COLST.get(j + 1); ++k) {
      if (s.ROWNO.get(k) != IOBJ) continue;
      const double c = s.ELEM.get(k);
      if (c == 0.0) continue;
      if (!integer[static_cast<std::size_t>(j - 1)] || c != std::floor(c)) whole_objective = false;
    }
  }
}

void Search::Impl::find_stand_ins() {
  for (int j = 1; j <= s.N; ++j) {
    if (!boxes.integer(j) || boxes.root(j).hi - boxes.root(j).lo > 1.0) continue;
    for (int k = s.COLST.get(j); k < s.COLST.get(j + 1); ++k)
      if (s.ROWNO.get(k) == CTL.IOBJ) pc.stand_in[static_cast<std::size_t>(j)] = std::fabs(s.ELEM.get(k));
  }
}

void Search::Impl::push(Node&& n) {
  r.most_open = std::max(r.most_open, open.size() + 1);
  by_bound.insert({n.bound, -n.id});
  by_estimate.insert({n.estimate, -n.id});
  const long id = n.id;
  open.emplace(id, std::move(n));
}

void Search::Impl::forget(const Node& n) {
  by_bound.erase({n.bound, -n.id});
  by_estimate.erase({n.estimate, -n.id});
}

// The next open node: the newest when going depth first (always, before
// the first integer solution of a dive by estimates, or at the cap), else
// the one of the best estimate or bound (the newest among equal ones).
Node Search::Impl::take() {
  long id = 0;
  const bool estimates = set.select == Select::dive_estimate;
  if (set.select == Select::depth_first || open.size() >= set.open_cap || (estimates && !have)) {
    id = open.rbegin()->first;
  } else if (estimates) {
    id = -by_estimate.begin()->second;
  } else {
    id = -by_bound.begin()->second;
  }
  auto it = open.find(id);
  Node n = std::move(it->second);
  open.erase(it);
  forget(n);
  return n;
}

// Whether the search dives into the child rather than take the best open
// node: always with the dive by bounds, before the first integer solution
// and at the cap; else while the child's estimate is within 0.9 of the gap
// of the best open estimate (measured on the shared programs: 0.8 to 1.5
// leave as many nodes on egout and p0033, below 0.8 many more on egout,
// flugpl the fewest at 0.8 to 0.9).
bool Search::Impl::dive_on(const Node& child) const {
  if (set.select != Select::dive_estimate || !have || open.empty() || open.size() >= set.open_cap)
    return true;
  const double slack = 0.9 * (best_z - best_bound(std::nullopt));
  return child.estimate <= by_estimate.begin()->first + slack;
}

double Search::Impl::best_bound(const std::optional<Node>& next) const {
  double b = have ? best_z : kInf;
  if (!by_bound.empty()) b = std::min(b, by_bound.begin()->first);
  if (next) b = std::min(b, next->bound);
  return b;
}

// Writes the node's boxes into the session (after its basis is in place).
// True when the eta file must be built anew.
bool Search::Impl::apply(const Changes& c) {
  const int n = boxes.columns();
  std::vector<Box>& want = wanted;
  std::vector<char>& seen = wanted_seen;
  want.assign(static_cast<std::size_t>(n) + 1, Box{});
  seen.assign(static_cast<std::size_t>(n) + 1, 0);
  for (const Change* p = c.get(); p != nullptr; p = p->up.get()) {
    const auto uj = static_cast<std::size_t>(p->j);
    if (seen[uj]) continue;
    seen[uj] = 1;
    want[uj] = p->box;
  }
  bool fresh = false;
  for (int j = 1; j <= n; ++j) {
    if (!boxes.integer(j)) continue;
    const auto uj = static_cast<std::size_t>(j);
    const Box& b = seen[uj] ? want[uj] : boxes.root(j);
    // A fixed column is held fixed while non-basic and given its small
    // width while basic (column_box.h), as the basis in place has it now.
    const bool refix = b.lo == b.hi && b != boxes.start(j) &&
                       (TYP(j) == 'X') == (s.MAP.get(s.M + j) == kMapBasic);
    if (boxes.current(j) != b || refix) fresh = boxes.set(s, j, b) || fresh;
  }
  return fresh;
}

// The limits the rows imply under the node's boxes, written where they
// are tighter, and the stronger coefficients they allow. False when the
// node has no solution. While `fresh` is false the eta file belongs to the
// basis and the basic columns' coefficients stay; it is set when a basic
// column changes its sign.
bool Search::Impl::implied_limits(bool& fresh, const ImpliedLimits* from) {
  if (!tight->apply(s, implied, !fresh, from)) return false;
  tight->implied_now(node_limits);
  for (int j = 1; j <= s.N; ++j) {
    if (!boxes.integer(j)) continue;
    const Box& b = boxes.current(j);
    const Box& i = implied[static_cast<std::size_t>(j)];
    const Box t{std::max(b.lo, i.lo), std::min(b.hi, i.hi)};
    if (t.lo > t.hi) return false;
    if (t != b) fresh = boxes.set(s, j, t) || fresh;
  }
  return true;
}

LpEnd Search::Impl::solve(Node& n) {
  fractional_known = false;
  // A dive child goes on from its parent's final basis and eta file, which
  // the session still holds: the bound change leaves the inverse as it is,
  // and FIXVEC puts the non-basic columns at their new limits. Any other
  // node takes its parent's final basis, inverted afresh: FIXVEC takes
  // every basic logical in its own row's position, as an inversion leaves
  // it.
  const bool from_parent = n.parent != 0 && n.parent == last_solved;
  if (n.basis && !from_parent) restore_basis(s, *n.basis);
  bool fresh = !from_parent;
  // A node from the open list goes on from its parent's eta file as well
  // where the basic columns' signs are still those of the file.
  if (fresh && n.basis && n.warm && n.warm->has_eta && warm_fits(*n.warm)) {
    restore_eta(s, n.warm->eta);
    if (tight) tight->restore(s, n.warm->coefficients);
    fresh = false;
  }
  fresh = apply(n.changes) || fresh;
  // The passes over the rows start from the limits they implied at the
  // parent (the session's last node for a dive child).
  const ImpliedLimits* from = from_parent ? &node_limits : n.warm ? &n.warm->limits : nullptr;
  if (tight && !implied_limits(fresh, from)) {
    ++r.nodes;
    last_solved = n.id;
    return LpEnd::infeasible;
  }
  NodeLp lp;
  lp.use_cutoff = have;
  lp.cutoff = cutoff();
  lp.iteration_limit = iteration_limit();
  lp.accepts = [this](const Session&) { return accepts(); };
  LpEnd e = solve_lp(s, fresh, lp);
  if (e == LpEnd::trouble) {
    // A solve that does not end (a degenerate cycle) or ends with
    // accuracy errors: once more from the start file's basis.
    restore_basis(s, s.start_basis);
    apply(n.changes);
    bool ignored = true;
    if (!tight || implied_limits(ignored, from)) {
      NodeLp again = lp;
      again.iterations = 0;
      again.iteration_limit = 1000 + 20L * (s.M + s.N);
      e = solve_lp(s, true, again);
      lp.iterations += again.iterations;
    }
  }
  r.iterations += lp.iterations;
  ++r.nodes;
  last_solved = n.id;
  return e;
}

// The integer columns of fractional value at the node's optimum (their
// values in `values`).
void Search::Impl::fractional_columns(std::vector<int>& fractional) {
  std::vector<double>& x = values;
  x.assign(static_cast<std::size_t>(s.N), 0.0);
  positions.assign(static_cast<std::size_t>(s.N) + 1, 0);
  for (int i = 1; i <= s.M; ++i) {
    const int k = s.BASIS.get(i);
    if (k > s.M && k <= s.MN) positions[static_cast<std::size_t>(k - s.M)] = i;
  }
  boxes.values(s, positions, x);
  fractional.clear();
  for (int j = 1; j <= s.N; ++j) {
    if (!boxes.integer(j)) continue;
    const Box& b = boxes.current(j);
    if (b.lo == b.hi) continue;
    const double v = x[static_cast<std::size_t>(j - 1)];
    if (std::fabs(v - std::round(v)) > set.int_tol) fractional.push_back(j);
  }
}

// Whether the node's optimum in the session is taken as an answer: its
// bound prunes it, or its values are an integer solution. Only then are
// they checked for accuracy (node_lp.h).
bool Search::Impl::accepts() {
  if (have && solver_objective(s) > cutoff()) return true;
  fractional_columns(fractional_now);
  fractional_known = true;
  return fractional_now.empty();
}

// The node's final state for its children that wait in the open list: the
// limits the rows implied, and its eta file only while the file holds at
// most kWarmUpdates rows' worth of basis changes since its inversion: FTRAN
// and BTRAN over a longer file cost more than an inversion. (Measured, instructions of lprun -q on egout /
// flugpl / p0033: no warm start 32.7M / 28.1M / 11.6M; at most 0.1 M
// basis changes 28.2M / 27.7M / 11.5M, 0.2 M 28.0M / 27.4M / 11.4M, 0.3 M
// 28.0M / 27.3M / 11.0M, 0.4 M 28.0M / 27.7M / 11.1M, 0.5 M 28.0M / 28.2M /
// 11.1M, M 28.0M / 29.5M / 11.7M, any 28.0M / 29.6M / 11.8M.)
std::shared_ptr<const WarmStart> Search::Impl::warm_start() const {
  auto w = std::make_shared<WarmStart>();
  w->limits = node_limits;
  if (eta_updates(s) > kWarmUpdates * s.M) return w;
  w->has_eta = true;
  w->eta = copy_eta(s);
  if (tight) w->coefficients = tight->changes(s);
  w->negated.assign(static_cast<std::size_t>(s.N) + 1, 0);
  for (int j = 1; j <= s.N; ++j) w->negated[static_cast<std::size_t>(j)] = TYP(j) == 'M' ? 1 : 0;
  return w;
}

// Whether the eta file of `w` belongs to the basis in the session: every
// basic column held negated as it was then.
bool Search::Impl::warm_fits(const WarmStart& w) const {
  for (int j = 1; j <= s.N; ++j) {
    if (s.MAP.get(s.M + j) != kMapBasic) continue;
    if ((TYP(j) == 'M' ? 1 : 0) != w.negated[static_cast<std::size_t>(j)]) return false;
  }
  return true;
}

// The node's limits that its reduced costs imply against the best integer
// solution: a non-basic integer column that moves t steps off its limit
// raises the objective by at least its reduced cost times t (the prices
// PI of the objective row, which the solve's last BTRAN left: it ends in
// the primal method at a feasible basis), so
// no step that passes the cut-off can lead to a better solution. Returns
// the node's changes with the new limits in front.
Changes Search::Impl::reduced_cost_limits(double z, const Changes& c) const {
  if (!have || !set.reduced_costs) return c;
  const double room = cutoff() - z;
  if (!(room >= 0.0)) return c;
  Changes out = c;
  for (int j = 1; j <= s.N; ++j) {
    if (!boxes.integer(j)) continue;
    const int16 map = s.MAP.get(s.M + j);
    if (map == kMapBasic) continue;
    const Box& b = boxes.current(j);
    if (!(b.lo < b.hi)) continue;
    double d = 0.0;
    for (int k = s.COLST.get(j); k < s.COLST.get(j + 1); ++k) {
      const int r = s.ROWNO.get(k);
      if (r >= 1 && r <= s.M) d += static_cast<double>(s.ELEM.get(k)) * s.PI.get(r);
    }
    // The objective's rise per step off the limit the column is at.
    const double rate = map == kMapLower ? d : -d;
    if (!(rate > 1.0E-7)) continue;
    // Up in the problem's terms from the lower limit, unless held negated.
    const bool up = (map == kMapLower) == (TYP(j) != 'M');
    const double v = up ? b.lo : b.hi;
    if (!std::isfinite(v)) continue;
    const double steps = std::floor(room / rate * (1.0 + 1.0E-7) + 1.0E-6);
    if (steps >= b.hi - b.lo) continue;
    const Box t = up ? Box{b.lo, b.lo + steps} : Box{b.hi - steps, b.hi};
    out = std::make_shared<const Change>(Change{j, t, out, false});
  }
  return out;
}

// The column to branch on among the fractional ones.
int Search::Impl::choose(const std::vector<double>& x, const std::vector<int>& fractional) const {
  int best = 0;
  double best_score = -1.0;
  for (int j : fractional) {
    const double v = x[static_cast<std::size_t>(j - 1)];
    const double f = v - std::floor(v);
    double score = std::min(f, 1.0 - f);
    if (set.branch == Branch::pseudocost && pc.any()) {
      const double down = std::max(pc.of(j, false) * f, 1.0E-6);
      const double up = std::max(pc.of(j, true) * (1.0 - f), 1.0E-6);
      score = down * up;
    }
    if (score > best_score) {
      best_score = score;
      best = j;
    }
  }
  return best;
}

// The pseudocost changes that would make the fractional columns but j
// whole, each the smaller of up and down.
double Search::Impl::estimate_rest(const std::vector<double>& x, const std::vector<int>& fractional,
                                   int j) const {
  double sum = 0.0;
  for (int k : fractional) {
    if (k == j) continue;
    const double w = x[static_cast<std::size_t>(k - 1)];
    const double f = w - std::floor(w);
    sum += std::min(pc.of(k, false) * f, pc.of(k, true) * (1.0 - f));
  }
  return sum;
}

void Search::Impl::integer_solution(const Node& n, const std::vector<double>& whole) {
  // Every column's value: the continuous ones as the node has them.
  std::vector<double> xi;
  column_values(s, xi);
  for (int j = 1; j <= s.N; ++j)
    if (boxes.integer(j))
      xi[static_cast<std::size_t>(j - 1)] = std::round(whole[static_cast<std::size_t>(j - 1)]);
  for (double& v : xi)
    if (v == 0.0) v = 0.0;
  // The objective from the whole values: the objective row's activity less
  // its right-hand side.
  const std::vector<double> a = row_activities(s, xi);
  double rhs = 0.0;
  for (int k = 1; k <= s.NRHS; ++k)
    if (s.RHSROW.get(k) == CTL.IOBJ) rhs = s.RHSVAL.get(k);
  const double objective = a[static_cast<std::size_t>(CTL.IOBJ - 1)] - rhs;
  const double z = static_cast<double>(CTL.OBJSGN) * objective;
  if (have && z >= best_z) return;
  have = true;
  best_z = z;
  r.objective = objective;
  r.x = std::move(xi);
  r.answer_node = n.id;
  r.answer_depth = n.depth;
  best_changes = n.changes;
  best_basis = copy_basis(s);
  // Open nodes that the new solution cuts off.
  const double cut = cutoff();
  while (!by_bound.empty() && std::prev(by_bound.end())->first > cut) {
    auto it = open.find(-std::prev(by_bound.end())->second);
    forget(it->second);
    open.erase(it);
  }
}

// Solves one node; returns the child to dive into, if any.
std::optional<Node> Search::Impl::process(Node& n) {
  const LpEnd e = solve(n);
  if (e == LpEnd::no_room || (n.parent == 0 && e != LpEnd::optimal)) {
    r.status = e == LpEnd::no_room      ? Status::no_room
               : e == LpEnd::infeasible ? Status::infeasible
               : e == LpEnd::unbounded  ? Status::unbounded
                                        : Status::trouble;
    throw r.status;
  }
  if (e == LpEnd::trouble || e == LpEnd::unbounded) {
    ++skipped;
    return std::nullopt;
  }
  if (e != LpEnd::optimal) return std::nullopt;
  const double z = solver_objective(s);
  if (n.column > 0 && n.distance > 0.0)
    pc.add(n.column, n.up, std::max(0.0, z - n.bound) / n.distance);
  if (have && z > cutoff()) return std::nullopt;
  std::vector<double>& x = values;
  // Found already where the solve asked whether the node is an answer.
  std::vector<int>& fractional = fractional_now;
  if (!fractional_known) fractional_columns(fractional);
  if (fractional.empty()) {
    const bool before = have;
    const double z0 = best_z;
    integer_solution(n, x);
    if (!before || best_z < z0) tell(std::nullopt, true);
    return std::nullopt;
  }
  // Two children from this node's final basis, under its limits.
  const Changes changes = reduced_cost_limits(z, n.changes);
  const int j = choose(x, fractional);
  const double v = x[static_cast<std::size_t>(j - 1)];
  const Box& b = boxes.current(j);
  auto basis = std::make_shared<const BasisCopy>(copy_basis(s));
  const double f = v - std::floor(v);
  const double others = estimate_rest(x, fractional, j);
  const auto warm = warm_start();
  Node down{next_id++, n.id, n.depth + 1, z, nullptr, basis, warm, j, false, f};
  down.changes = std::make_shared<const Change>(Change{j, Box{b.lo, std::floor(v)}, changes});
  down.estimate = z + others + pc.of(j, false) * f;
  Node up{next_id++, n.id, n.depth + 1, z, nullptr, basis, warm, j, true, 1.0 - f};
  up.changes = std::make_shared<const Change>(Change{j, Box{std::ceil(v), b.hi}, changes});
  up.estimate = z + others + pc.of(j, true) * (1.0 - f);
  // A general integer column's dive goes up (measured: on flugpl, whose
  // columns all are, about half the nodes of rounding), a 0-1 column's as
  // its value rounds.
  const Box& at_root = boxes.root(j);
  const bool up_first = set.up_first || f >= 0.5 || at_root.hi - at_root.lo > 1.0;
  Node& first = up_first ? up : down;
  Node& second = up_first ? down : up;
  if (set.select == Select::dive_best || set.select == Select::dive_estimate) {
    push(std::move(second));
    if (dive_on(first)) return std::move(first);
    push(std::move(first));
    return std::nullopt;
  }
  push(std::move(second));
  push(std::move(first));
  return std::nullopt;
}

void Search::Impl::tell(const std::optional<Node>& next, bool better) {
  trace(next);
  if (!set.progress) return;
  Progress p;
  p.done = r.nodes;
  p.open = static_cast<long>(open.size()) + (next ? 1 : 0);
  p.has_solution = have;
  p.solution = have ? user(best_z) : 0.0;
  const double b = best_bound(next);
  p.bound = std::isfinite(b) ? user(b) : b;
  p.gap = have && std::isfinite(b) ? relative_gap(best_z, b) : kInf;
  p.seconds = seconds();
  p.better = better;
  set.progress(p);
}

void Search::Impl::trace(const std::optional<Node>& next) {
  TracePoint t;
  t.nodes = r.nodes;
  t.seconds = seconds();
  t.has_solution = have;
  t.solution = have ? user(best_z) : 0.0;
  const double b = best_bound(next);
  t.bound = std::isfinite(b) ? user(b) : (have ? user(best_z) : 0.0);
  if (!r.trace.empty()) {
    const TracePoint& l = r.trace.back();
    if (l.has_solution == t.has_solution && l.solution == t.solution && l.bound == t.bound) return;
  }
  r.trace.push_back(t);
}

std::optional<Limit> Search::Impl::limit_reached() const {
  if (set.interrupted != nullptr && *set.interrupted != 0) return Limit::interrupt;
  if (set.nodes >= 0 && r.nodes >= set.nodes) return Limit::nodes;
  if (set.seconds >= 0.0 && seconds() >= set.seconds) return Limit::time;
  return std::nullopt;
}

Result Search::Impl::finish(const std::optional<Node>& next) {
  const double b = best_bound(next);
  r.has_solution = have;
  r.bound = std::isfinite(b) ? user(b) : 0.0;
  r.gap = have ? relative_gap(best_z, b) : kInf;
  if (r.limit == Limit::none && skipped > 0) r.limit = Limit::accuracy;
  if (r.limit == Limit::none) {
    r.status = have ? Status::optimal : Status::infeasible;
  } else if (r.limit == Limit::gap) {
    r.status = Status::optimal;
  } else {
    r.status = Status::limit;
  }
  if (have) {
    for (int j = 1; j <= s.N; ++j) {
      if (!boxes.integer(j)) continue;
      Box want = boxes.root(j);
      for (const Change* p = best_changes.get(); p != nullptr; p = p->up.get())
        if (p->j == j && p->branching) {
          want = p->box;
          break;
        }
      if (want != boxes.root(j)) r.answer_bounds.emplace_back(j, want);
    }
  }
  trace(next);
  return r;
}

Search::Search(Session& s, std::vector<char> integer, Settings settings)
    : impl_(std::make_unique<Impl>(s, std::move(integer), std::move(settings))) {}
Search::~Search() = default;

bool Search::prepare(std::string& why) {
  Impl& m = *impl_;
  if (!m.boxes.attach(m.s, m.integer, m.set.int_tol, why)) return false;
  m.pc.resize(m.s.N);
  m.find_stand_ins();
  m.find_whole_objective();
  // The root's boxes (whole limits), then the stronger coefficients.
  m.apply(nullptr);
  if (m.set.tighten) m.tight = std::make_unique<Tightener>(m.s, m.boxes);
  return true;
}

Result Search::run() {
  Impl& m = *impl_;
  m.start = m.last_tick = Clock::now();
  std::optional<Node> next =
      Node{m.next_id++, 0, 0, -kInf, nullptr, nullptr, nullptr, 0, false, 0.0};
  try {
    for (;;) {
      if (!next) {
        if (m.open.empty()) break;
        next = m.take();
      }
      if (m.have && next->bound > m.cutoff()) {
        next.reset();
        continue;
      }
      if (auto l = m.limit_reached()) {
        m.r.limit = *l;
        break;
      }
      Node n = std::move(*next);
      next = m.process(n);
      // The course of the search, for its picture (the first points of it
      // at every node, then at every second and every better solution).
      if (m.r.trace.size() < kTracePoints) m.trace(next);
      if (m.have && m.set.gap > 0.0 && (next || !m.open.empty()) &&
          relative_gap(m.best_z, m.best_bound(next)) <= m.set.gap) {
        m.r.limit = Limit::gap;
        break;
      }
      if (Clock::now() - m.last_tick >= std::chrono::seconds(1)) {
        m.last_tick = Clock::now();
        m.tell(next, false);
      }
    }
  } catch (Status) {
    m.r.trace.clear();
    return m.r;
  }
  return m.finish(next);
}

Box Search::box_as_read(int j) const {
  return impl_->boxes.start(j);
}

bool Search::restore_answer(const Result& r) {
  Impl& m = *impl_;
  if (!r.has_solution) return false;
  // The model as read, every integer column fixed at its value in the
  // answer, from the answer's final basis.
  // The integer columns leave the basis first, so that each is fixed
  // exactly (a basic one would keep the small width); the inversion gives
  // their positions to logicals.
  restore_basis(m.s, m.best_basis);
  if (m.tight) m.tight->put_back(m.s);
  for (int j = 1; j <= m.s.N; ++j) {
    if (!m.boxes.integer(j)) continue;
    if (m.s.MAP.get(m.s.M + j) == kMapBasic) m.s.MAP.set(m.s.M + j, kMapLower);
    const double v = r.x[static_cast<std::size_t>(j - 1)];
    m.boxes.set(m.s, j, Box{v, v});
  }
  NodeLp lp;
  m.last_solved = -1;
  return solve_lp(m.s, true, lp) == LpEnd::optimal;
}

}  // namespace lp::mip
