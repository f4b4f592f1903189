// The typed model the reader returns beside the converted text: the file's
// own 8-byte values, the integrality of the columns, the vectors and bound
// sets as read, the sense and the objective row.
#include "mpsread/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "mpsread/convert.h"

namespace {

using lp::mpsread::Conversion;
using lp::mpsread::convert_mps;
using lp::mpsread::ConvertError;

constexpr double kInf = std::numeric_limits<double>::infinity();

const char* const kFile =
    "NAME          TYPED\n"
    "OBJSENSE\n"
    "    MAX\n"
    "ROWS\n"
    " N  FREE\n"
    " N  COST\n"
    " L  LIM\n"
    " G  LOW\n"
    "OBJNAME\n"
    "    COST\n"
    "COLUMNS\n"
    "    X         COST      0.123456789012345   LIM       1\n"
    "    M1        'MARKER'                 'INTORG'\n"
    "    Y         COST      -2.5   LOW       3\n"
    "    Y         FREE      1\n"
    "    M2        'MARKER'                 'INTEND'\n"
    "    Z         LIM       1e-9\n"
    "RHS\n"
    "    RHS       LIM       10.000000000001   LOW       2\n"
    "RANGES\n"
    "    RNG       LOW       4\n"
    "BOUNDS\n"
    " MI BND       X\n"
    " UP BND       X         7\n"
    " UP BND       Z         -1\n"
    "ENDATA\n";

TEST(ReaderModel, HoldsTheFilesOwnValuesAndIntegrality) {
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps(kFile, "typed.mps", out, err)) << err.line << ": " << err.text;
  const lp::mpsread::Model& m = out.model;
  EXPECT_EQ(m.name, "TYPED");
  EXPECT_TRUE(m.maximize);
  EXPECT_EQ(m.objname, "COST");
  EXPECT_EQ(m.objective, 1);

  ASSERT_EQ(m.rows.size(), 4u);
  const char* const names[] = {"FREE", "COST", "LIM", "LOW"};
  const char types[] = {'N', 'N', 'L', 'G'};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(m.rows[i].name, names[i]);
    EXPECT_EQ(m.rows[i].type, types[i]);
  }

  ASSERT_EQ(m.cols.size(), 3u);
  struct Want {
    const char* name;
    bool integer;
    std::vector<std::pair<std::size_t, double>> entries;
  };
  const Want want[] = {{"X", false, {{1, 0.123456789012345}, {2, 1.0}}},
                       {"Y", true, {{1, -2.5}, {3, 3.0}, {0, 1.0}}},
                       {"Z", false, {{2, 1e-9}}}};
  for (std::size_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(want[j].name);
    EXPECT_EQ(m.cols[j].name, want[j].name);
    EXPECT_EQ(m.cols[j].integer, want[j].integer);
    ASSERT_EQ(m.cols[j].count, want[j].entries.size());
    std::size_t k = 0;
    for (const lp::mpsread::Entry* e = m.begin_of(j); e != m.end_of(j); ++e, ++k) {
      EXPECT_EQ(e->row, want[j].entries[k].first);
      // The 8-byte value of the field, not the 4-byte one the package holds.
      EXPECT_EQ(e->value, want[j].entries[k].second);
    }
  }

  ASSERT_EQ(m.rhs.size(), 1u);
  EXPECT_EQ(m.rhs[0].name, "RHS");
  ASSERT_EQ(m.rhs[0].entries.size(), 2u);
  EXPECT_EQ(m.rhs[0].entries[0].row, 2u);
  EXPECT_EQ(m.rhs[0].entries[0].value, 10.000000000001);
  EXPECT_EQ(m.rhs[0].entries[1].row, 3u);
  EXPECT_EQ(m.rhs[0].entries[1].value, 2.0);
  ASSERT_EQ(m.ranges.size(), 1u);
  EXPECT_EQ(m.ranges[0].name, "RNG");
  ASSERT_EQ(m.ranges[0].entries.size(), 1u);
  EXPECT_EQ(m.ranges[0].entries[0].value, 4.0);

  // The set as the file gives it: X in (-inf, 7] (MI keeps the upper), Z
  // in (-inf, -1] (UP below 0 without a lower bound); Y, an integer column
  // without a card, is not in it.
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].name, "BND");
  ASSERT_EQ(m.sets[0].cols.size(), 2u);
  EXPECT_EQ(m.sets[0].cols.at(0).lo, -kInf);
  EXPECT_EQ(m.sets[0].cols.at(0).hi, 7.0);
  EXPECT_EQ(m.sets[0].cols.at(2).lo, -kInf);
  EXPECT_EQ(m.sets[0].cols.at(2).hi, -1.0);
  EXPECT_EQ(m.sets[0].cols.count(1), 0u);
}

// A file of the package's own form is passed through: no model is read.
TEST(ReaderModel, IsEmptyForThePackagesOwnForm) {
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps("OWN\n\nROWS\n N  COST\nCOLUMNS\n    X         COST      1.\nENDATA\n",
                          "own.mps", out, err));
  EXPECT_FALSE(out.ordinary);
  EXPECT_TRUE(out.model.rows.empty());
  EXPECT_TRUE(out.model.cols.empty());
  EXPECT_EQ(out.model.objective, -1);
}

}  // namespace

// ---- long names: the model keeps them, the package's files hold aliases ----

using lp::mpsread::AliasTable;
using lp::mpsread::NameKind;

TEST(LongNames, TheModelKeepsTheOriginals) {
  const std::string file =
      "NAME furniture_plan\nROWS\n N total_profit\n L workshop_hours\nCOLUMNS\n"
      " chairs_made total_profit 3 workshop_hours 1\nRHS\n RHS_vector_1 workshop_hours 10\n"
      "BOUNDS\n UP bound_set_one chairs_made 4\nENDATA\n";
  Conversion c;
  ConvertError e;
  ASSERT_TRUE(convert_mps(file, "f.mps", c, e)) << e.text;
  EXPECT_EQ(c.model.name, "furnitur");
  EXPECT_EQ(c.model.rows[0].name, "total_profit");
  EXPECT_EQ(c.model.rows[1].name, "workshop_hours");
  EXPECT_EQ(c.model.cols[0].name, "chairs_made");
  EXPECT_EQ(c.model.rhs[0].name, "RHS_vector_1");
  EXPECT_EQ(c.model.sets[0].name, "bound_set_one");
  EXPECT_EQ(c.model.objname, "total_profit");
  EXPECT_EQ(c.objective_row, "total_pr");
  EXPECT_EQ(c.objective_row, c.aliases.packaged(NameKind::row, "total_profit"));
  EXPECT_EQ(c.aliases.original("total_pr   "), "total_profit");
  EXPECT_EQ(c.aliases.original("LIM     "), "LIM");
}

// The most names the package holds, all alike in their first 8 characters
// and beside short names made to stand in the aliases' way: every alias has
// 8 characters, names no other name of the model, and leads back to its
// own original.
TEST(LongNames, AliasesAreUniqueAmongAllNames) {
  lp::mpsread::Model m;
  std::vector<std::string> shorts = {"constr~1", "constr~2", "variab~7", "variab~1", "RHS_vect"};
  for (int i = 0; i < 96; ++i) m.rows.push_back({"constraint_" + std::to_string(i), 'L', 0});
  for (std::size_t k = 0; k < 4; ++k) m.rows.push_back({shorts[k], 'L', 0});
  for (int j = 0; j < 249; ++j) {
    lp::mpsread::Column c;
    c.name = "variable_" + std::to_string(j);
    m.cols.push_back(c);
  }
  m.cols.push_back({});
  m.cols.back().name = "variable_";  // 9 characters: long too
  m.rhs.push_back({"RHS_vector_1", 0, {}});
  m.rhs.push_back({"RHS_vect", 0, {}});
  m.ranges.push_back({"constraint_0", 0, {}});  // a range vector named like a row
  const AliasTable t = AliasTable::of(m);
  ASSERT_EQ(t.size(), 96u + 250u + 2u);
  std::set<std::string> seen(shorts.begin(), shorts.end());
  for (const auto& a : t.entries()) {
    SCOPED_TRACE(a.original);
    EXPECT_EQ(a.alias.size(), 8u);
    EXPECT_TRUE(seen.insert(a.alias).second) << a.alias;
    EXPECT_EQ(t.original(a.alias), a.original);
    EXPECT_EQ(t.packaged(a.kind, a.original), a.alias);
  }
  EXPECT_EQ(t.packaged(NameKind::row, "constraint_0"), "constr~3");
  EXPECT_EQ(t.packaged(NameKind::range, "constraint_0"), "const~99");
  EXPECT_EQ(t.packaged(NameKind::rhs, "RHS_vector_1"), "RHS_ve~1");
  EXPECT_EQ(t.packaged(NameKind::column, "variable_"), "vari~252");
  EXPECT_EQ(t.packaged(NameKind::row, "LIM"), "LIM");
}
