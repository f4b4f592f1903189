// The run of lpstart.
//
// Asks for the model file and reads it whole (every record validated), then
// for the objective row, the sense of the optimisation, the right-hand-side
// vector, the range vector and the bound set (each only when the model has
// one), the simplex method and, on request, the tolerances, the log
// frequency and the dump window. Then it writes the start file "LPTEMP.DAT"
// (whole or not at all) and reports its size.
//
// Units: 4 the model file (record file, read), 1 the start file (record
// file, written). Stops: "20" normal end; "399" a refused answer, a model
// file named LPTEMP.DAT, or a model the start file cannot hold (translate.h);
// a missing or damaged model file ends with the file error report.
#include "dialogue.h"

#include <cmath>
#include <limits>
#include <string>

#include "messages.h"
#include "modelfile.h"
#include "pool.h"
#include "startfile.h"
#include "translate.h"
#include "units.h"

namespace lp::lpstart {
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

// One typed line, handed to the layout reader as often as it asks.
struct TypedLine {
  std::string line;
  std::vector<std::string> fields(int count, int width) const {
    std::vector<std::string> f(static_cast<std::size_t>(count),
                               std::string(static_cast<std::size_t>(width), ' '));
    InList targets;
    for (auto& s : f) targets.emplace_back(s);
    std::string layout = "(" + std::to_string(count) + "A" + std::to_string(width) + ")";
    parse_lines(layout, supplier(), targets);
    return f;
  }
  std::function<std::string()> supplier() const {
    return [this, used = false]() mutable {
      if (used) return std::string();
      used = true;
      return line;
    };
  }
};

// A typed tolerance: blank keeps the default, anything else must be a
// positive number that a 4-byte real holds.
void take_tolerance(const std::string& field, double value, real4& tol) {
  if (blank(field)) return;
  if (!std::isfinite(value) || value <= 0.0 ||
      value > static_cast<double>(std::numeric_limits<real4>::max()) ||
      static_cast<real4>(value) <= 0.0F)
    refuse(kBadValue);
  tol = static_cast<real4>(value);
}

// A typed count: blank keeps the default, otherwise lowest..32767.
void take_count(const std::string& field, int value, int lowest, int& count) {
  if (blank(field)) return;
  if (value < lowest || value > std::numeric_limits<int16>::max()) refuse(kBadValue);
  count = value;
}

// The optional parameters: five tolerances, then log frequency and window.
void change_parameters(Choices& ch) {
  write(kConsole, kAskTolerances);
  TypedLine tl;
  read_line(kConsole, tl.line);
  std::vector<std::string> f = tl.fields(kTolerances, 12);
  double v[kTolerances] = {};
  try {
    parse_lines(kReadTolerances, tl.supplier(), {v[0], v[1], v[2], v[3], v[4]});
  } catch (const FieldError&) {
    refuse(kBadValue);
  }
  real4* tol[kTolerances] = {&ch.TOLP, &ch.TOLD, &ch.TOLPIV, &ch.TOLCHK, &ch.TOLZ};
  for (int k = 0; k < kTolerances; ++k)
    take_tolerance(f[static_cast<std::size_t>(k)], v[k], *tol[k]);

  write(kConsole, kAskLogDump);
  TypedLine tn;
  read_line(kConsole, tn.line);
  std::vector<std::string> g = tn.fields(kLogFields, 5);
  int n[kLogFields] = {};
  try {
    parse_lines(kReadLogDump, tn.supplier(), {n[0], n[1], n[2]});
  } catch (const FieldError&) {
    refuse(kBadValue);
  }
  take_count(g[0], n[0], 1, ch.LOGFRQ);
  take_count(g[1], n[1], 0, ch.DMPFROM);
  take_count(g[2], n[2], 0, ch.ITER);
}

}  // namespace

void lpstart_body() {
  // The pool size of this run (the fit check and MAXEL), before anything is
  // read or written.
  configure_pool();
  // Model file: its name, never the start file itself, read whole.
  std::string name = trim_name(ask_file_name(kAskModelFile));
  if (name == kStartFileName) refuse(kModelIsStartFile);
  open_old(kModelUnit, name, FileKind::record);
  if (unit_name(kModelUnit) == kStartFileName || same_file(unit_name(kModelUnit), kStartFileName))
    refuse(kModelIsStartFile);
  ModelFile model = read_model_file(kModelUnit);
  close_unit(kModelUnit, true);

  // Objective row and sense.
  Choices ch;
  ch.IOBJ = choose_objective(model);
  ch.maximize = ask_yes_no(kAskMaximize);

  // Right-hand side, ranges and bounds, each only if the model has them.
  ch.irhs = choose_vector(model, kAskRhs, model.hdr.NRHSV, 0);
  ch.irng = choose_vector(model, kAskRange, model.hdr.NRNGV, kMaxVectors);
  ch.ibnd = choose_vector(model, kAskBounds, model.hdr.NBNDV, 2 * kMaxVectors);

  // Method and parameters.
  ch.dual = ask_yes_no(kAskDual);
  if (ask_yes_no(kAskChange)) change_parameters(ch);

  // The start file, whole or not at all, and its size.
  StartFile start = make_start_file(model, ch);
  open_new(kStartUnit, kStartFileName, FileKind::record);
  write_start_file(kStartUnit, start);
  close_unit(kStartUnit, true);
  EtaLayout eta = eta_layout(start.dir(kDirETAROW));
  write(kConsole, kWritten, {start.hdr.M, start.hdr.N, eta.MAXEL});
  stop(kStopDone);
}

}  // namespace lp::lpstart
