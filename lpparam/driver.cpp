// The blocks of a parametric run that lprhs and lpobj share, and the
// reading of the parameter values with the debug question.
#include "lpparam/driver.h"

#include "common/outcome.h"
#include "common/units.h"
#include "lpcore/report.h"
#include "lpparam/param.h"

namespace lp {

void read_parameter_values(const ParamTexts& p) {
  // Start value, end value and step, each after its prompt.
  write(kConsole, p.start);
  read(kConsole, p.field, {PBLK.PVAL});
  write(kConsole, p.end);
  read(kConsole, p.field, {PBLK.PEND});
  write(kConsole, p.step);
  read(kConsole, p.field, {PBLK.PSTEP});
  // No advance yet; a step of 0 means no intermediate reports.
  PBLK.PINC = 0.0;
  if (PBLK.PSTEP == 0.0) PBLK.PSTEP = static_cast<real8>(CTL.BIG);
  // A negative step asks for the dump window.
  if (PBLK.PSTEP < 0.0) {
    PBLK.PSTEP = -PBLK.PSTEP;
    write(kConsole, p.debug);
    read(kConsole, "(2I3)", {CTL.DMPFROM, CTL.ITER});
  }
}

void ParamDriver::log_line(int16 code) {
  if (opt.netel_shown_as_one) netel_at_least_one(s);
  RLPLOG(s.M, s.BETA, s.NETEL, code);
}

int16 ParamDriver::checks() {
  d.CHKPND = 0;
  netel_at_least_one(s);
  form_check_prices();
  // The logical of PROW (lpobj) carries a multiplier of its own; lprhs
  // measures the rows against b + PVAL * d.
  return check_accuracy(s, PBLK.PROW, DVAL, DROW, ND, PBLK.PVAL);
}

// A: inversion; without room for the inverse the run cannot go on.
Block ParamDriver::block_A() {
  if (!invert(s)) {
    write_both(opt.texts.no_room);
    last_outcome().outcome = Outcome::no_room;
    stop("390");
  }
  d.CHKPND = 1;
  return Block::B;
}

// B: values of the basic variables after an inversion.
Block ParamDriver::block_B() {
  if (auto next = fix_nonbasic(GAMMA)) return *next;
  values_after_fixvec();
  // Feasibility ("feasible now" counts as feasible) and the first lines.
  call_CHKFEZ(s);
  if (CTL.NINF == -1) CTL.NINF = 0;
  d.FIRST = 0;
  CTL.JOUT = 0;
  log_line(kLogHeading);
  log_line(kLogLine);
  if (CTL.NINF != 0) {
    write(kConsole, opt.texts.infeasible);
    if (CTL.ITER > 0) {
      CODE = kEventInfeasible;
      return Block::D;
    }
    stop("399");
  }
  after_first_lines();
  // The checks that an inversion makes due.
  if (d.CHKPND == 1 && checks() > 0) return Block::G;
  // A report point whose checks failed once is reported now.
  if (report_pending) {
    report_pending = false;
    CODE = kEventStep;
    return Block::H;
  }
  CODE = kEventNone;
  return Block::C;
}

void ParamDriver::take_param_column(int v) {
  int first = 1;
  int count = 0;
  if (v >= 1 && v + 1 <= s.NCOLST) {
    first = s.COLST.get(v);
    count = s.COLST.get(v + 1) - first;
    if (first < 1 || count < 0 || first - 1 + count > s.NZ) count = 0;
  }
  if (count == 0) first = 1;
  ND = static_cast<int16>(count);
  DVAL = R4Array(s.kore, s.ELEM.start() + 2 * (first - 1), count);
  DROW = I16Array(s.kore, s.ROWNO.start() + (first - 1), count);
}

std::optional<Block> ParamDriver::advance(bool blocked) {
  if (!blocked) {
    // Nothing blocks: on to the next report point or the end value.
    CTL.THETA = static_cast<real8>(CTL.BIG);
    int16 code = 0;
    RNUDEL(s.M, s.BETA, GAMMA, code);
    CODE = code == kEventStep ? kEventStep : kEventUnbounded;
    after_fall();
    return Block::D;
  }
  // The parameter never moves back inside a stretch.
  if (CTL.THETA > static_cast<real8>(CTL.TOLZ)) {
    RNUDEL(s.M, s.BETA, GAMMA, CODE);
    if (CODE != kEventNone) {
      after_fall();
      return Block::D;
    }
  }
  return std::nullopt;
}

Block ParamDriver::after_basis_change() {
  // The heading is repeated before every 25th regular log line.
  if (d.count_log_line()) log_line(kLogHeading);
  // Count the iteration; the log line shows the variable that left.
  count_iteration();
  // Dump 3 in the window; otherwise perhaps no log line for this iteration.
  const bool dumped = dump_after_iteration(GAMMA);
  const bool infeasible_line = opt.line_when_infeasible && CTL.NINF != 0;
  if (!dumped && d.ASK50 > 0 && !infeasible_line && d.LOGCNT != 0) return Block::C;
  log_line(CODE);
  if (CTL.NINF != 0) {
    write_both(opt.texts.infeasible);
    CODE = kEventInfeasible;
    return Block::D;
  }
  const Block next = after_log_line(opt.texts.ask50);
  // Only a no at the 50-iteration question goes on to D from here.
  if (next == Block::D) last_outcome().outcome = Outcome::declined;
  return next;
}

// D: end of a stretch.
Block ParamDriver::block_D() {
  const int16 event = CODE;
  const int16 nerr = checks();
  if (nerr != 0) CODE = kEventCheckErrors;
  log_line(CODE);
  const Block next = after_end_checks(nerr, opt.texts.repeated);
  // After the fresh inversion a report point reached is still reported.
  if (next == Block::A && event == kEventStep) report_pending = true;
  return next;
}

// G: error exit after an inversion.
Block ParamDriver::block_G() {
  write_both(opt.texts.check_errors);
  if (d.REPERR == 1) write_both(opt.texts.repeated);
  after_error_exit = true;
  return Block::H;
}

// H: the report at the current parameter value; a report point goes on
// after a fresh inversion, unless the report follows the error exit.
Block ParamDriver::block_H() {
  write_solution_report(s, DVAL, DROW, ND, PBLK.PVAL);
  if (CODE == kEventStep && !after_error_exit) return Block::A;
  if (opt.close_report) close_unit(kReportUnit, true);
  last_outcome().event = CODE;
  stop(opt.end_code);
}

}  // namespace lp
