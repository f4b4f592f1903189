// Fuzz harness for the search of a conflict: the input bytes make a small
// problem (rows of every type with their limits, columns of every bound
// kind, the matrix from a few coefficient values, zeros the most common),
// and the search runs on it. A conflict must be made of members of the
// problem, never of a free row, each once; the set alone must be
// infeasible, and when it is said irreducible, leaving out any one member
// must make it feasible.
#include <algorithm>
#include <vector>

#include "common/units.h"
#include "lpcore/report.h"
#include "lpexplain/explain.h"
#include "lpexplain/trial.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

using namespace lp::explain;

// The bytes, taken one at a time; zero once they run out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  int next() { return at < size ? data[at++] : 0; }
  // A small value: -8 to 7.5 in halves.
  double value() { return (next() % 32 - 16) / 2.0; }
};

Problem problem_of(Bytes& b) {
  Problem p;
  p.name = "FUZZ    ";
  const int m = 1 + b.next() % 6, n = 1 + b.next() % 6;
  p.rows.push_back({"COST    ", -kInf, kInf});
  for (int i = 0; i < m; ++i) {
    Row r{"R" + std::to_string(i) + std::string(6, ' '), -kInf, kInf};
    const int kind = b.next() % 5;
    const double v = b.value(), w = b.value();
    if (kind == 1) r.upper = v;                             // L
    if (kind == 2) r.lower = v;                             // G
    if (kind == 3) r.lower = r.upper = v;                   // E
    if (kind == 4) r.lower = v, r.upper = v + std::abs(w);  // ranged (or E)
    p.rows.push_back(r);
  }
  const double coefs[8] = {0, 0, 0, 1, -1, 2, -0.5, 3};
  for (int j = 0; j < n; ++j) {
    Column c{"C" + std::to_string(j) + std::string(6, ' '), 0.0, kInf, {{0, 1.0f}}};
    const int kind = b.next() % 6;
    const double v = b.value(), w = b.value();
    if (kind == 1) c.lower = v, c.upper = w;  // may cross
    if (kind == 2) c.lower = -kInf, c.upper = v;
    if (kind == 3) c.lower = -kInf;
    if (kind == 4) c.lower = c.upper = v;
    if (kind == 5) c.lower = v;
    for (int i = 1; i <= m; ++i) {
      const double a = coefs[b.next() % 8];
      if (a != 0.0) c.entries.push_back({i, static_cast<real4>(a)});
    }
    p.columns.push_back(c);
  }
  return p;
}

void check(const Problem& p, const Conflict& c) {
  if (c.found != Found::conflict) return;
  if (c.members.empty()) fault("a conflict without members");
  const std::vector<Member> all = all_members(p);
  for (std::size_t k = 0; k < c.members.size(); ++k) {
    const Member& m = c.members[k];
    const bool crossed = !m.on_row() && p.columns[static_cast<std::size_t>(m.index)].lower >
                                            p.columns[static_cast<std::size_t>(m.index)].upper;
    if (!crossed && std::find(all.begin(), all.end(), m) == all.end())
      fault("a member that the problem does not have");
    if (m.on_row() && (m.index == p.objective || p.rows[static_cast<std::size_t>(m.index)].free()))
      fault("a free row in a conflict");
    if (std::count(c.members.begin(), c.members.end(), m) != 1) fault("a member twice");
  }
  Trials t(p);
  if (t.solve(c.members).verdict != Verdict::infeasible) fault("a conflict that is feasible alone");
  if (!c.irreducible) return;
  for (std::size_t k = 0; k < c.members.size(); ++k) {
    std::vector<Member> rest = c.members;
    rest.erase(rest.begin() + static_cast<long>(k));
    if (t.solve(rest).verdict != Verdict::feasible) fault("a conflict with a member too many");
  }
}

}  // namespace

int fuzz_explain(const std::uint8_t* data, std::size_t size) {
  Bytes b{data, size};
  const Problem p = problem_of(b);
  // Every stop of a trial (a core routine's guard) is a fault here: the
  // search lays out only problems that it can hold.
  const int status = run_quiet(
      [&] {
        open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
        const Conflict c = find_conflict(p);
        check(p, c);
        close_unit(kReportUnit, false);
      },
      "");
  if (status != 0) fault("the search ended with a stop");
  clear_dir();
  return 0;
}

}  // namespace lp::fuzz
