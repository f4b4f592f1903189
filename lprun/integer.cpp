// The search of an integer program in lprun.
#include "lprun/integer.h"

#include <signal.h>

#include <cmath>
#include <cstdio>

#include "common/cp866.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"
#include "lppost/solution.h"
#include "lprun/number_text.h"

namespace lp::lprun {
namespace {

volatile std::sig_atomic_t interrupted = 0;
struct sigaction before_search {};

extern "C" void on_first_interrupt(int) {
  interrupted = 1;
  ::sigaction(SIGINT, &before_search, nullptr);
}

constexpr const char* kNotThisModel = "(' *** Базис не для этой модели ***')";

// A name of the model file in UTF-8, without its padding.
std::string trimmed_name(const std::string& name8) {
  return from_cp866(trim_name(name8));
}

std::string value_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v == 0.0 ? 0.0 : v);
  return buf;
}

std::string gap_text(double gap) {
  if (!std::isfinite(gap)) return "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4g%%", 100.0 * gap);
  return buf;
}

// A line of the report (UTF-8 text, written in code page 866).
void report_line(const std::string& text) {
  write_line(kReportUnit, " " + to_cp866(text));
}

// The search's heading in the report: what it found and from where.
void write_heading(const mip::Result& r, const ModelFile& model) {
  report_line("Поиск ветвей и границ, модель " + trimmed_name(model.hdr.NAME) + ": " +
              integer_outcome_text(r));
  // The objective and the bound as the summary writes them: six digits of
  // the package's 4-byte figures (ten would show their rounding, 1201500.033
  // for an optimum of 1201500).
  if (r.has_solution)
    report_line("целевая функция: " + number_text(r.objective, kPackageDigits));
  std::string line = "узлов " + std::to_string(r.nodes) + ", итераций " +
                     std::to_string(r.iterations);
  if (r.nodes > 0 && r.status != mip::Status::infeasible)
    line += ", граница " + number_text(r.bound, kPackageDigits);
  if (r.has_solution) line += ", разрыв " + gap_text(r.gap);
  report_line(line);
  if (!r.has_solution) return;
  report_line("решение найдено в узле " + std::to_string(r.answer_node) + " на глубине " +
              std::to_string(r.answer_depth) + "; границы ветвления узла: " +
              (r.answer_bounds.empty() ? std::string("нет (корень)") : std::string()));
  for (const auto& [j, box] : r.answer_bounds) {
    const std::string name = trimmed_name(model.colnames[static_cast<std::size_t>(j - 1)]);
    std::string b = "  " + name + ": ";
    if (std::isfinite(box.lo) && std::isfinite(box.hi) && box.lo == box.hi)
      b += "= " + value_text(box.lo);
    else
      b += (std::isfinite(box.lo) ? value_text(box.lo) : std::string("-беск.")) + " .. " +
           (std::isfinite(box.hi) ? value_text(box.hi) : std::string("+беск."));
    report_line(b);
  }
  report_line("ниже - отчет задачи с целочисленными столбцами, закрепленными на значениях "
              "решения");
}

// The solution file's rows and columns of the answer: the report's
// solution with the integer columns' whole values and the rows'
// activities computed from the values.
void answer_solution(IntegerRun& run, const mip::Search& search, Session& s,
                     const ModelFile& model) {
  Solution& sol = run.solution;
  post::solution_of_session(s, model, sol);
  const mip::Result& r = run.result;
  std::vector<double> x(static_cast<std::size_t>(s.N), 0.0);
  for (int j = 1; j <= s.N; ++j) {
    SolutionEntry& e = sol.columns[static_cast<std::size_t>(j - 1)];
    const auto uj = static_cast<std::size_t>(j - 1);
    if (uj < run.integer.size() && run.integer[uj]) {
      e.integer = true;
      e.value = r.x[uj];
      // The limits as read, not the fixing of the report's problem.
      const mip::Box b = search.box_as_read(j);
      e.lower = std::isfinite(b.lo) ? std::optional<double>(b.lo) : std::nullopt;
      e.upper = std::isfinite(b.hi) ? std::optional<double>(b.hi) : std::nullopt;
      if (e.lower && e.upper && *e.lower == *e.upper)
        e.state = "fixed";
      else if (e.lower && e.value == *e.lower)
        e.state = "lower";
      else if (e.upper && e.value == *e.upper)
        e.state = "upper";
      else
        e.state = "basic";
    }
    x[uj] = e.value;
  }
  const std::vector<double> a = mip::row_activities(s, x);
  for (int i = 1; i <= s.M; ++i) {
    const double v = a[static_cast<std::size_t>(i - 1)];
    sol.rows[static_cast<std::size_t>(i - 1)].value = v == 0.0 ? 0.0 : v;
  }
  // The objective of these values: the objective row's activity less its
  // right-hand side.
  double rhs = 0.0;
  for (int k = 1; k <= s.NRHS; ++k)
    if (s.RHSROW.get(k) == CTL.IOBJ) rhs = s.RHSVAL.get(k);
  sol.objective = a[static_cast<std::size_t>(CTL.IOBJ - 1)] - rhs;
  if (sol.objective == 0.0) sol.objective = 0.0;
}

}  // namespace

FirstInterrupt::FirstInterrupt() {
  interrupted = 0;
  struct sigaction sa {};
  sa.sa_handler = on_first_interrupt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, &before_search);
}

FirstInterrupt::~FirstInterrupt() {
  if (interrupted == 0) ::sigaction(SIGINT, &before_search, nullptr);
}

const volatile std::sig_atomic_t* FirstInterrupt::flag() const {
  return &interrupted;
}

const char* integer_outcome_word(const mip::Result& r) {
  switch (r.status) {
    case mip::Status::optimal:
      return r.limit == mip::Limit::gap ? "gap_reached" : "integer_optimal";
    case mip::Status::infeasible:
      return "integer_infeasible";
    case mip::Status::unbounded:
      return "unbounded";
    case mip::Status::no_room:
      return "no_room";
    case mip::Status::trouble:
      return "accuracy_errors";
    case mip::Status::limit:
      break;
  }
  switch (r.limit) {
    case mip::Limit::nodes:
      return "node_limit";
    case mip::Limit::time:
      return "time_limit";
    case mip::Limit::interrupt:
      return "interrupted";
    default:
      return "accuracy_errors";
  }
}

std::string integer_outcome_text(const mip::Result& r) {
  switch (r.status) {
    case mip::Status::optimal:
      return r.limit == mip::Limit::gap ? "целочисленное решение в пределах разрыва --gap"
                                        : "целочисленный оптимум";
    case mip::Status::infeasible:
      return "целочисленного решения нет";
    case mip::Status::unbounded:
      return "релаксация не ограничена";
    case mip::Status::no_room:
      return "недостаточно памяти (попробуйте --pool)";
    case mip::Status::trouble:
      return "ошибки точности в релаксации";
    case mip::Status::limit:
      break;
  }
  std::string why = r.limit == mip::Limit::nodes       ? "предел узлов --nodes"
                    : r.limit == mip::Limit::time      ? "предел времени --time"
                    : r.limit == mip::Limit::interrupt ? "прерван (Ctrl-C)"
                                                       : "узлы с ошибками точности пропущены";
  return "поиск остановлен (" + why + "): " +
         (r.has_solution ? "лучшее найденное решение" : "целочисленное решение не найдено");
}

std::string progress_line(const mip::Progress& p) {
  std::string t = p.better ? "* " : "  ";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f с", p.seconds);
  t += buf;
  t += ": узлов " + std::to_string(p.done) + ", открыто " + std::to_string(p.open);
  // The solution and the bound as the summary writes them: six digits of
  // the package's 4-byte figures.
  t += ", решение " +
       (p.has_solution ? number_text(p.solution, kPackageDigits) : std::string("не найдено"));
  t += ", граница " +
       (std::isfinite(p.bound) ? number_text(p.bound, kPackageDigits) : std::string("-"));
  t += ", разрыв " + (p.has_solution ? gap_text(p.gap) : std::string("-"));
  return t;
}

std::string branching_text(const mip::Result& r, const ModelFile& model, std::size_t most,
                           const std::function<std::string(const std::string&)>& shown) {
  std::string t;
  std::size_t k = 0;
  for (const auto& [j, box] : r.answer_bounds) {
    if (k == most) {
      t += ", ещё " + std::to_string(r.answer_bounds.size() - most);
      break;
    }
    const std::string name = shown(model.colnames[static_cast<std::size_t>(j - 1)]);
    std::string b;
    if (box.lo == box.hi)
      b = name + " = " + value_text(box.lo);
    else if (std::isfinite(box.lo) && std::isfinite(box.hi))
      b = value_text(box.lo) + " <= " + name + " <= " + value_text(box.hi);
    else if (std::isfinite(box.lo))
      b = name + " >= " + value_text(box.lo);
    else
      b = name + " <= " + value_text(box.hi);
    t += (k == 0 ? "" : ", ") + b;
    ++k;
  }
  return t;
}

void search_integer(IntegerRun& run, const ModelFile& model) {
  // The working storage from the start file and the root's final basis.
  Session s;
  load_start_file(s);
  load_basis(s, kBasisFileName, kNotThisModel);
  lay_out_eta(s, s.dir(kDirETAROW));
  // The first Ctrl-C ends the search (installed here, after run_program
  // has put the run's own handlers in place).
  const FirstInterrupt first;
  run.settings.interrupted = first.flag();
  mip::Search search(s, run.integer, run.settings);
  if (!search.prepare(run.refusal)) return;
  // The core's rare messages during the search (a dependent column left
  // out of an inverse, accuracy errors of a node) go to the report unit,
  // which is discarded: the report is the answer's alone.
  open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
  run.result = search.run();
  close_unit(kReportUnit, false);
  open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
  mip::Result& r = run.result;
  r.iterations += run.root_iterations;
  write_heading(r, model);
  Solution& sol = run.solution;
  if (r.has_solution && search.restore_answer(r)) {
    // The solution before the report, whose work area is the eta file.
    answer_solution(run, search, s, model);
    r.objective = sol.objective;
    write_solution_report(s);
    save_basis_file(s);
    run.reported = true;
  } else if (run.want_solution) {
    sol.model = trimmed_name(s.hdr.NAME);
    sol.maximize = CTL.OBJSGN < 0.0F;
    sol.objective_row = trimmed_name(model.rownames[static_cast<std::size_t>(CTL.IOBJ - 1)]);
    sol.has_solution = false;
  }
  close_unit(kReportUnit, true);
  sol.integer_program = true;
  sol.outcome = integer_outcome_word(r);
  sol.iterations = static_cast<int>(r.iterations);
  sol.nodes = r.nodes;
  if (r.nodes > 0 && r.status != mip::Status::infeasible) sol.bound = r.bound;
  if (r.has_solution && std::isfinite(r.gap)) sol.gap = r.gap;
}

}  // namespace lp::lprun
