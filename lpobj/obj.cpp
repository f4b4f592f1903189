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
#include "lpobj/obj.h"

#include <memory>
#include <string>
#include <string_view>

#include "common/pool.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "lpparam/driver.h"
#include "lpparam/param.h"
#include "translate/model_check.h"

namespace lp {
namespace {

constexpr std::string_view kAskRow = "(' УКАЖИТЕ НОМЕР СТРОКИ,МЕНЯЮЩЕЙ ЦФ')";
constexpr std::string_view kNoSuchRow = "(' Несуществующий номер ***')";
constexpr std::string_view kObjectiveRow = "(' Такой же как и целевой функции ***')";
constexpr std::string_view kNotFree = "(' Не свободный тип ***')";
constexpr std::string_view kOtherBasis = "(' Базис не для этой модели ***')";
// The "e" of "Провeсти" is a Latin letter, as the message has always been written.
constexpr std::string_view kNotOptimal =
    "(' Двойственная недопустимостъ.'                            ,//' Провeсти повторную "
    "оптимизацию')";
constexpr std::string_view kHeader1 = "(' Строка параметризации: ',I3)";
constexpr std::string_view kHeader2 = "(' Параметры параметризации:',F9.4,'(',F9.4,')',F9.4)";

// The prompts of the parameter values and the messages of the shared
// blocks.
constexpr ParamTexts kTexts = {
    .start = "(' УКАЖИТЕ НАЧАЛЬНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)')",
    .end = "(' УКАЖИТЕ КОНЕЧНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)')",
    .step = "(' УКАЖИТЕ ШАГ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)')",
    .field = "(F12.6)",
    .debug = "(' ОТЛАДКА ?')",
    .no_room = "(' *** Недостаточное пространство для инверсии')",
    .infeasible = "(' Прямая недопустимостъ.Провести повторную оптимизацию')",
    .ask50 = "(' 50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)')",
    .repeated = "(' Повторяющиеся ошибки. Переход к выходу')",
    .check_errors = "(' Проверъте ошибки после инверсии')",
};

constexpr std::string_view kReportFile = "PLPOUT.DAT";

class Obj : public ParamDriver {
 public:
  Obj() : ParamDriver({.texts = kTexts, .end_code = "2"}) {}
  void start_up();

 private:
  Block block_C() override;
  void values_after_fixvec() override {
    if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
  }
  void form_check_prices() override { prices(kPbtranPrices); }
  void prices(int16 kind);
  void after_fall() override;
};

void Obj::prices(int16 kind) {
  netel_at_least_one(s);
  PBTRAN(s.M, s.PI, s.ETAVAL, s.ETAROW, s.NETEL, kind, s.ALPHA, s.eta_index);
}

// Start-up: the dialogue, the basis, the eta file and the report file with
// its two header lines.
void Obj::start_up() {
  load_start_file(s);
  translate::check_model_file(s);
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
  read_parameter_values(kTexts);
  // Objective prices only; a model with errors is refused now.
  s.hdr.MODE = kModePrices;
  if (s.hdr.NERR != 0) stop("1");
  // The eta file and the driver state.
  lay_out_eta(s, s.dir(kDirETAROW));
  d.prepare();
  // The report file and its two header lines.
  open_new(kReportUnit, kReportFile, FileKind::text);
  write(kReportUnit, kHeader1, {PBLK.PROW});
  write(kReportUnit, kHeader2, {PBLK.PVAL, PBLK.PSTEP, PBLK.PEND});
}

// After a move of the parameter back to an end value below it: the basis
// must still be optimal there.
void Obj::after_fall() {
  if (!(CTL.THETA < 0.0)) return;
  prices(kPbtranPricesAndRow);
  call_PRICE(s);
  if (CTL.JIN < 0) {
    write(kConsole, kNotOptimal);
    stop("399");
  }
}

// C: one parametric iteration.
Block Obj::block_C() {
  // Multipliers of the combined objective and of the parametric row; the
  // ratio test on the parameter.
  prices(kPbtranPricesAndRow);
  call_PRICE(s);
  if (CTL.JIN < 0) {
    write(kConsole, kNotOptimal);
    stop("399");
  }
  // No reduced cost falls (JIN = 0): on to the next report point or the
  // end value.
  if (auto next = advance(CTL.JIN != 0)) return *next;
  // The entering column through the inverse.
  entering_column(true);
  // The primal ratio test; an unlimited entering variable ends the run.
  call_PIVOT(s);
  if (CTL.JOUT == 0) {
    CODE = kEventAbsMax;
    return Block::D;
  }
  CODE = kEventNone;
  call_UPDATE(s);
  return after_basis_change();
}

}  // namespace

namespace lpobj {

void run_obj() {
  run_parametric<Obj>();
}

}  // namespace lpobj
}  // namespace lp
