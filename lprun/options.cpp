// The command line of lprun.
#include "lprun/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "common/cp866.h"
#include "common/pool.h"
#include "common/units.h"

namespace lp::lprun {
namespace {

// Options that take values, with the number of values.
struct OptionKind {
  // The long name without its dashes. The apply functions choose their branch by this text, so a
  // new entry in the table needs a branch of the same name there.
  const char* name;
  // 0 when the option has no short form.
  char short_name;
  // How many values parse_options collects before it calls apply. Exactly 1 is also what permits
  // the form --name=value.
  int values;
};

// A grid of four to a line (the long name of the last keeps the formatter
// from laying it out so).
// clang-format off
constexpr OptionKind kOptionKinds[] = {
    {"help", 'h', 0},    {"version", 0, 0},    {"max", 0, 0},       {"min", 0, 0},
    {"obj", 0, 1},       {"rhs", 0, 1},        {"rng", 0, 1},       {"bounds", 0, 1},
    {"dual", 0, 0},      {"primal", 0, 0},     {"tol", 0, 1},       {"log", 0, 1},
    {"basis", 0, 1},     {"iterations", 0, 1}, {"width", 0, 1},     {"pool", 0, 1},
    {"param-rhs", 0, 4}, {"param-obj", 0, 4},  {"plot", 0, 0},      {"solution", 0, 1},
    {"check", 0, 0},     {"quiet", 'q', 0},    {"verbose", 'v', 0}, {"ranges", 0, 1},
    {"relax", 0, 0},     {"gap", 0, 1},        {"nodes", 0, 1},     {"time", 0, 1},
    {"int-tol", 0, 1},   {"force", 0, 0},      {"dir", 0, 1},       {"wait", 0, 1},
    {"jobs", 'j', 1},    {"summary", 0, 1},    {"implied-decimals", 0, 0},
    {"explain", 0, 0},   {"format", 0, 1},     {"write-lp", 0, 1},  {"write-mps", 0, 1},
    {"keep", 0, 0},
};
// clang-format on

// Options of the batch itself, which its runs are not given as they stand.
bool batch_own(const std::string& name) {
  // parse_options leaves these out of run_args. A run that got them would start a batch of its
  // own, or use the batch's directory and file names instead of those meant for it.
  return name == "jobs" || name == "summary" || name == "dir" || name == "solution" ||
         name == "ranges";
}

// The name must match in full: abbreviations such as --iter are unknown options.
const OptionKind* find_long(const std::string& name) {
  for (const OptionKind& s : kOptionKinds)
    if (name == s.name) return &s;
  return nullptr;
}

// Entries without a short form hold 0, which no character of a command line argument equals, so
// they cannot be found by accident.
const OptionKind* find_short(char c) {
  for (const OptionKind& s : kOptionKinds)
    if (s.short_name == c) return &s;
  return nullptr;
}

// Returns false so that a check can report and leave in one statement, `return fail(...)`.
bool fail(OptionError& e, std::string message) {
  e.message = std::move(message);
  return false;
}

// A value from the command line, quoted, as UTF-8 text for the message.
std::string quoted(const std::string& s) {
  // On a console of code page 866 the arguments arrive in that code page, while messages are put
  // together in UTF-8; without the conversion one message would mix the two.
  return quoted_echo(console_utf8() ? s : from_cp866(s));
}

// A name of a row or vector: 1 to 255 characters without blanks (a name
// longer than 8 is the original of an alias in the package's files).
bool take_name(const std::string& opt, const std::string& v, std::string& out, OptionError& e) {
  // The limit is in characters, so a UTF-8 name is measured by its code page 866 form, a byte a
  // character: eight Cyrillic letters count as 8 and not as 16.
  const std::size_t chars = console_utf8() ? to_cp866(v).size() : v.size();
  if (v.empty() || chars > 255 || v.find_first_of(" \t\r\n") != std::string::npos)
    return fail(
        e, "--" + opt + ": имя " + quoted(v) + " должно иметь от 1 до 255 знаков без пробелов");
  // Stored as it was typed, in the console's own encoding; the conversion above serves the count
  // alone.
  out = v;
  return true;
}

bool take_int(const std::string& opt, const std::string& v, long lo, long hi, int& out,
              OptionError& e) {
  // An empty value never reaches strtol, so `end` stays null then, and the test below must ask
  // v.empty() before it looks at *end. The other tests catch text after the number ("12x"), a
  // number too large for long, and one outside the limits. `hi` must fit an int, because the
  // result is cast to one.
  char* end = nullptr;
  errno = 0;
  long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || errno != 0 || n < lo || n > hi)
    return fail(e, "--" + opt + ": значение " + quoted(v) + " должно быть целым от " +
                       std::to_string(lo) + " до " + std::to_string(hi));
  out = static_cast<int>(n);
  return true;
}

std::string shown_real(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Checks the number but keeps its text, so the value goes on exactly as the user wrote it. Whoever
// needs it as a double parses it again, as few_report_points does.
bool take_number(const std::string& opt, const std::string& v, std::string& out, OptionError& e) {
  double value = 0.0;
  if (!parse_number(v, value))
    return fail(e, "--" + opt + ": " + quoted(v) +
                       " не число (не более 12 знаков: цифры, точка, порядок E)");
  out = v;
  return true;
}

// A number of the search's options (the dialogues' form of a number)
// within lo..hi (hi excluded when `below`).
bool take_real(const std::string& opt, const std::string& v, double lo, double hi, bool below,
               std::optional<double>& out, OptionError& e) {
  // `out` is set only when the value is good, so an option that was refused does not look as if it
  // had been given. With `below` the upper limit itself is refused: for --int-tol 0.499 passes and
  // 0.5 does not.
  double value = 0.0;
  const bool ok = parse_number(v, value) && value >= lo && (below ? value < hi : value <= hi);
  if (!ok)
    return fail(e, "--" + opt + ": " + quoted(v) + " должно быть числом от " + shown_real(lo) +
                       " до " + shown_real(hi) + (below ? " (не включая)" : ""));
  out = value;
  return true;
}

// --tol: a comma-separated list, by position (TOLP,TOLD,...; an empty item
// keeps the default) or by name (TOLPIV=1E-7), or both.
bool take_tolerances(const std::string& v, Options& o, OptionError& e) {
  // Splits at the commas and keeps empty items, because an item's position says which tolerance it
  // is: "1E-6,,1E-7" gives three items, and the third still belongs to the third tolerance.
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = v.find(',', start);
    items.push_back(
        v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Items are counted, empty and named ones too, so that a position k below stays inside the five
  // slots.
  if (items.size() > 5) return fail(e, "--tol: больше пяти допусков в " + quoted(v));
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Blanks around an item are allowed ("1E-6, 1E-7").
    std::string item = items[k];
    // For an item of blanks alone the search finds nothing and the whole text is erased; the next
    // line then works on an empty string, where npos + 1 wraps to 0, which is harmless.
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (item.empty()) continue;
    // The position holds unless the item names its tolerance. In "1E-6,TOLCHK=1E-3" the first item
    // goes to slot 0 and the second to the slot of TOLCHK, whatever its position. When two items
    // meet in one slot the later one wins.
    std::size_t slot = k;
    std::size_t eq = item.find('=');
    if (eq != std::string::npos) {
      std::string name = item.substr(0, eq);
      name.erase(name.find_last_not_of(' ') + 1);
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      // 5 is one past the last slot and stands for a name that was not found.
      slot = 5;
      for (std::size_t t = 0; t < 5; ++t)
        if (name == kToleranceNames[t]) slot = t;
      if (slot == 5)
        return fail(e, "--tol: неизвестный допуск " + quoted(item.substr(0, eq)) +
                           " (TOLP, TOLD, TOLPIV, TOLCHK, TOLZ)");
      // From here on only the value is left, so the check and the stored text are the same for
      // both forms of an item.
      item = item.substr(eq + 1);
      item.erase(0, item.find_first_not_of(' '));
    }
    // The value must stay positive as a 4-byte real as well. 1E-60 is a fine double but becomes 0
    // as a float, and 1E39 is beyond the largest float. That upper test comes before the cast,
    // which is undefined for a value out of range.
    double value = 0.0;
    if (!parse_number(item, value) || !(value > 0.0) ||
        value > static_cast<double>(std::numeric_limits<float>::max()) ||
        static_cast<float>(value) <= 0.0F)
      return fail(e, std::string("--tol: ") + kToleranceNames[slot] + " " + quoted(item) +
                         " должен быть положительным числом (не более 12 знаков)");
    o.tol[slot] = item;
  }
  return true;
}

bool lower_ext(const std::string& file, const char* ext) {
  // A dot counts only in the last part of the path: in "out.d/result" it belongs to the directory,
  // and the file has no extension. `ext` must be given in lower case and without the dot.
  std::size_t dot = file.find_last_of('.');
  std::size_t slash = file.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string e = file.substr(dot + 1);
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return e == ext;
}

// In a batch every run writes its solution and ranging report into its own
// subdirectory: the names are names of files there.
bool batch_paths_ok(const Options& o, OptionError& e) {
  // An option that was not given is an empty string and passes both tests. "." and ".." hold no
  // slash but are directories, so they are named on their own.
  for (const auto& [opt, file] : {std::pair{"--solution", &o.solution}, {"--ranges", &o.ranges}})
    if (file->find('/') != std::string::npos || *file == "." || *file == "..")
      return fail(e, std::string(opt) + ": в пакете прогонов - имя файла без каталога (" +
                         quoted(*file) + "), его пишет каждый прогон в свой подкаталог");
  return true;
}

// --param-rhs and --param-obj: the vector or row, and the three values.
bool apply_parametric(const std::string& n, const std::vector<std::string>& v, Options& o,
                      OptionError& e) {
  // Built aside and stored only when all four values are good. When the option is given twice, the
  // later run replaces the earlier one whole.
  ParamRun p;
  if (n == "param-rhs") {
    if (!take_name(n, v[0], p.what, e)) return false;
  } else {
    p.what = v[0];
    if (!take_name(n, v[0], p.what, e)) return false;
  }
  if (!take_number(n, v[1], p.from, e) || !take_number(n, v[2], p.to, e) ||
      !take_number(n, v[3], p.step, e))
    return false;
  double step = 0.0;
  // The result need not be tested, since take_number has already accepted the same text. A step of
  // 0 is allowed and counts as a single report point in report_points.
  parse_number(p.step, step);
  if (step < 0.0)
    return fail(e, "--" + n + ": шаг " + quoted(p.step) + " не может быть отрицательным");
  (n == "param-rhs" ? o.param_rhs : o.param_obj) = p;
  return true;
}

// The options of an integer program's search.
bool apply_search(const std::string& n, const std::vector<std::string>& v, Options& o,
                  OptionError& e) {
  // The relaxation and the search options are merely recorded here; whether they go together is
  // decided in parse_options, once the whole command line is known, so their order does not
  // matter.
  if (n == "relax") {
    o.relax = true;
  } else if (n == "gap") {
    return take_real(n, v[0], 0.0, 1.0E30, false, o.gap, e);
  } else if (n == "nodes") {
    // take_int writes a plain int, so the value passes through a local one and the option's field
    // is set only after the check. Other options below do the same.
    int k = 0;
    if (!take_int(n, v[0], 1, 2000000000, k, e)) return false;
    o.nodes = k;
  } else if (n == "time") {
    return take_real(n, v[0], 0.0, 1.0E9, false, o.seconds, e);
  } else if (n == "int-tol") {
    // The upper limit is left out because no number is farther than 0.5 from an integer: a
    // tolerance that large would take nearly any value for a whole one.
    return take_real(n, v[0], 1.0E-12, 0.5, true, o.int_tol, e);
  }
  return true;
}

// The options of a batch and of the directory it runs in.
bool apply_batch(const std::string& n, const std::vector<std::string>& v, Options& o,
                 OptionError& e) {
  if (n == "dir") {
    if (v[0].empty()) return fail(e, "--dir: пустое имя каталога");
    o.dir = v[0];
  } else if (n == "wait") {
    int w = 0;
    // 0 is a bound of its own, not the same as leaving the option out: without --wait the field
    // stays unset, and run_one in main.cpp passes -1 to the lock instead.
    if (!take_int(n, v[0], 0, 1000000, w, e)) return false;
    o.wait = w;
  } else if (n == "jobs") {
    int j = 0;
    if (!take_int(n, v[0], 1, 1024, j, e)) return false;
    o.jobs = j;
  } else if (n == "summary") {
    // The extension decides the format of the table, so a name with any other is refused before a
    // single run starts.
    if (!lower_ext(v[0], "csv") && !lower_ext(v[0], "json"))
      return fail(
          e, "--summary: имя файла " + quoted(v[0]) + " должно оканчиваться на .csv или .json");
    o.summary = v[0];
  }
  return true;
}

// The options of one solve and of what it writes.
bool apply_solve(const std::string& n, const std::vector<std::string>& v, Options& o,
                 OptionError& e) {
  // Options that exclude each other, --max and --min, --quiet and --verbose, clear their opposite
  // as they are set. The last one on the command line wins, and the two flags of a pair are never
  // both true.
  if (n == "help")
    o.help = true;
  else if (n == "explain")
    o.explain = true;
  else if (n == "version")
    o.version = true;
  else if (n == "max")
    o.maximize = true, o.minimize = false;
  else if (n == "min")
    o.minimize = true, o.maximize = false;
  else if (n == "obj")
    return take_name(n, v[0], o.obj, e);
  else if (n == "rhs")
    return take_name(n, v[0], o.rhs, e);
  else if (n == "rng")
    return take_name(n, v[0], o.rng, e);
  else if (n == "bounds")
    return take_name(n, v[0], o.bounds, e);
  else if (n == "dual")
    o.dual = true;
  else if (n == "primal")
    o.dual = false;
  else if (n == "tol")
    return take_tolerances(v[0], o, e);
  else if (n == "log") {
    int f = 0;
    if (!take_int(n, v[0], 1, 32767, f, e)) return false;
    o.log = f;
  } else if (n == "basis") {
    if (v[0].empty()) return fail(e, "--basis: пустое имя файла");
    o.basis = v[0];
  } else if (n == "iterations")
    return take_int(n, v[0], 1, 1000000, o.iterations, e);
  else if (n == "width")
    return take_int(n, v[0], 16, 175, o.width, e);
  else if (n == "pool") {
    int w = 0;
    // The limits come from the shared constants, while help_text writes them out as figures; a
    // change of the constants must be carried over there by hand.
    if (!take_int(n, v[0], kPoolWords, kMaxPoolWords, w, e)) return false;
    o.pool = w;
  } else if (n == "plot")
    o.plot = true;
  else if (n == "force")
    o.force = true;
  else if (n == "solution") {
    if (v[0].empty()) return fail(e, "--solution: пустое имя файла");
    o.solution = v[0];
  } else if (n == "ranges") {
    if (v[0].empty()) return fail(e, "--ranges: пустое имя файла");
    o.ranges = v[0];
  } else if (n == "format") {
    // Kept in lower case, because lp_input compares it with "lp" exactly; --format LP and --format
    // lp are thus the same.
    std::string f = v[0];
    for (char& c : f)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (f != "lp" && f != "mps")
      return fail(e, "--format: " + quoted(v[0]) + " - известны lp и mps");
    o.format = f;
  } else if (n == "write-lp" || n == "write-mps") {
    if (v[0].empty()) return fail(e, "--" + n + ": пустое имя файла");
    (n == "write-lp" ? o.write_lp : o.write_mps) = v[0];
  } else if (n == "check")
    o.check = true;
  else if (n == "implied-decimals")
    o.implied_decimals = true;
  else if (n == "keep")
    o.keep = true;
  else if (n == "quiet")
    o.quiet = true, o.verbose = false;
  else if (n == "verbose")
    o.verbose = true, o.quiet = false;
  // A name without a branch above also ends here and is accepted without effect. An option added
  // to kOptionKinds alone would therefore be silently ignored.
  return true;
}

// Expects exactly s.values items in `v`; parse_options sees to that, and the handlers index v[0]
// to v[3] without a check. Names not listed here fall through to apply_solve.
bool apply(const OptionKind& s, const std::vector<std::string>& v, Options& o, OptionError& e) {
  const std::string n = s.name;
  if (n == "param-rhs" || n == "param-obj") return apply_parametric(n, v, o, e);
  if (n == "relax" || n == "gap" || n == "nodes" || n == "time" || n == "int-tol")
    return apply_search(n, v, o, e);
  if (n == "dir" || n == "wait" || n == "jobs" || n == "summary") return apply_batch(n, v, o, e);
  return apply_solve(n, v, o, e);
}

// A parametric run refused for the number of its report points (each one a
// full solution report), unless --force.
bool few_report_points(const Options& o, OptionError& e) {
  // Pointers to the two fields, so that the message can tell by the address which option it is
  // about.
  for (const auto* p : {&o.param_rhs, &o.param_obj}) {
    if (!*p) continue;
    double from = 0.0, to = 0.0, step = 0.0;
    // These texts passed take_number when the option was read, so the results need no test.
    parse_number((*p)->from, from);
    parse_number((*p)->to, to);
    parse_number((*p)->step, step);
    const double n = report_points(from, to, step);
    // Exactly the limit is still allowed; only more than that is refused.
    if (n > kMaxReportPoints) {
      char count[32];
      // The count stays a double, because a tiny step can give more points than an integer type
      // holds; "%.0f" shows it without a fraction or an exponent.
      std::snprintf(count, sizeof count, "%.0f", n);
      return fail(e, std::string(p == &o.param_rhs ? "--param-rhs" : "--param-obj") + ": от " +
                         (*p)->from + " до " + (*p)->to + " с шагом " + (*p)->step + " - " + count +
                         " точек отчета, больше " +
                         std::to_string(static_cast<int>(kMaxReportPoints)) +
                         " (каждая - полный отчет о решении); увеличьте шаг или добавьте --force");
    }
  }
  return true;
}

}  // namespace

bool lp_input(const Options& o) {
  // An explicit --format decides alone, whatever the name: with --format mps a file PLAN.LP is
  // read as MPS.
  if (!o.format.empty()) return o.format == "lp";
  std::string name = o.input;
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto ends = [&](std::string_view tail) {
    // The name must be longer than the ending, so a file called just ".lp" is not taken for an LP
    // file. Capitals were lowered above, so PLAN.LP and plan.Lp.gz both count.
    return name.size() > tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  return ends(".lp") || ends(".lp.gz");
}

bool console_utf8() {
  // A pipe or a file under a UTF-8 locale gets what the terminal would
  // get: grep and an editor read the locale's characters.
  const std::optional<Charset> cs =
      choose_charset(std::getenv("LP_CONSOLE_CHARSET"), std::getenv("LC_ALL"),
                     std::getenv("LC_CTYPE"), std::getenv("LANG"), true);
  // An empty optional is not equal to a value, so when the environment decides nothing the answer
  // is false, which means code page 866.
  return cs == Charset::utf8;
}

// Differs from console_utf8 in that the locale is left out: null stands in place of LC_ALL,
// LC_CTYPE and LANG, and LP_CONSOLE_CHARSET alone can make the answer true.
bool programs_utf8() {
  const std::optional<Charset> cs =
      choose_charset(std::getenv("LP_CONSOLE_CHARSET"), nullptr, nullptr, nullptr, false);
  return cs == Charset::utf8;
}

// Checks the grammar by hand and gives strtod only what has passed, so that the forms strtod would
// take besides (hexadecimal, INF, NAN, leading blanks) are refused.
bool parse_number(const std::string& text, double& value) {
  // The limit of 12 counts the sign, the point and the exponent too: "-1.23456E-07" just fits.
  if (text.empty() || text.size() > 12) return false;
  std::size_t k = 0;
  if (text[k] == '+' || text[k] == '-') ++k;
  // Counted on both sides of the point together, so "5." and ".5" are numbers, while "." and "+"
  // are not.
  std::size_t digits = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k, ++digits;
  if (k < text.size() && text[k] == '.') {
    ++k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k, ++digits;
  }
  if (digits == 0) return false;
  // The exponent is rebuilt with an E, since strtod does not know the Fortran letter D: "1D-3"
  // becomes "1E-3", that is 0.001.
  std::string c_form = text.substr(0, k);
  if (k < text.size() && (text[k] == 'E' || text[k] == 'e' || text[k] == 'D' || text[k] == 'd')) {
    c_form += 'E';
    ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) c_form += text[k++];
    std::size_t exp_digits = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') c_form += text[k++], ++exp_digits;
    // "1E" and "1E+" are refused here; strtod would quietly read them as 1.
    if (exp_digits == 0) return false;
  }
  // Anything left over, a letter or a trailing blank, makes the whole text no number.
  if (k != text.size()) return false;
  char* end = nullptr;
  value = std::strtod(c_form.c_str(), &end);
  // An exponent can be well formed and still too large: 1E999 becomes infinity and is refused.
  // `value` has been overwritten by then, so a caller must not use it after false.
  return std::isfinite(value);
}

// Works in three steps: the arguments are read one by one into a local Options, then the files are
// counted, then the combinations are checked. `out` is assigned only on success, so after an error
// it holds what it held before.
bool parse_options(const std::vector<std::string>& args, Options& out, OptionError& error) {
  Options o;
  bool options_end = false;
  std::vector<std::string> files;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // A lone "-" is shorter than two characters and counts as a file name. After "--" everything
    // does, which is how a file whose name begins with a dash can be given. Files and options may
    // come in any order.
    if (options_end || a.size() < 2 || a[0] != '-') {
      files.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    const OptionKind* s = nullptr;
    std::vector<std::string> values;
    // The option as messages name it: without the value that came after "=".
    std::string shown = a;
    if (a[1] == '-') {
      std::string name = a.substr(2);
      // Split at the first "=" only, so the value may hold more of them: --tol=TOLZ=1E-9 is the
      // option tol with the value TOLZ=1E-9.
      std::size_t eq = name.find('=');
      std::string inline_value;
      bool has_inline = eq != std::string::npos;
      if (has_inline) {
        inline_value = name.substr(eq + 1);
        name = name.substr(0, eq);
        shown = "--" + name;
      }
      s = find_long(name);
      if (s == nullptr) return fail(error, "неизвестный параметр " + quoted(shown));
      if (has_inline) {
        // Refuses a value for a flag (--max=1) and also for the parametric options, whose four
        // values do not fit behind one "=".
        if (s->values != 1)
          return fail(error, "параметр " + quoted(shown) + " не принимает значения через \"=\"");
        values.push_back(inline_value);
      }
    } else {
      // A short option is one letter by itself: neither "-qv" nor "-j4" is split up, and the
      // latter must be written "-j 4".
      if (a.size() != 2 || (s = find_short(a[1])) == nullptr)
        return fail(error, "неизвестный параметр " + quoted(a));
    }
    // Takes the next arguments as they are, even those that begin with a dash, so that negative
    // numbers work: in --param-rhs V -5 5 1 the -5 is a value and not an option. `k` is the outer
    // loop's counter, so these arguments are not looked at again.
    while (static_cast<int>(values.size()) < s->values) {
      if (++k >= args.size())
        return fail(error, "параметру " + quoted(shown) + " не хватает значений (нужно " +
                               std::to_string(s->values) + ")");
      values.push_back(args[k]);
    }
    // Applied at once and in the order given, which is what lets a later option override an
    // earlier one.
    if (!apply(*s, values, o, error)) return false;
    if (!batch_own(s->name)) {
      // Recorded in one uniform form that parse_options can read again: "-q" becomes "--quiet",
      // and "--obj=COST" becomes "--obj" and "COST".
      o.run_args.push_back(std::string("--") + s->name);
      o.run_args.insert(o.run_args.end(), values.begin(), values.end());
    }
  }
  // Leaves before the files and the combinations are checked, so --help needs no model. A bad
  // option anywhere on the line has already been reported by then.
  if (o.help || o.version) {
    out = o;
    return true;
  }
  if (files.empty()) return fail(error, "не указан файл модели (MPS или LP)");
  // The first file is also the single input, the one lp_input looks at; the whole list serves the
  // batch.
  o.input = files[0];
  o.inputs = files;
  if (o.batch() && !batch_paths_ok(o, error)) return false;
  // Without a parametric run --plot draws the search of an integer
  // program, which the model itself tells (the run refuses it for a
  // linear program); with --relax there is none.
  if (o.plot && !o.param_rhs && !o.param_obj && o.relax)
    return fail(error, "--plot рисует параметрический прогон: нужен --param-rhs или --param-obj");
  // The tests ask whether an option was given and not what its value is, so --gap 0 conflicts with
  // --relax as well. The message names the first one found, in the order of the conditions below.
  if (o.relax && (o.gap || o.nodes || o.seconds || o.int_tol))
    return fail(error,
                std::string("--") +
                    (o.gap       ? "gap"
                     : o.nodes   ? "nodes"
                     : o.seconds ? "time"
                                 : "int-tol") +
                    " относится к поиску целочисленного решения: он не сочетается с --relax");
  // Checked before anything is solved, so that a long run does not end with an answer it has no
  // format for.
  if (!o.solution.empty() && !lower_ext(o.solution, "csv") && !lower_ext(o.solution, "json"))
    return fail(error, "--solution: имя файла " + quoted(o.solution) +
                           " должно оканчиваться на .csv или .json");
  if (!o.ranges.empty() && !o.solution.empty() && o.ranges == o.solution)
    return fail(error, "--ranges и --solution: один и тот же файл " + quoted(o.ranges));
  // A check stops after the translation, so options that need a solve, or a basis to start it
  // from, are refused and not silently dropped.
  if (o.check && (o.param_rhs || o.param_obj || !o.solution.empty() || !o.basis.empty() ||
                  !o.ranges.empty() || o.explain))
    return fail(error, "--check только переводит модель: он не сочетается с решением");
  const bool writes = !o.write_lp.empty() || !o.write_mps.empty();
  if (writes && (o.check || o.param_rhs || o.param_obj || !o.solution.empty() || !o.basis.empty() ||
                 !o.ranges.empty()))
    return fail(error,
                "--write-lp и --write-mps только записывают модель: они не сочетаются с "
                "решением и с --check");
  if (writes && o.batch())
    return fail(error,
                "--write-lp и --write-mps записывают одну модель: пакет прогонов их не "
                "принимает");
  // The first name is known not to be empty here, so equality means that both were given and the
  // second file would overwrite the first.
  if (!o.write_lp.empty() && o.write_lp == o.write_mps)
    return fail(error, "--write-lp и --write-mps: один и тот же файл " + quoted(o.write_lp));
  // Comes last, so --force lifts only the limit on report points and none of the checks above.
  if (!o.force && !few_report_points(o, error)) return false;
  out = o;
  return true;
}

double report_points(double from, double to, double step) {
  // Written as !(to > from) so that an empty or backward interval gives one point. The test for a
  // zero step also guards the division below.
  if (!(to > from) || step == 0.0) return 1.0;
  // A multiple that falls (all but) on the end is the end's report.
  const double q = (to - from) / step;
  // From 0 to 10 by 3 the quotient 3.33 rounds up to 4: the points 3, 6, 9 and the end, 10. By 2.5
  // it is exactly 4. The small allowance keeps rounding noise from adding a point:
  // 10.000000000000002 counts as 10 and not 11. A step longer than the interval gives 1.
  return std::max(1.0, std::ceil(q - 1e-9 * std::max(1.0, q)));
}

// UTF-8 and without a line end: main.cpp adds that and converts the text for the console.
std::string usage_line() {
  return "Вызов: lprun [параметры] МОДЕЛЬ.MPS|МОДЕЛЬ.LP   (lprun --help: справка)";
}

std::string help_text() {
  // A raw string, so its line breaks and quotes are printed as they stand, and a closing
  // parenthesis directly followed by a double quote would end it early. The text may pass through
  // to_cp866 on its way to the console, so it should keep to characters of that code page. Limits
  // and defaults are written out here as figures, and a change to the checks above must be
  // repeated in it.
  return R"(Вызов: lprun [параметры] МОДЕЛЬ.MPS|МОДЕЛЬ.LP
       lprun [параметры] МОДЕЛЬ... (пакет прогонов)

Решает линейную задачу из файла MPS или LP одной командой: переводит модель
(lpread), готовит файл старта (lpstart), решает (lpsolve), по желанию
проводит параметрический анализ (lprhs, lpobj) и рисует его (lpplot).
Отвечает на вопросы диалогов этих программ по своим параметрам, так что
каждый файл тот же, что дал бы диалог. Файл MPS бывает в собственной форме
пакета (первая строка - имя модели, вторая - команда) или обычный
(карта NAME, фиксированные или свободные поля); обычный файл MPS и файл
формата LP (как у CPLEX, glpsol и cbc) сначала переводятся в форму пакета
(ИМЯ.LPM). Файл, сжатый gzip, читается как есть (узнается по первым
байтам).

Файлы пишутся в текущий каталог, как у диалоговых программ. По умолчанию
остаются отчет о решении LPOUT.DAT, базис BASIS.DAT и файлы, которые
называют параметры (RLPOUT.DAT, PLPOUT.DAT, CONFLICT.DAT, рисунки .SVG,
--solution, --ranges); с --check - листинг и файл модели ИМЯ.DAT; листинг - и тогда,
когда в нем есть сообщения. Промежуточные файлы диалогов (листинг,
INP.LOG, файл модели ИМЯ.DAT, LPTEMP.DAT, ИМЯ.LPM, ИМЯ.ALS) остаются в
памяти; --keep оставляет их все, байт в байт такими, как их пишут
диалоги. Входной файл никогда не перезаписывается. Если вход лежит в
текущем каталоге в форме пакета и его имя не длиннее 13 знаков, lpread
читает его сам; иначе читает ИМЯ.LPM.

Длинные имена (как их пишут PuLP, Pyomo, JuMP): имя модели в карте NAME
длиннее 8 знаков сокращается до первых 8 знаков, годных в имя файла; имя
строки, столбца, вектора или набора границ длиннее 8 знаков (до 255)
получает 8-знаковый псевдоним (worksh~1). Псевдонимы стоят в файлах пакета
(ИМЯ.LPM, листинг, ИМЯ.DAT, отчеты), а lprun показывает и принимает в
параметрах исходные имена (сводка, --solution, --ranges, --obj, --rhs,
--rng, --bounds, --param-rhs, --param-obj). Таблица псевдонимов - в файле
ИМЯ.ALS рядом с файлом модели (строка "псевдоним исходное_имя", кодовая
страница 866; с --keep или --check) и в файле решения.

Задача:
  --max, --min           максимизировать / минимизировать (по умолчанию
                         минимум или OBJSENSE файла, а без него
                         комментарий PuLP *SENSE:Maximize)
  --obj СТРОКА           целевая строка (по умолчанию первая свободная)
  --rhs ИМЯ              вектор правых частей (по умолчанию первый)
  --rng ИМЯ              вектор диапазонов RANGES (по умолчанию первый)
  --bounds ИМЯ           набор границ BOUNDS (по умолчанию первый)
Метод:
  --dual, --primal       двойственный / прямой симплекс-метод (по умолчанию прямой)
  --tol СПИСОК           допуски TOLP,TOLD,TOLPIV,TOLCHK,TOLZ по порядку
                         (пустое место - по умолчанию) или по имени:
                         --tol 1E-6,,1E-7  или  --tol TOLZ=1E-9,TOLCHK=1E-3
  --log N                строка журнала через каждые N итераций
  --basis ФАЙЛ           начать со старого базиса (например BASIS.DAT)
  --iterations N         отвечать ДА на вопрос "50 ИТЕРАЦИЙ" до N итераций
                         (по умолчанию 10000; вопрос приходит
                         через каждые 50 итераций), потом HET
  --pool СЛОВА           рабочая память ровно 7000..32767 слов (LP_POOL_WORDS);
                         без нее при нехватке места для обратной матрицы
                         задача решается заново с наименьшей достаточной
                         памятью до 32767 слов
  --width N              ширина листинга 16..175 (по умолчанию 80)
Целочисленная задача (столбцы между метками MARKER 'INTORG' и 'INTEND',
границы BV, UI, LI): решается методом ветвей и границ; без карты границ
целочисленный столбец равен 0 или 1. Ход поиска - в поток ошибок.
  --relax                решить непрерывную релаксацию (целочисленность
                         отброшена), как линейную задачу
  --gap ОТН              закончить, когда относительный разрыв между лучшим
                         целочисленным решением и лучшей границей не больше
                         ОТН (по умолчанию 0: доказанный оптимум)
  --nodes N              не более N узлов
  --time СЕКУНДЫ         не более стольких секунд поиска
  --int-tol ДОПУСК       значение ближе к целому, чем ДОПУСК, считается
                         целым (по умолчанию 1E-5)
  Первое Ctrl-C заканчивает поиск, как предел, с записью лучшего решения;
  второе прерывает прогон. --ranges, --param-rhs и --param-obj только с
  --relax; --plot без параметрического прогона рисует ход поиска
  (SEARCH.SVG).
После решения:
  --param-rhs ВЕКТОР ОТ ДО ШАГ   правая часть движется вдоль вектора (lprhs)
  --param-obj СТРОКА ОТ ДО ШАГ   целевая функция движется вдоль свободной
                         строки, по имени или номеру (lpobj)
                         (не больше 1000 точек отчета, каждая - полный
                         отчет о решении; больше - только с --force)
  --force                параметрический прогон и с большим числом точек
  --plot                 рисунок параметрического прогона (lpplot)
  --solution ФАЙЛ        решение в файл .csv или .json
  --ranges ФАЙЛ          анализ чувствительности по окончательному базису:
                         диапазоны правых частей строк и цен столбцов, ЦФ
                         в их концах и ограничивающие переменные (только
                         при оптимуме; с --solution - и в файле решения)
  --explain              задача недопустима: найти конфликт - неприводимую
                         несовместную подсистему строк (с их пределами) и
                         границ столбцов; он в сводке, в файле CONFLICT.DAT
                         и с --solution в файле решения ("conflict");
                         код выхода остается 10
Формат:
  --format lp|mps        формат входа (по умолчанию по имени: .lp и .lp.gz -
                         формат LP, иначе MPS)
  --write-lp ФАЙЛ        записать модель, как она прочитана, в формате LP
  --write-mps ФАЙЛ       то же в свободном MPS (границы, диапазоны,
                         постоянная целевой функции, целочисленность, имена
                         файла); с ними lprun только записывает и не решает
Каталог и пакет прогонов:
  --dir КАТАЛОГ          файлы пакета пишутся в КАТАЛОГ (создается, если
                         его нет); вход, --basis, --solution и --ranges
                         берутся как указаны; в пакете - каталог подкаталогов
  --wait СЕКУНДЫ         ждать другой прогон пакета в том же каталоге не
                         дольше (потом код 2); по умолчанию без предела
  -j, --jobs N           прогонов пакета одновременно (по умолчанию по
                         числу процессоров)
  --summary ФАЙЛ         итоги пакета в файл .csv или .json
Прочее:
  --check                только перевести модель (листинг и файл модели)
  --implied-decimals     в файле в форме пакета читать число без десятичной
                         точки с пятью подразумеваемыми знаками (5 = 0.00005),
                         как lpread; без этого такое число - ошибка
  --keep                 оставить все файлы диалогов (листинг, INP.LOG,
                         ИМЯ.DAT, LPTEMP.DAT, ИМЯ.LPM, ИМЯ.ALS)
  -q, --quiet            печатать только ошибки
  -v, --verbose          показать диалоги программ (в поток ошибок)
  -h, --help             эта справка
  --version              версия пакета

Файл решения: исход, целевая функция (максимум как максимум), итерации, и
для каждой строки и столбца имя, состояние (basic, lower, upper, fixed,
free), значение (для строки - ее активность, сумма a*x, а не
дополнительная переменная отчета), нижняя и верхняя границы, двойственная
оценка и приведенная стоимость в знаках glpsol и clp: двойственная оценка
строки - прирост целевой функции на единицу правой части, приведенная
стоимость d = c - A'y, в смысле самой задачи (для максимума тоже). В отчете
LPOUT.DAT те же числа стоят в знаках решателя, который всегда
минимизирует: при минимуме двойственная оценка отчета = -y, приведенная
стоимость та же; при максимуме оценка отчета = y, стоимость = -d, для строк
и столбцов всех типов. Целевая строка не ограничение: ее оценка в файле 0.
Файл пишется при любом исходе с базисом: при недопустимости с суммой
недопустимостей (infeasibility), при неограниченности с переменной, вдоль
которой ЦФ не ограничена (unbounded_variable). Для обычного файла MPS числа
вычисляются заново по 8-байтовым значениям самого файла на окончательном
базисе; file_digits говорит, оптимален ли базис для цифр файла (optimal,
primal_infeasible, dual_infeasible; computed при другом исходе, not_computed
для файла в форме пакета).

Код выхода: 0 оптимум; 10 задача недопустима; 11 не ограничена;
12 нет места для обратной матрицы (или модель не помещается) даже в 32767 словах
или в памяти --pool; 13 остановлено на вопросе "50 ИТЕРАЦИЙ";
1 другая остановка программы; 2 ошибка файла или ввода (неверный параметр,
нечитаемый или ошибочный файл MPS или LP).
Целочисленная задача: 0 оптимум доказан (или достигнут разрыв --gap);
10 целочисленного решения нет (релаксация или каждый узел недопустимы);
11 релаксация не ограничена; 12 и 13 как выше; 14 поиск остановлен
пределом (--nodes, --time, Ctrl-C) с целочисленным решением; 15 без него.

Пакет прогонов (несколько файлов, --jobs или --summary): каждый вход
решается отдельным прогоном в своем подкаталоге, названном по имени файла
(PLAN.MPS - PLAN, при повторе имени PLAN-2, ...), с теми же параметрами;
--solution и --ranges - имена файлов в этом подкаталоге. В поток ошибок -
строка хода (готово, идет, с ошибкой, время), в конце таблица итогов.
Код выхода пакета: 0, если все прогоны кончились с кодом 0, иначе код
первого по порядку аргументов входа, кончившегося иначе; 128 + номер
сигнала после прерывания (Ctrl-C прерывает все прогоны).
)";
}

}  // namespace lp::lprun
