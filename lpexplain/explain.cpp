// The search for an irreducible infeasible subsystem: the support of the
// first infeasible solve as the candidate set, then the deletion filter.
#include "lpexplain/explain.h"

#include <algorithm>

#include "lpexplain/trial.h"

namespace lp::explain {
namespace {

bool contains(const std::vector<Member>& set, const Member& m) {
  return std::find(set.begin(), set.end(), m) != set.end();
}

struct Search {
  Search(const Problem& problem, const std::function<void(const Progress&)>& on_trial)
      : p(problem), progress(on_trial) {}
  const Problem& p;
  const std::function<void(const Progress&)>& progress;
  Trials trials{p};
  Conflict c;
  std::vector<Member> set;     // the candidate set, infeasible alone
  std::vector<Member> needed;  // members of the set shown needed

  TrialResult solve(const std::vector<Member>& active) {
    TrialResult r = trials.solve(active);
    c.iterations += r.iterations;
    if (progress) {
      Progress now;
      now.trials = trials.count();
      now.members = static_cast<int>(set.size());
      now.untested = static_cast<int>(set.size() - needed.size());
      progress(now);
    }
    return r;
  }

  // While the support of the last infeasible trial is smaller than the set
  // and infeasible alone, it replaces the set.
  void shrink(TrialResult r) {
    while (r.certified && r.support.size() < set.size()) {
      TrialResult alone = solve(r.support);
      if (alone.verdict != Verdict::infeasible) return;
      set = r.support;
      std::erase_if(needed, [this](const Member& m) { return !contains(set, m); });
      r = std::move(alone);
    }
  }

  // The first member of the set not yet shown needed, or null.
  const Member* untested() const {
    for (const Member& m : set)
      if (!contains(needed, m)) return &m;
    return nullptr;
  }

  // One step of the deletion filter: the set without m.
  void test(const Member m) {
    std::vector<Member> rest;
    rest.reserve(set.size());
    for (const Member& k : set)
      if (!(k == m)) rest.push_back(k);
    TrialResult r = solve(rest);
    // Only a proven infeasibility lets a member go: the set stays one that
    // a combination of its rows shows infeasible.
    if (r.verdict == Verdict::infeasible && r.certified) {
      set = std::move(rest);
      shrink(std::move(r));
      return;
    }
    needed.push_back(m);
    if (r.verdict != Verdict::feasible) c.irreducible = false;
  }
};

// A column whose lower bound lies above its upper bound, or a row whose
// lower limit lies above its upper one, is a conflict of two members by
// itself; the first one found, or an empty set.
std::vector<Member> crossed_limits(const Problem& p) {
  for (int i = 0; i < static_cast<int>(p.rows.size()); ++i) {
    const Row& r = p.rows[static_cast<std::size_t>(i)];
    if (i != p.objective && r.lower > r.upper)
      return {{Limit::row_lower, i}, {Limit::row_upper, i}};
  }
  for (int j = 0; j < static_cast<int>(p.columns.size()); ++j) {
    const Column& c = p.columns[static_cast<std::size_t>(j)];
    if (c.lower > c.upper) return {{Limit::col_lower, j}, {Limit::col_upper, j}};
  }
  return {};
}

}  // namespace

Conflict find_conflict(const Problem& p, const std::function<void(const Progress&)>& progress) {
  Search s(p, progress);
  if (std::vector<Member> crossed = crossed_limits(p); !crossed.empty()) {
    s.c.found = Found::conflict;
    s.c.members = std::move(crossed);
    return s.c;
  }
  s.set = all_members(p);
  TrialResult first = s.solve(s.set);
  if (first.verdict != Verdict::infeasible) {
    s.c.found = first.verdict == Verdict::feasible ? Found::feasible : Found::failed;
    s.c.trials = s.trials.count();
    return s.c;
  }
  s.shrink(std::move(first));
  while (const Member* m = s.untested()) s.test(*m);
  s.c.found = Found::conflict;
  s.c.members = s.set;
  s.c.trials = s.trials.count();
  return s.c;
}

}  // namespace lp::explain
