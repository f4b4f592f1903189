// The driver that lprhs and lpobj share: the blocks A (inversion), B
// (values after an inversion), D (end of a stretch), G (error exit) and H
// (report), the part of C that follows a basis change, the accuracy checks
// K and the reading of the start value, end value and step. Each program
// derives its driver from ParamDriver and adds what differs: its start-up
// dialogue, the values that an inversion leaves (B), the head of C up to
// the basis change and the prices of the checks; its texts, its stop code
// and the few rules in which the two differ come as Options.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "common/pool.h"
#include "common/records.h"
#include "lpcore/blocks.h"
#include "lpcore/session.h"
#include "lpparam/param.h"

namespace lp {

// The texts in which the two programs differ (layouts): the prompts of the
// three values of the parameter, each written on the console before its
// value is read with the field layout, and the messages of the shared
// blocks.
struct ParamTexts {
  std::string_view start, end, step, field, debug;
  std::string_view no_room;       // INVERT finds no room
  std::string_view infeasible;    // the basis is primal infeasible
  std::string_view ask50;         // the question after 50 iterations
  std::string_view repeated;      // accuracy errors again
  std::string_view check_errors;  // accuracy errors after an inversion
};
// Reads PVAL, PEND and PSTEP, sets PINC = 0; a step of 0 becomes BIG; a
// negative step is negated and the debug question reads the dump window
// into CTL.DMPFROM and CTL.ITER with "(2I3)".
void read_parameter_values(const ParamTexts& p);

// A NETEL of 0 becomes 1 (before the calls that show or walk the eta file).
inline void netel_at_least_one(Session& s) {
  if (s.NETEL == 0) s.NETEL = 1;
}

class ParamDriver : public SolverDriver {
 public:
  // A parametric run always begins with an inversion.
  void run() { SolverDriver::run(Block::A); }

 protected:
  struct Options {
    ParamTexts texts;
    // Every log line shows a NETEL of 0 as 1 (lprhs).
    bool netel_shown_as_one = false;
    // An infeasible basis after a basis change always gets its log line (lprhs).
    bool line_when_infeasible = false;
    // The stop code of the normal end, and whether the report file is
    // closed before it (lprhs) or stays open until the program ends.
    std::string_view end_code;
    bool close_report = false;
  };
  explicit ParamDriver(const Options& o) : opt(o) {}

  Block block_A() override;
  Block block_B() override;
  Block block_D() override;
  Block block_G() override;
  Block block_H() override;

  // B: the values of the basic variables after FIXVEC (and their rates).
  virtual void values_after_fixvec() = 0;
  // B: what the program checks once the first log lines are written.
  virtual void after_first_lines() {}
  // K: the prices that the accuracy checks take.
  virtual void form_check_prices() = 0;
  // C: after a move of the parameter back to an end value below it, the
  // basis is checked there.
  virtual void after_fall() = 0;

  // Start-up (lprhs): the parametric column d is vector v of the store,
  // COLST(v) to COLST(v+1) - 1; one that does not lie inside the store is
  // taken as empty.
  void take_param_column(int v);
  // C: the parameter advances by THETA, the advance the basis allows, or
  // with `blocked` false (nothing limits it) by BIG; either way cut at the
  // next report point and at the end value. The block to go to when the
  // advance ends the stretch (D), none when the iteration goes on.
  std::optional<Block> advance(bool blocked);

  // C after the basis change: the log heading, the counters, CHKFEZ and
  // dump 3, the log line, an infeasible basis, a full eta file and the
  // question after 50 iterations.
  Block after_basis_change();
  // K: the accuracy checks; NERR.
  int16 checks();
  // The parametric log line (or heading, code < 0).
  void log_line(int16 code);

  Options opt;
  // The parametric column d and GAMMA in the pool (lprhs; empty in lpobj).
  R4Array DVAL;
  I16Array DROW;
  int16 ND = 0;
  R8Array GAMMA;
  // The event of the current stretch.
  int16 CODE = 0;
  // A report point whose report waits for checks that failed once.
  bool report_pending = false;
  // The report of H follows the error exit G.
  bool after_error_exit = false;
};

// A parametric program's whole run: the pool size of the run before
// anything is read or written, the program's driver, its start-up and the
// blocks from the first inversion on.
template <class Program>
void run_parametric() {
  configure_pool();
  auto program = std::make_unique<Program>();
  PBLK = Pblk{};
  program->start_up();
  program->run();
}

}  // namespace lp
