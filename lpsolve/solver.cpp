// lpsolve: solves the linear program of the start file "LPTEMP.DAT" with the
// bounded-variable revised simplex method (product-form inverse).
//
// Start-up: load the start file, check that its model file has not changed
// since, confirm the problem, optionally load an old basis and replace the
// accuracy threshold, lay out the eta file and open the report "LPOUT.DAT".
// The driver then inverts when the eta file is to be rebuilt, fixes the
// non-basic variables, and iterates: prices
// (BTRAN), the entering variable (PRICE, or the dual ratio test while the
// loaded mode is dual), its column (LDCOL, FTRAN), the leaving variable
// (PIVOT, or CHKFEZ's choice in dual mode) and the basis change (UPDATE),
// with a log line every LOGFRQ iterations and at every event and a question
// after every 50 iterations. At the end the accuracy checks run (with one
// fresh inversion when they fail), the solution report is written and the
// final basis is saved in "BASIS.DAT".
//
// Stop codes: "2" normal end; "222" the problem was not confirmed; "1" the
// start file has errors; "399" an old basis for another model or a
// threshold that is not positive; "299" MAP and BASIS inconsistent; the
// stop codes of the core routines.
#include "solver.h"

#include <string>
#include <string_view>

#include "layout.h"
#include "model_check.h"
#include "outcome.h"
#include "pool.h"
#include "report.h"
#include "session.h"
#include "startfile.h"
#include "units.h"

namespace {

using namespace lp;

constexpr std::string_view kConfirm = "(' PЕШАЕТСЯ ЗАДАЧА : ',8A1,'.  ПРОДОЛЖАТЬ? (DA/HET)')";
constexpr std::string_view kOldBasis = "(' ЕСЛИ ЕСТЬ СТАРЫЙ БАЗИС,ВВЕДИТЕ  ИМЯ ФАЙЛА')";
constexpr std::string_view kAskThreshold = "(' БУДЕТЕ ИЗМЕНЯТЬ ПОРОГ ТОЧНОСТИ? (DA/НЕТ)')";
constexpr std::string_view kEnterThreshold = "(' ВВЕДИТЕ ПОРОГ ТОЧНОСТИ (REAL)')";
constexpr std::string_view kBadValue = "(' Неверное значение ***')";
constexpr std::string_view kAsk50 = "(' 50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)')";
constexpr std::string_view kNoRoom = "(' *** Недостаточное пространство для инверсии')";
constexpr std::string_view kRepeated = "(' Повторяющиеся ошибки. Переход к выходу')";
constexpr std::string_view kCheckErrors = "(' Проверьте ошибки после инверсии')";
constexpr std::string_view kOnEntry = "(' На вход')";
constexpr std::string_view kWrongBasis = "(' *** Базис не для этой модели ***')";

// Writes a message on the console and on the report file.
void both(std::string_view layout) {
  write(kConsole, layout);
  write(kReportUnit, layout);
}

// Reads one typed answer with "(A1)": yes exactly when it begins with D.
bool typed_yes() {
  std::string answer(1, ' ');
  read(kConsole, "(A1)", {answer});
  return answer[0] == 'D';
}

enum class Block { A, B, C, D, G, H };

class Driver {
 public:
  void start_up();
  void run();

 private:
  Block block_A();
  Block block_B();
  Block block_C();
  Block block_D();
  Block block_G();
  [[noreturn]] void block_H();
  void checks();
  bool dump_window(int iter) const { return DMPFROM <= iter && iter <= DMPTO; }

  Session s;
  // Driver state.
  int16 CHKPND = 0;
  int16 HDRCNT = 24;
  int16 LOGCNT = 0;
  int16 FIRST = 1;
  int16 REPERR = 0;
  int DMPFROM = 0;
  int DMPTO = -1;
  int ASK50 = 50;
  int16 LOGCODE = 0;
  // CHKFEZ's choice of the leaving variable, kept aside for the next pass.
  int16 jout_kept = 0;
};

void Driver::start_up() {
  // Load the model; the model file must still be the one it was made from.
  load_start_file(s);
  lpstart::check_model_file(s);
  // Confirm the problem.
  OutList name;
  text_items(name, s.hdr.NAME, 1);
  write(kConsole, kConfirm, name);
  if (!typed_yes()) stop("222");
  // Refuse a faulty model.
  if (s.hdr.NERR != 0) stop("1");
  // Old basis, if a file name is typed.
  std::string buffer = ask_file_name(kOldBasis);
  if (buffer[0] != ' ') {
    std::size_t c = 0;
    for (char ch : buffer)
      if (ch != ' ') ++c;
    load_basis(s, buffer.substr(0, c), kWrongBasis);
  }
  // Accuracy threshold; a value that is not positive is refused.
  if (ask_yes_no(kAskThreshold)) {
    write(kConsole, kEnterThreshold);
    std::string line;
    read_line(kConsole, line);
    real4 tol = 0.0F;
    bool ok = true;
    try {
      parse_lines("(F6.5)", [&line]() { return line; }, {tol});
    } catch (const FieldError&) {
      ok = false;
    }
    if (!ok || !(tol > 0.0F)) {
      write(kConsole, kBadValue);
      stop("399");
    }
    CTL.TOLCHK = tol;
  }
  // Eta file behind the loaded words.
  lay_out_eta(s, s.dir(kDirETAROW));
  // Driver state; the dump window is taken from the loaded ITER.
  CHKPND = 0;
  HDRCNT = 24;
  LOGCNT = CTL.LOGFRQ;
  FIRST = 1;
  REPERR = 0;
  DMPFROM = CTL.DMPFROM - 1;
  DMPTO = CTL.ITER - 1;
  CTL.ITER = 0;
  ASK50 = 50;
  // The report file.
  open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
}

void Driver::run() {
  Block next = CTL.NETA < 0 ? Block::A : Block::B;
  for (;;) {
    switch (next) {
      case Block::A:
        next = block_A();
        break;
      case Block::B:
        next = block_B();
        break;
      case Block::C:
        next = block_C();
        break;
      case Block::D:
        next = block_D();
        break;
      case Block::G:
        next = block_G();
        break;
      case Block::H:
        block_H();
    }
  }
}

// A. Inversion; with no room the last known basis goes to the report.
Block Driver::block_A() {
  if (!invert(s)) {
    both(kNoRoom);
    last_outcome().outcome = Outcome::no_room;
    return Block::H;
  }
  CHKPND = 1;
  return Block::B;
}

// B. Values of the basic variables after a new basis.
Block Driver::block_B() {
  // Non-basic variables at their values, the rest of the right-hand side.
  call_FIXVEC(s);
  if (CTL.ITER == -1) {
    call_RGNDMP(s, 1);
    stop("299");
  }
  // Values by position.
  if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
  // FIXVEC replaced a basic variable: invert once more during start-up.
  if (CTL.NETA < 0) {
    if (FIRST == 1) {
      FIRST = 0;
      return Block::A;
    }
    return Block::G;
  }
  // Feasibility.
  call_CHKFEZ(s);
  if (CTL.NINF == -1) CTL.NINF = 0;
  // Log header and line.
  jout_kept = CTL.JOUT;
  CTL.JOUT = 0;
  call_LPLOG(s, -1);
  call_LPLOG(s, 0);
  // A feasible basis is continued by the primal method.
  if (CTL.NINF == 0) s.hdr.MODE = 0;
  // Checks after an inversion.
  if (CHKPND == 1) {
    checks();
    if (s.hdr.NERR > 0) return Block::G;
  }
  return Block::C;
}

// C. Simplex iterations until an end, a reinversion or a refusal.
Block Driver::block_C() {
  for (;;) {
    // The leaving variable of dual mode.
    CTL.JOUT = jout_kept;
    FIRST = 0;
    // Prices, and the entering variable.
    call_BTRAN(s, s.hdr.MODE);
    call_PRICE(s);
    if (CTL.JIN <= 0) {
      CTL.JIN = 0;
      if (s.hdr.MODE != 0) {
        // The dual method ends; the primal method goes on.
        s.hdr.MODE = 0;
        call_LPLOG(s, 6);
        continue;
      }
      LOGCODE = CTL.NINF != 0 ? 2 : 4;
      return Block::D;
    }
    // The entering column, transformed.
    call_LDCOL(s);
    if (dump_window(CTL.ITER)) call_RGNDMP(s, 1);
    if (CTL.NETA != 0) call_FTRAN(s, s.ALPHA);
    if (dump_window(CTL.ITER)) call_RGNDMP(s, 2);
    // Ratio test of the primal method.
    if (s.hdr.MODE != -1) {
      call_PIVOT(s);
      if (CTL.JOUT == 0) {
        LOGCODE = 3;
        return Block::D;
      }
    }
    // Basis change.
    LOGCODE = 0;
    call_UPDATE(s);
    // Countdowns of the log line and of the repeated header.
    if (CTL.NETA >= 0) {
      --LOGCNT;
      if (LOGCNT <= 0) {
        --HDRCNT;
        if (HDRCNT <= 0) {
          HDRCNT = 25;
          call_LPLOG(s, -1);
        }
      }
    }
    // Next iteration; feasibility of the new basis.
    ++CTL.ITER;
    --ASK50;
    int16 left = CTL.JOUT;
    call_CHKFEZ(s);
    jout_kept = CTL.JOUT;
    CTL.JOUT = left;
    // Feasibility events.
    if (CTL.NINF <= 0 && s.hdr.MODE < 0) {
      LOGCODE = 6;
      s.hdr.MODE = 0;
      CTL.NINF = 0;
      LOGCNT = 0;
    } else if (CTL.NINF == -1 && s.hdr.MODE >= 0) {
      LOGCODE = 1;
      CTL.NINF = 0;
      LOGCNT = 0;
    }
    // A full eta file is logged before the reinversion.
    if (CTL.NETA < 0) LOGCNT = 0;
    bool dumped = dump_window(CTL.ITER - 1);
    if (dumped) call_RGNDMP(s, 3);
    // No log line for this iteration.
    if (!dumped && ASK50 > 0 && LOGCNT != 0) continue;
    call_LPLOG(s, LOGCODE);
    LOGCNT = CTL.LOGFRQ;
    if (CTL.NETA < 0) return Block::A;
    if (ASK50 > 0) continue;
    // The question after 50 iterations.
    write(kConsole, kAsk50);
    ASK50 = 50;
    if (typed_yes()) continue;
    return Block::D;
  }
}

// D. Termination: checks, the last log line, one fresh inversion on errors.
Block Driver::block_D() {
  checks();
  if (s.hdr.NERR != 0) LOGCODE = 5;
  call_LPLOG(s, LOGCODE);
  last_outcome().outcome = outcome_of_log_code(LOGCODE);
  if (s.hdr.NERR == 0) return Block::H;
  if (REPERR == 0) {
    REPERR = 1;
    return Block::A;
  }
  both(kRepeated);
  return Block::H;
}

// K. Accuracy checks.
void Driver::checks() {
  CHKPND = 0;
  accuracy_checks(s);
}

// G. Errors after an inversion.
Block Driver::block_G() {
  both(kCheckErrors);
  last_outcome().outcome = Outcome::check_errors;
  if (REPERR == 1) {
    both(kRepeated);
    return Block::H;
  }
  if (FIRST == 1) both(kOnEntry);
  return Block::H;
}

// H. The solution report and, once iterations began, the basis file.
void Driver::block_H() {
  write_solution_report(s);
  if (FIRST == 1) stop("2");
  save_basis_file(s);
  stop("2");
}

}  // namespace

namespace lp::lpsolve {

void run_solver() {
  // The pool size of this run, before anything is read or written.
  configure_pool();
  Driver d;
  d.start_up();
  d.run();
}

}  // namespace lp::lpsolve
