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
#include "lprhs/rhs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "common/outcome.h"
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

constexpr std::string_view kAskVector = "(' УКАЖИТЕ ИМЯ СТОЛБЦА, МЕНЯЮЩЕГО ВЕКТОР ПРАВЫХ ЧАСТЕЙ'/)";
constexpr std::string_view kNoSuchName = "(' Несуществующее имя ***'/)";
constexpr std::string_view kOwnVector = "(' Имя такое же, как у вектора правых частей ***'/)";
constexpr std::string_view kOtherBasis = "(' Базис не для этой модели ***'/)";
constexpr std::string_view kDualInfeasible = "(' ДВОЙСТВЕННАЯ НЕДОПУСТИМОСТЬ')";
constexpr std::string_view kHeader1 = "(' Столбец параметризации: ',A8)";
constexpr std::string_view kHeader2 = "(' Параметры:',F9.4,'(',F9.4,')',F9.4)";

// The prompts of the parameter values and the messages of the shared
// blocks.
constexpr ParamTexts kTexts = {
    .start = "(' УКАЖИТЕ НАЧАЛЬНОЕ ЗНАЧЕНИЕ КОЭФ.ИЗМЕНЕНИЯ ЦФ (REAL)'/)",
    .end = "(' УКАЖИТЕ КОНЕЧНОЕ ЗНАЧЕНИЕ КОЭФ. ИЗМЕНЕНИЯ ЦФ (REAL)'/)",
    .step = "(' УКАЖИТЕ ШАГ  КОЭФ. ИЗМЕНЕНИЯ ЦФ(REAL)'/)",
    .field = "(F12.0)",
    .debug = "(' ОТЛАДКА ? ')",
    .no_room = "(' *** Недостаточное пространство для инверсии'/)",
    .infeasible =
        "(' Двойственная недопустимость.'                            ,//' Провести повторную "
        "оптимизацию'/)",
    .ask50 = "(' 50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ? (DA/HET)'/)",
    .repeated = "(' Повторяющиеся ошибки. Переход к выходу'/)",
    .check_errors = "(' Проверьте ошибки после инверсии'/)",
};

constexpr std::string_view kReportFile = "RLPOUT.DAT";

class Rhs : public ParamDriver {
 public:
  Rhs()
      : ParamDriver({.texts = kTexts,
                     .netel_shown_as_one = true,
                     .line_when_infeasible = true,
                     .end_code = "4",
                     .close_report = true}) {}
  void start_up();

 private:
  Block block_C() override;
  void values_after_fixvec() override;
  void after_first_lines() override;
  void form_check_prices() override { call_BTRAN(s, kModePrices); }
  void after_fall() override;

  // The basis has been priced once for optimality.
  bool optimality_checked = false;
};

// Start-up: the dialogue, the basis, the parametric column, GAMMA, the eta
// file and the report file with its two header lines.
void Rhs::start_up() {
  // The start file; a model with errors is refused.
  load_start_file(s);
  translate::check_model_file(s);
  if (s.hdr.NERR != 0) stop("1");
  // The vector that moves the right-hand side, by its 8-character name.
  write(kConsole, kAskVector);
  std::string name(8, ' ');
  read(kConsole, "(A8)", {name});
  const int nrhsv = std::clamp<int>(s.hdr.NRHSV, 0, kMaxKind);
  auto vecname = [&](int k) { return s.vecnames.substr(static_cast<std::size_t>(k - 1) * 8, 8); };
  int k = 0;
  for (int j = 1; j <= nrhsv && k == 0; ++j)
    if (vecname(j) == name) k = j;
  if (k == 0) {
    write(kConsole, kNoSuchName);
    stop("399");
  }
  if (CTL.IRHS >= 1 && CTL.IRHS <= kMaxKind && vecname(CTL.IRHS) == name) {
    write(kConsole, kOwnVector);
    stop("399");
  }
  // The saved basis; NETA = -1 asks for an inversion.
  load_basis(s, kBasisFileName, kOtherBasis);
  // The parametric column: vector RHSVEC(k) of the store.
  take_param_column(s.hdr.RHSVEC[static_cast<std::size_t>(k - 1)]);
  PBLK.PROW = 0;
  // Start value, end value and step; a negative step asks for the dump window.
  read_parameter_values(kTexts);
  // GAMMA takes the first 4M words of the eta-file area; the new start of
  // the eta file must still be a word position of the directory.
  const int S = s.dir(kDirETAROW);
  if (S + 4 * s.M > s.kore.size() + 1 || S + 4 * s.M > kMaxPoolWords) {
    write(kConsole, kTexts.no_room);
    last_outcome().outcome = Outcome::no_room;
    stop("390");
  }
  GAMMA = R8Array(s.kore, S, s.M);
  s.dir(kDirETAROW) = static_cast<int16>(S + 4 * s.M);
  s.hdr.MODE = kModeNoValues;
  for (int w = S + 1; w <= s.kore.size(); ++w) s.kore.word(w) = 0;
  // The eta file behind GAMMA and the driver state.
  lay_out_eta(s, S + 4 * s.M);
  d.prepare();
  // The report file and its two header lines.
  open_new(kReportUnit, kReportFile, FileKind::text);
  write(kReportUnit, kHeader1, {name});
  write(kReportUnit, kHeader2, {PBLK.PVAL, PBLK.PSTEP, PBLK.PEND});
}

// B: b + PVAL * d by row, and -d; then both through the inverse.
void Rhs::values_after_fixvec() {
  RLDGUM(s.M, DVAL, DROW, ND, GAMMA, s.BETA);
  if (s.NETEL != 0) {
    call_FTRAN(s, GAMMA);
    call_FTRAN(s, s.BETA);
  }
}

// B: the basis must be optimal: no variable may be attractive to the
// objective.
void Rhs::after_first_lines() {
  if (optimality_checked) return;
  optimality_checked = true;
  netel_at_least_one(s);
  call_BTRAN(s, kModePrices);
  const int16 primal = kModePrimal;
  PRICE(s.M, s.N, s.PI, s.ALPHA, s.ELEM, s.ROWNO, s.NZ, s.COLST, s.NCOLST, s.MAP, s.MN, primal);
  if (CTL.JIN > 0) {
    write(kConsole, kDualInfeasible);
    stop("399");
  }
  CTL.JIN = 0;
}

// After a move of the parameter back to an end value below it: the basis
// must still be feasible there.
void Rhs::after_fall() {
  if (!(CTL.THETA < 0.0)) return;
  call_CHKFEZ(s);
  if (CTL.NINF == 0 || CTL.NINF == -1) {
    CTL.NINF = 0;
    return;
  }
  write_both(kTexts.infeasible);
  CODE = kEventInfeasible;
}

// C: one parametric iteration.
Block Rhs::block_C() {
  CTL.JIN = 0;
  CTL.INUP = 0;
  CTL.UBIN = 0.0f;
  // How far the parameter may grow before a basic variable reaches a limit.
  PIVOT(s.M, s.BETA, GAMMA, s.BASIS, s.LIMIT, s.hdr.MODE);
  if (auto next = advance(CTL.JOUT != 0)) return *next;
  // Prices and the pivot row of the inverse; the dual ratio test.
  netel_at_least_one(s);
  call_BTRAN(s, s.hdr.MODE);
  call_PRICE(s);
  if (CTL.JIN < 0) {
    write(kConsole, kDualInfeasible);
    stop("399");
  }
  if (CTL.JIN == 0) {
    CODE = kEventAbsMax;
    return Block::D;
  }
  // The entering column through the inverse.
  entering_column(s.NETEL != 0, GAMMA);
  // The basis change without value update, then GAMMA through it.
  call_UPDATE(s);
  UPDGAM(s.M, s.BETA, s.ALPHA, GAMMA);
  return after_basis_change();
}

}  // namespace

namespace lprhs {

void run_rhs() {
  run_parametric<Rhs>();
}

}  // namespace lprhs
}  // namespace lp
