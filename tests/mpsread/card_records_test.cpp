// The converter's own model file of the text it writes, against the model
// file lpread writes when it translates that text: byte for byte on every
// input whose listing holds no message, and none where the listing holds
// one. Inputs: a table of small models (bounds of every kind, RANGES, long
// names, integer markers, names and values the listing shows as messages),
// the shared models and integer programs, the converter's dialect cases,
// the kept fuzz inputs and random models, each converted as a relaxation
// and with the bound entries of the integer search.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/model_name.h"
#include "common/modelfile.h"
#include "common/units.h"
#include "lpread/run.h"
#include "mpsread/convert.h"
#include "tests/common/test_util.h"

namespace {

namespace fs = std::filesystem;

// What came of one text: lpread's model file (empty when it wrote none),
// whether its listing holds a message, and the converter's model file
// written by the same writer (empty when it made none).
struct Both {
  bool converted = false;
  std::string lpread_file, direct_file;
  bool listing_message = false;
  bool direct = false;
};

std::string written(const lp::ModelFile& m) {
  lp::open_new(1, "DIRECT.DAT", lp::FileKind::record);
  lp::write_model_file(1, m);
  lp::close_unit(1, true);
  return lp::testing::slurp("DIRECT.DAT");
}

// A line of lpread's listing that holds a message: an error or a warning
// ("***" or "** " after the line's blanks and controls).
bool has_message(const std::string& listing) {
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find_first_not_of(" \r\f\b0");
    if (at != std::string::npos && line.compare(at, 2, "**") == 0) return true;
  }
  return false;
}

Both both_ways(const std::string& input, bool integer_entries) {
  Both b;
  lp::mpsread::Conversion out;
  lp::mpsread::ConvertError err;
  if (!lp::mpsread::convert_mps(input, "model.mps", out, err, integer_entries) || !out.ordinary)
    return b;
  b.converted = true;
  lp::testing::TempDir dir;
  lp::testing::spit("MODEL.LPM", out.text);
  lp::set_normal_end({"30"});
  const lp::testing::Run r =
      lp::testing::run_with_input(lp::lpread::run_translator, "MODEL.LPM\n80\n");
  lp::set_normal_end({});
  const fs::path model(lp::from_cp866(lp::model_file_for(out.model_name)));
  if (r.status == 0 && fs::exists(model)) b.lpread_file = lp::testing::slurp(model);
  b.listing_message = r.status != 0 || has_message(lp::testing::slurp("MODEL.LSM"));
  if (out.model_file) {
    b.direct = true;
    b.direct_file = written(*out.model_file);
  }
  lp::reset_units();
  return b;
}

// Checks one input both ways; `expect_direct` when the converter is to
// make the model file itself (a model whose listing holds no message and
// none of the names that only lpread is left to read).
void check(const std::string& what, const std::string& input, bool expect_direct) {
  for (const bool integer_entries : {false, true}) {
    SCOPED_TRACE(what + (integer_entries ? " (with integer entries)" : ""));
    const Both b = both_ways(input, integer_entries);
    if (!b.converted) continue;
    if (b.direct) {
      EXPECT_FALSE(b.listing_message) << "a model file made of a text whose listing has messages";
      EXPECT_EQ(b.direct_file, b.lpread_file) << "not the model file lpread writes";
    }
    if (!b.listing_message) {
      EXPECT_EQ(b.direct, expect_direct);
    } else {
      EXPECT_FALSE(b.direct);
    }
  }
}

std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (const char* l : ls) s += std::string(l) + "\n";
  return s;
}

struct Case {
  const char* name;
  std::string input;
  bool direct;  // the converter makes the model file itself
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"EveryBoundKindRangesTwoRhs",
     lines({"NAME          BOUNDS1",
            "ROWS",
            " N  COST",
            " L  LIM1",
            " G  LIM2",
            " E  MYEQN",
            " N  OTHER",
            "COLUMNS",
            "    X1        COST         1.0   LIM1         1.0",
            "    X1        LIM2         1.0",
            "    X2        COST         2.0   LIM1         1.0",
            "    X2        MYEQN       -1.0",
            "    X3        COST        -1.0   MYEQN        1.0",
            "    X4        COST         1.5   LIM2         1.0",
            "    X5        COST        -3.0   LIM1         1.0",
            "    X6        COST         1.0   LIM2         2.0",
            "    X7        COST         1.0   LIM1         0.0",
            "    X8        OTHER        1.0   LIM1         1.0",
            "RHS",
            "    RHS       COST        -4.5   LIM1         4.0",
            "    RHS       LIM2         1.0   MYEQN        7.0",
            "    RHS2      LIM1        10.0",
            "RANGES",
            "    RNG       LIM1         2.5   LIM2         3.0",
            "    RNG       MYEQN       -2.0",
            "BOUNDS",
            " UP BND       X1           4.0",
            " MI BND       X2",
            " UP BND       X2           0.0",
            " UP BND       X3          -1.0",
            " FR BND       X4",
            " LO BND       X5          -2.0",
            " UP BND       X5           0.0",
            " FX BND       X6           1.25",
            " BV BND       X7",
            " LO BND       X8           1.0",
            " UP BND       X8           1e31",
            " UP BND2      X1           2.0",
            "ENDATA"}),
     true},
    {"LongNamesGetAliases",
     lines({"NAME          LONGNAMEMODEL", "ROWS", " N  total_cost_row", " L  workshop_hours",
            " L  workshop_days", "COLUMNS",
            "    product_alpha  total_cost_row  -3.0  workshop_hours  1.0",
            "    product_alpha  workshop_days   2.0",
            "    product_beta   total_cost_row  -2.0  workshop_hours  2.0", "RHS",
            "    rhs_vector_long  workshop_hours  10.0  workshop_days  8.0", "BOUNDS",
            " UP bound_set_long  product_beta  3.0", "ENDATA"}),
     true},
    {"IntegerMarkersAndIntegerBounds",
     lines({"NAME          MIPX", "ROWS", " N  OBJ", " L  C1", " L  C2", "COLUMNS",
            "    MARKER                 'MARKER'                 'INTORG'",
            "    X         OBJ            -5.0   C1             2.0", "    X         C2 1.0",
            "    MARKER                 'MARKER'                 'INTEND'",
            "    Y         OBJ            -4.0   C1             1.0", "    Y         C2 3.0", "RHS",
            "    RHS       C1             7.3   C2             9.1", "BOUNDS",
            " UP BND       X              10.0", " LI BND       Y              1",
            " UI BND       Y              5", "ENDATA"}),
     true},
    {"IntegerMarkersWithoutBounds",
     lines({"NAME          MIPY", "ROWS", " N  OBJ", " L  C1", "COLUMNS",
            "    MARKER                 'MARKER'                 'INTORG'",
            "    X         OBJ            -5.0   C1             2.0",
            "    MARKER                 'MARKER'                 'INTEND'", "RHS",
            "    RHS       C1             7.3", "ENDATA"}),
     true},
    {"ValuesOfManyDigitsAndMagnitudes",
     lines({"NAME          DIGITS", "ROWS", " N  COST", " L  LIM1", "COLUMNS",
            "    X1        COST         1.23456789012345   LIM1         1.0",
            "    X2        COST         3e-20   LIM1         123456789.123",
            "    X3        COST         -1e35   LIM1         -0.000001", "RHS",
            "    RHS       LIM1         4.0", "ENDATA"}),
     true},
    {"NoBoundsNoRhs",
     lines({"NAME          BARE", "ROWS", " N  COST", " G  R1", "COLUMNS",
            "    X         COST         1.0   R1           1.0", "ENDATA"}),
     true},
    {"BlankRhsName",
     lines({"NAME          BLANKRHS", "ROWS", " N  COST", " L  R1", "COLUMNS",
            "    X         COST         1.0   R1           1.0", "RHS",
            "              R1           5.0", "ENDATA"}),
     true},
    {"ObjectiveConstantAndSense",
     lines({"NAME          SENSE", "OBJSENSE", "    MAX", "ROWS", " N  PROFIT", " L  CAP",
            "COLUMNS", "    A         PROFIT       3.0   CAP          1.0",
            "    B         PROFIT       2.0   CAP          1.0", "RHS",
            "    RHS       CAP          5.0   PROFIT      -1.5", "ENDATA"}),
     true},
    // A row named "**": its block rows in the listing read as warnings,
    // which only lpread's listing can show.
    {"NameOfStarsLeftToLpread",
     lines({"NAME          STARS", "ROWS", " N  COST", " L  **", "COLUMNS",
            "    X1        COST         1.0   **         1.0", "RHS", "    RHS       ** 4.0",
            "ENDATA"}),
     false},
};

class CardRecordsCase : public ::testing::TestWithParam<Case> {};

TEST_P(CardRecordsCase, IsTheModelFileLpreadWrites) {
  check(GetParam().name, GetParam().input, GetParam().direct);
}

INSTANTIATE_TEST_SUITE_P(Models, CardRecordsCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// Every file of the directories that hold models: the shared ones, the
// integer programs, the converter's dialect cases, the kept fuzz inputs.
class CardRecordsDirectory : public ::testing::TestWithParam<const char*> {};

TEST_P(CardRecordsDirectory, EveryFileIsTheModelFileLpreadWrites) {
  const fs::path dir = fs::path(LP_SOURCE_DIR) / GetParam();
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // Names of stars aside, a clean listing means the converter's own file.
    check(e.path().filename().string(), lp::testing::slurp(e.path()), true);
  }
  EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CardRecordsDirectory,
                         ::testing::Values("tests/models/original", "tests/models/mip",
                                           "tests/mpsread/cases", "tests/fuzz/regressions/convert",
                                           "tests/fuzz/regressions/mps"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n;
                           for (const char* c = i.param; *c != '\0'; ++c)
                             n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return n;
                         });

// A random model in free MPS: rows of every type, columns with entries of
// many magnitudes and digits (zeros among them), one or two right-hand
// sides, ranges, bound cards of every kind in one or two sets (values of 0,
// negative and infinite among them), integer markers, long names.
std::string random_model(unsigned seed) {
  std::mt19937 g(seed);
  auto pick = [&g](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
  const char* values[] = {
      "1",   "-1",   "0",     "2.5",  "-0.125", "1e-3", "123456.789", "7", "1e6", "-3.3333333333",
      "0.1", "1e15", "-2e-9", "42.0", "1.5e-7", "100"};
  auto value = [&] { return std::string(values[pick(16)]); };
  const char* limits[] = {"0", "1", "-1", "4.5", "1e30", "-1e30", "0.001", "250"};
  auto limit = [&] { return std::string(limits[pick(8)]); };
  const bool long_names = pick(4) == 0;
  auto name = [&](char kind, int k) {
    return long_names && k % 3 == 0 ? std::string(1, kind) + "_long_name_" + std::to_string(k)
                                    : std::string(1, kind) + std::to_string(k);
  };
  const int rows = 1 + pick(12), cols = 1 + pick(15);
  std::string s = "NAME RND" + std::to_string(seed % 1000) + "\nROWS\n N obj\n";
  for (int i = 1; i < rows; ++i)
    s += std::string(" ") + "NLGE"[pick(4)] + " " + name('r', i) + "\n";
  s += "COLUMNS\n";
  bool in_marker = false;
  for (int j = 0; j < cols; ++j) {
    if (pick(5) == 0) {
      s += std::string(" M") + std::to_string(j) + " 'MARKER' " +
           (in_marker ? "'INTEND'" : "'INTORG'") + "\n";
      in_marker = !in_marker;
    }
    s += " " + name('x', j) + " obj " + value() + "\n";
    for (int i = 1; i < rows; ++i)
      if (pick(3) == 0) s += " " + name('x', j) + " " + name('r', i) + " " + value() + "\n";
  }
  if (in_marker) s += " MEND 'MARKER' 'INTEND'\n";
  s += "RHS\n";
  for (int v = 0; v < 1 + pick(2); ++v)
    for (int i = 1; i < rows; ++i)
      if (pick(2) == 0) s += " " + name('h', v) + " " + name('r', i) + " " + value() + "\n";
  if (pick(2) == 0) {
    s += "RANGES\n";
    for (int i = 1; i < rows; ++i)
      if (pick(3) == 0) s += " rng " + name('r', i) + " " + value() + "\n";
  }
  if (pick(4) != 0) {
    s += "BOUNDS\n";
    const char* kinds[] = {"UP", "LO", "MI", "FR", "FX", "BV", "PL", "LI", "UI", "MI UP", "LO UP"};
    for (int set = 0; set < 1 + pick(2); ++set) {
      for (int j = 0; j < cols; ++j) {
        if (pick(2) == 0) continue;
        const std::string k = kinds[pick(11)];
        const std::string col = name('x', j);
        const std::string bnd = name('b', set);
        if (k == "MI UP") {
          s += " MI " + bnd + " " + col + "\n UP " + bnd + " " + col + " " + limit() + "\n";
        } else if (k == "LO UP") {
          s += " LO " + bnd + " " + col + " -2\n UP " + bnd + " " + col + " " + limit() + "\n";
        } else if (k == "MI" || k == "FR" || k == "BV" || k == "PL") {
          s += " " + k + " " + bnd + " " + col + "\n";
        } else {
          s += " " + k + " " + bnd + " " + col + " " + limit() + "\n";
        }
      }
    }
  }
  return s + "ENDATA\n";
}

TEST(CardRecords, RandomModelsAreTheModelFileLpreadWrites) {
  int made = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    check("random model " + std::to_string(seed), random_model(seed), true);
    lp::mpsread::Conversion out;
    lp::mpsread::ConvertError err;
    if (lp::mpsread::convert_mps(random_model(seed), "r.mps", out, err) && out.model_file) ++made;
  }
  // Most random models are within the package's rules and are made here.
  EXPECT_GT(made, 150);
}

}  // namespace
