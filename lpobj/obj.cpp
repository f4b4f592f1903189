// lpobj: follows the optimal solution while the objective moves along a
// second free row of the model: the objective row IOBJ plus PVAL times row
// PROW, from a start value of the parameter towards an end value, with a
// full solution report at every multiple of the step and at the end
// ("PLPOUT.DAT").
//
// It starts from the start file and the optimal basis that lpsolve saved in
// "BASIS.DAT". The basic values do not depend on the parameter; the reduced
// costs do. Inside a stretch the basis stays optimal; PBTRAN prices the
// combined objective and the parametric row, PRICE's ratio test in mode 1
// tells how far the parameter may grow before a variable becomes
// attractive, and a primal simplex pivot brings that variable in. Every
// event ends the stretch with a log text, the accuracy checks and a report;
// a report point (code 3) starts the next stretch after a fresh inversion.
//
// Blocks: A inversion, B values after an inversion, C one parametric
// iteration, D end of a stretch, K accuracy checks, G error exit after an
// inversion, H report.
//
// Stop codes: "2" normal end; "1" start file with errors (after the
// dialogue); "399" row number outside 1..M, the objective row, a row that is
// not free, basis for other sizes, basis infeasible at the start, basis not
// optimal at the current value; "390" no room for the inverse; "299" MAP and
// BASIS inconsistent; and those of the core.
#include "obj.h"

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

constexpr const char* kAskRow = "(' УКАЖИТЕ НОМЕР СТРОКИ,МЕНЯЮЩЕЙ ЦФ')";
constexpr const char* kNoSuchRow = "(' Несуществующий номер ***')";
constexpr const char* kObjectiveRow = "(' Такой же как и целевой функции ***')";
constexpr const char* kNotFree = "(' Не свободный тип ***')";
constexpr const char* kOtherBasis = "(' Базис не для этой модели ***')";
constexpr const char* kAskStart = "(' УКАЖИТЕ НАЧАЛЬНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)')";
constexpr const char* kAskEnd = "(' УКАЖИТЕ КОНЕЧНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)')";
constexpr const char* kAskStep = "(' УКАЖИТЕ ШАГ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)')";
constexpr const char* kAskDebug = "(' ОТЛАДКА ?')";
constexpr const char* kNoRoom = "(' *** Недостаточное пространство для инверсии')";
constexpr const char* kInfeasible = "(' Прямая недопустимостъ.Провести повторную оптимизацию')";
// The "e" of "Провeсти" is a Latin letter, as the message has always been written.
constexpr const char* kNotOptimal =
    "(' Двойственная недопустимостъ.'                            ,//' Провeсти повторную "
    "оптимизацию')";
constexpr const char* kAsk50 = "(' 50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)')";
constexpr const char* kRepeated = "(' Повторяющиеся ошибки. Переход к выходу')";
constexpr const char* kCheckErrors = "(' Проверъте ошибки после инверсии')";
constexpr const char* kHeader1 = "(' Строка параметризации: ',I3)";
constexpr const char* kHeader2 = "(' Параметры параметризации:',F9.4,'(',F9.4,')',F9.4)";

constexpr const char* kReportFile = "PLPOUT.DAT";

enum class Block { A, B, C, D, G, H };

struct Obj {
  Session s;
  ParamDriver d;
  // The event of the current stretch.
  int16 CODE = 0;
  // A report point whose report waits for checks that failed once.
  bool report_pending = false;
  // The report of H follows the error exit G.
  bool after_error_exit = false;
};

void both(std::string_view layout) {
  write(kConsole, layout);
  write(kReportUnit, layout);
}

void log_line(Obj& o, int16 code) {
  RLPLOG(o.s.M, o.s.BETA, o.s.NETEL, code);
}

void prices(Obj& o, int16 kind) {
  netel_at_least_one(o.s);
  PBTRAN(o.s.M, o.s.PI, o.s.ETAVAL, o.s.ETAROW, o.s.NETEL, kind, o.s.ALPHA);
}

// Start-up: the dialogue, the basis, the eta file and the report file with
// its two header lines.
void start_up(Obj& o) {
  Session& s = o.s;
  load_start_file(s);
  lpstart::check_model_file(s);
  // The row that moves the objective, by its number.
  write(kConsole, kAskRow);
  int16 row = 0;
  int16 unused = 0;
  read(kConsole, "(2I3)", {row, unused});
  if (row <= 0 || row > s.M) {
    write(kConsole, kNoSuchRow);
    stop("399");
  }
  if (row == CTL.IOBJ) {
    write(kConsole, kObjectiveRow);
    stop("399");
  }
  if (TYP(kTypRowBase + row) != 'F') {
    write(kConsole, kNotFree);
    stop("399");
  }
  PBLK.PROW = row;
  // The saved basis; NETA = -1 asks for an inversion.
  load_basis(s, kBasisFileName, kOtherBasis);
  // Start value, end value and step; a negative step asks for the dump window.
  read_parameter_values({kAskStart, kAskEnd, kAskStep, "(F12.6)", kAskDebug});
  // Objective prices only; a model with errors is refused now.
  s.hdr.MODE = 1;
  if (s.hdr.NERR != 0) stop("1");
  // The eta file and the driver state.
  lay_out_eta(s, s.dir(kDirETAROW));
  o.d.prepare();
  // The report file and its two header lines.
  open_new(kReportUnit, kReportFile, FileKind::text);
  write(kReportUnit, kHeader1, {PBLK.PROW});
  write(kReportUnit, kHeader2, {PBLK.PVAL, PBLK.PSTEP, PBLK.PEND});
}

// K: the accuracy checks with the multipliers of the combined objective;
// the logical of PROW carries a multiplier of its own.
int16 checks(Obj& o) {
  Session& s = o.s;
  o.d.CHKPND = 0;
  prices(o, 1);
  DCHECK(s.M, s.N, s.PI, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.MAP, s.MN, PBLK.PROW);
  s.hdr.NERR = CTL.NERRCK;
  const int16 none = 0;
  const real8 zero = 0.0;
  PCHECK(s.M, s.N, s.MN, s.BETA, s.ALPHA, s.RHSROW, s.RHSVAL, s.NRHS, s.MAP, s.BASIS, s.RNGROW,
         s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND, s.ROWNO, s.ELEM, s.NZ, s.COLST, s.hdr.MODE,
         R4Array(), I16Array(), none, zero);
  s.hdr.NERR = static_cast<int16>(s.hdr.NERR + CTL.NERRCK);
  return s.hdr.NERR;
}

// A: inversion.
Block block_A(Obj& o) {
  if (!invert(o.s)) {
    both(kNoRoom);
    last_outcome().outcome = Outcome::no_room;
    stop("390");
  }
  o.d.CHKPND = 1;
  return Block::B;
}

// B: values of the basic variables after an inversion.
Block block_B(Obj& o) {
  Session& s = o.s;
  call_FIXVEC(s);
  if (CTL.ITER == -1) {
    call_RGNDMP(s, 1);
    stop("299");
  }
  if (CTL.NETA < 0) {
    if (o.d.FIRST == 1) {
      o.d.FIRST = 0;
      return Block::A;
    }
    return Block::G;
  }
  if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
  // Feasibility ("feasible now" counts as feasible) and the first lines.
  call_CHKFEZ(s);
  if (CTL.NINF == -1) CTL.NINF = 0;
  o.d.FIRST = 0;
  CTL.JOUT = 0;
  log_line(o, -1);
  log_line(o, 0);
  if (CTL.NINF != 0) {
    write(kConsole, kInfeasible);
    if (CTL.ITER > 0) {
      o.CODE = kEventInfeasible;
      return Block::D;
    }
    stop("399");
  }
  // The checks that an inversion makes due.
  if (o.d.CHKPND == 1 && checks(o) > 0) return Block::G;
  // A report point whose checks failed once is reported now.
  if (o.report_pending) {
    o.report_pending = false;
    o.CODE = kEventStep;
    return Block::H;
  }
  o.CODE = kEventNone;
  return Block::C;
}

// After a move of the parameter back to an end value below it: the basis
// must still be optimal there.
void check_optimal_after_fall(Obj& o) {
  if (!(CTL.THETA < 0.0)) return;
  prices(o, 2);
  call_PRICE(o.s);
  if (CTL.JIN < 0) {
    write(kConsole, kNotOptimal);
    stop("399");
  }
}

// C: one parametric iteration.
Block block_C(Obj& o) {
  Session& s = o.s;
  // Multipliers of the combined objective and of the parametric row; the
  // ratio test on the parameter.
  prices(o, 2);
  call_PRICE(s);
  if (CTL.JIN < 0) {
    write(kConsole, kNotOptimal);
    stop("399");
  }
  if (CTL.JIN == 0) {
    // No reduced cost falls: on to the next report point or the end value.
    CTL.THETA = static_cast<real8>(CTL.BIG);
    int16 code = 0;
    RNUDEL(s.M, s.BETA, R8Array(), code);
    o.CODE = code == kEventStep ? kEventStep : kEventUnbounded;
    check_optimal_after_fall(o);
    return Block::D;
  }
  // The parameter never moves back inside a stretch.
  if (CTL.THETA > static_cast<real8>(CTL.TOLZ)) {
    RNUDEL(s.M, s.BETA, R8Array(), o.CODE);
    if (o.CODE != kEventNone) {
      check_optimal_after_fall(o);
      return Block::D;
    }
  }
  // The entering column through the inverse.
  call_LDCOL(s);
  if (o.d.in_window()) call_RGNDMP(s, 1);
  call_FTRAN(s, s.ALPHA);
  if (o.d.in_window()) call_RGNDMP(s, 2);
  // The primal ratio test; an unlimited entering variable ends the run.
  call_PIVOT(s);
  if (CTL.JOUT == 0) {
    o.CODE = kEventAbsMax;
    return Block::D;
  }
  o.CODE = kEventNone;
  call_UPDATE(s);
  // Heading, counters, CHKFEZ, dump 3.
  const bool dumped = count_iteration(s, o.d, R8Array(), false);
  if (!dumped && o.d.ASK50 > 0 && o.d.LOGCNT != 0) return Block::C;
  log_line(o, o.CODE);
  if (CTL.NINF != 0) {
    both(kInfeasible);
    o.CODE = kEventInfeasible;
    return Block::D;
  }
  o.d.LOGCNT = CTL.LOGFRQ;
  if (CTL.NETA < 0) return Block::A;
  if (o.d.ASK50 > 0) return Block::C;
  const bool go_on = ask_yes_no(kAsk50);
  if (!go_on) last_outcome().outcome = Outcome::declined;
  o.d.ASK50 = 50;
  return go_on ? Block::C : Block::D;
}

// D: end of a stretch.
Block block_D(Obj& o) {
  const int16 event = o.CODE;
  const int16 nerr = checks(o);
  if (nerr != 0) o.CODE = kEventCheckErrors;
  log_line(o, o.CODE);
  if (nerr == 0) return Block::H;
  if (o.d.REPERR == 0) {
    // Invert afresh; a report point reached is still reported.
    o.d.REPERR = 1;
    if (event == kEventStep) o.report_pending = true;
    return Block::A;
  }
  both(kRepeated);
  return Block::H;
}

// G: error exit after an inversion.
Block block_G(Obj& o) {
  both(kCheckErrors);
  if (o.d.REPERR == 1) both(kRepeated);
  o.after_error_exit = true;
  return Block::H;
}

// H: the report; the right-hand side shown is the model's own, the duals
// are the multipliers of the combined objective.
Block block_H(Obj& o) {
  write_solution_report(o.s);
  if (o.CODE == kEventStep && !o.after_error_exit) return Block::A;
  last_outcome().event = o.CODE;
  stop("2");
}

}  // namespace

namespace lpobj {

void run_obj() {
  // The pool size of this run, before anything is read or written.
  configure_pool();
  auto o = std::make_unique<Obj>();
  PBLK = Pblk{};
  start_up(*o);
  Block next = Block::A;
  for (;;) {
    switch (next) {
      case Block::A:
        next = block_A(*o);
        break;
      case Block::B:
        next = block_B(*o);
        break;
      case Block::C:
        next = block_C(*o);
        break;
      case Block::D:
        next = block_D(*o);
        break;
      case Block::G:
        next = block_G(*o);
        break;
      case Block::H:
        next = block_H(*o);
        break;
    }
  }
}

}  // namespace lpobj
}  // namespace lp
