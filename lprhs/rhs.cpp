// lprhs: follows the optimal solution while the right-hand side moves along
// another right-hand-side vector d of the model, b + PVAL * d, from a start
// value of the parameter towards an end value, with a full solution report
// at every multiple of the step and at the end ("RLPOUT.DAT").
//
// It starts from the start file and the optimal basis that lpsolve saved in
// "BASIS.DAT". Inside a stretch the basis stays and the basic values move
// along GAMMA = -B^-1 d (RNUDEL); where a basic variable reaches a limit, a
// dual simplex pivot in mode 2 changes the basis (PRICE's dual ratio test,
// UPDATE without value update, UPDGAM). Every event ends the stretch with a
// log text, the accuracy checks and a report; a report point (code 3) starts
// the next stretch after a fresh inversion.
//
// Blocks: A inversion, B values after an inversion, C one parametric
// iteration, D end of a stretch, K accuracy checks, G error exit after an
// inversion, H report.
//
// Stop codes: "4" normal end; "1" start file with errors; "399" unknown or
// own vector name, basis for other sizes, basis infeasible at the start,
// basis not optimal (dual infeasibility); "390" no room for the inverse
// (or for GAMMA); "299" MAP and BASIS inconsistent; and those of the core.
#include "rhs.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core.h"
#include "driver.h"
#include "model_check.h"
#include "outcome.h"
#include "param.h"
#include "pool.h"
#include "report.h"
#include "session.h"
#include "startfile.h"
#include "units.h"

namespace lp {
namespace {

constexpr const char* kAskVector = "(' УКАЖИТЕ ИМЯ СТОЛБЦА, МЕНЯЮЩЕГО ВЕКТОР ПРАВЫХ ЧАСТЕЙ'/)";
constexpr const char* kNoSuchName = "(' Несуществующее имя ***'/)";
constexpr const char* kOwnVector = "(' Имя такое же, как у вектора правых частей ***'/)";
constexpr const char* kOtherBasis = "(' Базис не для этой модели ***'/)";
constexpr const char* kAskStart = "(' УКАЖИТЕ НАЧАЛЬНОЕ ЗНАЧЕНИЕ КОЭФ.ИЗМЕНЕНИЯ ЦФ (REAL)'/)";
constexpr const char* kAskEnd = "(' УКАЖИТЕ КОНЕЧНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)'/)";
constexpr const char* kAskStep = "(' УКАЖИТЕ ШАГ  КОЭФ. ИЗМЕНЕНИЯ ЦФ(REAL)'/)";
constexpr const char* kAskDebug = "(' ОТЛАДКА ? ')";
constexpr const char* kNoRoom = "(' *** Недостаточное пространство для инверсии'/)";
constexpr const char* kInfeasible =
    "(' Двойственная недопустимость.'                            ,//' Провести повторную "
    "оптимизацию'/)";
constexpr const char* kDualInfeasible = "(' ДВОЙСТВЕННАЯ НЕДОПУСТИМОСТЬ')";
constexpr const char* kAsk50 = "(' 50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)'/)";
constexpr const char* kRepeated = "(' Повторяющиеся ошибки. Переход к выходу'/)";
constexpr const char* kCheckErrors = "(' Проверьте ошибки после инверсии'/)";
constexpr const char* kHeader1 = "(' Столбец параметризации: ',A8)";
constexpr const char* kHeader2 = "(' Параметры:',F9.4,'(',F9.4,')',F9.4)";

constexpr const char* kReportFile = "RLPOUT.DAT";

enum class Block { A, B, C, D, G, H };

struct Rhs {
  Session s;
  ParamDriver d;
  // The parametric column d and GAMMA, in the pool.
  R4Array DVAL;
  I16Array DROW;
  int16 ND = 0;
  R8Array GAMMA;
  // The event of the current stretch.
  int16 CODE = 0;
  // A report point whose report waits for checks that failed once.
  bool report_pending = false;
  // The basis has been priced once for optimality.
  bool optimality_checked = false;
  // The report of H follows the error exit G.
  bool after_error_exit = false;
};

void both(std::string_view layout) {
  write(kConsole, layout);
  write(kReportUnit, layout);
}

void log_line(Rhs& r, int16 code) {
  netel_at_least_one(r.s);
  RLPLOG(r.s.M, r.s.BETA, r.s.NETEL, code);
}

// Start-up: the dialogue, the basis, the parametric column, GAMMA, the eta
// file and the report file with its two header lines.
void start_up(Rhs& r) {
  Session& s = r.s;
  // The start file; a model with errors is refused.
  load_start_file(s);
  lpstart::check_model_file(s);
  if (s.hdr.NERR != 0) stop("1");
  // The vector that moves the right-hand side, by its 8-character name.
  write(kConsole, kAskVector);
  std::string name(8, ' ');
  read(kConsole, "(A8)", {name});
  const int nrhsv = std::clamp<int>(s.hdr.NRHSV, 0, kMaxVectors);
  auto vecname = [&](int k) { return s.vecnames.substr(static_cast<std::size_t>(k - 1) * 8, 8); };
  int k = 0;
  for (int j = 1; j <= nrhsv && k == 0; ++j)
    if (vecname(j) == name) k = j;
  if (k == 0) {
    write(kConsole, kNoSuchName);
    stop("399");
  }
  if (CTL.IRHS >= 1 && CTL.IRHS <= kMaxVectors && vecname(CTL.IRHS) == name) {
    write(kConsole, kOwnVector);
    stop("399");
  }
  // The saved basis; NETA = -1 asks for an inversion.
  load_basis(s, kBasisFileName, kOtherBasis);
  // The parametric column: vector RHSVEC(k) of the store.
  const int v = s.hdr.RHSVEC[static_cast<std::size_t>(k - 1)];
  int first = 1;
  int count = 0;
  if (v >= 1 && v + 1 <= s.NCOLST) {
    first = s.COLST.get(v);
    count = s.COLST.get(v + 1) - first;
    if (first < 1 || count < 0 || first - 1 + count > s.NZ) count = 0;
  }
  if (count == 0) first = 1;
  r.ND = static_cast<int16>(count);
  r.DVAL = R4Array(s.kore, s.ELEM.start() + 2 * (first - 1), count);
  r.DROW = I16Array(s.kore, s.ROWNO.start() + (first - 1), count);
  PBLK.PROW = 0;
  // Start value, end value and step; a negative step asks for the dump window.
  read_parameter_values({kAskStart, kAskEnd, kAskStep, "(F12.0)", kAskDebug});
  // GAMMA takes the first 4M words of the eta-file area; the new start of
  // the eta file must still be a word position of the directory.
  const int S = s.dir(kDirETAROW);
  if (S + 4 * s.M > s.kore.size() + 1 || S + 4 * s.M > kMaxPoolWords) {
    write(kConsole, kNoRoom);
    last_outcome().outcome = Outcome::no_room;
    stop("390");
  }
  r.GAMMA = R8Array(s.kore, S, s.M);
  s.dir(kDirETAROW) = static_cast<int16>(S + 4 * s.M);
  s.hdr.MODE = 2;
  for (int w = S + 1; w <= s.kore.size(); ++w) s.kore.word(w) = 0;
  // The eta file behind GAMMA and the driver state.
  lay_out_eta(s, S + 4 * s.M);
  r.d.prepare();
  // The report file and its two header lines.
  open_new(kReportUnit, kReportFile, FileKind::text);
  write(kReportUnit, kHeader1, {name});
  write(kReportUnit, kHeader2, {PBLK.PVAL, PBLK.PSTEP, PBLK.PEND});
}

// K: the accuracy checks, the primal one against b + PVAL * d.
int16 checks(Rhs& r) {
  r.d.CHKPND = 0;
  netel_at_least_one(r.s);
  return accuracy_checks(r.s, 0, r.DVAL, r.DROW, r.ND, PBLK.PVAL);
}

// A: inversion.
Block block_A(Rhs& r) {
  if (!invert(r.s)) {
    both(kNoRoom);
    last_outcome().outcome = Outcome::no_room;
    stop("390");
  }
  r.d.CHKPND = 1;
  return Block::B;
}

// B: values of the basic variables and their rates after an inversion.
Block block_B(Rhs& r) {
  Session& s = r.s;
  call_FIXVEC(s);
  if (CTL.ITER == -1) {
    call_RGNDMP(s, 1, r.GAMMA);
    stop("299");
  }
  if (CTL.NETA < 0) {
    if (r.d.FIRST == 1) {
      r.d.FIRST = 0;
      return Block::A;
    }
    return Block::G;
  }
  // b + PVAL * d by row, and -d; then both through the inverse.
  RLDGUM(s.M, r.DVAL, r.DROW, r.ND, r.GAMMA, s.BETA);
  if (s.NETEL != 0) {
    call_FTRAN(s, r.GAMMA);
    call_FTRAN(s, s.BETA);
  }
  // Feasibility ("feasible now" counts as feasible) and the first lines.
  call_CHKFEZ(s);
  if (CTL.NINF == -1) CTL.NINF = 0;
  r.d.FIRST = 0;
  CTL.JOUT = 0;
  log_line(r, -1);
  log_line(r, 0);
  if (CTL.NINF != 0) {
    write(kConsole, kInfeasible);
    if (CTL.ITER > 0) {
      r.CODE = kEventInfeasible;
      return Block::D;
    }
    stop("399");
  }
  // The basis must be optimal: no variable may be attractive to the objective.
  if (!r.optimality_checked) {
    r.optimality_checked = true;
    netel_at_least_one(s);
    call_BTRAN(s, 1);
    const int16 primal = 0;
    PRICE(s.M, s.N, s.PI, s.ALPHA, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.MAP, s.MN, primal);
    if (CTL.JIN > 0) {
      write(kConsole, kDualInfeasible);
      stop("399");
    }
    CTL.JIN = 0;
  }
  // The checks that an inversion makes due.
  if (r.d.CHKPND == 1 && checks(r) > 0) return Block::G;
  // A report point whose checks failed once is reported now.
  if (r.report_pending) {
    r.report_pending = false;
    r.CODE = kEventStep;
    return Block::H;
  }
  r.CODE = kEventNone;
  return Block::C;
}

// After a move of the parameter back to an end value below it: the basis
// must still be feasible there.
bool infeasible_after_fall(Rhs& r) {
  if (!(CTL.THETA < 0.0)) return false;
  call_CHKFEZ(r.s);
  if (CTL.NINF == 0 || CTL.NINF == -1) {
    CTL.NINF = 0;
    return false;
  }
  both(kInfeasible);
  r.CODE = kEventInfeasible;
  return true;
}

// C: one parametric iteration.
Block block_C(Rhs& r) {
  Session& s = r.s;
  CTL.JIN = 0;
  CTL.INUP = 0;
  CTL.UBIN = 0.0F;
  // How far the parameter may grow before a basic variable reaches a limit.
  PIVOT(s.M, s.BETA, r.GAMMA, s.BASIS, s.LIMIT, s.hdr.MODE);
  if (CTL.JOUT == 0) {
    // Nothing blocks: on to the next report point or the end value.
    CTL.THETA = static_cast<real8>(CTL.BIG);
    int16 code = 0;
    RNUDEL(s.M, s.BETA, r.GAMMA, code);
    r.CODE = code == kEventStep ? kEventStep : kEventUnbounded;
    infeasible_after_fall(r);
    return Block::D;
  }
  // The parameter never moves back inside a stretch.
  if (CTL.THETA > static_cast<real8>(CTL.TOLZ)) {
    RNUDEL(s.M, s.BETA, r.GAMMA, r.CODE);
    if (r.CODE != kEventNone) {
      infeasible_after_fall(r);
      return Block::D;
    }
  }
  // Prices and the pivot row of the inverse; the dual ratio test.
  netel_at_least_one(s);
  call_BTRAN(s, s.hdr.MODE);
  call_PRICE(s);
  if (CTL.JIN < 0) {
    write(kConsole, kDualInfeasible);
    stop("399");
  }
  if (CTL.JIN == 0) {
    r.CODE = kEventAbsMax;
    return Block::D;
  }
  // The entering column through the inverse.
  call_LDCOL(s);
  if (r.d.in_window()) call_RGNDMP(s, 1, r.GAMMA);
  if (s.NETEL != 0) call_FTRAN(s, s.ALPHA);
  if (r.d.in_window()) call_RGNDMP(s, 2, r.GAMMA);
  // The basis change without value update, then GAMMA through it.
  call_UPDATE(s);
  UPDGAM(s.M, s.BETA, s.ALPHA, r.GAMMA);
  // Heading, counters, CHKFEZ, dump 3.
  const bool dumped = count_iteration(s, r.d, r.GAMMA, true);
  if (!dumped && r.d.ASK50 > 0 && CTL.NINF == 0 && r.d.LOGCNT != 0) return Block::C;
  log_line(r, r.CODE);
  if (CTL.NINF != 0) {
    both(kInfeasible);
    r.CODE = kEventInfeasible;
    return Block::D;
  }
  r.d.LOGCNT = CTL.LOGFRQ;
  if (CTL.NETA < 0) return Block::A;
  if (r.d.ASK50 > 0) return Block::C;
  const bool go_on = ask_yes_no(kAsk50);
  if (!go_on) last_outcome().outcome = Outcome::declined;
  r.d.ASK50 = 50;
  return go_on ? Block::C : Block::D;
}

// D: end of a stretch.
Block block_D(Rhs& r) {
  const int16 event = r.CODE;
  const int16 nerr = checks(r);
  if (nerr != 0) r.CODE = kEventCheckErrors;
  log_line(r, r.CODE);
  if (nerr == 0) return Block::H;
  if (r.d.REPERR == 0) {
    // Invert afresh; a report point reached is still reported.
    r.d.REPERR = 1;
    if (event == kEventStep) r.report_pending = true;
    return Block::A;
  }
  both(kRepeated);
  return Block::H;
}

// G: error exit after an inversion.
Block block_G(Rhs& r) {
  both(kCheckErrors);
  if (r.d.REPERR == 1) both(kRepeated);
  r.after_error_exit = true;
  return Block::H;
}

// H: the report at the current parameter value.
Block block_H(Rhs& r) {
  write_solution_report(r.s, r.DVAL, r.DROW, r.ND, PBLK.PVAL);
  if (r.CODE == kEventStep && !r.after_error_exit) return Block::A;
  close_unit(kReportUnit, true);
  last_outcome().event = r.CODE;
  stop("4");
}

}  // namespace

namespace lprhs {

void run_rhs() {
  // The pool size of this run, before anything is read or written.
  configure_pool();
  auto r = std::make_unique<Rhs>();
  PBLK = Pblk{};
  start_up(*r);
  Block next = Block::A;
  for (;;) {
    switch (next) {
      case Block::A:
        next = block_A(*r);
        break;
      case Block::B:
        next = block_B(*r);
        break;
      case Block::C:
        next = block_C(*r);
        break;
      case Block::D:
        next = block_D(*r);
        break;
      case Block::G:
        next = block_G(*r);
        break;
      case Block::H:
        next = block_H(*r);
        break;
    }
  }
}

}  // namespace lprhs
}  // namespace lp
