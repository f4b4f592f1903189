// lpsolve: solves the linear program of the start file "LPTEMP.DAT" with the
// bounded-variable revised simplex method (product-form inverse).
//
// After the start-up dialogue (startup.cpp) the driver inverts when the eta
// file is to be rebuilt, fixes the non-basic variables, and iterates: prices
// (BTRAN), the entering variable (PRICE, or the dual ratio test while the
// loaded mode is dual), its column (LDCOL, FTRAN), the leaving variable
// (PIVOT, or CHKFEZ's choice in dual mode) and the basis change (UPDATE),
// with a log line every LOGFRQ iterations and at every event and a question
// after every 50 iterations. At the end the accuracy checks run (with one
// fresh inversion when they fail), the solution report is written and the
// final basis is saved in "BASIS.DAT".
//
// Blocks: A inversion, B values after an inversion, C one simplex
// iteration, D termination, K accuracy checks, G error exit after an
// inversion, H report.
//
// Stop codes: "2" normal end; those of the start-up (startup.h); "299" MAP
// and BASIS inconsistent; the stop codes of the core routines.
#include "lpsolve/solver.h"

#include <string_view>

#include "common/outcome.h"
#include "common/pool.h"
#include "common/units.h"
#include "lpcore/blocks.h"
#include "lpcore/cycling.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "lpsolve/startup.h"

namespace {

using namespace lp;

constexpr std::string_view kAsk50 = "(' 50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)')";
constexpr std::string_view kNoRoom = "(' *** Недостаточное пространство для инверсии')";
constexpr std::string_view kRepeated = "(' Повторяющиеся ошибки. Переход к выходу')";
constexpr std::string_view kCheckErrors = "(' Проверьте ошибки после инверсии')";
constexpr std::string_view kOnEntry = "(' На вход')";

class Driver : public SolverDriver {
 public:
  void start_up() { lpsolve::start_up(s, d); }
  void run() { SolverDriver::run(CTL.NETA < 0 ? Block::A : Block::B); }

 private:
  Block block_A() override;
  Block block_B() override;
  Block block_C() override;
  Block block_D() override;
  Block block_G() override;
  Block block_H() override;
  void checks();

  int16 LOGCODE = kLogLine;
  // CHKFEZ's choice of the leaving variable, kept aside for the next pass.
  int16 jout_kept = 0;
  // Sees a basis come back; Bland's rule makes the choices while it is on.
  CycleWatch cycle;
};

// A. Inversion; with no room the last known basis goes to the report.
Block Driver::block_A() {
  if (!invert(s)) {
    write_both(kNoRoom);
    last_outcome().outcome = Outcome::no_room;
    return Block::H;
  }
  d.CHKPND = 1;
  return Block::B;
}

// B. Values of the basic variables after a new basis.
Block Driver::block_B() {
  // Non-basic variables at their values, the rest of the right-hand side;
  // FIXVEC may have replaced a basic variable: invert once more during
  // start-up.
  if (auto next = fix_nonbasic()) return *next;
  // Values by position.
  if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
  // Feasibility.
  call_CHKFEZ(s);
  if (CTL.NINF == -1) CTL.NINF = 0;
  // Log header and line.
  jout_kept = CTL.JOUT;
  CTL.JOUT = 0;
  call_LPLOG(s, kLogHeading);
  call_LPLOG(s, kLogLine);
  // A feasible basis is continued by the primal method.
  if (CTL.NINF == 0) s.hdr.MODE = kModePrimal;
  // Checks after an inversion.
  if (d.CHKPND == 1) {
    checks();
    if (s.hdr.NERR > 0) return Block::G;
  }
  // The codes that the inversion changed, for the cycle watch.
  cycle.restart(s);
  return Block::C;
}

// C. One simplex iteration; the next block is C again until an end, a
// reinversion or a refusal.
Block Driver::block_C() {
  // The leaving variable of dual mode.
  CTL.JOUT = jout_kept;
  d.FIRST = 0;
  if (cycle.active() && s.hdr.MODE == kModeDual) bland_dual_row(s);
  // Prices, and the entering variable.
  call_BTRAN(s, s.hdr.MODE);
  call_PRICE(s);
  if (cycle.active()) bland_entering(s);
  if (CTL.JIN <= 0) {
    CTL.JIN = 0;
    if (s.hdr.MODE != kModePrimal) {
      // The dual method ends; the primal method goes on.
      s.hdr.MODE = kModePrimal;
      call_LPLOG(s, kLogDualEnded);
      return Block::C;
    }
    LOGCODE = CTL.NINF != 0 ? kLogInfeasible : kLogOptimal;
    return Block::D;
  }
  // The entering column, transformed.
  entering_column(CTL.NETA != 0);
  // Ratio test of the primal method.
  if (s.hdr.MODE != kModeDual) {
    call_PIVOT(s);
    if (CTL.JOUT == 0) {
      LOGCODE = kLogUnbounded;
      return Block::D;
    }
    if (cycle.active()) bland_leaving(s);
  }
  // Basis change.
  LOGCODE = kLogLine;
  call_UPDATE(s);
  // Countdowns of the log line and of the repeated header.
  if (d.count_log_line()) call_LPLOG(s, kLogHeading);
  // Next iteration; feasibility of the new basis.
  jout_kept = count_iteration();
  // Feasibility events.
  if (CTL.NINF <= 0 && s.hdr.MODE < 0) {
    LOGCODE = kLogDualEnded;
    s.hdr.MODE = kModePrimal;
    CTL.NINF = 0;
    d.LOGCNT = 0;
  } else if (CTL.NINF == -1 && s.hdr.MODE >= 0) {
    LOGCODE = kLogFeasible;
    CTL.NINF = 0;
    d.LOGCNT = 0;
  }
  // The new basis for the cycle watch.
  cycle.after_iteration(s);
  // A full eta file is logged before the reinversion; no log line for this
  // iteration unless it is due.
  const bool dumped = dump_after_iteration();
  if (!dumped && d.ASK50 > 0 && d.LOGCNT != 0) return Block::C;
  call_LPLOG(s, LOGCODE);
  return after_log_line(kAsk50);
}

// D. Termination: checks, the last log line, one fresh inversion on errors.
Block Driver::block_D() {
  checks();
  if (s.hdr.NERR != 0) LOGCODE = kLogCheckErrors;
  call_LPLOG(s, LOGCODE);
  last_outcome().outcome = outcome_of_log_code(LOGCODE);
  return after_end_checks(s.hdr.NERR, kRepeated);
}

// K. Accuracy checks.
void Driver::checks() {
  d.CHKPND = 0;
  accuracy_checks(s);
}

// G. Errors after an inversion.
Block Driver::block_G() {
  write_both(kCheckErrors);
  last_outcome().outcome = Outcome::check_errors;
  if (d.REPERR == 1) {
    write_both(kRepeated);
    return Block::H;
  }
  if (d.FIRST == 1) write_both(kOnEntry);
  return Block::H;
}

// H. The solution report and, once iterations began, the basis file.
Block Driver::block_H() {
  write_solution_report(s);
  if (d.FIRST != 1) save_basis_file(s);
  stop_returning("2");
  return Block::end;
}

}  // namespace

namespace lp::lpsolve {

void run_solver() {
  // The pool size of this run, before anything is read or written.
  configure_pool();
  Driver driver;
  driver.start_up();
  driver.run();
}

}  // namespace lp::lpsolve
