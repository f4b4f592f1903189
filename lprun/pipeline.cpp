// The run of lprun.
//
// Run::go is the list of stages. Every program runs in-process through its
// typed face (faces/faces.h): the choices come from the options and the
// model file, the face types the answers a user would type, and its result
// says how the program ended; what the program showed is kept only to be
// shown (with --verbose, and its last lines when a program stops
// unexpectedly). Every file is thus the one the dialogue would write.
//
// Files: everything is written in the current directory, as the
// interactive programs do. lpread reads its MPS file by a typed name of at
// most 13 characters in the current directory: an input in the package's
// own form that lies there under such a name is read directly; any other
// input is written, converted or as it is, to MODEL.LPM (the model name of
// its first line) in the current directory, and lpread reads that. No file
// that the run writes may be the input itself: that is checked first.
#include "lprun/pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "common/cp866.h"
#include "common/model_name.h"
#include "common/modelfile.h"
#include "common/newfile.h"
#include "common/outcome.h"
#include "common/pool.h"
#include "common/startfile.h"
#include "common/units.h"
#include "faces/faces.h"
#include "lpcore/report.h"
#include "lpcore/storage.h"
#include "lpexplain/files.h"
#include "lpexplain/report.h"
#include "lpformat/lp_reader.h"
#include "lpformat/lp_writer.h"
#include "lpparam/param.h"
#include "lpplot/search_svg.h"
#include "lppost/ranging.h"
#include "lpread/cards.h"
#include "lprun/exact.h"
#include "lprun/gzip_input.h"
#include "lprun/integer.h"
#include "lprun/listing.h"
#include "lprun/lp_input.h"
#include "lprun/number_text.h"
#include "lprun/own_form.h"
#include "lprun/solution.h"
#include "lprun/stops.h"
#include "mpsread/convert.h"
#include "translate/translate.h"

namespace lp::lprun {
namespace {

namespace fs = std::filesystem;

using faces::ProgramRun;
using faces::run_in_process;

// A file's state before the run, to tell which files the run wrote.
struct Stamp {
  bool existed = false;                       // as a regular file
  std::int64_t seconds = 0, nanoseconds = 0;  // of its last write
  std::uintmax_t size = 0;
  bool operator==(const Stamp&) const = default;
};

// The stamp of a file from its stat.
Stamp stamp_from(const struct stat& st) {
  Stamp s;
  if (!S_ISREG(st.st_mode)) return s;
  s.existed = true;
  s.seconds = st.st_mtim.tv_sec;
  s.nanoseconds = st.st_mtim.tv_nsec;
  s.size = static_cast<std::uintmax_t>(st.st_size);
  return s;
}

// One stat of the file (followed through links).
Stamp stamp_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return Stamp{};
  return stamp_from(st);
}

// Which file a name stands for and its last change: device, inode, size
// and the times of its last write and of its last change of state, to the
// nanosecond. Every write to the file, and every file put under its name,
// gives another.
struct FileIdentity {
  bool known = false;  // a regular file that could be looked at
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t write_s = 0, write_ns = 0, change_s = 0, change_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(const std::string& name) {
  FileIdentity id;
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return id;
  id.known = true;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.write_s = st.st_mtim.tv_sec;
  id.write_ns = st.st_mtim.tv_nsec;
  id.change_s = st.st_ctim.tv_sec;
  id.change_ns = st.st_ctim.tv_nsec;
  return id;
}

const char* outcome_word(Outcome o) {
  switch (o) {
    case Outcome::optimal:
      return "optimal";
    case Outcome::infeasible:
      return "infeasible";
    case Outcome::unbounded:
      return "unbounded";
    case Outcome::no_room:
      return "no_room";
    case Outcome::declined:
      return "iteration_limit";
    case Outcome::check_errors:
      return "accuracy_errors";
    default:
      return "stopped";
  }
}

const char* outcome_text(Outcome o) {
  switch (o) {
    case Outcome::optimal:
      return "оптимальное решение";
    case Outcome::infeasible:
      return "задача недопустима";
    case Outcome::unbounded:
      return "целевая функция не ограничена";
    case Outcome::no_room:
      return "недостаточно памяти";
    case Outcome::declined:
      return "остановлено на вопросе \"50 ИТЕРАЦИЙ\" (попробуйте --iterations)";
    case Outcome::check_errors:
      return "повторяющиеся ошибки точности";
    default:
      return "программа остановлена";
  }
}

// The picture of an integer program's search (--plot).
constexpr const char* kSearchPicture = "SEARCH.SVG";

class Run {
 public:
  Run(const Options& o, std::ostream& out, std::ostream& err, bool facts_wanted)
      : o_(o),
        out_(out),
        err_(err),
        utf8_(console_utf8()),
        programs_utf8_(programs_utf8()),
        facts_wanted_(facts_wanted) {}
  int go();
  void tell(RunFacts& f) const;

 private:
  // Messages: UTF-8 texts shown in the console's character set.
  std::string shown(std::string_view utf8) const {
    return utf8_ ? std::string(utf8) : to_cp866(utf8);
  }
  // Text from the command line or a file name, as model bytes (code page 866).
  std::string model_bytes(const std::string& arg) const { return utf8_ ? to_cp866(arg) : arg; }
  // Model bytes as UTF-8 text, for messages and the summary.
  std::string from_model(const std::string& bytes) const { return from_cp866(bytes); }
  // A command-line argument as UTF-8 text, for messages.
  std::string arg(const std::string& a) const { return utf8_ ? a : from_cp866(a); }
  // Model bytes (a file or row name) as typed on the programs' console.
  std::string typed(const std::string& bytes) const {
    return programs_utf8_ ? from_cp866(bytes) : bytes;
  }
  // What a program showed on its console, in lprun's character set.
  std::string from_programs(const std::string& text) const {
    if (utf8_ == programs_utf8_) return text;
    return utf8_ ? from_cp866(text) : to_cp866(text);
  }
  // A name given on the command line as the package's files hold it, 8
  // characters padded with blanks: the alias of a long name of the model,
  // else the name itself; empty for a long name that the model does not
  // have (it can match no name of the package's files).
  std::string packaged(mpsread::NameKind kind, const std::string& given) const {
    const std::string bytes = model_bytes(given);
    const std::string& p = conv_.aliases.packaged(kind, bytes);  // bytes or a table entry
    return p.size() > 8 ? std::string() : name8(p);
  }
  // A name of the package's files as lprun shows it: its original (UTF-8).
  std::string original(const std::string& bytes) const {
    return from_cp866(conv_.aliases.original(bytes));
  }
  int error(const std::string& text, int status = kExitBadInput) {
    err_ << shown("lprun: " + text) << '\n';
    return status;
  }
  // What to try after no room: a larger pool, unless the largest is spent.
  const char* room_hint() const {
    return room_exhausted_ ? " даже в 32767 словах" : " (попробуйте --pool)";
  }
  void note(const std::string& text) {
    if (!o_.quiet) err_ << shown("lprun: " + text) << '\n';
  }
  // What a program showed: everything with --verbose; its last lines when
  // it stopped unexpectedly.
  void show_console(const char* program, const ProgramRun& r, bool failed);
  // The listing's bytes: from memory, or the file (nothing when it cannot
  // be read).
  std::string_view listing_bytes();
  // Which intermediate files stay in memory, and the listing written out
  // when it has messages to show.
  void hold_intermediates();
  int listing_left();
  // The stages of the run, in their order; each returns the exit status
  // (0: go on).
  int pool_size();
  int prepare_input();
  bool writes_model() const { return !o_.write_lp.empty() || !o_.write_mps.empty(); }
  int read_input(std::string_view text, const std::string& name_source);
  int write_model();
  int own_form_checks();
  bool safe_outputs();
  int write_lpread_input();
  bool one_reading() const;
  int converted_model_file();
  int translate();
  void listing_messages();
  bool listing_warnings_shown();  // true when there were warnings
  bool writable_outputs(const std::vector<std::string>& names);
  int read_model();
  int validate_choices();
  int make_start();
  bool start_of_model();
  int solve();
  int start_and_solve();
  int solve_in_room();
  void set_pool(int words);
  bool no_room_in(int words);
  int solve_unseen();
  void rebuild_solution();
  faces::ProgramRun rebuild_in_pool(int words, post::Rebuilt what);
  void in_file_digits(bool objective_only);
  void outcome_figures();
  void original_names(ranging::Ranging& r) const;
  void original_names(Solution& s) const;
  void original_names(explain::Problem& p) const;
  int write_alias_file();
  int ranges(int status);
  int write_solution(int status);
  int parametric_runs(int status);
  int parametric(bool rhs);
  int explain(int status, int relaxation);
  void summary(int status);
  // An integer program: its integer columns, the options it refuses, the
  // search after the root's solve, its picture and its summary lines.
  void integer_columns();
  void hold_root_files();
  int release_root_files(int status);
  int integer_refusals();
  int search(int status);
  int search_picture();
  void integer_summary(std::string& s);

  const Options& o_;
  std::ostream& out_;
  std::ostream& err_;
  bool utf8_;           // lprun's own streams and arguments
  bool programs_utf8_;  // the console of the programs run in-process
  bool facts_wanted_;   // the objective is wanted even when the summary is not shown

  // The input's device and inode: a file under another name that has them
  // is the input itself.
  dev_t input_device_ = 0;
  ino_t input_inode_ = 0;
  bool is_input(const struct stat& st) const {
    return st.st_dev == input_device_ && st.st_ino == input_inode_;
  }

  mpsread::Conversion conv_;
  // The model as read, for --write-lp and --write-mps.
  std::optional<lpformat::LpModel> written_;
  std::string written_name_;  // the model's name in the file, when it has one
  bool compressed_ = false;   // the input is a gzip stream
  std::string name8_;         // the model name, 8 characters (code page 866)
  std::string lpread_in_;     // the file lpread reads (a name in the current directory)
  bool lpm_written_ = false;
  // The model file comes from the converter, and lpread does not run.
  bool one_reading_ = false;
  std::string listing_, model_file_;
  FileBytes listing_file_;  // the listing read from disk (when it is not held in memory)
  ModelFile model_;
  bool maximize_ = false;
  int iobj_ = 0;           // the objective row
  std::string obj_typed_;  // its name as typed (blank: the first free row)
  // The names of --rhs, --rng, --bounds and --param-rhs as typed: the
  // package's names (aliases of long names).
  std::string rhs_typed_, rng_typed_, bnd_typed_, param_rhs_typed_;
  std::string alias_file_;  // beside the model file, when the model has long names
  int rhs_ = 1;             // the chosen right-hand-side vector (1..4), when the model has one
  int rng_ = 0, bnd_ = 0;   // the chosen RANGES vector and bound set (0: the first, if any)
  int entering_ = 0;        // the solve's entering variable at its end
  FileDigits digits_ = FileDigits::not_computed;
  FileBasis file_basis_;  // the final basis on the file's values, for the ranging
  int param_row_ = 0;     // --param-obj: the row's number
  std::string basis_typed_;
  NewFile basis_scratch_;  // the old basis copied where lpsolve can be given its name
  std::vector<std::pair<std::string, Stamp>> candidates_;  // names in code page 866

  Outcome outcome_ = Outcome::none;
  long iterations_ = 0;
  double objective_ = 0.0;
  bool objective_known_ = false;
  FileIdentity model_before_start_, start_made_;
  std::vector<std::string> param_lines_;
  Solution solution_;
  bool solution_known_ = false;
  // The names (code page 866, 8 characters) of the integer columns, and
  // whether the model is solved as an integer program (not --relax).
  std::vector<std::string> integer_names_;
  std::vector<std::string> root_held_;  // hold_root_files
  bool mip_ = false;
  IntegerRun search_;
  bool searched_ = false;
  bool ranges_written_ = false;
  // --explain: the problem as solved and its conflict, or the line that
  // there is none.
  explain::Problem explained_;
  explain::Conflict conflict_;
  bool conflict_found_ = false;
  ConflictEntries conflict_entries_;  // its members for the solution file
  std::string_view no_conflict_;      // the line that there is none, or empty
  // The pool: given (--pool or LP_POOL_WORDS, used exactly), or searched
  // for when the package's 7000 words leave no room; while searching, the
  // refusals of a probe are not told.
  bool pool_given_ = false;
  bool searching_ = false;
  bool room_exhausted_ = false;  // not even the largest pool sufficed
  bool start_failed_ = false;    // lpstart made no start file (in the last try)
  // What the search's solves tell of other pools: each solve's eta-file
  // room and whether it ended without room; the eta file's first word
  // (0 until a solve has laid it out).
  struct RoomFact {
    EtaRoom eta;
    bool no_room = false;
  };
  std::vector<RoomFact> room_facts_;
  int eta_start_ = 0;
  std::string start_bytes_;  // the start file a try made
  // --basis naming the basis file that the first solve replaced: its bytes
  // before that solve.
  std::optional<std::string> basis_kept_;
  bool room_noted_ = false;  // the solves note their room

  // True when this run wrote BASIS.DAT.
  bool basis_saved() const {
    for (const auto& [name, before] : candidates_) {
      if (name != kBasisFileName) continue;
      const Stamp now = stamp_of(from_cp866(name));
      return now.existed && now != before;
    }
    return false;
  }
};

void Run::show_console(const char* program, const ProgramRun& r, bool failed) {
  if (!o_.verbose && !failed) return;
  std::string text;
  for (char c : r.console)
    if (c != '\r' && c != '\f' && c != '\b') text += c;
  while (!text.empty() && text.front() == '\n') text.erase(0, 1);
  if (o_.verbose) {
    err_ << shown(std::string("--- ") + program) << '\n' << from_programs(text) << '\n';
    if (!failed) return;
  }
  // The program's last message, never a question, then how it ended in
  // words.
  if (!o_.verbose) {
    std::istringstream in(r.message);
    for (std::string l; std::getline(in, l);)
      err_ << shown(std::string(program) + ": ") << from_programs(l) << '\n';
  }
  err_ << shown(std::string(program) + ": " + end_in_words(program, r)) << '\n';
}

std::string_view Run::listing_bytes() {
  if (const std::string* held = memory_file(listing_)) return *held;
  if (listing_file_.size == 0) read_file_whole(from_cp866(listing_), listing_file_);
  return listing_file_.view();
}

// Without --keep, the intermediate files of the dialogues stay in memory:
// the listing, INP.LOG, the model file, the start file and the converted
// model (with --check, the listing and the model file are what the run is
// for, and stay files). A name that is the input itself is never held (the
// run refuses it as an output anyway).
void Run::hold_intermediates() {
  if (o_.keep) return;
  std::vector<std::string> names = {"INP.LOG", kStartFileName};
  if (!o_.check) {
    names.push_back(listing_);
    names.push_back(model_file_);
  }
  if (lpm_written_) names.push_back(lpread_in_);
  for (const std::string& n : names) hold_in_memory(n);
}

// A listing held in memory is left as a file when it has messages to show
// (the errors of a model not translated, or warnings): the messages on the
// console name its lines.
int Run::listing_left() {
  const std::string* held = memory_file(listing_);
  if (held == nullptr) return 0;
  if (const int err = replace_file(from_cp866(listing_), *held); err != 0)
    return error(with_cause_ru("файл " + from_cp866(listing_) + " не пишется", err));
  return 0;
}

// The first messages of the listing (its lines marked with ***), which
// lpread writes there and not on the console.
void Run::listing_messages() {
  const std::string_view text = listing_bytes();
  int shown_lines = 0;
  for (std::size_t at = 0; shown_lines < 5 && at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.find("***") == std::string_view::npos) continue;
    std::string t;
    for (char c : line)
      if (c != '\r' && c != '\f' && c != '\b') t += c;
    t = trim_name(t.substr(t.find_first_not_of(' ')));
    err_ << shown(from_cp866(listing_) + ": ") << (utf8_ ? from_cp866(t) : t) << '\n';
    ++shown_lines;
  }
}

// The warnings of a model translated without errors (its listing lines
// marked with ** alone: a number without a decimal point, which lpread
// reads with five implied decimals, or UP 0 read as x <= 0), which lpread
// writes only into the listing; shown on standard error with the listing's
// line, so that a value read as 1e-5 of itself is not silent.
bool Run::listing_warnings_shown() {
  const std::vector<ListingWarning> warnings = listing_warnings(listing_bytes());
  const auto count = static_cast<long>(warnings.size());
  for (long k = 0; k < count && k < 5; ++k) {
    const ListingWarning& w = warnings[static_cast<std::size_t>(k)];
    note(from_cp866(listing_) + ":" + std::to_string(w.line) +
         ": предупреждение lpread: " + from_cp866(w.text));
  }
  if (count > 5) note(from_cp866(listing_) + ": ещё предупреждений: " + std::to_string(count - 5));
  return count > 0;
}

// An input of the package's own form: section words that lpread would
// not know, and values it would read with implied decimals unless asked
// to, stop the run with the input's lines before anything is written.
int Run::own_form_checks() {
  const std::vector<OwnFormNote> words = section_word_mistakes(conv_.text);
  const std::vector<OwnFormNote> values =
      o_.implied_decimals ? std::vector<OwnFormNote>{} : values_without_point(conv_.text);
  if (words.empty() && values.empty()) return 0;
  for (const auto* list : {&words, &values}) {
    const std::size_t shown_notes = std::min<std::size_t>(list->size(), 5);
    for (std::size_t k = 0; k < shown_notes; ++k)
      error(arg(o_.input) + ":" + std::to_string((*list)[k].line) + ": " + (*list)[k].text, 0);
    if (list->size() > shown_notes)
      error(arg(o_.input) + ": ещё таких мест: " + std::to_string(list->size() - shown_notes), 0);
  }
  return error(values.empty() ? "файл в форме пакета не переводится: задача не решалась"
                              : "числа без десятичной точки: задача не решалась");
}

// Reads and converts the MPS file, and decides what lpread reads.
int Run::prepare_input() {
  std::error_code ec;
  // A regular file of a size an MPS file of this package can have (a model
  // of 100 rows and 250 columns, with room for comments).
  constexpr std::uintmax_t kMaxInput = 64u << 20;
  // One stat of the input: whether it is there, a regular file and not too
  // large, and its device and inode, which tell it under other names.
  struct stat in {};
  if (::stat(o_.input.c_str(), &in) != 0) return error("файла " + arg(o_.input) + " нет");
  if (!S_ISREG(in.st_mode)) return error(arg(o_.input) + " не обычный файл: файл MPS не читается");
  if (static_cast<std::uintmax_t>(in.st_size) > kMaxInput)
    return error("файл " + arg(o_.input) + " слишком велик для файла MPS");
  input_device_ = in.st_dev;
  input_inode_ = in.st_ino;
  FileBytes bytes;
  if (!read_file_whole(o_.input, bytes)) return error("файл " + arg(o_.input) + " не читается");
  // A gzip stream, whatever its name, is read inflated; the model is named
  // after the file without its .gz.
  std::string inflated, why;
  std::string_view text = bytes.view();
  std::string name_source = o_.input;
  if (is_gzip(text)) {
    if (!gunzip(text, kMaxInput, inflated, why)) return error(arg(o_.input) + ": " + why);
    compressed_ = true;
    text = inflated;
    const std::size_t n = name_source.size();
    if (n > 3 && name_source[n - 3] == '.' && (name_source[n - 2] | 0x20) == 'g' &&
        (name_source[n - 1] | 0x20) == 'z')
      name_source.resize(n - 3);
  }
  if (int st = read_input(text, name_source); st != 0) return st;
  if (writes_model()) return 0;
  integer_columns();
  for (const mpsread::ConvertNote& w : conv_.warnings) {
    if (mip_ && w.integrality) continue;
    note(arg(o_.input) + (w.line > 0 ? ":" + std::to_string(w.line) : std::string()) +
         ": предупреждение: " + w.text);
  }
  if (mip_)
    note(arg(o_.input) + ": целочисленная задача, целочисленных столбцов " +
         std::to_string(integer_names_.size()) + " из " + std::to_string(conv_.model.cols.size()) +
         ": поиск ветвей и границ (--relax: непрерывная релаксация)");

  if (!conv_.ordinary)
    if (int st = own_form_checks(); st != 0) return st;

  // The model name: columns 1 to 8 of the first line lpread reads.
  std::string first = conv_.text.substr(0, conv_.text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.pop_back();
  name8_ = lpread::card_field(first, 1, 8);
  if (!model_name_ok(name8_))
    return error(arg(o_.input) + ":1: имя модели \"" + from_model(trim_name(name8_)) +
                 "\" не годится в имя файла (пусто, пробел или косая черта)");
  if (model_name_reserved(name8_))
    return error(arg(o_.input) + ":1: имя модели \"" + from_model(trim_name(name8_)) +
                 "\" совпадает с именем файла пакета");
  model_file_ = model_file_for(name8_);
  if (conv_.ordinary && !conv_.aliases.empty())
    alias_file_ = mpsread::alias_file_name(model_file_.substr(0, model_file_.size() - 4));

  // lpread reads an input of the package's own form where it lies, when it
  // lies in the current directory under a name it can be given.
  const fs::path in_path(o_.input);
  const std::string base = in_path.filename().string();
  bool plain = !base.empty() && base.size() <= 13;
  for (char c : base)
    if (c <= ' ' || c > '~') plain = false;
  const fs::path dir = in_path.has_parent_path() ? in_path.parent_path() : fs::path(".");
  const bool here = fs::equivalent(dir, fs::path("."), ec) && !ec;
  // A compressed input is never read where it lies: its inflated bytes are
  // written like a converted file's.
  const bool as_it_lies = !conv_.ordinary && !compressed_;
  if (as_it_lies && plain && here) {
    lpread_in_ = base;
  } else {
    lpread_in_ = trim_name(name8_) + ".LPM";
    const fs::path lpm(from_cp866(lpread_in_));
    if (struct stat st{}; ::stat(lpm.c_str(), &st) == 0 && is_input(st)) {
      if (!as_it_lies)
        return error("преобразованный файл " + from_model(lpread_in_) +
                     " заменил бы сам входной файл " + arg(o_.input));
      // The input itself is what lpread reads.
    } else {
      lpm_written_ = true;
    }
  }
  listing_ = lpread::listing_name_for(lpread_in_);
  return 0;
}

// The input's bytes read by the reader of its format: into the package's
// form, or, for --write-lp and --write-mps, into the model as read.
int Run::read_input(std::string_view text, const std::string& name_source) {
  const bool utf8 = valid_utf8(text);
  mpsread::ConvertError ce;
  if (lp_input(o_)) {
    lpformat::LpModel m;
    lpformat::LpError le;
    if (!lpformat::read_lp(text, m, le))
      return error(arg(o_.input) +
                   (le.line > 0 ? ":" + std::to_string(le.line) + ":" + std::to_string(le.column)
                                : std::string()) +
                   ": " + le.text);
    if (writes_model()) {
      written_.emplace(std::move(m));
      return 0;
    }
    // Unless relaxed, an integer column gets a bound entry for the search.
    if (!convert_lp(m, utf8, name_source, conv_, ce, !o_.relax))
      return error(arg(o_.input) + (ce.line > 0 ? ":" + std::to_string(ce.line) : std::string()) +
                   ": " + ce.text);
    return 0;
  }
  if (!mpsread::convert_mps(text, name_source, conv_, ce, !o_.relax))
    return error(arg(o_.input) + (ce.line > 0 ? ":" + std::to_string(ce.line) : std::string()) +
                 ": " + ce.text);
  if (!writes_model()) return 0;
  if (!conv_.ordinary)
    return error(arg(o_.input) +
                 ": файл в форме пакета (первая строка - имя модели) lpread читает сам, без "
                 "перевода: --write-lp и --write-mps записывают модели файлов MPS и LP");
  const ModelChoice choice{model_bytes(o_.obj),    model_bytes(o_.rhs), model_bytes(o_.rng),
                           model_bytes(o_.bounds), o_.maximize,         o_.minimize};
  lpformat::LpModel m;
  long dropped = 0;
  std::string why;
  if (!model_as_solved(conv_.model, utf8, choice, m, dropped, why))
    return error(arg(o_.input) + ": " + why);
  if (dropped > 0)
    note(arg(o_.input) + ": свободные строки, кроме целевой, не записываются (" +
         std::to_string(dropped) + ")");
  written_name_ = utf8 ? from_cp866(conv_.model.name) : conv_.model.name;
  written_.emplace(std::move(m));
  return 0;
}

// --write-lp and --write-mps: the model as read, each file written whole
// under a temporary name and renamed (replace_file); neither the input nor
// a write-protected file is replaced.
int Run::write_model() {
  // The sense lprun would solve for: the file's, unless --max or --min says.
  if (o_.maximize) written_->maximize = true;
  if (o_.minimize) written_->maximize = false;
  // The model's name: its NAME card, else the file's name up to its first
  // point.
  std::string model_name = written_name_;
  if (model_name.empty()) {
    model_name = o_.input;
    if (std::size_t slash = model_name.find_last_of('/'); slash != std::string::npos)
      model_name.erase(0, slash + 1);
    model_name = model_name.substr(0, model_name.find('.'));
  }
  // Every file checked and made before the first is written, so that a
  // refusal replaces none.
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [file, lp] : {std::pair{o_.write_lp, true}, std::pair{o_.write_mps, false}}) {
    if (file.empty()) continue;
    if (struct stat st{}; ::stat(file.c_str(), &st) == 0 && is_input(st))
      return error("файл " + arg(file) + " - сам входной файл: он не перезаписывается");
    if (replace_refusal(file) != 0)
      return error("файл " + arg(file) + " защищён от записи и не заменяется");
    std::string text, why;
    const bool ok = lp ? lpformat::write_lp(*written_, model_name, text, why)
                       : lpformat::write_mps(*written_, model_name, text, why);
    if (!ok) return error(arg(file) + ": " + why);
    files.emplace_back(file, std::move(text));
  }
  for (const auto& [file, text] : files) {
    if (const int err = replace_file(fs::path(file), text); err != 0)
      return error(with_cause_ru("файл " + arg(file) + " не пишется", err));
    note("модель записана в " + arg(file) +
         (file == o_.write_lp ? " (формат LP)" : " (свободный MPS)"));
  }
  return kExitOptimal;
}

// No file that the run writes may be the input.
bool Run::safe_outputs() {
  std::vector<std::string> names = {listing_,       "INP.LOG",   "HELP.VXN",    model_file_,
                                    kStartFileName, "LPOUT.DAT", kBasisFileName};
  if (o_.param_rhs) names.push_back("RLPOUT.DAT");
  if (o_.param_obj) names.push_back("PLPOUT.DAT");
  if (o_.plot && o_.param_rhs) names.push_back("RLPOUT.SVG");
  if (o_.plot && o_.param_obj) names.push_back("PLPOUT.SVG");
  if (o_.plot && mip_) names.push_back(kSearchPicture);
  if (o_.explain) names.push_back(explain::kConflictFile);
  if (lpm_written_) names.push_back(lpread_in_);
  if (!alias_file_.empty()) names.push_back(alias_file_);
  std::error_code ec;
  const fs::path in_path(o_.input);
  // One stat of each: whether it is the input, and its stamp before the run.
  std::vector<Stamp> stamps;
  stamps.reserve(names.size());
  for (const std::string& n : names) {
    const fs::path p(from_cp866(n));
    struct stat st {};
    const bool exists = ::stat(p.c_str(), &st) == 0;
    if (exists && is_input(st)) {
      error("файл " + from_cp866(n) + ", который пишет прогон, - это сам входной файл " +
            arg(o_.input) + "; переименуйте вход или запустите из другого каталога");
      return false;
    }
    stamps.push_back(exists ? stamp_from(st) : Stamp{});
  }
  if (!o_.solution.empty()) {
    if (struct stat st{}; ::stat(o_.solution.c_str(), &st) == 0 && is_input(st)) {
      error("--solution: файл " + arg(o_.solution) + " - это сам входной файл");
      return false;
    }
  }
  if (!o_.ranges.empty()) {
    // The same file: one that exists under both names, or one path to it
    // (a file that the run is still to write exists under neither yet).
    auto same = [&ec](const fs::path& a, const fs::path& b) {
      if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
      return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
    };
    const fs::path p(from_cp866(model_bytes(o_.ranges)));
    if (same(p, in_path)) {
      error("--ranges: файл " + arg(o_.ranges) + " - это сам входной файл");
      return false;
    }
    for (const std::string& n : names) {
      if (same(p, fs::path(from_cp866(n)))) {
        error("--ranges: файл " + arg(o_.ranges) + " пишет сам прогон (" + from_cp866(n) + ")");
        return false;
      }
    }
    if (!o_.solution.empty() && same(p, fs::path(o_.solution))) {
      error("--ranges: файл " + arg(o_.ranges) + " - это файл решения --solution");
      return false;
    }
  }
  if (!writable_outputs(names)) return false;
  for (std::size_t k = 0; k < names.size(); ++k) candidates_.emplace_back(names[k], stamps[k]);
  return true;
}

// An existing output that the user could not open for writing is refused
// before anything runs, as each program would refuse it.
bool Run::writable_outputs(const std::vector<std::string>& names) {
  std::vector<std::string> shown_names;
  // A file held in memory is not written (the listing may be, when it has
  // messages).
  for (const std::string& n : names)
    if (!held_in_memory(n) || n == listing_) shown_names.push_back(from_cp866(n));
  if (!o_.solution.empty()) shown_names.push_back(o_.solution);
  if (!o_.ranges.empty()) shown_names.push_back(from_cp866(model_bytes(o_.ranges)));
  for (const std::string& n : shown_names) {
    if (replace_refusal(n) != 0) {
      error("файл " + n + " защищён от записи и не заменяется");
      return false;
    }
  }
  return true;
}

// The names of the options against the model file; the objective row.
int Run::validate_choices() {
  const int M = model_.hdr.M;
  auto row_of = [&](const std::string& name) {
    const std::string want = packaged(mpsread::NameKind::row, name);
    for (int i = 1; i <= M; ++i)
      if (model_.rownames[static_cast<std::size_t>(i - 1)] == want) return i;
    return 0;
  };
  auto free_row = [&](int i) { return model_.rowtype[static_cast<std::size_t>(i - 1)] == 'F'; };
  if (!o_.obj.empty()) {
    iobj_ = row_of(o_.obj);
    if (iobj_ == 0) return error("--obj: строки \"" + arg(o_.obj) + "\" нет в модели");
    if (!free_row(iobj_))
      return error("--obj: строка \"" + arg(o_.obj) +
                   "\" не свободная (тип N): целевой быть не может");
    obj_typed_ = typed(trim_name(packaged(mpsread::NameKind::row, o_.obj)));
  } else {
    // The converter's objective row, or the first free row.
    for (int i = 1; i <= M && conv_.ordinary && !conv_.objective_row.empty(); ++i)
      if (model_.rownames[static_cast<std::size_t>(i - 1)] == name8(conv_.objective_row) &&
          free_row(i)) {
        iobj_ = i;
        obj_typed_ = typed(conv_.objective_row);
      }
    for (int i = 1; i <= M && iobj_ == 0; ++i)
      if (free_row(i)) iobj_ = i;
    if (iobj_ == 0) return error("в модели нет свободной строки (тип N) для целевой функции");
  }
  struct Kind {
    const std::string& given;
    mpsread::NameKind kind;
    int count;
    int base;
    const char* option;
    const char* what;
    int* chosen;
    std::string* typed;
  };
  Kind kinds[] = {
      {o_.rhs, mpsread::NameKind::rhs, model_.hdr.NRHSV, 0, "--rhs", "векторов правых частей",
       &rhs_, &rhs_typed_},
      {o_.rng, mpsread::NameKind::range, model_.hdr.NRNGV, 4, "--rng",
       "векторов диапазонов (RANGES)", &rng_, &rng_typed_},
      {o_.bounds, mpsread::NameKind::bounds, model_.hdr.NBNDV, 8, "--bounds",
       "наборов границ (BOUNDS)", &bnd_, &bnd_typed_},
  };
  for (Kind& k : kinds) {
    if (k.given.empty()) continue;
    if (k.count <= 0) return error(std::string(k.option) + ": в модели нет " + k.what);
    *k.chosen = 0;
    const std::string want = packaged(k.kind, k.given);
    for (int v = 1; v <= k.count; ++v)
      if (model_.vecname(k.base + v) == want) *k.chosen = v;
    if (*k.chosen == 0)
      return error(std::string(k.option) + ": в модели нет вектора \"" + arg(k.given) + "\"");
    *k.typed = typed(trim_name(want));
  }
  if (o_.param_rhs) {
    const std::string want = packaged(mpsread::NameKind::rhs, o_.param_rhs->what);
    int v = 0;
    for (int k = 1; k <= model_.hdr.NRHSV; ++k)
      if (model_.vecname(k) == want) v = k;
    if (v == 0)
      return error("--param-rhs: в модели нет вектора правых частей \"" + arg(o_.param_rhs->what) +
                   "\"");
    if (v == rhs_)
      return error("--param-rhs: \"" + arg(o_.param_rhs->what) +
                   "\" - это сам вектор правых частей задачи; нужен другой");
    param_rhs_typed_ = typed(trim_name(want));
  }
  if (o_.param_obj) {
    const std::string& w = o_.param_obj->what;
    bool digits = w.find_first_not_of("0123456789") == std::string::npos;
    param_row_ = digits ? std::atoi(w.c_str()) : row_of(w);
    if (param_row_ < 1 || param_row_ > M)
      return error("--param-obj: строки \"" + arg(w) + "\" нет в модели");
    if (param_row_ == iobj_)
      return error("--param-obj: \"" + arg(w) + "\" - это сама целевая строка; нужна другая");
    if (!free_row(param_row_))
      return error("--param-obj: строка \"" + arg(w) + "\" не свободная (тип N)");
  }
  return 0;
}

// lpstart: the start file, with the choices of the options.
int Run::make_start() {
  faces::StartChoices c;
  c.model_file = typed(model_file_);
  c.objective = obj_typed_;
  c.maximize = maximize_;
  c.rhs_vectors = model_.hdr.NRHSV;
  c.range_vectors = model_.hdr.NRNGV;
  c.bound_sets = model_.hdr.NBNDV;
  c.rhs = rhs_typed_;
  c.range = rng_typed_;
  c.bounds = bnd_typed_;
  c.dual = o_.dual;
  std::copy(std::begin(o_.tol), std::end(o_.tol), c.tolerances.begin());
  c.log = o_.log;
  // The model file as lpstart finds it, and below the start file as it
  // leaves it: lpsolve's check that the one was made from the other can
  // be left out when neither has changed since (see solve).
  model_before_start_ = identity_of(from_cp866(model_file_));
  if (start_of_model()) {
    start_made_ = identity_of(kStartFileName);
    start_failed_ = false;
    return 0;
  }
  const faces::StartResult r = faces::make_start(c);
  start_made_ = identity_of(kStartFileName);
  start_failed_ = !r.made;
  show_console("lpstart", r, r.status != 0 && !(searching_ && r.does_not_fit));
  if (r.made) return 0;
  // A model larger than the working storage: the remedy is that of no
  // room for the inverse.
  if (r.does_not_fit) {
    outcome_ = Outcome::no_room;
    if (searching_) return kExitNoRoom;
    return error(std::string("модель не помещается в рабочую память") + room_hint(), kExitNoRoom);
  }
  return error("файл старта не построен (lpstart)");
}

// One reading goes on to the start file: with lpstart's default
// tolerances and log frequency, the start file of a run of one reading is
// made from the run's model and choices by lpstart's own translation and
// kept in memory where lpstart keeps it, without lpstart's dialogue reading
// the model file back. The choices are lpstart's for the answers it would
// be typed: the objective row (names are unique in such a model, so the
// row of the objective's name is the one lpstart finds), the sense, the
// chosen vector of each kind the model has (the first when none is named),
// the method. A model the translation refuses (one too large for the pool,
// bounds that do not combine) is left to lpstart, whose console and stop
// tell why.
bool Run::start_of_model() {
  if (!one_reading_ || !held_in_memory(kStartFileName) || o_.log.has_value()) return false;
  for (const auto& t : o_.tol)
    if (t.has_value()) return false;
  translate::Choices ch;
  ch.IOBJ = iobj_;
  ch.maximize = maximize_;
  ch.irhs = model_.hdr.NRHSV > 0 ? rhs_ : 0;
  ch.irng = model_.hdr.NRNGV > 0 ? std::max(rng_, 1) : 0;
  ch.ibnd = model_.hdr.NBNDV > 0 ? std::max(bnd_, 1) : 0;
  ch.dual = o_.dual;
  if (iobj_ < 1 || iobj_ > model_.hdr.M || ch.irhs < 0 || ch.irhs > model_.hdr.NRHSV ||
      ch.irng > model_.hdr.NRNGV || ch.ibnd > model_.hdr.NBNDV)
    return false;
  // lpstart takes the first set of a name: a name given to two sets is
  // left to it.
  if (ch.ibnd > 0)
    for (int k = 1; k <= model_.hdr.NBNDV; ++k)
      if (k != ch.ibnd && model_.vecname(8 + k) == model_.vecname(8 + ch.ibnd)) return false;
  bool made = false;
  const ProgramRun r = run_in_process(
      {},
      [&] {
        configure_pool();
        StartFile start;
        try {
          start = translate::translate_model(model_, ch);
        } catch (const translate::Refusal&) {
          return;
        }
        open_new(1, kStartFileName, FileKind::record);
        write_start_file(1, start);
        close_unit(1, true);
        made = true;
      },
      "");
  return r.status == 0 && made;
}

int Run::solve() {
  // An old basis: typed by its name when lpsolve can be given it, else
  // through a scratch copy in the current directory.
  if (!o_.basis.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(o_.basis, ec))
      return error("--basis: файл " + arg(o_.basis) + " не читается");
    bool plain = o_.basis.size() <= 13;
    for (char c : o_.basis)
      if (c <= ' ' || c > '~') plain = false;
    // An old basis that is the basis file which an earlier solve of the
    // pool search replaced is given as it was before that solve (held in
    // memory under its name during a try, else through a scratch copy).
    const std::string* kept = basis_kept_ ? &*basis_kept_ : nullptr;
    if (plain && (kept == nullptr || held_in_memory(o_.basis))) {
      basis_typed_ = o_.basis;
    } else {
      // A new scratch file of a name that can be typed (LPB?????.TMP).
      FileBytes bytes;
      int err = kept != nullptr || read_file_whole(o_.basis, bytes) ? 0 : EIO;
      if (err == 0) err = create_scratch(".", "LPB", 5, ".TMP", basis_scratch_);
      if (err == 0) err = write_bytes(basis_scratch_, kept != nullptr ? *kept : bytes.view());
      if (err == 0) err = close_file(basis_scratch_);
      if (err != 0) {
        discard_file(basis_scratch_);
        return error(with_cause_ru("--basis: файл " + arg(o_.basis) + " не копируется", err));
      }
      basis_typed_ = basis_scratch_.temp.filename().string();
    }
  }
  faces::SolveChoices c;
  c.basis = basis_typed_;
  c.iterations = o_.iterations;
  // lpsolve checks that its start file is what lpstart makes of the model
  // file the start file names. Here lpstart has just made it, in this
  // process, from that very file (the one this run's model file name
  // stands for), with the choices the start file records; when neither
  // file has been written or replaced since (the same device, inode, size
  // and times as just before lpstart read the one and just after it wrote
  // the other), the check could only find the translation it repeats.
  // Both held in memory, they can have been written by nothing else.
  const bool same_name = model_file_name(model_.hdr.NAME) == model_file_;
  const bool held = held_in_memory(model_file_) && held_in_memory(kStartFileName);
  c.skip_model_check = same_name && (held || (model_before_start_.known && start_made_.known &&
                                              identity_of(from_cp866(model_file_)) ==
                                                  model_before_start_ &&
                                              identity_of(kStartFileName) == start_made_));
  const faces::SolveResult r = faces::solve(c);
  show_console("lpsolve", r, r.status != 0);
  discard_file(basis_scratch_);
  outcome_ = r.outcome;
  iterations_ = r.iterations;
  entering_ = r.entering;
  if (room_noted_ && r.status == 0 && r.eta.capacity > 0) {
    eta_start_ = r.eta.S;
    room_facts_.push_back({r.eta, r.outcome == Outcome::no_room});
  }
  if (r.status != 0) {
    // The run did not end as the solver's outcome says (a file error, say,
    // at the report): the summary tells the stop, not that outcome.
    outcome_ = Outcome::none;
    if (r.status == 2) return error("lpsolve остановлен ошибкой файла", kExitBadInput);
    // An old basis of another model is bad input.
    if (!o_.basis.empty() && r.other_basis)
      return error("--basis: базис " + arg(o_.basis) + " не для этой модели");
    return kExitOtherStop;
  }
  objective_ = r.objective;
  objective_known_ = outcome_ == Outcome::optimal;
  switch (outcome_) {
    case Outcome::optimal:
      return kExitOptimal;
    case Outcome::infeasible:
      return kExitInfeasible;
    case Outcome::unbounded:
      return kExitUnbounded;
    case Outcome::no_room:
      return kExitNoRoom;
    case Outcome::declined:
      return kExitDeclined;
    default:
      return kExitOtherStop;
  }
}

int Run::start_and_solve() {
  if (int st = make_start(); st != 0) return st;
  return solve();
}

void Run::set_pool(int words) {
  ::setenv(kPoolWordsVariable, std::to_string(words).c_str(), 1);
}

// Whether a pool of `words` words leaves no room. A solve of the search
// that took every decision a solve in this pool would take (the capacity
// of its eta file within that solve's room, see EtaRoom) tells it, and so
// does a model that leaves no room for the eta file at all (lpstart
// refuses it); otherwise lpstart and lpsolve run in this pool and leave no
// file.
bool Run::no_room_in(int words) {
  if (eta_start_ > 0) {
    const int maxel = eta_layout(eta_start_, words).MAXEL;
    if (maxel < 1) return true;
    for (const RoomFact& f : room_facts_)
      if (f.eta.same_run(maxel)) return f.no_room;
  }
  set_pool(words);
  return solve_unseen() == kExitNoRoom;
}

// lpstart and lpsolve with the files they write (the start file, the
// report, the basis) held in memory and dropped afterwards, so that no
// file of the current directory changes; an old basis under one of those
// names is read from the bytes it had before the first solve (or has on
// disk). The start file does not depend on
// the pool's size (it holds the words before the eta file, and lpstart
// refuses only a pool without room for an eta file, which no_room_in
// tells): once one try has made it, the others take its bytes.
int Run::solve_unseen() {
  std::vector<std::string> held;
  for (const char* name : {kStartFileName, "LPOUT.DAT", kBasisFileName}) {
    if (held_in_memory(name)) continue;
    hold_in_memory(name);
    held.emplace_back(name);
  }
  if (!o_.basis.empty() && std::find(held.begin(), held.end(), trim_name(o_.basis)) != held.end()) {
    FileBytes bytes;
    if (basis_kept_)
      put_memory_file(o_.basis, *basis_kept_);
    else if (read_file_whole(o_.basis, bytes))
      put_memory_file(o_.basis, std::string(bytes.view()));
  }
  int status = 0;
  if (!start_bytes_.empty()) {
    put_memory_file(kStartFileName, start_bytes_);
    status = solve();
  } else {
    status = start_and_solve();
    if (const std::string* made = memory_file(kStartFileName); made != nullptr && !start_failed_)
      start_bytes_ = *made;
  }
  for (const std::string& name : held) forget_memory_file(name);
  return status;
}

// lpstart and lpsolve with the package's pool; when that leaves no room
// (for the model or for the inverse) and no pool was given, the smallest
// pool that does, found by bisection: 32767 words are tried first (when
// they do not suffice, nothing does), then the middle of the interval
// between a pool known to fall short and one known to suffice, until the
// two are neighbours. The files left are those of the run in the pool
// found. The tries leave no file, and a try that an earlier solve already
// answers (no_room_in) is not solved again.
int Run::solve_in_room() {
  searching_ = !pool_given_;
  room_noted_ = searching_;
  // An old basis that is the basis file the first solve replaces: its
  // bytes before, for the solves after.
  std::optional<std::string> basis_before;
  std::error_code ec;
  if (searching_ && !o_.basis.empty() &&
      (trim_name(o_.basis) == kBasisFileName || fs::equivalent(o_.basis, kBasisFileName, ec))) {
    FileBytes bytes;
    if (read_file_whole(o_.basis, bytes)) basis_before.emplace(bytes.view());
  }
  int status = start_and_solve();
  if (status != kExitNoRoom || pool_given_) {
    searching_ = false;
    room_noted_ = false;
    return status;
  }
  basis_kept_ = std::move(basis_before);
  int short_of = kPoolWords, enough = kMaxPoolWords, probes = 1;
  if (no_room_in(kMaxPoolWords)) {
    // The files of the run in the largest pool.
    set_pool(kMaxPoolWords);
    status = start_and_solve();
    searching_ = false;
    room_noted_ = false;
    room_exhausted_ = true;
    if (start_failed_)
      error(std::string("модель не помещается в рабочую память") + room_hint(), 0);
    else
      note("места для обратной матрицы нет и в наибольшей рабочей памяти, 32767 слов");
    return status;
  }
  while (enough - short_of > 1) {
    const int middle = short_of + (enough - short_of) / 2;
    ++probes;
    (no_room_in(middle) ? short_of : enough) = middle;
  }
  searching_ = false;
  room_noted_ = false;
  set_pool(enough);
  status = start_and_solve();
  note("в " + std::to_string(kPoolWords) +
       " словах рабочей памяти не хватило места; решено заново в " + std::to_string(enough) +
       " словах, наименьшей достаточной памяти (найдена делением пополам между " +
       std::to_string(kPoolWords) + " и " + std::to_string(kMaxPoolWords) +
       ", проб: " + std::to_string(probes) + "; --pool задает память точно)");
  return status;
}

// lprhs or lpobj from the optimal basis, and its picture.
int Run::parametric(bool rhs) {
  const ParamRun& p = rhs ? *o_.param_rhs : *o_.param_obj;
  const char* program = rhs ? "lprhs" : "lpobj";
  faces::ParamResult r;
  auto values = [&](faces::ParamChoices& c) {
    c.from = p.from;
    c.to = p.to;
    c.step = p.step;
    c.iterations = o_.iterations;
  };
  if (rhs) {
    faces::RhsChoices c;
    values(c);
    c.vector = param_rhs_typed_;
    r = faces::run_rhs(c);
  } else {
    faces::ObjChoices c;
    values(c);
    c.row = param_row_;
    r = faces::run_obj(c);
  }
  show_console(program, r, r.status != 0);
  std::string what =
      rhs ? "правая часть вдоль " + arg(p.what) : "целевая функция вдоль строки " + arg(p.what);
  int status = kExitOptimal;
  std::string end;
  if (r.status == 2) {
    status = kExitBadInput;
    end = "ошибка файла";
  } else if (r.outcome == Outcome::no_room) {
    status = kExitNoRoom;
    end = "недостаточно памяти для обратной матрицы";
  } else if (r.status != 0) {
    status = kExitOtherStop;
    end = "программа остановлена";
  } else if (r.outcome == Outcome::declined) {
    status = kExitDeclined;
    end = "остановлено на вопросе \"50 ИТЕРАЦИЙ\"";
  } else {
    switch (r.event) {
      case kEventAbsMax:
        end = rhs ? "дальше задача недопустима" : "дальше целевая функция не ограничена";
        break;
      case kEventUnbounded:
        end = "базис оптимален для любого большего значения";
        break;
      case kEventEnd:
        end = "достигнуто конечное значение";
        break;
      case kEventInfeasible:
        status = kExitOtherStop;
        end = "базис стал недопустимым";
        break;
      default:
        status = kExitOtherStop;
        end = "ошибки точности";
    }
    end += ", параметр " + number_text(r.parameter, kPackageDigits) + ", итераций " +
           std::to_string(r.iterations);
  }
  param_lines_.push_back(std::string(program) + ": " + what + " от " + arg(p.from) + " до " +
                         arg(p.to) + " шаг " + arg(p.step) + ": " + end);
  if (status == kExitOptimal && o_.plot) {
    const char* report = rhs ? "RLPOUT.DAT" : "PLPOUT.DAT";
    const faces::PlotResult pr = faces::plot({report});
    show_console("lpplot", pr, pr.status != 0);
    if (pr.status != 0) return pr.status == 2 ? kExitBadInput : kExitOtherStop;
  }
  return status;
}

// The ranging from the final basis, after an optimal solve only: its
// report file, and its figures for the solution file. Returns the exit
// status: the solve's when no ranging is asked, optimal when the report is
// written, else the cause.
int Run::ranges(int status) {
  if (o_.ranges.empty()) return status;
  if (status != kExitOptimal) {
    note("анализ чувствительности не проводится: нет оптимального решения");
    return status;
  }
  ranging::Ranging r;
  ranging::Outcome o = ranging::Outcome::inconsistent;
  const std::string file = model_bytes(o_.ranges);
  ProgramRun p = run_in_process(
      {},
      [&] {
        o = ranging::compute_ranges(r);
        if (o != ranging::Outcome::ranged) return;
        original_names(r);
        // On an optimal basis for the file's own digits, the figures are
        // computed again from them.
        if (digits_ == FileDigits::optimal) range_in_file_digits(file_basis_, r);
        open_new(kReportUnit, file, FileKind::text);
        ranging::write_ranges_report(kReportUnit, r);
        close_unit(kReportUnit, true);
      },
      "");
  if (p.status != 0) {
    show_console("lprun", p, true);
    return error("--ranges: отчет не записан", p.status == 2 ? kExitBadInput : kExitOtherStop);
  }
  switch (o) {
    case ranging::Outcome::ranged:
      break;
    case ranging::Outcome::no_room:
      return error(
          "--ranges: обратная матрица окончательного базиса не помещается в рабочую "
          "память (попробуйте --pool)",
          kExitNoRoom);
    case ranging::Outcome::not_optimal:
      return error("--ranges: окончательный базис не оптимален при допусках файла старта",
                   kExitOtherStop);
    default:
      return error("--ranges: окончательный базис не подходит к модели", kExitOtherStop);
  }
  ranges_written_ = true;
  // The same figures in the solution file, row by row and column by column.
  if (solution_known_ && solution_.rows.size() == r.rows.size() &&
      solution_.columns.size() == r.columns.size()) {
    for (const char* f : ranging::kNumberFields) solution_.extra_fields.push_back(f);
    for (const char* f : ranging::kNameFields) solution_.text_fields.push_back(f);
    auto add = [](std::vector<SolutionEntry>& entries,
                  const std::vector<ranging::RangeLine>& lines) {
      for (std::size_t k = 0; k < entries.size(); ++k) {
        for (const auto& v : ranging::number_fields(lines[k])) entries[k].extra.push_back(v);
        for (const auto& t : ranging::name_fields(lines[k])) entries[k].text.push_back(t);
      }
    };
    add(solution_.rows, r.rows);
    add(solution_.columns, r.columns);
  }
  return kExitOptimal;
}

// The conflict of an infeasible model (--explain): the search by trial
// solves in-process, its report file and its members in the solution file;
// a feasible model gets the line that there is no conflict. The exit
// status stays that of the solve.
int Run::explain(int status, int relaxation) {
  if (!o_.explain) return status;
  const bool relaxation_feasible = relaxation == kExitOptimal || relaxation == kExitUnbounded;
  // An integer program whose relaxation is feasible and that the search
  // finds without an integer solution: no rows and bounds conflict, the
  // integrality does.
  if (mip_ && relaxation_feasible && status == kExitInfeasible) {
    no_conflict_ = explain::kIntegralityOnly;
    return status;
  }
  if (status == kExitOptimal || status == kExitUnbounded) {
    no_conflict_ = explain::kNoConflict;
    return status;
  }
  if (status != kExitInfeasible) {
    note("--explain: поиск конфликта не проводится: задача не решена до конца");
    return status;
  }
  // Progress on standard error once the search has taken a second, then
  // every second.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start + std::chrono::seconds(1);
  auto progress = [&](const explain::Progress& p) {
    if (o_.quiet || Clock::now() < next) return;
    next = Clock::now() + std::chrono::seconds(1);
    note("поиск конфликта: пробных решений " + std::to_string(p.trials) + ", членов в наборе " +
         std::to_string(p.members) + ", не проверено " + std::to_string(p.untested));
  };
  ProgramRun r = run_in_process(
      {},
      [&] {
        explain::explain_files(explained_, conflict_, progress);
        original_names(explained_);
        if (conflict_.found == explain::Found::conflict)
          explain::write_conflict_report(explain::kConflictFile, explained_, conflict_);
      },
      "");
  if (r.status != 0) {
    show_console("lprun", r, true);
    error("--explain: поиск конфликта не удался", 0);
    return status;
  }
  switch (conflict_.found) {
    case explain::Found::conflict:
      conflict_found_ = true;
      conflict_entries_ = explain::member_entries(explained_, conflict_.members);
      break;
    case explain::Found::feasible:
      note("--explain: пробное решение нашло задачу допустимой; конфликт не найден");
      break;
    case explain::Found::failed:
      note("--explain: пробное решение не удалось (попробуйте --pool); конфликт не найден");
      break;
  }
  return status;
}

void Run::summary(int status) {
  if (o_.quiet) return;
  std::string s;
  s.reserve(256);
  const std::string model = from_model(trim_name(name8_));
  if (o_.check) {
    s += model + ": модель переведена без ошибок\n";
  } else {
    if (mip_) {
      integer_summary(s);
    } else {
      s += model + ": " + outcome_text(outcome_) +
           (outcome_ == Outcome::no_room ? room_hint() : "") + "\n";
    }
    if (objective_known_) {
      s += "целевая функция " + original(model_.rownames[iobj_ - 1]) +
           (maximize_ ? " (максимум): " : " (минимум): ") +
           number_text(objective_,
                       digits_ == FileDigits::not_computed ? kPackageDigits : kFileDigits) +
           "\n";
    }
    if (mip_ && searched_) {
      const mip::Result& r = search_.result;
      if (r.nodes > 0 && r.status != mip::Status::infeasible)
        s += "граница: " + number_text(r.bound, kPackageDigits) +
             (r.has_solution ? ", разрыв " + number_text(100.0 * r.gap, kPackageDigits) + "%"
                             : std::string()) +
             "\n";
      s += "узлов: " + std::to_string(r.nodes) + ", итераций: " + std::to_string(r.iterations) +
           "\n";
      if (r.has_solution)
        s += "решение: узел " + std::to_string(r.answer_node) + ", глубина " +
             std::to_string(r.answer_depth) +
             (r.answer_bounds.empty() ? std::string(" (корень)")
                                      : "; границы ветвления: " +
                                            branching_text(r, model_, 8,
                                                           [this](const std::string& n) {
                                                             return original(n);
                                                           })) +
             "\n";
    } else {
      s += "итераций: " + std::to_string(iterations_) + "\n";
    }
    if (conflict_found_) s += explain::summary_section(explained_, conflict_);
    if (!no_conflict_.empty()) s += std::string(no_conflict_) + "\n";
    for (const std::string& l : param_lines_) s += l + "\n";
  }
  std::string files;
  for (const auto& [name, before] : candidates_) {
    const Stamp now = stamp_of(from_cp866(name));
    if (now.existed && now != before) files += " " + from_cp866(name);
  }
  if (!o_.solution.empty() && status != kExitBadInput && fs::exists(o_.solution))
    files += " " + arg(o_.solution);
  if (ranges_written_) files += " " + arg(o_.ranges);
  s += "файлы:" + files + "\n";
  out_ << shown(s);
}

// The working storage's size: --pool, else LP_POOL_WORDS when it is valid.
int Run::pool_size() {
  pool_given_ = o_.pool.has_value() || std::getenv(kPoolWordsVariable) != nullptr;
  if (o_.pool) {
    ::setenv(kPoolWordsVariable, std::to_string(*o_.pool).c_str(), 1);
  } else if (const char* words = std::getenv(kPoolWordsVariable);
             words != nullptr && !parse_pool_words(words)) {
    return error(std::string(kPoolWordsVariable) + "=" + arg(words) +
                 ": размер памяти должен быть от " + std::to_string(kPoolWords) + " до " +
                 std::to_string(kMaxPoolWords) + " слов");
  }
  return 0;
}

// The file lpread reads, when it is not the input itself: written whole
// under a temporary name, then renamed.
int Run::write_lpread_input() {
  if (!lpm_written_) return 0;
  if (held_in_memory(lpread_in_)) {
    put_memory_file(lpread_in_, conv_.text);
    return 0;
  }
  if (const int err = replace_file(from_cp866(lpread_in_), conv_.text); err != 0)
    return error(with_cause_ru("файл " + from_cp866(lpread_in_) + " не пишется", err));
  return 0;
}

// One reading: when nothing of lpread's run would be seen, the model file
// it would write for the converted text is the converter's own, made while
// the text was written, and lpread does not read the text again. Nothing
// is seen when its listing, INP.LOG, the converted text and the model file
// all stay in memory (neither --keep nor --check), its console is not
// shown (no --verbose) and its listing would hold no message (else the
// converter makes no model file). The converted text's lines do not
// matter then: the model file held in memory is what the later programs
// read.
bool Run::one_reading() const {
  return conv_.ordinary && conv_.model_file && !o_.keep && !o_.check && !o_.verbose &&
         lpm_written_ && held_in_memory(lpread_in_) && held_in_memory(listing_) &&
         held_in_memory(model_file_) && held_in_memory("INP.LOG");
}

// The converter's model file, kept in memory under its name as lpread
// would keep it, and the run's model.
int Run::converted_model_file() {
  const ModelFile& model = *conv_.model_file;
  ProgramRun m = run_in_process(
      {},
      [this, &model] {
        open_new(1, model_file_, FileKind::record);
        write_model_file(1, model);
        close_unit(1, true);
      },
      "");
  if (m.status != 0) {
    show_console("lprun", m, true);
    return error("модель не переведена");
  }
  model_ = std::move(*conv_.model_file);
  conv_.model_file.reset();
  return 0;
}

// lpread: the model file and the listing.
int Run::translate() {
  // The file name and, unless the command is NOLIST, the width.
  std::string line2;
  {
    std::size_t a = conv_.text.find('\n');
    if (a != std::string::npos) {
      std::size_t b = conv_.text.find('\n', a + 1);
      line2 = conv_.text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      if (!line2.empty() && line2.back() == '\r') line2.pop_back();
    }
  }
  const std::string cmd = lpread::card_field(line2, 1, 6) + "  ";
  faces::ReadChoices c;
  c.input = typed(lpread_in_);
  if (cmd != "NOLIST  ") c.width = o_.width;
  // Its messages go to the listing; the console tells only a file error.
  const faces::ReadResult r = faces::read_model(c);
  show_console("lpread", r, r.status == 2);
  if (r.status == 2) return error("модель не переведена");
  if (!r.translated) {
    listing_messages();
    if (const int st = listing_left(); st != 0) return st;
    return error("модель не переведена: сообщения в листинге " + from_cp866(listing_));
  }
  if (listing_warnings_shown())
    if (const int st = listing_left(); st != 0) return st;
  if (cmd == "LIST    " && !o_.check)
    return error("команда LIST во второй строке: lpread не пишет файл модели, решать нечего");
  return 0;
}

// The model file: what the dialogue of lpstart will ask.
int Run::read_model() {
  ProgramRun m = run_in_process(
      {},
      [this] {
        open_old(4, model_file_, FileKind::record);
        model_ = read_model_file(4, false);
        close_unit(4, true);
      },
      "");
  if (m.status == 0) return 0;
  show_console("lprun", m, true);
  return error("файл модели " + from_cp866(model_file_) + " не читается");
}

// The solution from the final basis, when this run saved one: for the
// solution file, and for the summary's objective (after an optimal solve
// only, and not at all when quiet). A basis whose inverse does not fit the
// run's pool (a run that ended without room) is inverted in the largest.
// The values are then computed again from the file's own digits when the
// file is an ordinary one.
void Run::rebuild_solution() {
  if (!basis_saved()) return;
  // The objective is wanted for the summary, or for a batch's table.
  const bool objective_wanted = objective_known_ && (!o_.quiet || facts_wanted_);
  // The ranging of an ordinary file takes its figures from the file's
  // values on this basis.
  const bool for_ranges = conv_.ordinary && !o_.ranges.empty();
  if (o_.solution.empty() && !objective_wanted && !for_ranges) return;
  if (o_.solution.empty() && !conv_.ordinary) {
    // The summary's objective alone, from the package's model.
    double objective = 0.0;
    ProgramRun b = run_in_process(
        {}, [&objective] { objective = post::rebuild_objective(); }, "");
    if (b.status == 0) objective_ = objective;
    return;
  }
  // Without a solution file or ranges only the summary's objective is
  // wanted, from the file's digits: the package's rebuild gives the
  // states of the basis, the file's values the rest.
  const bool whole = !o_.solution.empty() || for_ranges;
  const post::Rebuilt what = whole ? post::Rebuilt::whole : post::Rebuilt::states;
  ProgramRun b = rebuild_in_pool(0, what);
  if (b.status != 0 && pool_words() < kMaxPoolWords) b = rebuild_in_pool(kMaxPoolWords, what);
  if (b.status != 0) {
    if (!o_.solution.empty()) show_console("lprun", b, true);
    return;
  }
  original_names(solution_);
  solution_.outcome = outcome_word(outcome_);
  solution_.iterations = iterations_;
  in_file_digits(!whole);
  outcome_figures();
  objective_ = solution_.objective;
  solution_known_ = whole;
}

// The rebuild in the run's pool (0) or in a pool of `words`, after which
// the run's own pool is set again for the programs that follow.
ProgramRun Run::rebuild_in_pool(int words, post::Rebuilt what) {
  const char* set = std::getenv(kPoolWordsVariable);
  const std::string before = set != nullptr ? set : "";
  if (words != 0) set_pool(words);
  ProgramRun b = run_in_process(
      {},
      [this, words, what] {
        if (words != 0) configure_pool();
        post::rebuild_solution(solution_, &model_, what);
      },
      "");
  if (words != 0) {
    if (set != nullptr)
      ::setenv(kPoolWordsVariable, before.c_str(), 1);
    else
      ::unsetenv(kPoolWordsVariable);
  }
  return b;
}

// The final basis's values, prices and objective from the file's own
// values, and whether the basis is optimal for them (the start file's
// tolerances, as the rebuild loaded them).
void Run::in_file_digits(bool objective_only) {
  digits_ = FileDigits::not_computed;
  if (conv_.ordinary) {
    const mpsread::Model& m = conv_.model;
    // The package's vectors stand in the file's order; their names (the
    // aliases of long ones) say so.
    auto index = [&](const std::vector<std::string>& file_names, mpsread::NameKind kind, int count,
                     int base, int chosen) {
      const int k = count <= 0 ? 0 : chosen != 0 ? chosen : 1;
      if (k == 0) return file_names.empty() ? -1 : -2;
      if (k > count || static_cast<std::size_t>(count) != file_names.size()) return -2;
      const std::string& name = file_names[static_cast<std::size_t>(k - 1)];
      return name8(conv_.aliases.packaged(kind, name)) == model_.vecname(base + k) ? k - 1 : -2;
    };
    auto names = [](const auto& list) {
      std::vector<std::string> n;
      for (const auto& v : list) n.push_back(v.name);
      return n;
    };
    ExactChoices c;
    c.model = &m;
    c.rhs = index(names(m.rhs), mpsread::NameKind::rhs, model_.hdr.NRHSV, 0, rhs_);
    c.range = index(names(m.ranges), mpsread::NameKind::range, model_.hdr.NRNGV, 4, rng_);
    c.bounds = index(names(m.sets), mpsread::NameKind::bounds, model_.hdr.NBNDV, 8, bnd_);
    c.objective_row = static_cast<std::size_t>(iobj_ - 1);
    c.check_optimal = outcome_ == Outcome::optimal;
    c.tolp = static_cast<double>(CTL.TOLP);
    c.told = static_cast<double>(CTL.TOLD);
    c.objective_only = objective_only;
    if (c.rhs != -2 && c.range != -2 && c.bounds != -2)
      digits_ = recompute_in_file_digits(c, solution_, &file_basis_);
  }
  solution_.head.push_back({"file_digits", std::nullopt, file_digits_word(digits_)});
}

// What the outcome leaves beside the values: the sum of infeasibilities
// of an infeasible end, the variable along which the objective is
// unbounded.
void Run::outcome_figures() {
  if (outcome_ == Outcome::infeasible) {
    double sum = 0.0;
    auto add = [&sum](const SolutionEntry& e) {
      if (e.lower && e.value < *e.lower) sum += *e.lower - e.value;
      if (e.upper && e.value > *e.upper) sum += e.value - *e.upper;
    };
    for (std::size_t i = 0; i < solution_.rows.size(); ++i)
      if (static_cast<int>(i) + 1 != iobj_) add(solution_.rows[i]);
    for (const SolutionEntry& e : solution_.columns) add(e);
    solution_.head.push_back({"infeasibility", sum, ""});
  }
  if (outcome_ == Outcome::unbounded) {
    const int M = static_cast<int>(solution_.rows.size());
    const int N = static_cast<int>(solution_.columns.size());
    const int k = entering_;
    std::string name;
    if (k >= 1 && k <= M) name = solution_.rows[static_cast<std::size_t>(k - 1)].name;
    if (k > M && k <= M + N) name = solution_.columns[static_cast<std::size_t>(k - M - 1)].name;
    solution_.head.push_back({"unbounded_variable", std::nullopt, name});
    solution_.head.push_back({"unbounded_number", static_cast<double>(k), ""});
  }
}

// The names of the solution as lprun shows them: the originals of
// aliases, and the table of the aliases.
void Run::original_names(Solution& s) const {
  if (conv_.aliases.empty()) return;
  auto put = [this](std::string& name) { name = original(to_cp866(name)); };
  for (auto* entries : {&s.rows, &s.columns})
    for (SolutionEntry& e : *entries) put(e.name);
  put(s.objective_row);
  static const char* const kKinds[] = {"row", "column", "rhs", "range", "bounds"};
  for (const mpsread::Alias& a : conv_.aliases.entries())
    s.aliases.push_back(
        {kKinds[static_cast<int>(a.kind)], from_cp866(a.alias), from_cp866(a.original)});
}

// The names of a ranging as lprun shows them: the originals of aliases
// (code page 866, as the report is written).
void Run::original_names(ranging::Ranging& r) const {
  if (conv_.aliases.empty()) return;
  // Padded to 8 as the report pads the names it reads (a blank name, the
  // limit of an infinite end, stays blank).
  auto put = [this](std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos) return;
    name = conv_.aliases.original(name);
    if (name.size() < 8) name.resize(8, ' ');
  };
  for (auto* lines : {&r.rows, &r.columns})
    for (ranging::RangeLine& l : *lines)
      for (std::string* n : {&l.name, &l.lower.limit, &l.upper.limit}) put(*n);
  put(r.objective_row);
}

// The names of the problem whose conflict is shown: the originals of
// aliases.
void Run::original_names(explain::Problem& p) const {
  if (conv_.aliases.empty()) return;
  for (explain::Row& r : p.rows) r.name = conv_.aliases.original(r.name);
  for (explain::Column& c : p.columns) c.name = conv_.aliases.original(c.name);
}

// The alias file beside the model file: "alias original" a line, code
// page 866 as the package's files, written whole under a temporary name,
// then renamed.
int Run::write_alias_file() {
  if (alias_file_.empty() || !(o_.keep || o_.check)) return 0;
  if (const int err = replace_file(fs::path(from_cp866(alias_file_)), conv_.aliases.text());
      err != 0)
    return error(with_cause_ru("файл " + from_cp866(alias_file_) + " не пишется", err));
  return 0;
}

// The solution file, when asked; a solution that is missing or not
// written makes the status a failure.
int Run::write_solution(int status) {
  if (o_.solution.empty()) return status;
  std::string why;
  if (!solution_known_) {
    error(basis_saved() ? "--solution: окончательный базис не восстанавливается"
                        : "--solution: решения нет (lpsolve не сохранил базис)",
          0);
    if (status == kExitOptimal) status = kExitOtherStop;
  } else if (!write_solution_file(o_.solution, solution_, why,
                                  conflict_found_ ? &conflict_entries_ : nullptr)) {
    error("--solution: " + why, 0);
    if (status == kExitOptimal) status = kExitBadInput;
  }
  return status;
}

// lprhs, then lpobj, from an optimal basis.
int Run::parametric_runs(int status) {
  if (status == kExitOptimal) {
    if (o_.param_rhs) status = parametric(true);
    if (status == kExitOptimal && o_.param_obj) status = parametric(false);
  } else if (o_.param_rhs || o_.param_obj) {
    note("параметрический анализ не проводится: нет оптимального решения");
  }
  return status;
}

// The integer columns of an ordinary file: those of its MARKER blocks and
// those of BV, LI and UI cards in the bound set the run takes (--bounds,
// else the first). The model is an integer program unless --relax.
void Run::integer_columns() {
  integer_names_.clear();
  if (!conv_.ordinary) return;
  const mpsread::Model& m = conv_.model;
  const mpsread::BoundSet* set = nullptr;
  for (const mpsread::BoundSet& b : m.sets)
    if (o_.bounds.empty() ? set == nullptr : b.name == model_bytes(o_.bounds)) set = &b;
  for (std::size_t j = 0; j < m.cols.size(); ++j) {
    bool integer = m.cols[j].integer;
    if (set != nullptr) {
      const auto it = set->cols.find(j);
      integer = integer || (it != set->cols.end() && it->second.integer);
    }
    if (integer)
      integer_names_.push_back(name8(conv_.aliases.packaged(mpsread::NameKind::column, m.cols[j].name)));
  }
  mip_ = !integer_names_.empty() && !o_.relax;
}

// What makes no sense for an integer program is refused unless --relax;
// --plot alone draws an integer program's search and nothing else.
int Run::integer_refusals() {
  if (!mip_) {
    if (o_.plot && !o_.param_rhs && !o_.param_obj)
      return error("--plot рисует параметрический прогон или поиск целочисленной задачи: нужен "
                   "--param-rhs или --param-obj");
    return 0;
  }
  const char* refused = !o_.ranges.empty() ? "--ranges"
                        : o_.param_rhs     ? "--param-rhs"
                        : o_.param_obj     ? "--param-obj"
                                           : nullptr;
  if (refused == nullptr) return 0;
  return error(std::string(refused) +
               " относится к линейной задаче, а в модели есть целочисленные столбцы (" +
               std::to_string(integer_names_.size()) +
               "): добавьте --relax, чтобы решить непрерывную релаксацию");
}

// An integer program's root solve writes LPOUT.DAT and BASIS.DAT, and
// the search's answer replaces both. Without --keep (and without --basis,
// whose file may be BASIS.DAT itself) they are held in memory from the
// root's solve to the search's end and written then, once: each file is
// replaced once a run (and not at all on a re-run with the same answer)
// instead of twice. What is written is what the run's last writer left,
// as on disk: the answer's files, the root's basis beside the heading
// alone, or the root's files when no search ran.
void Run::hold_root_files() {
  if (!mip_ || o_.keep || !o_.basis.empty()) return;
  for (const char* name : {"LPOUT.DAT", kBasisFileName}) {
    if (held_in_memory(name)) continue;
    hold_in_memory(name);
    root_held_.emplace_back(name);
  }
}

// The files held by hold_root_files written out, each replacing its old
// file safely; a file that cannot be written is a file error (exit
// status 2), and the files after it are not written.
int Run::release_root_files(int status) {
  bool failed = false;
  for (const std::string& name : root_held_) {
    const std::string* bytes = memory_file(name);
    if (bytes != nullptr && !failed)
      if (const int err = replace_file(fs::path(name), *bytes); err != 0) {
        status = error(with_cause_ru("файл " + name + " не пишется", err), kExitBadInput);
        failed = true;
      }
    forget_memory_file(name);
  }
  root_held_.clear();
  return status;
}

// The search from the root's solve. When the root is not optimal the
// relaxation decides (10 infeasible, 11 unbounded, 12, 13 as for a linear
// program) and the solution file holds no solution.
int Run::search(int status) {
  objective_known_ = false;
  Solution& sol = solution_;
  sol = Solution{};
  sol.model = from_model(trim_name(name8_));
  sol.maximize = maximize_;
  sol.objective_row = original(model_.rownames[static_cast<std::size_t>(iobj_ - 1)]);
  sol.integer_program = true;
  sol.has_solution = false;
  sol.iterations = iterations_;
  sol.outcome = outcome_ == Outcome::infeasible ? "integer_infeasible" : outcome_word(outcome_);
  solution_known_ = true;
  if (status != kExitOptimal) return status;

  IntegerRun& run = search_;
  run.integer.assign(static_cast<std::size_t>(model_.hdr.N), 0);
  for (int j = 0; j < model_.hdr.N; ++j)
    for (const std::string& n : integer_names_)
      if (model_.colnames[static_cast<std::size_t>(j)] == n) run.integer[static_cast<std::size_t>(j)] = 1;
  mip::Settings& set = run.settings;
  if (o_.gap) set.gap = *o_.gap;
  if (o_.nodes) set.nodes = *o_.nodes;
  if (o_.seconds) set.seconds = *o_.seconds;
  if (o_.int_tol) set.int_tol = *o_.int_tol;
  set.progress = [this](const mip::Progress& p) { note(progress_line(p)); };
  run.root_iterations = iterations_;
  run.want_solution = !o_.solution.empty();
  const ProgramRun p = run_in_process({}, [this] { search_integer(search_, model_); }, "");
  if (p.status != 0) {
    show_console("lprun", p, true);
    solution_known_ = false;
    return error("поиск целочисленного решения не закончен",
                 p.status == 2 ? kExitBadInput : kExitOtherStop);
  }
  if (!run.refusal.empty())
    return error("поиск целочисленного решения не начат: " + run.refusal, kExitOtherStop);
  searched_ = true;
  const mip::Result& r = run.result;
  objective_known_ = r.has_solution;
  objective_ = r.objective;
  iterations_ = static_cast<int>(r.iterations);
  if (run.want_solution) {
    sol = std::move(run.solution);
    original_names(sol);
  }
  switch (r.status) {
    case mip::Status::optimal:
      status = kExitOptimal;
      break;
    case mip::Status::infeasible:
      status = kExitInfeasible;
      break;
    case mip::Status::unbounded:
      status = kExitUnbounded;
      break;
    case mip::Status::limit:
      status = r.has_solution ? kExitLimitSolution : kExitLimitNoSolution;
      break;
    case mip::Status::no_room:
      status = kExitNoRoom;
      break;
    default:
      status = kExitOtherStop;
  }
  if (o_.plot)
    if (int st = search_picture(); st != 0) return st;
  return status;
}

// SEARCH.SVG: the best bound and the best integer solution against the
// nodes, replacing an older one whole.
int Run::search_picture() {
  const mip::Result& r = search_.result;
  std::vector<plot::SearchPoint> points;
  for (const mip::TracePoint& t : r.trace)
    points.push_back({t.nodes, t.seconds, t.has_solution, t.solution, t.bound});
  if (points.empty()) return 0;
  plot::Captions c;
  c.title = "Поиск ветвей и границ: " + from_model(trim_name(name8_));
  c.subtitle = std::string(maximize_ ? "максимизация" : "минимизация") + "; узлов " +
               std::to_string(r.nodes) + ", итераций " + std::to_string(r.iterations) + "; " +
               integer_outcome_text(r) +
               (r.has_solution ? " " + number_text(r.objective, kPackageDigits) : std::string());
  std::string text;
  for (const std::string& l : plot::search_document(points, c)) text += l + "\n";
  if (const int err = replace_file(fs::path(kSearchPicture), text); err != 0)
    return error(with_cause_ru(std::string("файл ") + kSearchPicture + " не пишется", err));
  return 0;
}

// The first line of an integer program's summary: what the search found,
// or what the relaxation said.
void Run::integer_summary(std::string& s) {
  const std::string model = from_model(trim_name(name8_));
  if (searched_) {
    s += model + ": " + integer_outcome_text(search_.result) + "\n";
  } else if (outcome_ == Outcome::infeasible) {
    s += model + ": целочисленного решения нет: релаксация недопустима\n";
  } else if (outcome_ == Outcome::unbounded) {
    s += model + ": релаксация не ограничена\n";
  } else {
    s += model + ": " + outcome_text(outcome_) + "\n";
  }
}

int Run::go() {
  if (int st = pool_size(); st != 0) return st;
  if (int st = prepare_input(); st != 0) return st;
  if (writes_model()) return write_model();
  if (int st = integer_refusals(); st != 0) return st;
  hold_intermediates();
  if (!safe_outputs()) return kExitBadInput;
  one_reading_ = one_reading();
  if (!one_reading_)
    if (int st = write_lpread_input(); st != 0) return st;
  maximize_ = (o_.maximize || conv_.maximize) && !o_.minimize;
  if (int st = one_reading_ ? converted_model_file() : translate(); st != 0) return st;
  if (int st = write_alias_file(); st != 0) return st;
  if (o_.check) {
    summary(kExitOptimal);
    return kExitOptimal;
  }
  if (!one_reading_)
    if (int st = read_model(); st != 0) return st;
  if (int st = validate_choices(); st != 0) return st;
  hold_root_files();
  int status = solve_in_room();
  if (start_failed_) return release_root_files(status);
  const int relaxation = status;
  if (mip_)
    status = release_root_files(search(status));
  else
    rebuild_solution();
  status = explain(status, relaxation);
  status = ranges(status);
  status = write_solution(status);
  status = parametric_runs(status);
  summary(status);
  return status;
}

}  // namespace

void Run::tell(RunFacts& f) const {
  f.model = from_model(trim_name(name8_));
  f.outcome.clear();
  if (o_.check)
    f.outcome = "translated";
  else if (searched_)
    f.outcome = integer_outcome_word(search_.result);
  else if (mip_ && outcome_ == Outcome::infeasible)
    f.outcome = "integer_infeasible";
  else if (outcome_ != Outcome::none)
    f.outcome = outcome_word(outcome_);
  f.objective.reset();
  if (objective_known_) f.objective = objective_;
  f.iterations = iterations_;
  // The integer search's relative gap, as the solution file gives it.
  f.gap.reset();
  if (searched_ && search_.result.has_solution && std::isfinite(search_.result.gap))
    f.gap = search_.result.gap;
}

int run_lprun(const Options& options, std::ostream& out, std::ostream& err) {
  Run r(options, out, err, false);
  int status = r.go();
  reset_units();
  forget_memory_files();
  return status;
}

int run_lprun(const Options& options, std::ostream& out, std::ostream& err, RunFacts& facts,
              bool objective_wanted) {
  Run r(options, out, err, objective_wanted);
  int status = r.go();
  r.tell(facts);
  if (options.check && status != kExitOptimal) facts.outcome.clear();
  reset_units();
  forget_memory_files();
  return status;
}

}  // namespace lp::lprun
