// The problem of a start file as lpstart makes it: rows of every type and
// ranges of both signs, columns of every bound kind, held negated or not,
// turned back into the user's limits and signs. lpread and lpstart run as
// programs with typed answers in a temporary directory; the start file and
// the model file they write are read in-process.
#include "lpexplain/problem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/modelfile.h"
#include "common/units.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "tests/common/test_util.h"

namespace lp::explain {
namespace {

// A card of the COLUMNS, RHS or RANGES section in its fixed columns.
std::string card(const std::string& vec, const std::string& row, const std::string& value) {
  std::string s(36, ' ');
  s.replace(4, vec.size(), vec);
  s.replace(14, row.size(), row);
  s.replace(36 - value.size(), value.size(), value);
  return s + "\n";
}

std::string bound(const std::string& type, const std::string& col, const std::string& value) {
  std::string s(36, ' ');
  s.replace(1, type.size(), type);
  s.replace(4, 3, "BND");
  s.replace(14, col.size(), col);
  s.replace(36 - value.size(), value.size(), value);
  return s + "\n";
}

// Rows: an L, G and E row, ranged L, G and E rows (E with either sign) and
// a free row besides the objective. Columns: one per bound kind, each with
// an entry in the objective and in RL.
std::string limits_model() {
  std::string m = "LIMITS\n\nROWS\n N  COST\n L  RL\n G  RG\n E  RE\n L  RLR\n G  RGR\n";
  m += " E  REP\n E  REN\n N  FREE\nCOLUMNS\n";
  for (const char* c : {"XP", "XU", "XM", "XMU", "XL", "XF", "XR", "XB", "XN", "XZ"}) {
    m += card(c, "COST", "1.");
    m += card(c, "RL", "2.");
    if (std::string(c) != "XP") continue;
    m += card(c, "RG", "-3.") + card(c, "RE", "1.") + card(c, "RLR", "1.");
    m += card(c, "RGR", "1.") + card(c, "REP", "1.") + card(c, "REN", "1.");
    m += card(c, "FREE", "1.");
  }
  m += "RHS\n" + card("B", "RL", "10.") + card("B", "RG", "2.") + card("B", "RE", "5.");
  m += card("B", "RLR", "8.") + card("B", "RGR", "1.") + card("B", "REP", "3.");
  m += card("B", "REN", "6.");
  m += "RANGES\n" + card("R", "RLR", "4.") + card("R", "RGR", "-3.") + card("R", "REP", "2.");
  m += card("R", "REN", "-2.");
  m += "BOUNDS\n" + bound("UP", "XU", "4.") + bound("MI", "XM", "") + bound("MI", "XMU", "");
  m += bound("UP", "XMU", "7.") + bound("LO", "XL", "-2.") + bound("FX", "XF", "3.");
  m += bound("FR", "XR", "") + bound("LO", "XB", "1.") + bound("UP", "XB", "6.");
  m += bound("UP", "XN", "-2.") + bound("UP", "XZ", "1.");
  return m + "ENDATA\n";
}

std::string trimmed(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

struct Limits {
  const char* name;
  double lower, upper;
};

TEST(ProblemOfAStartFile, HasTheUsersLimitsAndSigns) {
  lp::testing::TempDir dir;
  lp::testing::spit("LIMITS.MPS", limits_model());
  auto read = lp::testing::run_executable(LPREAD_EXE, "LIMITS.MPS\n80\n");
  ASSERT_EQ(read.status, 0) << read.console;
  // The first free row, a minimum, the first vector of each kind, primal,
  // the parameters as they are.
  auto start = lp::testing::run_executable(LPSTART_EXE, "LIMITS.DAT\n\nN\n\n\n\nN\nN\n");
  ASSERT_EQ(start.status, 0) << start.console;
  Problem p;
  auto r = lp::testing::run_with_input(
      [&] {
        auto s = std::make_unique<Session>();
        load_start_file(*s);
        open_old(kModelUnit, "LIMITS.DAT", FileKind::record);
        const ModelFile names = read_model_file(kModelUnit, true);
        close_unit(kModelUnit, true);
        p = problem_from_session(*s, names.rownames, names.colnames);
      },
      "");
  ASSERT_EQ(r.status, 0) << r.console;
  const double inf = kInf;
  const std::vector<Limits> rows = {{"COST", -inf, inf}, {"RL", -inf, 10}, {"RG", 2, inf},
                                    {"RE", 5, 5},        {"RLR", 4, 8},    {"RGR", 1, 4},
                                    {"REP", 3, 5},       {"REN", 4, 6},    {"FREE", -inf, inf}};
  const std::vector<Limits> cols = {
      {"XP", 0, inf}, {"XU", 0, 4},      {"XM", -inf, 0}, {"XMU", -inf, 7}, {"XL", -2, inf},
      {"XF", 3, 3},   {"XR", -inf, inf}, {"XB", 1, 6},    {"XN", -inf, -2}, {"XZ", 0, 1}};
  ASSERT_EQ(p.rows.size(), rows.size());
  ASSERT_EQ(p.columns.size(), cols.size());
  EXPECT_EQ(p.objective, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(trimmed(p.rows[i].name), rows[i].name);
    EXPECT_EQ(p.rows[i].lower, rows[i].lower) << rows[i].name;
    EXPECT_EQ(p.rows[i].upper, rows[i].upper) << rows[i].name;
  }
  for (std::size_t j = 0; j < cols.size(); ++j) {
    const Column& c = p.columns[j];
    EXPECT_EQ(trimmed(c.name), cols[j].name);
    EXPECT_EQ(c.lower, cols[j].lower) << cols[j].name;
    EXPECT_EQ(c.upper, cols[j].upper) << cols[j].name;
    // Every column has +1 in COST and +2 in RL, whatever sign it is held in.
    ASSERT_GE(c.entries.size(), 2u) << cols[j].name;
    EXPECT_EQ(c.entries[0].row, 0);
    EXPECT_EQ(c.entries[0].value, 1.0f) << cols[j].name;
    EXPECT_EQ(c.entries[1].row, 1);
    EXPECT_EQ(c.entries[1].value, 2.0f) << cols[j].name;
  }
  // XP's entry in the G row RG, which the start file holds negated.
  EXPECT_EQ(p.columns[0].entries[2].row, 2);
  EXPECT_EQ(p.columns[0].entries[2].value, -3.0f);
  // The members: no free row, a ranged row's two limits, a fixed column's
  // two bounds.
  std::vector<Member> m = all_members(p);
  int on_rows = 0;
  for (const Member& k : m)
    if (k.on_row()) ++on_rows;
  EXPECT_EQ(on_rows, 3 + 2 * 4);
  EXPECT_EQ(static_cast<int>(m.size()) - on_rows, 1 + 2 + 1 + 1 + 1 + 2 + 0 + 2 + 1 + 2);
}

}  // namespace
}  // namespace lp::explain
