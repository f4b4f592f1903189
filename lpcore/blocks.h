// The driver of a solver program: blocks joined by jumps, one dispatcher
// that runs them, and the state that the blocks keep between them.
//
// Each program (lpsolve, lprhs, lpobj) writes its blocks A (inversion), B
// (values after an inversion), C (iterations), D (end of a run or of a
// stretch), G (error exit after an inversion) and H (report) as the members
// of one class derived from SolverDriver; every block returns the block to
// go to next, and the last one ends the program through stop().
#pragma once

#include <optional>
#include <string_view>

#include "common/records.h"
#include "lpcore/session.h"

namespace lp {

// The blocks of a solver; `end` returns from the run after the program's
// last block has ended it (stop_returning).
enum class Block { A, B, C, D, G, H, end };

// Iterations between two questions whether to go on.
inline constexpr int kAskEvery = 50;
// Regular log lines between two repetitions of the log heading; the first
// repetition comes one line earlier, since the heading opens the log.
inline constexpr int16 kHeadingEvery = 25;
inline constexpr int16 kHeadingFirst = 24;

// The state of the driver between its blocks.
struct DriverState {
  int16 CHKPND = 0;              // 1 after an inversion: the accuracy checks are due
  int16 HDRCNT = kHeadingFirst;  // countdown to the next repetition of the log heading
  int16 LOGCNT = 0;              // countdown to the next regular log line
  int16 FIRST = 1;               // still in start-up: no iteration has begun
  int16 REPERR = 0;              // accuracy errors were met once at an end
  int DMPFROM = 0;               // first value of ITER inside the region-dump window
  int DMPTO = -1;                // last value of ITER inside the region-dump window
  int ASK50 = kAskEvery;         // countdown to the question whether to go on

  // Prepares the state from CTL as the run begins: the dump window from the
  // loaded (or typed) DMPFROM and ITER, then ITER = 0.
  void prepare();
  // The dump window for dumps 1 and 2, and for dump 3 (taken after ITER has
  // been increased).
  bool in_window() const { return DMPFROM <= CTL.ITER && CTL.ITER <= DMPTO; }
  bool in_window_after() const { return DMPFROM <= CTL.ITER - 1 && CTL.ITER - 1 <= DMPTO; }
  // After a basis change: when the eta file took the new vector (NETA >= 0)
  // the countdown of the log line runs, and once it has run out, the
  // countdown of the heading. True when the heading is due now.
  bool count_log_line();
  // The question after 50 iterations: writes it, reads the answer and
  // starts the count anew. True for a yes.
  bool ask_go_on(std::string_view question_layout);
};

class SolverDriver {
 public:
  virtual ~SolverDriver() = default;
  // Runs the blocks from `first` on until one of them ends the program
  // (by a stop, or by stop_returning and Block::end, after which it returns).
  void run(Block first);

 protected:
  virtual Block block_A() = 0;
  virtual Block block_B() = 0;
  virtual Block block_C() = 0;
  virtual Block block_D() = 0;
  virtual Block block_G() = 0;
  virtual Block block_H() = 0;

  // The non-basic variables at their values (FIXVEC); MAP and BASIS in
  // conflict end the program with the region dump 1 (GAMMA its last column)
  // and stop "299". When FIXVEC asks for a new inversion, the block to go
  // to: A once during start-up, G after that.
  std::optional<Block> fix_nonbasic(const R8Array& GAMMA = R8Array());
  // The entering column JIN loaded into ALPHA (LDCOL) and, when
  // `transform`, through the inverse (FTRAN), with dumps 1 and 2 in the
  // window (GAMMA their last column).
  void entering_column(bool transform, const R8Array& GAMMA = R8Array());
  // D after the last log line of an end: without accuracy errors (NERR = 0)
  // the report (H); with errors the first time a fresh inversion (A), and
  // the iterations go on; with errors again the message `repeated` and the
  // report.
  Block after_end_checks(int16 nerr, std::string_view repeated);
  // After a basis change: one iteration more and one fewer to the question;
  // CHKFEZ on the new basis, with the variable that left kept in JOUT for
  // the log line. Returns CHKFEZ's own choice of the leaving variable.
  int16 count_iteration();
  // A full eta file forces a log line before the reinversion; dump 3 in the
  // window (GAMMA its last column). True when the dump was written.
  bool dump_after_iteration(const R8Array& GAMMA = R8Array());
  // After the log line of an iteration: the countdown of the log line
  // starts anew; a full eta file goes to the inversion (A); the question
  // after 50 iterations (a no goes to D); else the next iteration (C).
  Block after_log_line(std::string_view question_layout);

  Session s;
  DriverState d;
};

}  // namespace lp
