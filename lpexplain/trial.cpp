// Trial solves: the problem with the active limits laid out in the working
// storage, phase 1 by the core routines, and the support of the
// infeasibility prices.
//
// The form laid out (the solver's): row i reads a'x + s_i = b'_i. A row
// with an upper limit U alone is type P (b' = U); with a lower limit L
// alone it is held negated, type M (b' = -L); with both it is ranged, type
// L (b' = U, range U - L); with L = U an equality row, type X; with none a
// free row, type F. A column with a lower bound l is measured from it
// (code 3, or code 5 with the width u - l when it has an upper bound u
// too, type L); with an upper bound alone it is held negated (type M,
// lower value -u); with l = u it is fixed (type X, code 2); with neither
// free (type F, code 1).
#include "lpexplain/trial.h"

#include <algorithm>
#include <cmath>

#include "common/codes.h"
#include "common/pool.h"
#include "common/startfile.h"
#include "lpcore/core.h"
#include "lpcore/cycling.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"

namespace lp::explain {

namespace {

// Phase-1 iterations of one trial before it is given up (a cycle).
int iteration_limit(const Problem& p) {
  return 2000 + 50 * static_cast<int>(p.rows.size() + p.columns.size());
}

// The limits of a trial: the problem's where a member is active, none
// elsewhere.
struct Limits {
  std::vector<double> row_lo, row_up, col_lo, col_up;
};

Limits active_limits(const Problem& p, const std::vector<Member>& active) {
  Limits l;
  l.row_lo.assign(p.rows.size(), -kInf);
  l.row_up.assign(p.rows.size(), kInf);
  l.col_lo.assign(p.columns.size(), -kInf);
  l.col_up.assign(p.columns.size(), kInf);
  for (const Member& m : active) {
    const auto k = static_cast<std::size_t>(m.index);
    switch (m.limit) {
      case Limit::row_equal:
        l.row_lo[k] = p.rows[k].lower;
        l.row_up[k] = p.rows[k].upper;
        break;
      case Limit::row_lower:
        l.row_lo[k] = p.rows[k].lower;
        break;
      case Limit::row_upper:
        l.row_up[k] = p.rows[k].upper;
        break;
      case Limit::col_lower:
        l.col_lo[k] = p.columns[k].lower;
        break;
      case Limit::col_upper:
        l.col_up[k] = p.columns[k].upper;
        break;
    }
  }
  return l;
}

char row_type(double lo, double up) {
  if (lo == -kInf && up == kInf) return 'F';
  if (lo == up) return 'X';
  if (lo == -kInf) return 'P';
  if (up == kInf) return 'M';
  return 'L';
}

char column_type(double lo, double up) {
  if (lo == -kInf && up == kInf) return 'F';
  if (lo == up) return 'X';
  if (up == kInf) return 'P';
  if (lo == -kInf) return 'M';
  return 'L';
}

real4 r4(double v) {
  return v == 0.0 ? 0.0f : static_cast<real4>(v);
}

// MAP code of a row's logical from its place.
int16 row_code(char typ, Place at) {
  if (typ == 'F' || at == Place::basic) return kMapBasic;
  if (typ == 'X') return kMapFixed;
  if (typ == 'L' && at == Place::at_lower) return kMapUpper;  // s = range: activity at L
  return kMapLower;
}

// Place of a row's activity from the MAP code of its logical.
Place row_place(char typ, int16 code) {
  if (code == kMapBasic) return Place::basic;
  if (typ == 'M') return Place::at_lower;
  if (typ == 'L' && code == kMapUpper) return Place::at_lower;
  return Place::at_upper;
}

int16 column_code(char typ, Place at) {
  if (typ == 'X') return kMapFixed;  // a fixed column is never basic
  if (at == Place::basic) return kMapBasic;
  if (typ == 'L' && at == Place::at_upper) return kMapUpper;
  return kMapLower;
}

Place column_place(char typ, int16 code) {
  if (code == kMapBasic) return Place::basic;
  switch (typ) {
    case 'F':
      return Place::at_zero;
    case 'M':
      return Place::at_upper;
    case 'L':
      return code == kMapUpper ? Place::at_upper : Place::at_lower;
    default:
      return Place::at_lower;
  }
}

}  // namespace

struct Trials::Work {
  StartFile start;  // its pool is the session's between trials
  Session s;
  std::vector<char> row_typ, col_typ;
  Limits lim;
};

Trials::Trials(const Problem& p) : p_(p), w_(std::make_unique<Work>()) {}
Trials::~Trials() = default;

namespace {

struct Sizes {
  int M = 0, N = 0, NZ = 0, NRHS = 0, NRNG = 0, NBND = 0;
};

// The pool's arrays one after the other from word 1, as lpstart lays them
// out; false when the eta file would find no room behind them.
bool lay_out(StartFile& st, const Sizes& z) {
  KoreDir& d = st.dir;
  long at = 1;
  auto take = [&at](long words) {
    const long first = at;
    at += words;
    return static_cast<int16>(first);
  };
  d(kDirLIMIT) = take(2L * z.M);
  d(kDirMAP) = take(z.M + z.N);
  d(kDirBASIS) = take(z.M);
  d(kDirST) = take(z.M);
  d(kDirPI) = take(4L * z.M);
  d(kDirBETA) = take(4L * z.M);
  d(kDirALPHA) = take(4L * z.M);
  d(kDirCOLST) = take(z.N + 1);
  d(kDirROWNO) = take(z.NZ);
  d(kDirELEM) = take(2L * z.NZ);
  d(kDirRHSROW) = take(z.NRHS);
  d(kDirRHSVAL) = take(2L * z.NRHS);
  d(kDirNRHS) = static_cast<int16>(z.NRHS);
  d(kDirRNGVAL) = take(2L * z.NRNG);
  d(kDirRNGROW) = take(z.NRNG);
  d(kDirNRNG) = static_cast<int16>(z.NRNG);
  d(kDirBNDVAL) = take(2L * z.NBND);
  d(kDirBNDCOL) = take(z.NBND);
  d(kDirNBND) = static_cast<int16>(z.NBND);
  if (at > st.kore.size() || eta_layout(static_cast<int>(at), st.kore.size()).MAXEL < 1)
    return false;
  d(kDirETAROW) = static_cast<int16>(at);
  return true;
}

// The header, CTL and TYP of a trial.
void head(StartFile& st, const Problem& p, const Sizes& z, const std::vector<char>& row_typ,
          const std::vector<char>& col_typ) {
  st.hdr = ProbHdr{};
  st.hdr.NAME = p.name;
  st.hdr.NAME.resize(8, ' ');
  st.hdr.M = static_cast<int16>(z.M);
  st.hdr.N = static_cast<int16>(z.N);
  st.hdr.NZ = static_cast<int16>(z.NZ);
  st.hdr.NCOEF = static_cast<int16>(z.NZ);
  st.hdr.NCOLST = static_cast<int16>(z.N + 1);
  st.hdr.MODE = kModePrimal;
  Ctl& c = st.ctl;
  c = Ctl{};
  c.IOBJ = static_cast<int16>(p.objective + 1);
  c.OBJSGN = 1.0f;
  c.NETA = -1;  // the basis is inverted first
  c.TOLP = p.tol.TOLP;
  c.TOLD = p.tol.TOLD;
  c.TOLPIV = p.tol.TOLPIV;
  c.TOLCHK = p.tol.TOLCHK;
  c.TOLZ = p.tol.TOLZ;
  c.BIG = p.tol.BIG;
  c.LOGFRQ = 1;
  st.typ.assign(kTypLetters, ' ');
  for (int j = 0; j < z.N; ++j)
    st.typ[static_cast<std::size_t>(j)] = col_typ[static_cast<std::size_t>(j)];
  for (int i = 0; i < z.M; ++i)
    st.typ[static_cast<std::size_t>(kTypRowBase + i)] = row_typ[static_cast<std::size_t>(i)];
}

}  // namespace

namespace {

// A trial's pool: its sizes, then the basis and the matrix, the right-hand
// side and ranges, and the bound list.
struct Layout {
  StartFile& st;
  const Problem& p;
  const Limits& l;
  const std::vector<char>& row_typ;
  const std::vector<char>& col_typ;
  Sizes z;

  void sizes() {
    z.M = static_cast<int>(p.rows.size());
    z.N = static_cast<int>(p.columns.size());
    for (const Column& c : p.columns) z.NZ += static_cast<int>(c.entries.size());
    for (const char t : row_typ) {
      if (t == 'L') ++z.NRNG;
      if (t != 'F') ++z.NRHS;
    }
    for (std::size_t k = 0; k < col_typ.size(); ++k)
      if (col_typ[k] != 'P' || l.col_lo[k] != 0.0) z.NBND += 2;
  }

  // MAP from the places of the last trial (none: the slack basis), BASIS
  // the logicals in their positions (INVERT fills it from MAP), and the
  // matrix in the trial's signs.
  void basis_and_matrix(const std::vector<Place>& places) {
    const KoreDir& d = st.dir;
    I16Array map(st.kore, d(kDirMAP), z.M + z.N), basis(st.kore, d(kDirBASIS), z.M);
    I16Array colst(st.kore, d(kDirCOLST), z.N + 1), rowno(st.kore, d(kDirROWNO), z.NZ);
    R4Array elem(st.kore, d(kDirELEM), z.NZ);
    const bool warm = places.size() == static_cast<std::size_t>(z.M + z.N);
    for (int i = 1; i <= z.M; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      map(i) = warm ? row_code(row_typ[k], places[k]) : static_cast<int16>(kMapBasic);
      basis(i) = static_cast<int16>(i);
    }
    int e = 1;
    for (int j = 1; j <= z.N; ++j) {
      const auto k = static_cast<std::size_t>(j - 1);
      const char t = col_typ[k];
      map(z.M + j) =
          column_code(t, warm ? places[static_cast<std::size_t>(z.M) + k] : Place::at_lower);
      colst(j) = static_cast<int16>(e);
      for (const Entry& en : p.columns[k].entries) {
        const bool flip = (row_typ[static_cast<std::size_t>(en.row)] == 'M') != (t == 'M');
        rowno(e) = static_cast<int16>(en.row + 1);
        elem(e) = flip && en.value != 0.0f ? -en.value : en.value;
        ++e;
      }
    }
    colst(z.N + 1) = static_cast<int16>(e);
  }

  // The right-hand side and ranges of the constraining rows.
  void row_lists() {
    const KoreDir& d = st.dir;
    I16Array rhsrow(st.kore, d(kDirRHSROW), z.NRHS), rngrow(st.kore, d(kDirRNGROW), z.NRNG);
    R4Array rhsval(st.kore, d(kDirRHSVAL), z.NRHS), rngval(st.kore, d(kDirRNGVAL), z.NRNG);
    int kr = 0, kg = 0;
    for (int i = 1; i <= z.M; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      const char t = row_typ[k];
      if (t == 'F') continue;
      rhsrow(++kr) = static_cast<int16>(i);
      rhsval.set(kr, r4(t == 'M' ? -l.row_lo[k] : l.row_up[k]));
      if (t != 'L') continue;
      rngrow(++kg) = static_cast<int16>(i);
      rngval.set(kg, r4(l.row_up[k] - l.row_lo[k]));
    }
  }

  // One bound entry for every column that is not plain x >= 0.
  void bound_list() {
    I16Array bndcol(st.kore, st.dir(kDirBNDCOL), z.NBND);
    R4Array bndval(st.kore, st.dir(kDirBNDVAL), z.NBND);
    int b = 0;
    for (int j = 1; j <= z.N; ++j) {
      const auto k = static_cast<std::size_t>(j - 1);
      const char t = col_typ[k];
      if (t == 'P' && l.col_lo[k] == 0.0) continue;
      auto code = static_cast<int16>(kBoundLower);
      double lo = l.col_lo[k], up = 0.0;
      if (t == 'F') code = static_cast<int16>(kBoundFree), lo = 0.0;
      if (t == 'X') code = static_cast<int16>(kBoundFixed);
      if (t == 'M') lo = -l.col_up[k];
      if (t == 'L') code = static_cast<int16>(kBoundUpper), up = l.col_up[k] - l.col_lo[k];
      bndcol(b + 1) = static_cast<int16>(j);
      bndcol(b + 2) = code;
      bndval.set(b + 1, r4(lo));
      bndval.set(b + 2, r4(up));
      b += 2;
    }
  }
};

// Lays out the matrix, the lists and the basis of a trial in st's pool;
// false when it does not fit.
bool build(StartFile& st, const Problem& p, const Limits& l, const std::vector<char>& row_typ,
           const std::vector<char>& col_typ, const std::vector<Place>& places) {
  Layout t{st, p, l, row_typ, col_typ, Sizes{}};
  t.sizes();
  if (t.z.NZ > 32767 || !lay_out(st, t.z)) return false;
  head(st, p, t.z, row_typ, col_typ);
  st.kore.clear();
  t.basis_and_matrix(places);
  t.row_lists();
  t.bound_list();
  return true;
}

}  // namespace

namespace {

// Phase 1 of the primal method in the loaded session, quiet: the driver of
// lpsolve without its log, questions and report, ended as soon as the basis
// is feasible. An infeasible end is taken only from a fresh inversion.
Verdict phase_one(Session& s, int limit, int& iterations) {
  bool fresh = false;
  // A basis that comes back hands the choices to Bland's rule, as in lpsolve.
  CycleWatch cycle;
  for (int inversions = 0; inversions < 100; ++inversions) {
    if (!invert(s)) return Verdict::failed;
    fresh = true;
    CTL.ITER = 0;
    call_FIXVEC(s);
    if (CTL.ITER == -1) return Verdict::failed;
    if (CTL.NETA < 0) continue;
    if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
    CTL.NINF = 0;
    call_CHKFEZ(s);
    cycle.restart(s);
    for (;;) {
      if (CTL.NINF <= 0) return Verdict::feasible;
      call_BTRAN(s, kModePrimal);
      call_PRICE(s);
      if (cycle.active()) bland_entering(s);
      if (CTL.JIN <= 0) {
        if (fresh) return Verdict::infeasible;
        break;  // confirm from a fresh inversion
      }
      call_LDCOL(s);
      if (CTL.NETA != 0) call_FTRAN(s, s.ALPHA);
      call_PIVOT(s);
      if (CTL.JOUT == 0) {
        if (fresh) return Verdict::failed;
        break;
      }
      if (cycle.active()) bland_leaving(s);
      call_UPDATE(s);
      fresh = false;
      if (++iterations > limit) return Verdict::failed;
      call_CHKFEZ(s);
      cycle.after_iteration(s);
      if (CTL.NETA < 0) break;
    }
    CTL.NETA = -1;
  }
  return Verdict::failed;
}

}  // namespace

namespace {

// The support of the infeasibility prices PI, turned into multipliers of
// the rows' activities (one sign or the other): the rows whose limit the
// combination uses and the column bounds it leans on; certified when the
// combination leaves no point within the bounds.
bool support_of(const Problem& p, const Limits& l, const std::vector<double>& y0, double sign,
                std::vector<Member>& support) {
  const std::size_t M = p.rows.size();
  std::vector<double> y(M);
  double ymax = 0.0;
  for (std::size_t i = 0; i < M; ++i) ymax = std::max(ymax, std::fabs(y0[i]));
  if (ymax == 0.0) return false;
  for (std::size_t i = 0; i < M; ++i) y[i] = std::fabs(y0[i]) > 1e-9 * ymax ? sign * y0[i] : 0.0;
  support.clear();
  // sum y_i (a_i x) <= R over the rows' limits ...
  double R = 0.0, scale = 0.0;
  for (std::size_t i = 0; i < M; ++i) {
    if (y[i] == 0.0) continue;
    const double v = y[i] > 0.0 ? l.row_up[i] : l.row_lo[i];
    if (std::isinf(v)) return false;
    R += y[i] * v;
    scale += std::fabs(y[i] * v);
    const bool eq = p.rows[i].equality();
    const Limit lim = eq ? Limit::row_equal : (y[i] > 0.0 ? Limit::row_upper : Limit::row_lower);
    support.push_back({lim, static_cast<int>(i)});
  }
  // ... while z'x >= C over the columns' bounds, z = sum y_i a_i.
  double C = 0.0;
  std::vector<Member> bounds;
  for (std::size_t j = 0; j < p.columns.size(); ++j) {
    double z = 0.0, size = 0.0;
    for (const Entry& e : p.columns[j].entries) {
      const double t = y[static_cast<std::size_t>(e.row)] * e.value;
      z += t;
      size += std::fabs(t);
    }
    if (std::fabs(z) <= 1e-9 * size || z == 0.0) continue;
    const double v = z > 0.0 ? l.col_lo[j] : l.col_up[j];
    if (std::isinf(v)) return false;
    C += z * v;
    scale += std::fabs(z * v);
    bounds.push_back({z > 0.0 ? Limit::col_lower : Limit::col_upper, static_cast<int>(j)});
  }
  support.insert(support.end(), bounds.begin(), bounds.end());
  return C - R > 1e-12 * scale && !support.empty();
}

}  // namespace

TrialResult Trials::solve(const std::vector<Member>& active) {
  ++count_;
  TrialResult r;
  Work& w = *w_;
  w.lim = active_limits(p_, active);
  const std::size_t M = p_.rows.size(), N = p_.columns.size();
  w.row_typ.resize(M);
  w.col_typ.resize(N);
  for (std::size_t i = 0; i < M; ++i) w.row_typ[i] = row_type(w.lim.row_lo[i], w.lim.row_up[i]);
  for (std::size_t j = 0; j < N; ++j) w.col_typ[j] = column_type(w.lim.col_lo[j], w.lim.col_up[j]);
  // Crossed limits need no solve: the two are the support.
  for (std::size_t i = 0; i < M; ++i) {
    if (w.lim.row_lo[i] <= w.lim.row_up[i]) continue;
    r.verdict = Verdict::infeasible;
    r.certified = true;
    r.support = {{Limit::row_lower, static_cast<int>(i)}, {Limit::row_upper, static_cast<int>(i)}};
    return r;
  }
  for (std::size_t j = 0; j < N; ++j) {
    if (w.lim.col_lo[j] <= w.lim.col_up[j]) continue;
    r.verdict = Verdict::infeasible;
    r.certified = true;
    r.support = {{Limit::col_lower, static_cast<int>(j)}, {Limit::col_upper, static_cast<int>(j)}};
    return r;
  }
  // The pool of the previous trial (or a new one) takes this trial's model.
  if (w.s.kore.size() == pool_words()) w.start.kore = std::move(w.s.kore);
  if (w.start.kore.size() != pool_words()) w.start.kore = Pool(pool_words());
  if (!build(w.start, p_, w.lim, w.row_typ, w.col_typ, places_)) return r;
  Session& s = w.s;
  load_start_records(s, std::move(w.start));
  lay_out_eta(s, s.dir(kDirETAROW));
  r.verdict = phase_one(s, iteration_limit(p_), r.iterations);
  // An infeasible end whose prices prove nothing (a reduced cost within
  // TOLD of zero on a variable with room to move) goes on with a finer
  // pricing tolerance, twice at most; what is still unproven is reported so.
  for (int finer = 0; r.verdict == Verdict::infeasible; ++finer) {
    r.certified = certify(w, r.support);
    if (r.certified || finer == 2) break;
    CTL.TOLD *= 1.0E-3F;
    CTL.NETA = -1;
    r.verdict = phase_one(s, iteration_limit(p_), r.iterations);
  }
  if (!r.certified) r.support.clear();
  if (r.verdict == Verdict::failed) {
    places_.clear();  // the next trial starts from the slack basis
    return r;
  }
  // The basis for the next trial.
  places_.resize(M + N);
  for (std::size_t i = 0; i < M; ++i)
    places_[i] = row_place(w.row_typ[i], s.MAP.get(static_cast<int>(i + 1)));
  for (std::size_t j = 0; j < N; ++j)
    places_[M + j] = column_place(w.col_typ[j], s.MAP.get(static_cast<int>(M + j + 1)));
  return r;
}

bool Trials::certify(const Work& w, std::vector<Member>& support) const {
  // The prices of the infeasibilities, as multipliers of the activities.
  const std::size_t M = p_.rows.size();
  std::vector<double> y(M, 0.0);
  for (std::size_t i = 0; i < M; ++i) {
    if (w.row_typ[i] == 'F') continue;
    const double pi = w.s.PI.get(static_cast<int>(i + 1));
    y[i] = w.row_typ[i] == 'M' ? -pi : pi;
  }
  return support_of(p_, w.lim, y, 1.0, support) || support_of(p_, w.lim, y, -1.0, support);
}

}  // namespace lp::explain
