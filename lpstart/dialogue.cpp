// The run of lpstart.
//
// Asks for the model file and reads it whole (every record validated), then
// for the objective row, the sense of the optimisation, the right-hand-side
// vector, the range vector and the bound set (each only when the model has
// one), the simplex method and, on request, the tolerances, the log
// frequency and the dump window. Then it writes the start file "LPTEMP.DAT"
// (whole or not at all), shows what was chosen and reports its size.
//
// Its yes/no questions take a yes when the answer begins with the Latin
// capital D; an answer that begins with a Cyrillic Д or д or a small d is
// asked again. A model file name typed without ".DAT" finds the model file.
//
// Units: 4 the model file (record file, read), 1 the start file (record
// file, written). Stops: "20" normal end; "399" a refused answer, a model
// file named LPTEMP.DAT, or a model the start file cannot hold (translate.h);
// a missing or damaged model file ends with the file error report.
#include "lpstart/dialogue.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/pool.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpstart/messages.h"
#include "translate/translate.h"

namespace lp::lpstart {

using translate::Choices;
using translate::make_start_file;

namespace {

constexpr int kModelUnit = 4;
constexpr int kStartUnit = 1;
constexpr int kTolerances = 5;
constexpr int kLogFields = 3;

[[noreturn]] void refuse(const char* layout) {
  write(kConsole, layout);
  stop(kStopRefused);
}

bool blank(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

// Reads an 8-character name typed on the console.
std::string read_name() {
  std::string name(kNameLen, ' ');
  read(kConsole, kReadName, {name});
  return name;
}

// The objective row: blank gives the first free row, a name the row of that
// name, which must be free.
int choose_objective(const ModelFile& m) {
  write(kConsole, kAskObjective);
  std::string name = read_name();
  const int M = m.hdr.M;
  if (blank(name)) {
    for (int i = 1; i <= M; ++i)
      if (m.rowtype[static_cast<std::size_t>(i - 1)] == 'F') return i;
    refuse(kNoFreeRow);
  }
  for (int i = 1; i <= M; ++i) {
    if (m.rownames[static_cast<std::size_t>(i - 1)] != name) continue;
    if (m.rowtype[static_cast<std::size_t>(i - 1)] != 'F') refuse(kNotFree);
    return i;
  }
  refuse(kNoSuchName);
}

// A vector of one kind (names base+1 .. base+count of the twelve): blank
// gives the first, a name the one of that name. No vector: 0, nothing asked.
int choose_vector(const ModelFile& m, const char* question, int count, int base) {
  if (count <= 0) return 0;
  write(kConsole, question);
  std::string name = read_name();
  if (blank(name)) return 1;
  for (int k = 1; k <= count; ++k)
    if (m.vecname(base + k) == name) return k;
  refuse(kNoSuchName);
}

// The values of a typed line of `count` fields of `width` columns. A value
// may stand anywhere in its field (blanks around it count as nothing), and
// values may instead be separated by blanks: when a field holds more than one
// value or a value crosses into the next field, the values are taken in
// order, one per field. A field without a value is blank (the default stays).
// More values than fields: refused.
std::vector<std::string> typed_values(const std::string& line, int count, int width) {
  struct Token {
    std::size_t first, last;
  };
  std::vector<Token> tokens;
  for (std::size_t p = 0; p < line.size();) {
    if (line[p] == ' ' || line[p] == '\t') {
      ++p;
      continue;
    }
    std::size_t q = p;
    while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
    tokens.push_back({p, q - 1});
    p = q;
  }
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::string> values(static_cast<std::size_t>(count));
  bool fixed = true;
  std::vector<int> used(static_cast<std::size_t>(count) + 1, 0);
  for (const Token& t : tokens) {
    std::size_t f = t.first / w;
    if (t.last / w != f || f >= static_cast<std::size_t>(count) || used[f]++ != 0) fixed = false;
  }
  if (fixed) {
    for (const Token& t : tokens) values[t.first / w] = line.substr(t.first, t.last - t.first + 1);
    return values;
  }
  if (tokens.size() > static_cast<std::size_t>(count)) refuse(kBadValue);
  for (std::size_t k = 0; k < tokens.size(); ++k)
    values[k] = line.substr(tokens[k].first, tokens[k].last - tokens[k].first + 1);
  return values;
}

// One value read with a descriptor as wide as the value itself; a value
// that is no number is refused.
template <typename T>
T parse_value(const std::string& value, char descriptor) {
  T v{};
  std::string layout = "(" + std::string(1, descriptor) + std::to_string(value.size()) +
                       (descriptor == 'F' ? ".0)" : ")");
  try {
    parse_lines(layout, [&value]() { return value; }, {v});
  } catch (const FieldError&) {
    refuse(kBadValue);
  }
  return v;
}

// A typed tolerance: blank keeps the default, anything else must be a
// positive number that a 4-byte real holds.
void take_tolerance(const std::string& field, real4& tol) {
  if (field.empty()) return;
  const double value = parse_value<double>(field, 'F');
  if (!std::isfinite(value) || value <= 0.0 ||
      value > static_cast<double>(std::numeric_limits<real4>::max()) ||
      static_cast<real4>(value) <= 0.0F)
    refuse(kBadValue);
  tol = static_cast<real4>(value);
}

// A typed count: blank keeps the default, otherwise lowest..32767.
void take_count(const std::string& field, int lowest, int& count) {
  if (field.empty()) return;
  const int value = parse_value<int>(field, 'I');
  if (value < lowest || value > std::numeric_limits<int16>::max()) refuse(kBadValue);
  count = value;
}

// The optional parameters: five tolerances, then log frequency and window.
void change_parameters(Choices& ch) {
  write(kConsole, kAskTolerances);
  std::string line;
  read_line(kConsole, line);
  std::vector<std::string> f = typed_values(line, kTolerances, 12);
  real4* tol[kTolerances] = {&ch.TOLP, &ch.TOLD, &ch.TOLPIV, &ch.TOLCHK, &ch.TOLZ};
  for (int k = 0; k < kTolerances; ++k) take_tolerance(f[static_cast<std::size_t>(k)], *tol[k]);

  write(kConsole, kAskLogDump);
  read_line(kConsole, line);
  std::vector<std::string> g = typed_values(line, kLogFields, 5);
  take_count(g[0], 1, ch.LOGFRQ);
  take_count(g[1], 0, ch.DMPFROM);
  take_count(g[2], 0, ch.ITER);
}

// lpstart's yes/no questions: a yes begins with the Latin capital D. An
// answer that begins like a yes in Cyrillic or in small letters (Д, д, d) is
// no answer: the user is told and asked again.
bool ask_yes_no_strict(const char* question) {
  const std::string cyr = to_cp866("Дд");
  for (;;) {
    write(kConsole, question);
    std::string answer(1, ' ');
    read(kConsole, "(A1)", {answer});
    const char c = answer[0];
    if (c == 'D') return true;
    if (c != 'd' && c != cyr[0] && c != cyr[1]) return false;
    write(kConsole, kYesIsLatinD);
  }
}

// A vector's name for the summary: its name without trailing blanks, or none.
std::string vector_name(const ModelFile& m, int base, int k) {
  return k == 0 ? to_cp866(kNone) : trim_name(m.vecname(base + k));
}

// What was chosen: objective row and sense, vectors, method, and every
// parameter that differs from its default.
void write_choices(const ModelFile& m, const Choices& ch) {
  const std::string row = trim_name(m.rownames[static_cast<std::size_t>(ch.IOBJ - 1)]);
  write(kConsole, kChosenObjective, {row, to_cp866(ch.maximize ? kMaximise : kMinimise)});
  write(kConsole, kChosenVectors,
        {vector_name(m, 0, ch.irhs), vector_name(m, kMaxKind, ch.irng),
         vector_name(m, 2 * kMaxKind, ch.ibnd)});
  write(kConsole, kChosenMethod, {to_cp866(ch.dual ? kDual : kPrimal)});
  const Choices d;
  const std::pair<const char*, real4> reals[] = {{"TOLP", ch.TOLP},
                                                 {"TOLD", ch.TOLD},
                                                 {"TOLPIV", ch.TOLPIV},
                                                 {"TOLCHK", ch.TOLCHK},
                                                 {"TOLZ", ch.TOLZ}};
  const real4 defaults[] = {d.TOLP, d.TOLD, d.TOLPIV, d.TOLCHK, d.TOLZ};
  for (std::size_t k = 0; k < std::size(reals); ++k)
    if (reals[k].second != defaults[k])
      write(kConsole, kChangedReal, {std::string(reals[k].first), reals[k].second});
  if (ch.LOGFRQ != d.LOGFRQ) write(kConsole, kChangedCount, {std::string("LOGFRQ"), ch.LOGFRQ});
  if (ch.DMPFROM != d.DMPFROM) write(kConsole, kChangedCount, {std::string("DMPFROM"), ch.DMPFROM});
  if (ch.ITER != d.ITER) write(kConsole, kChangedCount, {std::string("ITER"), ch.ITER});
}

}  // namespace

void lpstart_body() {
  // The pool size of this run (the fit check and MAXEL), before anything is
  // read or written.
  configure_pool();
  // Model file: its name, never the start file itself, read whole.
  std::string name = trim_name(ask_file_name(kAskModelFile));
  // A model name typed without ".DAT" finds its model file.
  if (!name.empty() && !file_exists(name) && file_exists(name + ".DAT")) name += ".DAT";
  if (name == kStartFileName) refuse(kModelIsStartFile);
  open_old(kModelUnit, name, FileKind::record);
  if (unit_name(kModelUnit) == kStartFileName || same_file(unit_name(kModelUnit), kStartFileName))
    refuse(kModelIsStartFile);
  ModelFile model = read_model_file(kModelUnit);
  close_unit(kModelUnit, true);

  // Objective row and sense.
  Choices ch;
  ch.IOBJ = choose_objective(model);
  ch.maximize = ask_yes_no_strict(kAskMaximize);

  // Right-hand side, ranges and bounds, each only if the model has them.
  ch.irhs = choose_vector(model, kAskRhs, model.hdr.NRHSV, 0);
  ch.irng = choose_vector(model, kAskRange, model.hdr.NRNGV, kMaxKind);
  ch.ibnd = choose_vector(model, kAskBounds, model.hdr.NBNDV, 2 * kMaxKind);

  // Method and parameters.
  ch.dual = ask_yes_no_strict(kAskDual);
  if (ask_yes_no_strict(kAskChange)) change_parameters(ch);

  // The start file, whole or not at all, and its size.
  StartFile start = make_start_file(model, ch);
  open_new(kStartUnit, kStartFileName, FileKind::record);
  write_start_file(kStartUnit, start);
  close_unit(kStartUnit, true);
  EtaLayout eta = eta_layout(start.dir(kDirETAROW));
  write_choices(model, ch);
  write(kConsole, kWritten, {start.hdr.M, start.hdr.N, eta.MAXEL});
  stop_returning(kStopDone);
}

}  // namespace lp::lpstart
