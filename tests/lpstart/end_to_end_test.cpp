// The real programs run with typed answers on standard input in a temporary
// directory: lpstart on model files written here, and, where lpread is
// built, every shared MPS model through lpread and lpstart.
#include <sys/wait.h>

#include <cstdlib>

#include "tests/common/mps_cards.h"
#include "tests/lpstart/lpstart_fixture.h"

namespace lpstart_test {
namespace {

// Runs a program in the current directory with the typed lines on its
// standard input; returns the exit status and what it printed.
Outcome run_binary(const std::string& bin, const std::string& typed) {
  const auto run = lp::testing::run_executable(bin, typed, "", true);
  Outcome r;
  r.status = run.status;
  r.raw = run.console;
  r.console = lp::from_cp866(r.raw);
  return r;
}

Model small_model() {
  Model md;
  md.name = "SMALL";
  md.rows = {{"COST", 'F'}, {"CAP", 'P'}, {"DEM", 'M'}, {"BAL", 'X'}};
  md.cols = {{"X1", {{"COST", 1.0F}, {"CAP", 1.0F}, {"DEM", 1.0F}}},
             {"X2", {{"COST", 2.0F}, {"CAP", 1.0F}, {"BAL", 1.0F}}}};
  md.rhs = {{"RHS", {{"CAP", 10.0F}, {"DEM", 2.0F}, {"BAL", 3.0F}}}};
  md.rng = {{"RNG", {{"CAP", 4.0F}}}};
  md.bnd = {{"BND", {{"X1", 5, 0.0F, 6.0F}, {"X2", 4, 0.0F, 0.0F}}}};
  return md;
}

TEST_F(LpstartTest, ProgramWritesTheSameStartFileAsTheDialogueInProcess) {
  write_model(small_model().build());
  const std::string typed = lines({"SMALL.DAT", "", "DA", "", "", "", "", ""});
  Outcome r = run_binary(LPSTART_BIN, typed);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.raw, lp::to_cp866("НАЗОВИТЕ ИМЯ ФАЙЛА МОДЕЛИ\r\n"
                                "ЦЕЛЕВАЯ СТРОКА (ПУСТО - ПЕРВАЯ СВОБОДНАЯ)\r\n"
                                "МАКСИМИЗИРОВАТЬ? (DA/НЕТ)"
                                "ВЕКТОР ПРАВЫХ ЧАСТЕЙ (ПУСТО - ПЕРВЫЙ)\r\n"
                                "ВЕКТОР ДИАПАЗОНОВ (ПУСТО - ПЕРВЫЙ)\r\n"
                                "НАБОР ОГРАНИЧЕНИЙ (ПУСТО - ПЕРВЫЙ)\r\n"
                                "ДВОЙСТВЕННЫЙ МЕТОД? (DA/НЕТ)"
                                "ИЗМЕНИТЬ ПАРАМЕТРЫ? (DA/НЕТ)"
                                "ЦЕЛЕВАЯ СТРОКА: COST, МАКСИМИЗАЦИЯ\r\n"
                                "ПРАВЫЕ ЧАСТИ: RHS, ДИАПАЗОНЫ: RNG, ОГРАНИЧЕНИЯ: BND\r\n"
                                "МЕТОД: ПРЯМОЙ\r\n"
                                "LPTEMP.DAT:    4 строк,   2 столбцов, память эта-файла 1371\r\n"
                                "20\r\n"));
  const std::string from_program = slurp(lp::kStartFileName);
  EXPECT_EQ(files(), (std::vector<std::string>{"LPTEMP.DAT", "SMALL.DAT"}));

  // The in-process run writes the very same bytes.
  std::filesystem::remove(lp::kStartFileName);
  ASSERT_EQ(run_lpstart(typed).status, 0);
  EXPECT_EQ(slurp(lp::kStartFileName), from_program);

  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  EXPECT_EQ(st->ctl.OBJSGN, -1.0F);
  EXPECT_EQ(std::string(st->typ.substr(0, 2)), "LM");
  EXPECT_EQ(std::string(st->typ.substr(250, 4)), "FLMX");
  EXPECT_EQ(a.rhs(2), 10.0F);
  EXPECT_EQ(a.range(2), 4.0F);
  EXPECT_EQ(a.rhs(3), -2.0F);
  EXPECT_EQ(a.rhs(4), 3.0F);
}

TEST_F(LpstartTest, ProgramStopCodesAndExitStatus) {
  write_model(small_model().build());
  Outcome r = run_binary(LPSTART_BIN, lines({"SMALL.DAT", "CAP"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("Не свободный тип ***\r\n399\r\n"), std::string::npos) << r.console;

  spit("SMALL.DAT", slurp("SMALL.DAT").substr(0, 100));
  r = run_binary(LPSTART_BIN, lines({"SMALL.DAT", "", "", "", "", "", "", ""}));
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_NE(r.console.find("SMALL.DAT"), std::string::npos);
  EXPECT_EQ(files(), std::vector<std::string>{"SMALL.DAT"});
}

#ifdef LPREAD_BIN
// The shared models: name, rows, columns (from their description).
struct Shared {
  const char* name;
  int M;
  int N;
};
const std::vector<Shared> kShared = {
    {"AFIRO", 28, 32}, {"SC50A", 51, 48}, {"KB2", 44, 41}, {"ADLITTLE", 57, 97}, {"BLEND", 75, 83}};

TEST_F(LpstartTest, EverySharedModelGoesThroughLpreadAndLpstart) {
  for (const Shared& m : kShared) {
    SCOPED_TRACE(m.name);
    std::string mps = std::string(m.name) + ".MPS";
    std::filesystem::path src = std::filesystem::path(LP_MODELS_DIR) / mps;
    if (!std::filesystem::exists(src)) GTEST_SKIP() << "no " << src;
    std::filesystem::copy_file(src, mps, std::filesystem::copy_options::overwrite_existing);
    Outcome t = run_binary(LPREAD_BIN, lines({mps, "80"}));
    ASSERT_EQ(t.status, 0) << t.console;
    std::string model = std::string(m.name) + ".DAT";
    ASSERT_TRUE(std::filesystem::exists(model));
    Outcome r = run_binary(LPSTART_BIN, lines({model, "", "", "", "", "", "", "", ""}));
    ASSERT_EQ(r.status, 0) << r.console;
    auto st = load_start();
    ASSERT_TRUE(st);
    EXPECT_EQ(st->hdr.M, m.M);
    EXPECT_EQ(st->hdr.N, m.N);
    EXPECT_EQ(st->hdr.NERR, 0);
    EXPECT_EQ(st->typ[static_cast<std::size_t>(249 + st->ctl.IOBJ)], 'F');
    EXPECT_GT(lp::eta_layout(st->dir(lp::kDirETAROW)).MAXEL, 0);
    std::filesystem::remove(lp::kStartFileName);
  }
}
#endif

#ifdef LPSOLVE_BIN
// One line of the solution report, by the name it shows.
struct ReportLine {
  std::string state, value, lower, upper;
};
std::map<std::string, ReportLine> report_lines(const std::string& text) {
  std::map<std::string, ReportLine> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    at = end + 2;
    // A report line shows 79 characters: the line control blank is not kept.
    if (l.size() != 79) continue;
    std::string name = l.substr(3, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    lines[name] = {l.substr(15, 4), l.substr(19, 12), l.substr(35, 12), l.substr(51, 12)};
  }
  return lines;
}

// A model whose slack basis is optimal at once (every cost 0, every row
// feasible at 0): the solver's report shows the limits the start file gave
// every row and column, which must be the model's own.
TEST_F(LpstartTest, SolvedReportShowsTheModelsOwnLimitsBack) {
  Model md;
  md.rows = {{"COST", 'F'}, {"P", 'P'},  {"M", 'M'},   {"X", 'X'},
             {"PR", 'P'},   {"MR", 'M'}, {"XRP", 'X'}, {"XRN", 'X'}};
  md.cols = {{"FR", {{"COST", 0.0F}}},   {"MI", {{"COST", 0.0F}}},
             {"UP", {{"COST", 0.0F}}},   {"UPNEG", {{"COST", 0.0F}}},
             {"ZO", {{"COST", 0.0F}}},   {"FX", {{"COST", 0.0F}}},
             {"LO", {{"COST", 0.0F}}},   {"MIUP", {{"COST", 0.0F}}},
             {"LOUP", {{"COST", 0.0F}}}, {"NONE", {{"COST", 0.0F}, {"P", 1.0F}}}};
  md.rhs = {
      {"RHS",
       {{"P", 4.0F}, {"M", -1.0F}, {"PR", 2.0F}, {"MR", -2.0F}, {"XRP", -1.0F}, {"XRN", 1.0F}}}};
  md.rng = {{"RNG", {{"PR", 5.0F}, {"MR", 3.0F}, {"XRP", 2.0F}, {"XRN", -2.0F}}}};
  md.bnd = {{"BND",
             {{"FR", 1, 0.0F, 0.0F},
              {"MI", 4, 0.0F, 0.0F},
              {"UP", 5, 0.0F, 3.0F},
              {"UPNEG", 5, 0.0F, -2.0F},
              {"ZO", 6, 0.0F, 1.0F},
              {"FX", 12, 2.5F, 0.0F},
              {"LO", 13, 1.5F, 0.0F},
              {"MIUP", 14, -4.0F, 0.0F},
              {"LOUP", 15, 1.0F, 3.0F}}}};
  write_model(md.build());
  ASSERT_EQ(run_binary(LPSTART_BIN, lines({"TEST.DAT", "", "", "", "", "", "", ""})).status, 0);
  Outcome s = run_binary(LPSOLVE_BIN, lines({"DA", "", "NET", "DA", "DA"}));
  ASSERT_EQ(s.status, 0) << s.console;
  auto report = report_lines(lp::from_cp866(slurp("LPOUT.DAT")));
  const std::string none = "   (NONE)   ", zero = "      .     ";
  auto num = [](const char* v) { return std::string(12 - std::string(v).size(), ' ') + v; };
  // name: lower limit, upper limit, and for columns the value at the start.
  const std::vector<std::tuple<std::string, std::string, std::string>> rows = {
      {"COST", none, none},
      {"P", none, num("4.00000")},
      {"M", num("-1.00000"), none},
      {"X", zero, zero},
      {"PR", num("-3.00000"), num("2.00000")},
      {"MR", num("-2.00000"), num("1.00000")},
      {"XRP", num("-1.00000"), num("1.00000")},
      {"XRN", num("-1.00000"), num("1.00000")},
  };
  for (const auto& [name, lower, upper] : rows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(report.count(name));
    EXPECT_EQ(report[name].lower, lower);
    EXPECT_EQ(report[name].upper, upper);
  }
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cols = {
      {"FR", none, none, zero},
      {"MI", none, zero, zero},
      {"UP", zero, num("3.00000"), zero},
      {"UPNEG", none, num("-2.00000"), num("-2.00000")},
      {"ZO", zero, num("1.00000"), zero},
      {"FX", num("2.50000"), num("2.50000"), num("2.50000")},
      {"LO", num("1.50000"), none, num("1.50000")},
      {"MIUP", none, num("4.00000"), num("4.00000")},
      {"LOUP", num("1.00000"), num("4.00000"), num("1.00000")},
      {"NONE", zero, none, zero},
  };
  for (const auto& [name, lower, upper, value] : cols) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(report.count(name));
    EXPECT_EQ(report[name].lower, lower);
    EXPECT_EQ(report[name].upper, upper);
    EXPECT_EQ(report[name].value, value);
  }
}
#endif

#if defined(LPREAD_BIN) && defined(LPSOLVE_BIN)

// One variable of a model whose optimum is known by hand: each variable has
// its own cost and, where it needs one, its own row (the variable's
// coefficient in it is 1), so every variable ends at one of its limits.
struct OptCase {
  const char* col;
  const char* row;    // MPS row type "L", "G", "E", or "" for no row
  const char* rhs;    // right-hand side of the row
  const char* range;  // range value of the row, "" for none
  std::vector<std::pair<std::string, std::string>> bounds;  // bound cards (type, value)
  bool apart;         // second bound card at the end of the section
  int cost;           // cost in the minimised objective
  const char* value;  // the column's value at the optimum
  const char* lower;  // the limits the report shows for the row (if any),
  const char* upper;  // otherwise for the column
};

const std::vector<OptCase> kOptCases = {
    // Rows of every type and ranges of either sign; the variable moves the
    // row's activity to the limit its cost asks for.
    {"A", "L", "5.", "2.", {}, false, -1, "5.00000", "3.00000", "5.00000"},
    {"B", "L", "5.", "-2.", {}, false, 1, "3.00000", "3.00000", "5.00000"},
    {"C", "G", "3.", "2.", {}, false, -1, "5.00000", "3.00000", "5.00000"},
    {"D", "G", "3.", "-2.", {}, false, 1, "3.00000", "3.00000", "5.00000"},
    {"E", "E", "3.", "2.", {}, false, -1, "5.00000", "3.00000", "5.00000"},
    {"F", "E", "3.", "-2.", {}, false, 1, "1.00000", "1.00000", "3.00000"},
    {"G", "E", "3.", "0.", {}, false, 1, "3.00000", "3.00000", "3.00000"},
    {"H", "G", "3.", "", {}, false, 1, "3.00000", "3.00000", "(NONE)"},
    {"I", "E", "4.", "", {}, false, -1, "4.00000", "4.00000", "4.00000"},
    {"J", "L", "-2.", "", {{"FR", "0."}}, false, -1, "-2.00000", "(NONE)", "-2.00000"},
    // Columns of every bound code; those without an upper (or lower) limit
    // are held by a G row with a negative right-hand side.
    {"P", "G", "-4.", "", {{"FR", "0."}}, false, 1, "-4.00000", "-4.00000", "(NONE)"},
    {"Q", "G", "-2.", "", {{"MI", "0."}}, false, 1, "-2.00000", "-2.00000", "(NONE)"},
    {"Q0", "", "", "", {{"MI", "0."}}, false, -1, ".", "(NONE)", "."},
    {"R", "G", "-6.", "", {{"UP", "-1."}}, false, 1, "-6.00000", "-6.00000", "(NONE)"},
    {"R2", "", "", "", {{"UP", "-1."}}, false, -1, "-1.00000", "(NONE)", "-1.00000"},
    {"S", "", "", "", {{"UP", "4."}}, false, -1, "4.00000", ".", "4.00000"},
    {"T", "", "", "", {{"ZO", "0."}}, false, -1, "1.00000", ".", "1.00000"},
    {"U", "", "", "", {{"FX", "2.5"}}, false, -1, "2.50000", "2.50000", "2.50000"},
    {"W", "", "", "", {{"LO", "1.5"}}, false, 1, "1.50000", "1.50000", "(NONE)"},
    {"W2", "", "", "", {{"LO", "-2."}}, false, 1, "-2.00000", "-2.00000", "(NONE)"},
    {"Z0", "", "", "", {{"UP", "0."}}, false, -1, ".", "(NONE)", "."},
    {"M", "", "", "", {{"MI", "0."}, {"UP", "3."}}, false, -1, "3.00000", "(NONE)", "3.00000"},
    {"M2", "G", "-5.", "", {{"UP", "3."}, {"MI", "0."}}, true, 1, "-5.00000", "-5.00000", "(NONE)"},
    {"M3", "", "", "", {{"MI", "0."}, {"UP", "-2."}}, true, -1, "-2.00000", "(NONE)", "-2.00000"},
    {"L", "", "", "", {{"LO", "1."}, {"UP", "4."}}, false, -1, "4.00000", "1.00000", "4.00000"},
    {"L2", "", "", "", {{"UP", "4."}, {"LO", "1."}}, false, 1, "1.00000", "1.00000", "4.00000"},
    {"L3", "", "", "", {{"UP", "5."}, {"LO", "-1."}}, true, 1, "-1.00000", "-1.00000", "5.00000"},
    {"L4",
     "",
     "",
     "",
     {{"LO", "-3."}, {"UP", "-1."}},
     true,
     -1,
     "-1.00000",
     "-3.00000",
     "-1.00000"},
    {"LU0", "", "", "", {{"LO", "2."}, {"UP", "2."}}, true, -1, "2.00000", "2.00000", "2.00000"},
};

// The MPS file of the cases, its costs multiplied by sign.
std::string opt_mps(int sign) {
  std::vector<std::string> l = {"OPT", "", "ROWS", " N  COST"};
  for (const OptCase& c : kOptCases)
    if (*c.row) l.push_back(" " + std::string(c.row) + "  R" + c.col);
  l.push_back("COLUMNS");
  for (const OptCase& c : kOptCases) {
    l.push_back(lp::testing::fixed_card("", c.col, "COST", std::to_string(sign * c.cost) + "."));
    if (*c.row) l.push_back(lp::testing::fixed_card("", c.col, std::string("R") + c.col, "1."));
  }
  l.push_back("RHS");
  for (const OptCase& c : kOptCases)
    if (*c.row) l.push_back(lp::testing::fixed_card("", "RHS", std::string("R") + c.col, c.rhs));
  l.push_back("RANGES");
  for (const OptCase& c : kOptCases)
    if (*c.range)
      l.push_back(lp::testing::fixed_card("", "RNG", std::string("R") + c.col, c.range));
  l.push_back("BOUNDS");
  std::vector<std::string> late;
  for (const OptCase& c : kOptCases)
    for (std::size_t k = 0; k < c.bounds.size(); ++k)
      (k > 0 && c.apart ? late : l)
          .push_back(lp::testing::fixed_card(c.bounds[k].first, "BND", c.col, c.bounds[k].second));
  l.insert(l.end(), late.begin(), late.end());
  l.push_back("ENDATA");
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

// The whole chain on a model whose optimum is known: minimised, and
// maximised with the costs negated, each by the primal and the dual method.
// Every variable must end at the limit its cost asks for, with the limits of
// the model shown back, and the objective row's logical must carry the sum.
TEST_F(LpstartTest, SolvedModelReachesTheHandComputedOptimumAtTheModelsOwnLimits) {
  // The optimum of the minimised objective, from the table.
  double total = 0.0;
  for (const OptCase& c : kOptCases)
    if (std::string(c.value) != ".") total += c.cost * std::stod(c.value);
  auto num = [](const std::string& v) {
    if (v == "(NONE)") return std::string("   (NONE)   ");
    if (v == ".") return std::string("      .     ");
    return std::string(12 - v.size(), ' ') + v;
  };
  struct Run {
    int sign;
    const char* maximize;
    const char* dual;
  };
  for (const Run& run :
       {Run{1, "NET", "NET"}, Run{1, "NET", "DA"}, Run{-1, "DA", "NET"}, Run{-1, "DA", "DA"}}) {
    SCOPED_TRACE(std::string("maximize ") + run.maximize + ", dual " + run.dual);
    spit("OPT.MPS", opt_mps(run.sign));
    ASSERT_EQ(run_binary(LPREAD_BIN, lines({"OPT.MPS", "80"})).status, 0);
    Outcome t =
        run_binary(LPSTART_BIN, lines({"OPT.DAT", "", run.maximize, "", "", "", run.dual, "NET"}));
    ASSERT_EQ(t.status, 0) << t.console;
    Outcome s = run_binary(LPSOLVE_BIN, lines({"DA", "", "NET", "DA", "DA"}));
    ASSERT_EQ(s.status, 0) << s.console;
    const std::string text = lp::from_cp866(slurp("LPOUT.DAT"));
    EXPECT_NE(text.find("оптимальное решение"), std::string::npos) << text;
    auto report = report_lines(text);
    ASSERT_TRUE(report.count("COST"));
    // The objective row's logical is minus its activity.
    char objective[16];
    std::snprintf(objective, sizeof objective, "%.5f", -run.sign * total);
    EXPECT_EQ(report["COST"].value, num(objective));
    for (const OptCase& c : kOptCases) {
      SCOPED_TRACE(c.col);
      ASSERT_TRUE(report.count(c.col));
      EXPECT_EQ(report[c.col].value, num(c.value));
      const ReportLine& lim = *c.row ? report[std::string("R") + c.col] : report[c.col];
      EXPECT_EQ(lim.lower, num(c.lower));
      EXPECT_EQ(lim.upper, num(c.upper));
    }
  }
}
#endif

}  // namespace
}  // namespace lpstart_test
