// The command line of lprun: what each accepted form sets, and that every
// refusal names the option and the value.
#include "lprun/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using lp::lprun::OptionError;
using lp::lprun::Options;
using lp::lprun::parse_options;

// One command line that must parse, with a predicate on the result. Options the predicate does not
// name are not checked.
struct Accepted {
  const char* name;
  std::vector<std::string> args;
  std::function<bool(const Options&)> check;
};

// Where two options contradict each other the later one wins, as in --max --min and --dual
// --primal. Files may stand before, between or after the options, and a value may follow its
// option as the next argument or after an equals sign.
const Accepted kAccepted[] = {
    {"defaults",
     {"M.MPS"},
     [](const Options& o) {
       // iterations and width start at working values, while log and pool start unset. Unset is
       // not the same as a 0 given by the user: --log 0 is refused below.
       return o.input == "M.MPS" && !o.maximize && !o.dual && o.iterations == 10000 &&
              o.width == 80 && !o.log && !o.pool && o.solution.empty() && !o.check;
     }},
    {"max_and_dual",
     {"--max", "--dual", "M.MPS"},
     [](const Options& o) { return o.maximize && o.dual; }},
    {"min_after_max",
     {"--max", "--min", "M.MPS"},
     [](const Options& o) { return !o.maximize && o.minimize; }},
    {"primal_after_dual",
     {"--dual", "--primal", "M.MPS"},
     [](const Options& o) { return !o.dual; }},
    {"long_names_of_modelling_tools",
     {"--obj", "total_profit", "--rhs", "RHS_vector_1", "--bounds", std::string(255, 'B'),
      "--param-rhs", "workshop_hours_rhs", "0", "1", ".5", "M.MPS"},
     [](const Options& o) {
       // 255 characters is the longest name accepted; the table of refusals has one of 256. The
       // step .5 needs no digit before the point.
       return o.obj == "total_profit" && o.rhs == "RHS_vector_1" &&
              o.bounds == std::string(255, 'B') && o.param_rhs &&
              o.param_rhs->what == "workshop_hours_rhs";
     }},
    {"vectors_by_name",
     {"--obj", "COST", "--rhs", "RHS1", "--rng", "R", "--bounds", "BND", "M.MPS"},
     [](const Options& o) {
       return o.obj == "COST" && o.rhs == "RHS1" && o.rng == "R" && o.bounds == "BND";
     }},
    {"equals_form",
     {"--rhs=B", "--log=5", "M.MPS"},
     [](const Options& o) { return o.rhs == "B" && o.log == 5; }},
    {"file_before_options",
     {"M.MPS", "--max"},
     [](const Options& o) { return o.input == "M.MPS" && o.maximize; }},
    {"tolerances_by_position",
     {"--tol", "1E-6,,1.5E-7", "M.MPS"},
     [](const Options& o) {
       // The place between commas selects the entry: 1E-6 goes to 0, the empty second place leaves
       // 1 unset, 1.5E-7 goes to 2, and places the list does not reach stay unset. The entries
       // keep the text as typed, not a number. Later rows reach the entries by name, in small
       // letters or capitals: TOLD is 1, TOLCHK 3 and TOLZ 4.
       return o.tol[0] == "1E-6" && !o.tol[1] && o.tol[2] == "1.5E-7" && !o.tol[3] && !o.tol[4];
     }},
    {"tolerances_by_name",
     {"--tol", "tolz=1E-9,TOLCHK=.001", "M.MPS"},
     [](const Options& o) { return o.tol[4] == "1E-9" && o.tol[3] == ".001" && !o.tol[0]; }},
    {"tolerances_with_blanks",
     {"--tol", " 1E-6 , , TOLZ = 1E-9", "M.MPS"},
     [](const Options& o) { return o.tol[0] == "1E-6" && !o.tol[1] && o.tol[4] == "1E-9"; }},
    {"lp_by_name",
     {"dir/Model.LP"},
     [](const Options& o) { return o.format.empty() && lp::lprun::lp_input(o); }},
    {"lp_by_compressed_name",
     {"model.lp.gz"},
     [](const Options& o) { return lp::lprun::lp_input(o); }},
    {"mps_by_other_names",
     {"model.mps.gz"},
     [](const Options& o) { return !lp::lprun::lp_input(o); }},
    {"format_forced_either_way",
     {"--format", "LP", "model.mps"},
     [](const Options& o) { return o.format == "lp" && lp::lprun::lp_input(o); }},
    {"format_mps_on_lp_name",
     {"--format=mps", "model.lp"},
     [](const Options& o) { return o.format == "mps" && !lp::lprun::lp_input(o); }},
    {"write_both",
     {"--write-lp", "a.lp", "--write-mps", "a.mps", "--max", "M.MPS"},
     [](const Options& o) { return o.write_lp == "a.lp" && o.write_mps == "a.mps" && o.maximize; }},
    {"tolerances_repeated",
     {"--tol", "1E-6", "--tol", "TOLD=2E-6", "M.MPS"},
     [](const Options& o) { return o.tol[0] == "1E-6" && o.tol[1] == "2E-6"; }},
    {"limits_at_their_ends",
     {"--log", "32767", "--iterations", "1", "--width", "16", "--pool", "7000", "M.MPS"},
     [](const Options& o) {
       // These are the lower ends of iterations, width and pool and the upper end of log. kRefused
       // holds the values just below the first three: 0, 15 and 6999.
       return o.log == 32767 && o.iterations == 1 && o.width == 16 && o.pool == 7000;
     }},
    {"param_rhs",
     {"--param-rhs", "DELTA", "0", "10", "2", "--plot", "M.MPS"},
     [](const Options& o) {
       return o.param_rhs && o.param_rhs->what == "DELTA" && o.param_rhs->from == "0" &&
              o.param_rhs->to == "10" && o.param_rhs->step == "2" && o.plot;
     }},
    {"param_obj_by_number",
     {"--param-obj", "2", "-1.5", "3.E1", "0", "M.MPS"},
     [](const Options& o) {
       // -1.5 begins with a dash but stands where a value is due, so it is not read as an option.
       // 3.E1 shows that no digit is needed after the point.
       return o.param_obj && o.param_obj->what == "2" && o.param_obj->from == "-1.5";
     }},
    {"solution_json",
     {"--solution", "out/plan.JSON", "M.MPS"},
     [](const Options& o) { return o.solution == "out/plan.JSON"; }},
    {"quiet_short", {"-q", "M.MPS"}, [](const Options& o) { return o.quiet && !o.verbose; }},
    {"verbose_short", {"-v", "M.MPS"}, [](const Options& o) { return o.verbose; }},
    {"dash_dash_ends_options",
     {"--", "-odd.mps"},
     [](const Options& o) { return o.input == "-odd.mps"; }},
    {"help_needs_no_file", {"--help"}, [](const Options& o) { return o.help; }},
    {"version_needs_no_file", {"--version"}, [](const Options& o) { return o.version; }},
    {"check", {"--check", "M.MPS"}, [](const Options& o) { return o.check; }},
    {"search_limits",
     {"--gap", "0.01", "--nodes", "500", "--time=2.5", "--int-tol", "1E-6", "M.MPS"},
     [](const Options& o) {
       // --time fills seconds. Unlike the tolerances of --tol, these are compared as numbers;
       // exact comparison holds because the same decimal text rounds to the same double here and
       // on the command line.
       return o.gap == 0.01 && o.nodes == 500 && o.seconds == 2.5 && o.int_tol == 1E-6 &&
              !o.relax;
     }},
    {"relax", {"--relax", "M.MPS"}, [](const Options& o) { return o.relax && !o.gap; }},
    {"plot_alone_for_a_search", {"--plot", "M.MPS"}, [](const Options& o) { return o.plot; }},
    {"gap_zero", {"--gap", "0", "M.MPS"}, [](const Options& o) { return o.gap == 0.0; }},
    {"dir_and_wait",
     {"--dir", "out/a", "--wait=5", "M.MPS"},
     [](const Options& o) { return o.dir == "out/a" && o.wait == 5 && !o.batch(); }},
    {"wait_zero", {"--wait", "0", "M.MPS"}, [](const Options& o) { return o.wait == 0; }},
    {"two_files_make_a_batch",
     {"A.MPS", "--max", "B.MPS"},
     [](const Options& o) {
       // input repeats the first of inputs, and --max between the files does not end the list. Two
       // files make a batch with jobs still unset; the next rows show that one file does too once
       // --jobs or --summary is given.
       return o.batch() && o.input == "A.MPS" &&
              o.inputs == std::vector<std::string>{"A.MPS", "B.MPS"} && !o.jobs;
     }},
    {"one_file_with_jobs_is_a_batch",
     {"-j", "3", "A.MPS"},
     [](const Options& o) { return o.batch() && o.jobs == 3 && o.inputs.size() == 1; }},
    {"one_file_with_summary_is_a_batch",
     {"--summary", "runs.JSON", "A.MPS"},
     [](const Options& o) { return o.batch() && o.summary == "runs.JSON"; }},
    // What every run of a batch is given: the options in their long form,
    // without the inputs and the batch's own options.
    {"run_args",
     {"-q", "--jobs=2",   "--rhs=B", "--summary",   "s.csv", "A.MPS", "--dir",
      "D",  "--solution", "x.json",  "--param-rhs", "D",     "0",     "1",
      "1",  "--wait",     "3",       "B.MPS",       "--",    "-C.MPS"},
     [](const Options& o) {
       // -q becomes --quiet, --rhs=B is split in two, and --param-rhs keeps its four values.
       // --jobs, --summary, --dir and --solution are dropped together with their values, though
       // dir and solution stay readable in o. --wait is passed on. Behind the bare -- the word
       // -C.MPS is an input and not an option.
       return o.run_args == std::vector<std::string>{"--quiet", "--rhs", "B", "--param-rhs", "D",
                                                     "0",       "1",     "1", "--wait",      "3"} &&
              o.inputs == std::vector<std::string>{"A.MPS", "B.MPS", "-C.MPS"} && o.dir == "D" &&
              o.solution == "x.json";
     }},
    {"explain", {"--explain", "M.MPS"}, [](const Options& o) { return o.explain && !o.check; }},
};

class OptionsAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(OptionsAccepted, SetsWhatItSays) {
  Options o;
  OptionError e;
  // A failed parse ends the test here, so the predicate does not judge half-filled options; the
  // message tells why the line was refused.
  ASSERT_TRUE(parse_options(GetParam().args, o, e)) << e.message;
  EXPECT_TRUE(GetParam().check(o));
}

// gtest builds the test names from these, so a row's name must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, OptionsAccepted, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refused {
  const char* name;
  std::vector<std::string> args;
  const char* named;  // the message names this
};

// A tolerance given by position is reported by its name: the first as TOLP, and the 0 of ",0" as
// TOLD, the second. 1E-50 is a valid number but becomes 0 as a 4-byte real. Six tolerances are one
// more than the five entries. --relax is refused with a search limit in either order, so the
// conflict cannot be judged from the options read before it alone. out/x.csv is refused as a
// batch's solution, although a single input accepts a path with a directory above.
const Refused kRefused[] = {
    {"unknown_long", {"--bogus", "M.MPS"}, "--bogus"},
    {"unknown_short", {"-x", "M.MPS"}, "-x"},
    {"missing_value", {"M.MPS", "--rhs"}, "--rhs"},
    {"param_missing_values", {"M.MPS", "--param-rhs", "D", "0", "1"}, "--param-rhs"},
    {"no_file", {"--max"}, "MPS или LP"},
    {"name_too_long", {"--rhs", std::string(256, 'N'), "M.MPS"}, "от 1 до 255 знаков"},
    {"name_with_blank", {"--obj", "A B", "M.MPS"}, "A B"},
    {"log_zero", {"--log", "0", "M.MPS"}, "--log"},
    {"log_not_a_number", {"--log", "5x", "M.MPS"}, "5x"},
    {"iterations_zero", {"--iterations", "0", "M.MPS"}, "--iterations"},
    {"width_too_small", {"--width", "15", "M.MPS"}, "15"},
    {"width_too_large", {"--width", "176", "M.MPS"}, "176"},
    {"pool_too_small", {"--pool", "6999", "M.MPS"}, "6999"},
    {"pool_too_large", {"--pool", "32768", "M.MPS"}, "32768"},
    {"tolerance_negative", {"--tol", "-1E-6", "M.MPS"}, "TOLP"},
    {"tolerance_zero", {"--tol", ",0", "M.MPS"}, "TOLD"},
    {"tolerance_unknown_name", {"--tol", "TOLX=1", "M.MPS"}, "TOLX"},
    {"tolerance_too_many", {"--tol", "1,1,1,1,1,1", "M.MPS"}, "--tol"},
    {"tolerance_below_real4", {"--tol", "1E-50", "M.MPS"}, "TOLP"},
    {"number_too_long", {"--param-rhs", "D", "0.00000000001", "1", "1", "M.MPS"}, "0.00000000001"},
    {"number_not_a_number", {"--param-obj", "2", "0", "ten", "1", "M.MPS"}, "ten"},
    {"number_bare_exponent", {"--param-obj", "2", "0", "E5", "1", "M.MPS"}, "E5"},
    {"step_negative", {"--param-rhs", "D", "0", "1", "-1", "M.MPS"}, "-1"},
    // Without --relax the model may be an integer program, whose search
    // --plot draws: the run refuses it for a linear program (tests/mip).
    {"plot_alone", {"--plot", "--relax", "M.MPS"}, "--plot"},
    {"gap_negative", {"--gap", "-0.1", "M.MPS"}, "-0.1"},
    {"gap_not_a_number", {"--gap", "1%", "M.MPS"}, "1%"},
    {"nodes_zero", {"--nodes", "0", "M.MPS"}, "--nodes"},
    {"nodes_fraction", {"--nodes", "1.5", "M.MPS"}, "1.5"},
    {"time_negative", {"--time", "-1", "M.MPS"}, "--time"},
    {"int_tol_half", {"--int-tol", "0.5", "M.MPS"}, "--int-tol"},
    {"int_tol_zero", {"--int-tol", "0", "M.MPS"}, "--int-tol"},
    {"gap_with_relax", {"--relax", "--gap", "0.01", "M.MPS"}, "--relax"},
    {"nodes_with_relax", {"--nodes", "5", "--relax", "M.MPS"}, "--nodes"},
    {"time_with_relax", {"--time", "5", "--relax", "M.MPS"}, "--time"},
    {"int_tol_with_relax", {"--int-tol", "1E-6", "--relax", "M.MPS"}, "--int-tol"},
    {"solution_extension", {"--solution", "x.txt", "M.MPS"}, "x.txt"},
    {"flag_with_value", {"--max=1", "M.MPS"}, "--max"},
    {"check_with_solution", {"--check", "--solution", "x.csv", "M.MPS"}, "--check"},
    {"dir_empty", {"--dir", "", "M.MPS"}, "--dir"},
    {"wait_negative", {"--wait", "-1", "M.MPS"}, "-1"},
    {"wait_not_whole", {"--wait", "1.5", "M.MPS"}, "1.5"},
    {"jobs_zero", {"--jobs", "0", "A.MPS", "B.MPS"}, "--jobs"},
    {"jobs_too_many", {"-j", "1025", "A.MPS", "B.MPS"}, "1025"},
    {"summary_extension", {"--summary", "runs.txt", "A.MPS", "B.MPS"}, "runs.txt"},
    {"batch_solution_in_a_directory", {"--solution", "out/x.csv", "A.MPS", "B.MPS"}, "out/x.csv"},
    {"batch_ranges_in_a_directory", {"--ranges", "../r.txt", "A.MPS", "B.MPS"}, "../r.txt"},
    {"check_with_explain", {"--explain", "--check", "M.MPS"}, "--check"},
    {"explain_with_value", {"--explain=1", "M.MPS"}, "--explain"},
    {"format_unknown", {"--format", "xml", "M.MPS"}, "xml"},
    {"write_in_a_batch", {"--write-lp", "a.lp", "A.MPS", "B.LP"}, "--write-lp"},
    {"write_empty_name", {"--write-lp=", "M.MPS"}, "--write-lp"},
    {"write_with_solution", {"--write-mps", "a.mps", "--ranges", "r.txt", "M.MPS"}, "--write-mps"},
    {"write_with_check", {"--write-lp", "a.lp", "--check", "M.MPS"}, "--write-lp"},
    {"write_both_to_one_file", {"--write-lp", "a", "--write-mps", "a", "M.MPS"}, "\"a\""},
};

class OptionsRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(OptionsRefused, NamesTheOptionOrValue) {
  Options o;
  OptionError e;
  ASSERT_FALSE(parse_options(GetParam().args, o, e));
  // Only the part that points the user to the mistake is fixed, so the rest of the wording may
  // change. LongValuesAreCutInMessages below compares whole messages.
  EXPECT_NE(e.message.find(GetParam().named), std::string::npos) << e.message;
}

INSTANTIATE_TEST_SUITE_P(Table, OptionsRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Options, HelpTellsExitStatusesAndSigns) {
  const std::string h = lp::lprun::help_text();
  // The blank after each status keeps 10 from being found at the start of a longer number such as
  // 10000. The phrases are matched as they stand, so rewording the help means changing this list
  // too.
  for (const char* want : {"--param-rhs", "--solution", "--rng", "--pool", "10 ", "11 ", "12 ",
                           "13 ", "14 ", "15 ", "--relax", "--gap", "--nodes", "--time",
                           "--int-tol", "Ctrl-C", "d = c - A'y", "текущий каталог",
                           "--explain", "CONFLICT.DAT"})
    EXPECT_NE(h.find(want), std::string::npos) << want;
}

TEST(Options, NumbersAsTheDialoguesReadThem) {
  double v = 0.0;
  EXPECT_TRUE(lp::lprun::parse_number("1.5D+02", v));
  EXPECT_DOUBLE_EQ(v, 150.0);
  EXPECT_TRUE(lp::lprun::parse_number("-.5", v));
  EXPECT_DOUBLE_EQ(v, -0.5);
  EXPECT_TRUE(lp::lprun::parse_number("12", v));
  EXPECT_DOUBLE_EQ(v, 12.0);
  // The whole text has to be a number: a blank on either side is refused, a point needs a digit
  // and an exponent needs its digits. The C library's strtod accepts 0x10, inf, nan and a leading
  // blank, so a bare call of it would not pass.
  for (const char* bad : {"", ".", "1e", "1.2.3", "0x10", "inf", "nan", " 1", "1 "})
    EXPECT_FALSE(lp::lprun::parse_number(bad, v)) << bad;
}

}  // namespace

// A value of the command line shown in a message is cut to 64 characters,
// with "…" and its whole length in characters.
TEST(Options, LongValuesAreCutInMessages) {
  struct Echo {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // 1048576 letters; with the two dashes the option has the 1048578 characters its message
  // reports.
  const std::string mega(1 << 20, 'Z');
  // The cut counts from the start of the value, so the unknown option shows its two dashes and 62
  // letters, 64 in all. The 70 nines overflow a 64-bit integer and must still be reported as out
  // of range, not wrapped into it.
  const Echo cases[] = {
      {"Unknown",
       {"--" + mega, "M.MPS"},
       "неизвестный параметр \"--" + std::string(62, 'Z') + "…\" (1048578 знаков)"},
      {"Log",
       {"--log", std::string(70, '9'), "M.MPS"},
       "--log: значение \"" + std::string(64, '9') +
           "…\" (70 знаков) должно быть целым от 1 до 32767"},
      {"Name",
       {"--rhs", std::string(300, 'N'), "M.MPS"},
       "--rhs: имя \"" + std::string(64, 'N') +
           "…\" (300 знаков) должно иметь от 1 до 255 знаков без пробелов"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    OptionError e;
    ASSERT_FALSE(parse_options(c.args, o, e));
    EXPECT_EQ(e.message, c.message);
  }
}

// A parametric run of more than 1000 report points (each a full solution
// report) is refused unless --force; the limit stands in --help.
TEST(Options, ReportPointsAreLimitedUnlessForced) {
  struct PointCase {
    const char* name;
    std::vector<std::string> args;
    bool accepted;
  };
  // The start is not counted, the end is. From 0 to 1000 by 1 gives 1000 points, just allowed;
  // ending at 1000.5 adds one more and is refused. With a step of 0 or an end below the start the
  // range is not divided into steps, so 1E9 and 1E-5 are accepted there. 10 / 1E-5 is a million
  // points, which passes only with --force.
  const PointCase cases[] = {
      {"ThousandPoints", {"--param-rhs", "D", "0", "1000", "1", "M.MPS"}, true},
      {"StepZeroOnePoint", {"--param-rhs", "D", "0", "1E9", "0", "M.MPS"}, true},
      {"EndBelowStart", {"--param-obj", "2", "10", "0", "1E-5", "M.MPS"}, true},
      {"ThousandAndOne", {"--param-rhs", "D", "0", "1000.5", "1", "M.MPS"}, false},
      {"ObjectiveTinyStep", {"--param-obj", "2", "0", "10", "1E-5", "M.MPS"}, false},
      {"Forced", {"--param-rhs", "D", "0", "10", "1E-5", "--force", "M.MPS"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    OptionError e;
    EXPECT_EQ(parse_options(c.args, o, e), c.accepted) << e.message;
  }
  Options o;
  OptionError e;
  ASSERT_FALSE(parse_options({"--param-rhs", "D", "0", "10", "1E-5", "M.MPS"}, o, e));
  EXPECT_EQ(e.message,
            "--param-rhs: от 0 до 10 с шагом 1E-5 - 1000000 точек отчета, больше 1000 (каждая - "
            "полный отчет о решении); увеличьте шаг или добавьте --force");
  // At 4 and 8 and at the end 10; at 4 and at the end 8.
  EXPECT_EQ(lp::lprun::report_points(0, 10, 4), 3.0);
  // An end that falls on a step is counted once: 8 / 4 gives two points, whereas 10 / 4 gives two
  // full steps and a third point for the rest.
  EXPECT_EQ(lp::lprun::report_points(0, 8, 4), 2.0);
  const std::string help = lp::lprun::help_text();
  // The limit is written out in the help, so changing it means changing the help text with it.
  EXPECT_NE(help.find("не больше 1000 точек отчета"), std::string::npos);
  EXPECT_NE(help.find("--force"), std::string::npos);
}
