// The typed faces of the programs: the answers typed once, here, from the
// choices, and the run's end read from what the programs noted.
#include "faces/faces.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <vector>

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

  // The lines taken, and where on the screen the last two questions ended
  // and their echoed answers did (positions in the screen's text).
  int taken() const { return taken_; }
  std::size_t before_last() const { return before_last_; }
  std::size_t after_last() const { return after_last_; }
  std::size_t after_previous() const { return after_previous_; }

 protected:
  int_type underflow() override {
    if (pos_ >= text_.size()) return traits_type::eof();
    const std::size_t nl = text_.find('\n', pos_);
    const std::size_t end = nl == std::string::npos ? text_.size() : nl + 1;
    line_.assign(text_, pos_, end - pos_);
    pos_ = end;
    ++taken_;
    after_previous_ = after_last_;
    before_last_ = screen_position();
    echo_ << line_;
    if (line_.back() != '\n') echo_ << '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    after_last_ = screen_position();
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::size_t screen_position() {
    const auto p = echo_.tellp();
    return p < 0 ? 0 : static_cast<std::size_t>(p);
  }

  std::string text_;
  std::ostream& echo_;
  std::size_t pos_ = 0;
  std::string line_;
  int taken_ = 0;
  std::size_t before_last_ = 0, after_last_ = 0, after_previous_ = 0;
};

// The last `count` lines (at most) of a piece of the screen that hold more
// than blanks, without the carriage returns, form feeds and backspaces of
// the layout, in their order; taken from the end, since a solve's log
// before them can be long.
std::vector<std::string> last_shown_lines(std::string_view screen, std::size_t count) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t end = screen.size();
  while (lines.size() < count) {
    const std::size_t nl = end == 0 ? std::string_view::npos : screen.rfind('\n', end - 1);
    const std::size_t begin = nl == std::string_view::npos ? 0 : nl + 1;
    line.clear();
    for (char c : screen.substr(begin, end - begin))
      if (c != '\r' && c != '\f' && c != '\b') line += c;
    if (const std::size_t from = line.find_first_not_of(' '); from != std::string::npos)
      lines.push_back(line.substr(from, line.find_last_not_of(' ') + 1 - from));
    if (nl == std::string_view::npos) break;
    end = nl;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

// The stop code and the last message of a run (ProgramRun): what the
// program wrote after its last answer, else what it wrote before its last
// question.
void read_end(ProgramRun& r, const TypedAnswers& typed) {
  const std::string_view screen = r.console;
  const std::size_t after = std::min(typed.after_last(), screen.size());
  // The stop code and the three lines of the message at most.
  constexpr std::size_t kWanted = 4;
  std::vector<std::string> lines = last_shown_lines(screen.substr(after), kWanted);
  // A stop prints its code as the last line; a file, setting or internal
  // error ends with its report instead.
  if ((r.status == 0 || r.status == 1) && !lines.empty()) {
    r.stop_code = lines.back();
    lines.pop_back();
  }
  if (lines.empty() && typed.taken() > 0) {
    const std::size_t from = std::min(typed.after_previous(), screen.size());
    const std::size_t to = std::min(std::max(typed.before_last(), from), screen.size());
    lines = last_shown_lines(screen.substr(from, to - from), kWanted);
    if (!lines.empty()) lines.pop_back();  // the question itself
  }
  // At most the last three lines.
  const std::size_t first = lines.size() > 3 ? lines.size() - 3 : 0;
  for (std::size_t k = first; k < lines.size(); ++k)
    r.message += (r.message.empty() ? "" : "\n") + lines[k];
}

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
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
  a += trim_name(line) + "\n";
  a += (c.log ? right(std::to_string(*c.log), 5) : std::string()) + "\n";
  return a;
}

// The three values of a parametric run and its 50-iteration answers.
std::string param_answers(const ParamChoices& c) {
  return typed_number(c.from) + "\n" + typed_number(c.to) + "\n" + typed_number(c.step) + "\n" +
         fifty_answers(c.iterations);
}

// The typed lines before a parametric run's 50-iteration questions: the
// vector or row, then the three values.
constexpr int kParamLines = 4;

ParamResult param_result(ProgramRun r) {
  ParamResult p;
  static_cast<ProgramRun&>(p) = std::move(r);
  p.outcome = last_outcome().outcome;
  p.event = last_outcome().event;
  p.parameter = static_cast<double>(PBLK.PVAL);
  p.iterations = full_iterations(CTL.ITER, std::max(0, p.answers_taken - kParamLines));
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
  r.answers_taken = typed.taken();
  read_end(r, typed);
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

long full_iterations(int counted, int questions) {
  // The questions leave at least 50 iterations each, and fewer than 65536
  // more than that in any run; the 16-bit count gives the rest modulo
  // 65536.
  constexpr long kWrap = 65536;
  const long low = 50L * std::max(0, questions);
  const long rest = ((static_cast<long>(counted) - low) % kWrap + kWrap) % kWrap;
  return low + rest;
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
  // The three answers before the 50-iteration questions: go on, the old
  // basis, no new threshold. A count of -1 before any question marks a
  // basis that did not hold; after questions it is 65535 iterations, or
  // more, counted round.
  const int questions = std::max(0, r.answers_taken - 3);
  r.iterations = CTL.ITER == -1 && questions == 0 ? 0 : full_iterations(CTL.ITER, questions);
  r.objective = static_cast<double>(CTL.OBJSGN) * static_cast<double>(CTL.OBJVAL);
  r.entering = CTL.JIN;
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
