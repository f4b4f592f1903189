// Fuzz harness for lprun's command line: the input is the argument list,
// split at NUL bytes. A refusal must name something and leave the options
// untouched; an accepted list must hold only validated values, and lprun
// then runs with it on the example model in the private directory (on
// the same model with long names when the input named is LONG.MPS, on a
// small integer program when it is KNAP.MPS), where it must end with one
// of its exit statuses.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "lprun/options.h"
#include "lprun/pipeline.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

// A small model in the package's own form.
constexpr const char* kModel =
    "PLAN\n"
    "\n"
    "ROWS\n"
    " N  PROFIT\n"
    " N  COST2\n"
    " L  LABOUR\n"
    " G  DEMAND\n"
    "COLUMNS\n"
    "    X1        PROFIT             -5.   COST2               1.\n"
    "    X1        LABOUR              2.   DEMAND              1.\n"
    "    X2        PROFIT             -4.   COST2               2.\n"
    "    X2        LABOUR              3.   DEMAND              1.\n"
    "RHS\n"
    "    RHS1      LABOUR              5.   DEMAND              1.\n"
    "    DELTA     LABOUR              1.\n"
    "BOUNDS\n"
    " UP BND       X2                  4.\n"
    "ENDATA\n";

// The same model with a demand that the labour cannot meet, for --explain:
// X1 + X2 >= 100 while 2 X1 + 3 X2 <= 5.
std::string infeasible_model() {
  std::string m = kModel;
  const std::string demand = "DEMAND              1.\n    DELTA";
  m.replace(m.find(demand), demand.size(), "DEMAND            100.\n    DELTA");
  return m;
}

// A small integer program, an ordinary MPS file: a knapsack with a
// general integer column; run when the arguments name KNAP.MPS.
constexpr const char* kIntegerModel =
    "NAME          KNAP\n"
    "ROWS\n"
    " N  PROFIT\n"
    " L  CAP\n"
    "COLUMNS\n"
    "    M1        'MARKER'                 'INTORG'\n"
    "    X1        PROFIT             -5.   CAP                 2.\n"
    "    X2        PROFIT             -4.   CAP                 3.\n"
    "    X3        PROFIT             -3.   CAP                 1.\n"
    "    M2        'MARKER'                 'INTEND'\n"
    "RHS\n"
    "    RHS1      CAP                5.5\n"
    "BOUNDS\n"
    " UI BND       X3                  4.\n"
    "ENDATA\n";

// The same model as a modelling tool writes it, every name long and the
// vectors alike in their first 8 characters: run when the arguments name
// LONG.MPS, so that the names of the options go through the aliases.
constexpr const char* kLongModel =
    "*SENSE:Maximize\n"
    "NAME long_named_plan\n"
    "ROWS\n"
    " N total_profit\n"
    " N second_cost_row\n"
    " L labour_hours_available\n"
    " G demand_at_least\n"
    "COLUMNS\n"
    " product_x1 total_profit 5 second_cost_row 1\n"
    " product_x1 labour_hours_available 2 demand_at_least 1\n"
    " product_x2 total_profit 4 second_cost_row 2\n"
    " product_x2 labour_hours_available 3 demand_at_least 1\n"
    "RHS\n"
    " right_hand_side_1 labour_hours_available 5 demand_at_least 1\n"
    " right_hand_side_2 labour_hours_available 1\n"
    "BOUNDS\n"
    " UP bounds_of_columns product_x2 4\n"
    "ENDATA\n";

bool is_number(const std::string& s) {
  double v = 0.0;
  return lprun::parse_number(s, v);
}

// A name as the options take it: up to 255 characters (a long one is the
// original of an alias), without blanks.
bool name_ok(const std::string& s) {
  const std::size_t chars = lprun::console_utf8() ? to_cp866(s).size() : s.size();
  return chars <= 255 && s.find(' ') == std::string::npos;
}

}  // namespace

int fuzz_options(const std::uint8_t* data, std::size_t size) {
  work_dir();
  std::vector<std::string> args;
  std::string cur;
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[k]);
    }
  }
  args.push_back(cur);
  lprun::Options o;
  lprun::OptionError e;
  if (!lprun::parse_options(args, o, e)) {
    if (e.message.empty()) fault("a refusal without a message");
    return 0;
  }
  if (o.help || o.version) return 0;
  if (!name_ok(o.obj) || !name_ok(o.rhs) || !name_ok(o.rng) || !name_ok(o.bounds))
    fault("a name longer than 255 characters accepted");
  for (const auto& t : o.tol)
    if (t && !is_number(*t)) fault("a tolerance that is no number accepted");
  for (const auto* p : {&o.param_rhs, &o.param_obj})
    if (*p && (!is_number((*p)->from) || !is_number((*p)->to) || !is_number((*p)->step)))
      fault("a parameter value that is no number accepted");
  if (o.iterations < 1 || o.width < 16 || o.width > 175 || (o.log && *o.log < 1) ||
      (o.pool && (*o.pool < 7000 || *o.pool > 32767)))
    fault("a count out of range accepted");
  if (o.plot && !o.param_rhs && !o.param_obj && o.relax)
    fault("--plot accepted with --relax without a parametric run");
  if ((o.gap && !(*o.gap >= 0.0)) || (o.nodes && *o.nodes < 1) ||
      (o.seconds && !(*o.seconds >= 0.0)) || (o.int_tol && !(*o.int_tol > 0.0 && *o.int_tol < 0.5)))
    fault("a limit of the search out of range accepted");
  if (o.relax && (o.gap || o.nodes || o.seconds || o.int_tol))
    fault("a limit of the search accepted with --relax");
  if ((o.jobs && (*o.jobs < 1 || *o.jobs > 1024)) || (o.wait && (*o.wait < 0 || *o.wait > 1000000)))
    fault("a count of the batch out of range accepted");
  if (o.inputs.empty() || o.inputs[0] != o.input || (o.inputs.size() > 1 && !o.batch()))
    fault("inputs that make no batch");
  if (o.batch() &&
      (o.solution.find('/') != std::string::npos || o.ranges.find('/') != std::string::npos))
    fault("a batch's solution or ranging file in another directory accepted");
  // The run itself, on the example model; files stay in the private directory.
  if (o.solution.find('/') != std::string::npos || o.basis.find('/') != std::string::npos) return 0;
  // With long names, the long-named model; with --explain, a model whose
  // conflict is to be found.
  const bool long_names = o.input == "LONG.MPS";
  const bool integer = o.input == "KNAP.MPS";
  const std::string model = long_names ? std::string(kLongModel)
                            : integer  ? std::string(kIntegerModel)
                            : o.explain ? infeasible_model()
                                        : std::string(kModel);
  o.input = long_names ? "LONG.MPS" : integer ? "KNAP.MPS" : "PLAN.MPS";
  put_file(o.input, model);
  // The search, unless the options limit it otherwise, for a few nodes.
  if (integer && !o.nodes && !o.seconds) o.nodes = 20;
  std::ostringstream out, err;
  const int status = lprun::run_lprun(o, out, err);
  ::unsetenv("LP_POOL_WORDS");
  if (!(status == 0 || status == 1 || status == 2 || (status >= 10 && status <= 15)))
    fault("lprun ended with a status it does not document");
  if (get_file(o.input) != model) fault("lprun changed its input");
  if (o.explain && status == 10 && get_file("CONFLICT.DAT").empty())
    fault("--explain on an infeasible model wrote no conflict report");
  clear_dir();
  return 0;
}

}  // namespace lp::fuzz
