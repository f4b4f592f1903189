// The command line of lprun: options in the usual Unix form (long names,
// short ones where customary, "--name=value" or "--name value", "--" ends
// the options) and one model file (MPS or LP, compressed by gzip or not), or
// several for a batch.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lp::lprun {

// A parametric run after the solve: the right-hand side moving along a
// vector, or the objective moving along a free row (name or number).
struct ParamRun {
  std::string what;            // the vector's or the row's name, or the row's number
  std::string from, to, step;  // as given: validated numbers of at most 12 characters
};

// The five tolerances of the start file, in this order.
inline constexpr const char* kToleranceNames[5] = {"TOLP", "TOLD", "TOLPIV", "TOLCHK", "TOLZ"};

// The most report points a parametric run may have unless --force is
// given: each is a full solution report in RLPOUT.DAT or PLPOUT.DAT.
inline constexpr double kMaxReportPoints = 1000;

// The report points of a parametric run from `from` to `to` by `step`: one
// at every multiple of the step before the end and one at the end (a step
// of 0 gives only the end).
double report_points(double from, double to, double step);

struct Options {
  bool help = false;
  bool version = false;
  std::string input;  // the model file

  // Answers of the dialogues. Empty names: the dialogue's default (the
  // first free row, the first vector of each kind).
  bool maximize = false;
  bool minimize = false;  // given explicitly (overrides an OBJSENSE MAX of the file)
  std::string obj, rhs, rng, bounds;
  bool dual = false;
  std::optional<std::string> tol[5];  // as given, validated
  std::optional<int> log;
  std::string basis;  // an old basis file to start from
  int iterations = 10000;
  int width = 80;
  std::optional<int> pool;  // LP_POOL_WORDS for the run

  std::optional<ParamRun> param_rhs, param_obj;
  bool plot = false;
  bool force = false;  // a parametric run with more report points than kMaxReportPoints

  std::string solution;  // CSV or JSON by its extension
  std::string ranges;    // the sensitivity-ranging report
  bool explain = false;  // an infeasible model: the conflicting rows and bounds

  // An integer program: the relaxation instead (integrality dropped), or
  // the search's limits and its integrality tolerance.
  bool relax = false;
  std::optional<double> gap;      // relative gap at which the search ends
  std::optional<long> nodes;      // at most this many nodes
  std::optional<double> seconds;  // at most this long
  std::optional<double> int_tol;  // a value this close to a whole one is whole

  bool check = false;
  // A value without a decimal point in a file of the package's own form is
  // read with five implied decimals, as lpread reads it; otherwise such a
  // value stops the run before it solves.
  bool implied_decimals = false;
  // The input's format: "lp" or "mps" as given by --format, empty to
  // choose by the name (.lp or .lp.gz: the LP format, else MPS).
  std::string format;
  // The model as read, written out as an LP file or free MPS; the run
  // then ends without solving.
  std::string write_lp, write_mps;
  // Leave every file of the dialogues (listing, INP.LOG, model file, start
  // file, converted model, alias file); without it they stay in memory.
  bool keep = false;
  bool quiet = false;
  bool verbose = false;

  // Where and how many runs.
  std::vector<std::string> inputs;  // every MPS file, in the order given
  std::string dir;                  // --dir: the package files go there (made when missing)
  std::optional<int> wait;          // --wait SECONDS: the bound of the wait for the directory
  std::optional<int> jobs;          // --jobs N: runs of a batch at a time
  std::string summary;              // --summary: the batch's results as .csv or .json
  // The options as every run of a batch takes them: all but the inputs,
  // --jobs, --summary, --dir, --solution and --ranges, each in its long form.
  std::vector<std::string> run_args;
  // Several inputs, --jobs or --summary: each input is solved in its own
  // subdirectory by a run of its own.
  bool batch() const { return inputs.size() > 1 || jobs.has_value() || !summary.empty(); }
};

// A refused command line: the message (UTF-8) names the option and the value.
struct OptionError {
  std::string message;
};

// Parses argv[1..]. Returns false with the error filled in on a bad command
// line. --help and --version need no MPS file.
bool parse_options(const std::vector<std::string>& args, Options& out, OptionError& error);

// The usage line and the whole help text (UTF-8).
std::string usage_line();
std::string help_text();

// True when the input is read as an LP file: --format lp, or no --format
// and a name ending in .lp or .lp.gz (in any case).
bool lp_input(const Options& o);

// True when lprun's own streams speak UTF-8: LP_CONSOLE_CHARSET when set,
// else the locale (the first of LC_ALL, LC_CTYPE and LANG that is set names
// UTF-8), terminal or not; otherwise code page 866, in which arguments are
// taken too.
bool console_utf8();

// True when the programs lprun runs in-process speak UTF-8 on their
// console: their own rule, LP_CONSOLE_CHARSET alone, since their console is
// no terminal there.
bool programs_utf8();

// True for a number as the dialogues read it: an optional sign, digits
// with an optional decimal point, an optional exponent (E or D), at most 12
// characters; the value is returned in `value`.
bool parse_number(const std::string& text, double& value);

}  // namespace lp::lprun
