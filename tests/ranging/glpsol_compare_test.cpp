// Every shared model ranged here and by glpsol --ranges on the same data
// and the same basis: the model is handed to glpsol as a free MPS file
// whose values are the 4-byte reals the package holds, and the final basis
// of lpsolve as glpsol's initial basis (--ini), so that both range from one
// basis even where the optimum is degenerate.
//
// Where the two reports define an end alike, every end agrees within 1e-5
// relative:
//   - a row whose logical is non-basic: our right-hand-side range is
//     glpsol's activity range, with the objective at both break points;
//   - a column: our cost range is glpsol's objective coefficient range; for
//     a basic column also the objective at both break points and the
//     variable that enters there.
// They differ for a row whose logical is basic: glpsol's activity range
// there is the activity of the row in the neighbouring bases of a cost
// change, while ours is the right-hand side as far as the basis stays
// feasible (from the activity to infinity for an inequality row); for such
// a row the finite end is checked against glpsol's activity. glpsol has no
// line for free rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/pool.h"
#include "common/records.h"
#include "common/startfile.h"
#include "common/units.h"
#include "tests/ranging/ranging_fixture.h"

namespace lp::ranging::testing {
namespace {

namespace fs = std::filesystem;

std::string field(const std::string& line, std::size_t from, std::size_t to) {
  if (line.size() < from) return "";
  std::string f = line.substr(from - 1, to - from + 1);
  const auto b = f.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  const auto e = f.find_last_not_of(' ');
  return f.substr(b, e - b + 1);
}

// A value of a card as the 4-byte real the package holds, written exactly.
std::string as_real4(const std::string& text) {
  const float v = std::strtof(text.c_str(), nullptr);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(v));
  return buf;
}

// The package's own form of a fixed MPS model (name line, command line,
// sections) as a free MPS file for glpsol; a blank vector name becomes a
// placeholder of its section.
std::string free_mps(const std::string& fixed) {
  std::istringstream in(fixed);
  std::string line, section, out;
  std::getline(in, line);
  out = "NAME " + field(line, 1, 8) + "\n";
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] != ' ') {
      section = field(line, 1, 12);
      out += section + "\n";
      continue;
    }
    if (section == "ROWS") {
      out += " " + field(line, 2, 3) + " " + field(line, 5, 12) + "\n";
    } else if (section == "BOUNDS") {
      std::string set = field(line, 5, 12);
      out += " " + field(line, 2, 3) + " " + (set.empty() ? "BND" : set) + " " +
             field(line, 15, 22) + " " + as_real4(field(line, 25, 36)) + "\n";
    } else {
      std::string vec = field(line, 5, 12);
      if (vec.empty()) vec = section == "RHS" ? "RHS" : "RNG";
      out += " " + vec + " " + field(line, 15, 22) + " " + as_real4(field(line, 25, 36));
      if (!field(line, 40, 47).empty())
        out += " " + field(line, 40, 47) + " " + as_real4(field(line, 50, 61));
      out += "\n";
    }
  }
  return out;
}

// The final basis of lpsolve as a glpsol solution file: the status of every
// row but the free ones and of every column, in the user's terms.
std::string basis_for_glpsol() {
  StartFile start;
  BasisFile basis;
  int status = lp::testing::run_with_input(
                   [&] {
                     open_old(1, kStartFileName, FileKind::record);
                     read_start_file(1, start);
                     close_unit(1, true);
                     open_old(4, kBasisFileName, FileKind::record);
                     basis = read_basis_file(4);
                     close_unit(4, true);
                   },
                   "")
                   .status;
  EXPECT_EQ(status, 0);
  const int M = start.hdr.M, N = start.hdr.N;
  std::string rows, cols;
  int nrows = 0;
  for (int i = 1; i <= M; ++i) {
    const char t = start.typ[static_cast<std::size_t>(kTypRowBase + i - 1)];
    const int code = basis.map[static_cast<std::size_t>(i - 1)];
    if (t == 'F') continue;
    char st = 'b';
    if (code != 0) {
      if (t == 'X')
        st = 's';
      else if (t == 'M')
        st = 'l';
      else if (t == 'L' && code == 1)
        st = 'l';
      else
        st = 'u';
    }
    rows += "i " + std::to_string(++nrows) + " " + st + " 0 0\n";
  }
  for (int j = 1; j <= N; ++j) {
    const char t = start.typ[static_cast<std::size_t>(j - 1)];
    const int code = basis.map[static_cast<std::size_t>(M + j - 1)];
    char st = 'b';
    if (code != 0) {
      if (t == 'X' || code == 2)
        st = 's';
      else if (t == 'F')
        st = 'f';
      else if (t == 'M')
        st = code == 1 ? 'l' : 'u';
      else
        st = code == 1 ? 'u' : 'l';
    }
    cols += "j " + std::to_string(j) + " " + st + " 0 0\n";
  }
  return "s bas " + std::to_string(nrows) + " " + std::to_string(N) + " f f 0\n" + rows + cols +
         "e o f\n";
}

// One line pair of glpsol's ranging report.
struct GlpkLine {
  std::string status;
  double activity = 0;
  double act_lo = 0, act_hi = 0, coef_lo = 0, coef_hi = 0, obj_lo = 0, obj_hi = 0;
  std::string lim_lo, lim_hi;
};

double glpk_number(const std::string& t) {
  if (t == ".") return 0.0;
  if (t == "+Inf") return kInfinity;
  if (t == "-Inf") return -kInfinity;
  return std::strtod(t.c_str(), nullptr);
}

std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> t;
  std::string w;
  while (in >> w) t.push_back(w);
  return t;
}

// Rows and columns of glpsol's ranging report by name, each section apart
// (a row and a column may have the same name).
struct GlpkRanges {
  std::map<std::string, GlpkLine> rows, columns;
};
GlpkRanges read_glpk_ranges(const std::string& text) {
  GlpkRanges all;
  bool columns = false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("Column name") != std::string::npos) columns = true;
    auto t = tokens(line);
    if (t.size() < 9 || t[0].find_first_not_of("0123456789") != std::string::npos) continue;
    std::string second;
    std::getline(in, second);
    auto u = tokens(second);
    GlpkLine g;
    g.status = t[2];
    g.activity = glpk_number(t[3]);
    g.act_lo = glpk_number(t[6]);
    g.coef_lo = glpk_number(t[7]);
    g.obj_lo = glpk_number(t[8]);
    if (t.size() > 9) g.lim_lo = t[9];
    if (u.size() >= 5) {
      g.act_hi = glpk_number(u[2]);
      g.coef_hi = glpk_number(u[3]);
      g.obj_hi = glpk_number(u[4]);
      if (u.size() > 5) g.lim_hi = u[5];
    }
    (columns ? all.columns : all.rows)[t[1]] = g;
  }
  return all;
}

bool same(double ours, double theirs) {
  if (std::isinf(ours) || std::isinf(theirs)) return ours == theirs;
  return close(ours, theirs);
}

// The limiting variable of a finite end. At a degenerate end several
// variables block at once (at the current value or together further on)
// and each program names the first it meets, so those are not compared.
void expect_limit(const RangeEnd& ours, const std::string& theirs) {
  if (ours.infinite()) {
    EXPECT_EQ(theirs, "");
    return;
  }
  if (ours.degenerate) return;
  EXPECT_EQ(trimmed(ours.limit), theirs) << "at " << ours.value;
}

struct Model {
  const char* file;
  // The final basis fits the pool (BLEND's inverse does not fit the
  // default pool: its solve ends with no room for the inverse, and so does
  // the ranging).
  bool fits = true;
  // LP_POOL_WORDS for the solve and the ranging (0: the default pool).
  int pool = 0;
};

// LP_POOL_WORDS set for the life of the object (nothing for 0).
class PoolWords {
 public:
  explicit PoolWords(int words) : set_(words != 0) {
    if (set_) ::setenv(kPoolWordsVariable, std::to_string(words).c_str(), 1);
  }
  ~PoolWords() {
    if (set_) ::unsetenv(kPoolWordsVariable);
  }

 private:
  bool set_;
};

void PrintTo(const Model& m, std::ostream* os) {
  *os << m.file;
  if (m.pool != 0) *os << " with " << m.pool << " words";
}

class AgainstGlpsol : public ::testing::TestWithParam<Model> {};

// Solved model in the current directory (its package form `fixed`, its
// ranging `got`): glpsol ranges the same model from the same basis, and
// every end that both define agrees.
void compare_with_glpsol(const std::string& fixed, bool maximize, const Computed& got) {
  spit("model.mps", free_mps(fixed));
  spit("basis.sol", basis_for_glpsol());
  Prog glp = run(std::string("glpsol --freemps model.mps ") + (maximize ? "--max" : "--min") +
                     " --ini basis.sol --ranges ranges.txt -o out.txt",
                 "");
  ASSERT_EQ(glp.status, 0) << glp.console;
  // glpsol starts from the same basis and finds it optimal.
  EXPECT_NE(glp.console.find("OPTIMAL"), std::string::npos) << glp.console;
  {
    std::istringstream lines(glp.console);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("*", 0) == 0) {
        EXPECT_EQ(tokens(line).at(1), "0:") << line;
      }
  }
  // LP_KEEP_GLPSOL=DIR keeps the files of the comparison for a look.
  if (std::getenv("LP_KEEP_GLPSOL"))
    fs::copy(".", std::getenv("LP_KEEP_GLPSOL"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const auto theirs = read_glpk_ranges(slurp("ranges.txt"));
  ASSERT_FALSE(theirs.rows.empty());
  ASSERT_FALSE(theirs.columns.empty());
  int compared = 0;
  for (const RangeLine& l : got.r.rows) {
    const std::string name = trimmed(l.name);
    SCOPED_TRACE("row " + name);
    if (l.free_row) continue;
    auto it = theirs.rows.find(name);
    ASSERT_NE(it, theirs.rows.end());
    const GlpkLine& g = it->second;
    EXPECT_TRUE(same(l.value, g.activity)) << l.value << " " << g.activity;
    if (g.status == "BS") {
      // Basic: the finite end is the activity.
      EXPECT_EQ(l.state, " BS ");
      const RangeEnd& end = l.lower.infinite() ? l.upper : l.lower;
      EXPECT_TRUE(same(end.value, g.activity)) << end.value;
      continue;
    }
    EXPECT_TRUE(same(l.lower.value, g.act_lo)) << l.lower.value << " " << g.act_lo;
    EXPECT_TRUE(same(l.upper.value, g.act_hi)) << l.upper.value << " " << g.act_hi;
    EXPECT_TRUE(same(l.lower.objective, g.obj_lo)) << l.lower.objective << " " << g.obj_lo;
    EXPECT_TRUE(same(l.upper.objective, g.obj_hi)) << l.upper.objective << " " << g.obj_hi;
    expect_limit(l.lower, g.lim_lo);
    expect_limit(l.upper, g.lim_hi);
    ++compared;
  }
  for (const RangeLine& l : got.r.columns) {
    const std::string name = trimmed(l.name);
    SCOPED_TRACE("column " + name);
    auto it = theirs.columns.find(name);
    ASSERT_NE(it, theirs.columns.end());
    const GlpkLine& g = it->second;
    EXPECT_TRUE(same(l.value, g.activity)) << l.value << " " << g.activity;
    EXPECT_TRUE(same(l.lower.value, g.coef_lo)) << l.lower.value << " " << g.coef_lo;
    EXPECT_TRUE(same(l.upper.value, g.coef_hi)) << l.upper.value << " " << g.coef_hi;
    if (g.status == "BS") {
      EXPECT_TRUE(same(l.lower.objective, g.obj_lo)) << l.lower.objective << " " << g.obj_lo;
      EXPECT_TRUE(same(l.upper.objective, g.obj_hi)) << l.upper.objective << " " << g.obj_hi;
      expect_limit(l.lower, g.lim_lo);
      expect_limit(l.upper, g.lim_hi);
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST_P(AgainstGlpsol, EveryEndWhereBothDefineIt) {
  const std::string path = std::string(MODELS_DIR) + "/" + GetParam().file;
  TempDir dir;
  PoolWords pool(GetParam().pool);
  const std::string fixed = slurp(path);
  // A tighter pricing tolerance than the start file's default, so that the
  // final basis is optimal by glpsol's tolerances too and glpsol keeps it.
  const std::string console = solve(fixed, false, "", 1e-9);
  Computed got = compute();
  ASSERT_EQ(got.status, 0) << got.console;
  if (!GetParam().fits) {
    ASSERT_NE(console.find(to_cp866("Недостаточное пространство")), std::string::npos);
    EXPECT_EQ(got.outcome, Outcome::no_room);
    return;
  }
  ASSERT_EQ(got.outcome, Outcome::ranged);
  compare_with_glpsol(fixed, false, got);
}

// The same through lprun: `lprun --ranges ranges.txt` writes the report of
// these ranges, and they agree with glpsol's (BLEND has no room for the
// inverse in the default pool, so lprun solves it again in a larger one
// and says so; the same model with --pool 7000 ends with exit status 12
// and no report).
TEST_P(AgainstGlpsol, ThroughLprun) {
  TempDir dir;
  const std::string fixed = slurp(std::string(MODELS_DIR) + "/" + GetParam().file);
  spit("MODEL.MPS", fixed);
  // --keep: the files the run leaves are ranged again below.
  std::string cmd = "LP_CONSOLE_CHARSET=CP866 " + std::string(LPRUN_EXE) +
                    " --keep --tol ,1E-9 --ranges ranges.txt";
  if (GetParam().pool != 0) cmd += " --pool " + std::to_string(GetParam().pool);
  PoolWords pool(GetParam().pool);
  if (!GetParam().fits) {
    // No room for the inverse in exactly 7000 words: exit status 12 and no
    // report.
    Prog exact = run(cmd + " --pool 7000 MODEL.MPS", "");
    EXPECT_EQ(exact.status, 12) << exact.console;
    EXPECT_FALSE(fs::exists("ranges.txt"));
    // Without --pool, the smallest pool that has room, told in one line.
    Prog p = run(cmd + " MODEL.MPS", "");
    ASSERT_EQ(p.status, 0) << p.console;
    EXPECT_NE(p.console.find(to_cp866("решено заново в ")), std::string::npos) << p.console;
    EXPECT_TRUE(fs::exists("ranges.txt"));
    return;
  }
  cmd += " -q";
  Prog p = run(cmd + " MODEL.MPS", "");
  ASSERT_EQ(p.status, 0) << p.console;
  Computed got = compute("again.txt");
  ASSERT_EQ(got.outcome, Outcome::ranged);
  EXPECT_EQ(slurp("ranges.txt"), slurp("again.txt"));
  compare_with_glpsol(fixed, false, got);
}

INSTANTIATE_TEST_SUITE_P(SharedModels, AgainstGlpsol,
                         ::testing::Values(Model{"AFIRO.MPS"}, Model{"SC50A.MPS"}, Model{"KB2.MPS"},
                                           Model{"ADLITTLE.MPS"}, Model{"BLEND.MPS", false},
                                           Model{"BLEND.MPS", true, 20000}),
                         [](const ::testing::TestParamInfo<Model>& i) {
                           std::string n = i.param.file;
                           n = n.substr(0, n.find('.'));
                           if (i.param.pool != 0) n += "_Pool" + std::to_string(i.param.pool);
                           return n;
                         });

// A small random model that is feasible at a known integer point: L, G and
// E rows, some with a range of either sign, an extra free row now and then,
// and columns without bounds or with UP, LO (also negative), both, FX, FR
// or MI with UP. The data are small integers, which 4-byte reals hold exactly, so that
// glpsol reads the very model the package solves. One seed, one model.
struct RandomModel {
  std::string mps;
  bool maximize = false;
};

RandomModel random_model(unsigned seed) {
  std::mt19937 g(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  const int m = pick(2, 7), n = pick(2, 7);
  std::vector<int> x0(static_cast<std::size_t>(n));
  for (int& v : x0) v = pick(0, 3);
  std::vector<std::vector<int>> a(static_cast<std::size_t>(m),
                                  std::vector<int>(static_cast<std::size_t>(n), 0));
  for (auto& row : a)
    for (int& v : row)
      if (pick(0, 9) < 6) v = pick(1, 4) * (pick(0, 1) ? 1 : -1);
  std::vector<int> cost(static_cast<std::size_t>(n)), aux(static_cast<std::size_t>(n));
  for (int& c : cost) c = pick(-5, 5);
  const bool with_aux = pick(0, 2) == 0;
  for (int& c : aux) c = pick(-2, 2);
  RandomModel r;
  r.maximize = pick(0, 3) == 0;
  const auto rname = [](int i) { return "R" + std::to_string(i + 1); };
  const auto cname = [](int j) { return "C" + std::to_string(j + 1); };
  std::string rows = " N  OBJ\n", rhs, ranges, bounds;
  if (with_aux) rows += " N  AUX\n";
  for (int i = 0; i < m; ++i) {
    int act = 0;
    for (int j = 0; j < n; ++j) act += a[i][j] * x0[j];
    const int kind = pick(0, 9);
    const char* type = kind < 4 ? "L" : kind < 8 ? "G" : "E";
    const int slack = kind < 8 ? pick(0, 2) : 0;
    const int b = kind < 4 ? act + slack : kind < 8 ? act - slack : act;
    rows += std::string(" ") + type + "  " + rname(i) + "\n";
    if (b != 0) rhs += card("RHS", rname(i), b);
    if (pick(0, 3) == 0) {
      const int width = kind < 8 ? slack + pick(1, 2) : pick(1, 3) * (pick(0, 1) ? 1 : -1);
      ranges += card("RNG", rname(i), width);
    }
  }
  std::string columns;
  for (int j = 0; j < n; ++j) {
    // Every column has its objective card, zero or not, so none is empty.
    columns += card(cname(j), "OBJ", cost[j]);
    if (with_aux && aux[j] != 0) columns += card(cname(j), "AUX", aux[j]);
    for (int i = 0; i < m; ++i)
      if (a[i][j] != 0) columns += card(cname(j), rname(i), a[i][j]);
    switch (pick(0, 8)) {
      case 1:
        bounds += bound("UP", cname(j), x0[j] + pick(1, 2));
        break;
      case 2:
        bounds += bound("LO", cname(j), x0[j] - pick(0, 2));
        break;
      case 3:
        bounds += bound("LO", cname(j), x0[j] - pick(0, 1));
        bounds += bound("UP", cname(j), x0[j] + pick(1, 2));
        break;
      case 4:
        bounds += bound("FX", cname(j), x0[j]);
        break;
      case 5:
        bounds += bound("FR", cname(j), 0.0);
        break;
      case 6:
        // x <= u without a lower limit: the solver holds the column negated.
        bounds += bound("MI", cname(j), 0.0);
        bounds += bound("UP", cname(j), x0[j] + pick(0, 2));
        break;
      default:
        break;
    }
  }
  r.mps = "RND" + std::to_string(seed) + "\n\nROWS\n" + rows + "COLUMNS\n" + columns + "RHS\n" +
          rhs + (ranges.empty() ? "" : "RANGES\n" + ranges) +
          (bounds.empty() ? "" : "BOUNDS\n" + bounds) + "ENDATA\n";
  return r;
}

class RandomAgainstGlpsol : public ::testing::TestWithParam<unsigned> {};

// An optimal end is ranged as glpsol ranges it; a model that the package
// finds infeasible or unbounded has no ranges, and glpsol finds no optimum
// either.
TEST_P(RandomAgainstGlpsol, SameRangesOrNoOptimumForBoth) {
  const RandomModel model = random_model(GetParam());
  SCOPED_TRACE(model.mps);
  TempDir dir;
  solve(model.mps, model.maximize, "", 1e-9);
  Computed got = compute();
  ASSERT_EQ(got.status, 0) << got.console;
  if (got.outcome == Outcome::ranged) {
    compare_with_glpsol(model.mps, model.maximize, got);
    return;
  }
  EXPECT_EQ(got.outcome, Outcome::not_optimal);
  spit("model.mps", free_mps(model.mps));
  Prog glp =
      run(std::string("glpsol --freemps model.mps ") + (model.maximize ? "--max" : "--min"), "");
  EXPECT_EQ(glp.console.find("OPTIMAL LP SOLUTION FOUND"), std::string::npos) << glp.console;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomAgainstGlpsol, ::testing::Range(1U, 81U),
                         [](const ::testing::TestParamInfo<unsigned>& i) {
                           return "Seed" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace lp::ranging::testing
