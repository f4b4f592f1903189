// The steps that the three solver programs share: loading the working
// storage, the eta-file layout, loading a saved basis, the inversion with
// its fallback, the core routine calls, the checks, the report and the
// basis file.
#include "lpcore/session.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/modelfile.h"
#include "common/outcome.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/eta.h"
#include "lpcore/report.h"

namespace lp {
namespace {

// Builds the views of the model and basis arrays from KOREDIR.
void build_views(Session& s) {
  const KoreDir& d = s.dir;
  Pool& k = s.kore;
  s.M = s.hdr.M;
  s.N = s.hdr.N;
  s.MN = static_cast<int16>(s.M + s.N);
  s.NZ = s.hdr.NZ;
  s.NCOLST = s.hdr.NCOLST;
  s.NRHS = d(kDirNRHS);
  s.NRNG = d(kDirNRNG);
  s.NBND = d(kDirNBND);
  s.LIMIT = R4Array(k, d(kDirLIMIT), s.M);
  s.MAP = I16Array(k, d(kDirMAP), s.MN);
  s.BASIS = I16Array(k, d(kDirBASIS), s.M);
  s.ST = I16Array(k, d(kDirST), s.M);
  s.PI = R8Array(k, d(kDirPI), s.M);
  s.BETA = R8Array(k, d(kDirBETA), s.M);
  s.ALPHA = R8Array(k, d(kDirALPHA), s.M);
  s.COLST = I16Array(k, d(kDirCOLST), s.NCOLST);
  s.ROWNO = I16Array(k, d(kDirROWNO), s.NZ);
  s.ELEM = R4Array(k, d(kDirELEM), s.NZ);
  s.RHSROW = I16Array(k, d(kDirRHSROW), s.NRHS);
  s.RHSVAL = R4Array(k, d(kDirRHSVAL), s.NRHS);
  s.RNGVAL = R4Array(k, d(kDirRNGVAL), s.NRNG);
  s.RNGROW = I16Array(k, d(kDirRNGROW), s.NRNG);
  s.BNDVAL = R4Array(k, d(kDirBNDVAL), s.NBND);
  s.BNDCOL = I16Array(k, d(kDirBNDCOL), s.NBND);
  // INVERT borrows three int16 arrays of M words from the storage of PI.
  s.RCNT = I16Array(k, d(kDirPI), s.M);
  s.CCNT = I16Array(k, d(kDirPI) + s.M, s.M);
  s.CLIST = I16Array(k, d(kDirPI) + 2 * s.M, s.M);
}

}  // namespace

void load_start_file(Session& s) {
  // Read the six records and close the file, keeping it.
  open_old(kStartUnit, kStartFileName, FileKind::record);
  const std::unique_ptr<StartFile> start = read_start_file(kStartUnit);
  close_unit(kStartUnit, true);
  load_start_records(s, std::move(*start));
}

void load_start_records(Session& s, StartFile&& start) {
  // Fill the working storage.
  s.hdr = start.hdr;
  CTL = start.ctl;
  s.dir = start.dir;
  TYP.assign(start.typ);
  s.vecnames = start.vecnames;
  s.kore = std::move(start.kore);
  build_views(s);
  s.start_basis = copy_basis(s);
  s.after_load = BasisCopy{};
  s.eta_index.clear();
  s.eta_alone = false;
}

namespace {

// True when no array of the session but the report's work area shares a
// byte with the eta file, so that only ADDETA and INVERT write the file.
bool eta_file_alone(const Session& s) {
  const PoolSpan<int16> rows(s.ETAROW);
  const PoolSpan<real8> vals(s.ETAVAL);
  const auto alone = [&](const auto& a) {
    const PoolSpan span(a);
    return disjoint(span, rows) && disjoint(span, vals);
  };
  return disjoint(rows, vals) && alone(s.LIMIT) && alone(s.MAP) && alone(s.BASIS) && alone(s.ST) &&
         alone(s.PI) && alone(s.BETA) && alone(s.ALPHA) && alone(s.COLST) && alone(s.ROWNO) &&
         alone(s.ELEM) && alone(s.RHSROW) && alone(s.RHSVAL) && alone(s.RNGVAL) &&
         alone(s.RNGROW) && alone(s.BNDVAL) && alone(s.BNDCOL) && alone(s.RCNT) && alone(s.CCNT) &&
         alone(s.CLIST);
}

}  // namespace

void lay_out_eta(Session& s, int S) {
  // ETAROW from word S, ETAVAL behind it; both end at or before the pool's
  // last word.
  EtaLayout e = eta_layout(S, s.kore.size());
  s.S = e.S;
  s.V = e.V;
  s.MAXEL = static_cast<int16>(e.MAXEL);
  s.NETEL = 0;
  s.ETAROW = I16Array(s.kore, s.S, s.MAXEL);
  s.ETAVAL = R8Array(s.kore, s.V, s.MAXEL);
  // The report's work area: 4N words from S, as far as the pool reaches.
  int words = std::max(0, std::min(4 * static_cast<int>(s.N), s.kore.size() + 1 - s.S));
  s.L4N = static_cast<int16>(4 * s.N);
  s.WORK = I16Array(s.kore, std::max(1, s.S), words);
  s.eta_index.clear();
  s.eta_alone = eta_file_alone(s);
  // The room of this solve's eta file, noted as ADDETA fills it.
  EtaRoom& room = last_outcome().eta;
  room = EtaRoom{};
  room.S = s.S;
  room.capacity = s.MAXEL;
  room.alone = s.eta_alone;
}

void load_basis(Session& s, std::string_view file, std::string_view mismatch_layout) {
  // Read the one record and check the sizes.
  open_old(kBasisUnit, file, FileKind::record);
  BasisFile b = read_basis_file(kBasisUnit);
  if (b.M != s.M || b.N != s.N) {
    last_outcome().other_basis = true;
    write(kConsole, mismatch_layout);
    stop("399");
  }
  close_unit(kBasisUnit, true);
  // What to put back if the inversion of this basis finds no room.
  s.after_load = copy_basis(s);
  s.after_load.map = s.start_basis.map;
  s.after_load.basis = s.start_basis.basis;
  // The loaded codes; a free row's logical is always basic.
  for (int k = 1; k <= s.MN; ++k) s.MAP.set(k, b.map[static_cast<std::size_t>(k - 1)]);
  for (int i = 1; i <= s.M; ++i)
    if (TYP(kTypRowBase + i) == 'F') s.MAP.set(i, 0);
  CTL.NETA = -1;
}

double row_rhs(const Session& s, int i) {
  double b = 0.0;
  for (int k = 1; k <= s.NRHS; ++k)
    if (s.RHSROW.get(k) == i) b += s.RHSVAL.get(k);
  return b;
}

double row_range(const Session& s, int i) {
  for (int k = 1; k <= s.NRNG; ++k)
    if (s.RNGROW.get(k) == i) return s.RNGVAL.get(k);
  return 0.0;
}

namespace {

// Fills c with BASIS, MAP and PI; c keeps the room it already has, so
// that after the first copy nothing is allocated.
void copy_into(const Session& s, BasisCopy& c) {
  const int m = std::max(0, static_cast<int>(s.M));
  const int mn = std::max(0, static_cast<int>(s.MN));
  c.basis.resize(static_cast<std::size_t>(m));
  c.map.resize(static_cast<std::size_t>(mn));
  c.pi.resize(static_cast<std::size_t>(m));
  for (int i = 1; i <= m; ++i) c.basis[static_cast<std::size_t>(i - 1)] = s.BASIS.get(i);
  for (int k = 1; k <= mn; ++k) c.map[static_cast<std::size_t>(k - 1)] = s.MAP.get(k);
  for (int i = 1; i <= m; ++i) c.pi[static_cast<std::size_t>(i - 1)] = s.PI.get(i);
}

}  // namespace

BasisCopy copy_basis(const Session& s) {
  BasisCopy c;
  copy_into(s, c);
  return c;
}

void restore_basis(Session& s, const BasisCopy& c) {
  for (int i = 1; i <= s.M && i <= static_cast<int>(c.basis.size()); ++i)
    s.BASIS.set(i, c.basis[static_cast<std::size_t>(i - 1)]);
  for (int k = 1; k <= s.MN && k <= static_cast<int>(c.map.size()); ++k)
    s.MAP.set(k, c.map[static_cast<std::size_t>(k - 1)]);
  for (int i = 1; i <= s.M && i <= static_cast<int>(c.pi.size()); ++i)
    s.PI.set(i, c.pi[static_cast<std::size_t>(i - 1)]);
}

bool invert(Session& s) {
  // The basis to fall back on: the current one, or the start file's after a
  // load.
  BasisCopy& backup = s.invert_backup;
  if (s.after_load.empty()) {
    copy_into(s, backup);
  } else {
    backup = s.after_load;
  }
  s.after_load = BasisCopy{};
  INVERT(s.M, s.N, s.MN, s.ALPHA, s.BASIS, s.MAP, s.RCNT, s.CCNT, s.CLIST, s.ETAROW, s.ETAVAL,
         s.NETEL, s.MAXEL, s.ROWNO, s.ELEM, s.NZ, s.COLST, s.NCOLST);
  s.eta_index.clear();
  if (s.eta_alone && CTL.NETA > 0) s.eta_index.make(s.ETAVAL, s.ETAROW, s.NETEL);
  if (CTL.NETA >= 0) return true;
  // No room: INVERT left BASIS half built.
  restore_basis(s, backup);
  return false;
}

void call_FIXVEC(Session& s) {
  FIXVEC(s.M, s.N, s.MN, s.BETA, s.LIMIT, s.RHSVAL, s.RHSROW, s.NRHS, s.RNGVAL, s.RNGROW, s.NRNG,
         s.BNDVAL, s.BNDCOL, s.NBND, s.MAP, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.BASIS);
}

void call_FTRAN(Session& s, const R8Array& V) {
  FTRAN(s.M, V, s.ETAVAL, s.ETAROW, s.NETEL, s.eta_index);
}

void call_CHKFEZ(Session& s) {
  CHKFEZ(s.M, s.BETA, s.LIMIT, s.ST, s.BASIS);
}

void call_BTRAN(Session& s, int16 mode) {
  BTRAN(s.M, s.PI, s.ST, s.ETAVAL, s.ETAROW, s.NETEL, mode, s.ALPHA, s.eta_index);
}

void call_PRICE(Session& s) {
  PRICE(s.M, s.N, s.PI, s.ALPHA, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.MAP, s.MN, s.hdr.MODE);
}

void call_LDCOL(Session& s) {
  LDCOL(s.M, s.ALPHA, CTL.JIN, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.RNGVAL, s.RNGROW, s.NRNG,
        s.BNDVAL, s.BNDCOL, s.NBND);
}

void call_PIVOT(Session& s) {
  PIVOT(s.M, s.BETA, s.ALPHA, s.BASIS, s.LIMIT, s.hdr.MODE);
}

void call_UPDATE(Session& s) {
  const int before = CTL.NETA;
  const int before_netel = s.NETEL;
  UPDATE(s.M, s.BETA, s.ALPHA, s.BASIS, s.LIMIT, s.ETAVAL, s.ETAROW, s.NETEL, s.MAXEL, s.MAP, s.MN,
         s.hdr.MODE);
  // A bound flip leaves the file as it was; a vector appended joins the
  // index.
  if (before > 0 && CTL.NETA == before) return;
  if (s.eta_alone && CTL.NETA > 0)
    s.eta_index.extend(s.ETAVAL, s.ETAROW, s.NETEL, before, before_netel);
  else
    s.eta_index.clear();
}

void call_LPLOG(Session& s, int16 code) {
  LPLOG(s.M, s.BETA, s.NETEL, code);
}

void call_RGNDMP(Session& s, int16 code, const R8Array& GAMMA) {
  RGNDMP(code, s.M, s.BASIS, s.ST, s.LIMIT, s.PI, s.BETA, s.ALPHA, GAMMA);
}

int16 accuracy_checks(Session& s, int16 SKIPROW, const R4Array& DVAL, const I16Array& DROW,
                      int16 ND, real8 PVAL) {
  // Prices of the objective row alone.
  call_BTRAN(s, kModePrices);
  return check_accuracy(s, SKIPROW, DVAL, DROW, ND, PVAL);
}

int16 check_accuracy(Session& s, int16 SKIPROW, const R4Array& DVAL, const I16Array& DROW, int16 ND,
                     real8 PVAL) {
  // Dual check, then primal check.
  DCHECK(s.M, s.N, s.PI, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.MAP, s.MN, SKIPROW);
  s.hdr.NERR = CTL.NERRCK;
  PCHECK(s.M, s.N, s.MN, s.BETA, s.ALPHA, s.RHSROW, s.RHSVAL, s.NRHS, s.MAP, s.BASIS, s.RNGROW,
         s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND, s.ROWNO, s.ELEM, s.NZ, s.COLST, s.hdr.MODE,
         DVAL, DROW, ND, PVAL);
  s.hdr.NERR = static_cast<int16>(s.hdr.NERR + CTL.NERRCK);
  return s.hdr.NERR;
}

void write_solution_report(Session& s, const R4Array& DVAL, const I16Array& DROW, int16 ND,
                           real8 PVAL) {
  // The report's work area lies in the eta file.
  s.eta_index.clear();
  // The model file holds the row and column names.
  open_old(kModelUnit, model_file_name(s.hdr.NAME), FileKind::record);
  LPOUT(s.M, s.N, s.MN, s.BETA, s.ALPHA, s.PI, s.BASIS, s.MAP, s.WORK, s.L4N, s.RNGROW, s.RNGVAL,
        s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND, s.RHSROW, s.RHSVAL, s.NRHS, s.COLST, s.NCOLST, s.ROWNO,
        s.ELEM, s.NZ, s.hdr.MODE, DVAL, DROW, ND, PVAL);
}

void save_basis_file(Session& s) {
  // One record: M, N and MAP(1..M+N), under a temporary name until closed.
  BasisFile b;
  b.M = s.M;
  b.N = s.N;
  for (int k = 1; k <= s.MN; ++k) b.map.push_back(s.MAP.get(k));
  open_new(kBasisUnit, kBasisFileName, FileKind::record);
  write_basis_file(kBasisUnit, b);
  close_unit(kBasisUnit, true);
}

}  // namespace lp
