// The typed faces of the programs: the answers typed once, here, from the
// choices, and the run's end read from what the programs noted.
#include "faces/faces.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>

#include "common/startfile.h"
#include "common/units.h"
#include "lpobj/obj.h"
#include "lpparam/param.h"
#include "lpplot/plot.h"
#include "lpread/run.h"
#include "lprhs/rhs.h"
#include "lpsolve/solver.h"
#include "lpsolve/startup.h"
#include "lpstart/dialogue.h"

namespace lp::faces {
namespace {

// The typed answers, handed out one line at a time; each line taken is
// echoed on the screen as a terminal shows what is typed, so that the kept
// console reads like the dialogue.
class TypedAnswers : public std::streambuf {
 public:
  TypedAnswers(const std::string& answers, std::ostream& echo) : text_(answers), echo_(echo) {}

 protected:
  int_type underflow() override {
    if (pos_ >= text_.size()) return traits_type::eof();
    const std::size_t nl = text_.find('\n', pos_);
    const std::size_t end = nl == std::string::npos ? text_.size() : nl + 1;
    line_.assign(text_, pos_, end - pos_);
    pos_ = end;
    echo_ << line_;
    if (line_.back() != '\n') echo_ << '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::string text_;
  std::ostream& echo_;
  std::size_t pos_ = 0;
  std::string line_;
};

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string trimmed(const std::string& s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string yes_no(bool yes) {
  return yes ? "DA\n" : "HET\n";
}

// The answers of lpstart's dialogue, in the order it asks.
std::string start_answers(const StartChoices& c) {
  std::string a = c.model_file + "\n";
  a += c.objective + "\n";
  a += yes_no(c.maximize);
  if (c.rhs_vectors > 0) a += c.rhs + "\n";
  if (c.range_vectors > 0) a += c.range + "\n";
  if (c.bound_sets > 0) a += c.bounds + "\n";
  a += yes_no(c.dual);
  bool change = c.log.has_value();
  for (const auto& t : c.tolerances) change = change || t.has_value();
  if (!change) return a + yes_no(false);
  a += yes_no(true);
  std::string line;
  for (const auto& t : c.tolerances) line += right(t ? typed_number(*t) : std::string(), 12);
  a += trimmed(line) + "\n";
  a += (c.log ? right(std::to_string(*c.log), 5) : std::string()) + "\n";
  return a;
}

// The three values of a parametric run and its 50-iteration answers.
std::string param_answers(const ParamChoices& c) {
  return typed_number(c.from) + "\n" + typed_number(c.to) + "\n" + typed_number(c.step) + "\n" +
         fifty_answers(c.iterations);
}

ParamResult param_result(ProgramRun r) {
  ParamResult p;
  static_cast<ProgramRun&>(p) = std::move(r);
  p.outcome = last_outcome().outcome;
  p.event = last_outcome().event;
  p.parameter = static_cast<double>(PBLK.PVAL);
  p.iterations = CTL.ITER;
  return p;
}

}  // namespace

ProgramRun run_in_process(std::initializer_list<std::string_view> normal_end,
                          const std::function<void()>& body, const std::string& answers) {
  // The screen starts with room for a solve's dialogue and log, and its
  // text is moved out at the end.
  std::string room;
  room.reserve(16384);
  std::ostringstream screen(std::move(room));
  TypedAnswers typed(answers, screen);
  std::istream in(&typed);
  reset_units();
  set_console(&in, &screen);
  set_normal_end(normal_end);
  last_outcome() = RunOutcome{};
  ProgramRun r;
  r.status = run_program(body);
  set_console(nullptr, nullptr);
  r.console = std::move(screen).str();
  return r;
}

std::string typed_number(const std::string& text) {
  if (text.find('.') != std::string::npos) return text;
  std::size_t e = text.find_first_of("EeDd");
  if (e == std::string::npos) return text + ".";
  return text.substr(0, e) + "." + text.substr(e);
}

std::string fifty_answers(int iterations) {
  // A yes to every question but the last, then no (more than enough).
  const int yes = std::max(0, (iterations - 1) / 50);
  std::string a;
  a.reserve(static_cast<std::size_t>(yes) * 3 + 20 * 4);
  for (int k = 0; k < yes; ++k) a.append("DA\n", 3);
  for (int k = 0; k < 20; ++k) a.append("HET\n", 4);
  return a;
}

ReadResult read_model(const ReadChoices& c) {
  std::string answers = c.input + "\n";
  if (c.width) answers += std::to_string(*c.width) + "\n";
  ReadResult r;
  static_cast<ProgramRun&>(r) = run_in_process({"30"}, lpread::run_translator, answers);
  r.translated = r.status == 0;
  return r;
}

StartResult make_start(const StartChoices& c) {
  StartResult r;
  static_cast<ProgramRun&>(r) = run_in_process({"20"}, lpstart::lpstart_body, start_answers(c));
  r.made = r.status == 0;
  // The translation notes a model it cannot hold in the working storage.
  r.does_not_fit = !r.made && last_outcome().outcome == Outcome::no_room;
  return r;
}

SolveResult solve(const SolveChoices& c) {
  // Go on with the problem, the old basis, no new accuracy threshold.
  const std::string answers = "DA\n" + c.basis + "\nHET\n" + fifty_answers(c.iterations);
  if (c.skip_model_check) lpsolve::skip_next_model_check();
  SolveResult r;
  static_cast<ProgramRun&>(r) = run_in_process({"2"}, lpsolve::run_solver, answers);
  r.outcome = last_outcome().outcome;
  r.other_basis = last_outcome().other_basis;
  r.iterations = CTL.ITER > 0 ? CTL.ITER : 0;
  r.objective = static_cast<double>(CTL.OBJSGN) * static_cast<double>(CTL.OBJVAL);
  return r;
}

ParamResult run_rhs(const RhsChoices& c) {
  return param_result(run_in_process({"4"}, lprhs::run_rhs, c.vector + "\n" + param_answers(c)));
}

ParamResult run_obj(const ObjChoices& c) {
  const std::string row = right(std::to_string(c.row), 3) + "\n";
  return param_result(run_in_process({"2"}, lpobj::run_obj, row + param_answers(c)));
}

PlotResult plot(const PlotChoices& c) {
  PlotResult r;
  static_cast<ProgramRun&>(r) = run_in_process({"10"}, plot::lpplot_body, c.report + "\n");
  return r;
}

}  // namespace lp::faces
