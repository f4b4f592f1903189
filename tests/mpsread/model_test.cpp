// The typed model the reader returns beside the converted text: the file's
// own 8-byte values, the integrality of the columns, the vectors and bound
// sets as read, the sense and the objective row.
#include "mpsread/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
