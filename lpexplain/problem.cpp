// The problem in the user's terms and its members; the problem of a loaded
// session.
//
// The session's form (lpstart's): row i reads a'x + s_i = b'_i with its
// logical s_i >= 0 (P, M), 0 <= s_i <= r (L, ranged), s_i = 0 (X) or free
// (F); a row of type M is held negated. A column's value is LO + x' with
// x' between 0 and its width, by its bound entry; a column of type M is
// held negated.
#include "lpexplain/problem.h"

#include "lpcore/guard.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"

namespace lp::explain {

std::vector<Member> all_members(const Problem& p) {
  std::vector<Member> m;
  for (int i = 0; i < static_cast<int>(p.rows.size()); ++i) {
    const Row& r = p.rows[static_cast<std::size_t>(i)];
    if (i == p.objective || r.free()) continue;
    if (r.equality()) {
      m.push_back({Limit::row_equal, i});
      continue;
    }
    if (r.lower != -kInf) m.push_back({Limit::row_lower, i});
    if (r.upper != kInf) m.push_back({Limit::row_upper, i});
  }
  for (int j = 0; j < static_cast<int>(p.columns.size()); ++j) {
    const Column& c = p.columns[static_cast<std::size_t>(j)];
    if (c.lower != -kInf) m.push_back({Limit::col_lower, j});
    if (c.upper != kInf) m.push_back({Limit::col_upper, j});
  }
  return m;
}

double limit_value(const Problem& p, const Member& m) {
  const auto k = static_cast<std::size_t>(m.index);
  switch (m.limit) {
    case Limit::row_equal:
    case Limit::row_upper:
      return p.rows[k].upper;
    case Limit::row_lower:
      return p.rows[k].lower;
    case Limit::col_lower:
      return p.columns[k].lower;
    case Limit::col_upper:
      return p.columns[k].upper;
  }
  return 0.0;
}

namespace {

Row row_of(const Session& s, int i, const std::string& name) {
  Row r;
  r.name = name;
  const double b = row_rhs(s, i);
  switch (TYP(kTypRowBase + i)) {
    case 'F':
      break;
    case 'M':  // held negated: -a x <= b'
      r.lower = -b;
      break;
    case 'X':
      r.lower = r.upper = b;
      break;
    case 'L':
      r.lower = b - row_range(s, i);
      r.upper = b;
      break;
    default:  // P
      r.upper = b;
      break;
  }
  return r;
}

Column column_of(const Session& s, int j, const std::string& name) {
  Column c;
  c.name = name;
  const core::Lists lists{s.RNGROW, s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND};
  const core::ColumnLimits lim = core::column_limits(lists, CTL.BIG, j, "399");
  const double big = CTL.BIG;
  double lo = lim.lower <= -big ? -kInf : lim.lower;
  double up = lim.upper >= big ? kInf : lim.upper;
  const bool negated = TYP(j) == 'M';
  if (TYP(j) == 'F') lo = -kInf, up = kInf;
  c.lower = negated ? -up : lo;
  c.upper = negated ? -lo : up;
  // The entries in the user's signs.
  for (int e = s.COLST.get(j); e < s.COLST.get(j + 1); ++e) {
    const int i = s.ROWNO.get(e);
    real4 v = s.ELEM.get(e);
    if ((TYP(kTypRowBase + i) == 'M') != negated) v = -v;
    c.entries.push_back({i - 1, v});
  }
  return c;
}

}  // namespace

Problem problem_from_session(const Session& s, const std::vector<std::string>& row_names,
                             const std::vector<std::string>& column_names) {
  Problem p;
  p.name = s.hdr.NAME.substr(0, 8);
  p.objective = CTL.IOBJ - 1;
  p.tol = {CTL.TOLP, CTL.TOLD, CTL.TOLPIV, CTL.TOLCHK, CTL.TOLZ, CTL.BIG};
  auto name = [](const std::vector<std::string>& names, int k) {
    return k < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(k)]
                                              : std::string(8, ' ');
  };
  for (int i = 1; i <= s.M; ++i) p.rows.push_back(row_of(s, i, name(row_names, i - 1)));
  for (int j = 1; j <= s.N; ++j) p.columns.push_back(column_of(s, j, name(column_names, j - 1)));
  return p;
}

}  // namespace lp::explain
