// The ends of a range confirmed by the parametric programs: on a shared
// model, lprhs moves the right-hand side of one row along a unit vector
// and lpobj the cost of one column along a free row with a single 1, up
// from 0 and down from 0. The first basis change of each run comes at the
// parameter where the ranging report puts the end, with the objective the
// report gives there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ranging/ranging_fixture.h"

namespace lp::ranging::testing {
namespace {

std::string field(const std::string& line, std::size_t from, std::size_t to) {
  if (line.size() < from) return "";
  std::string f = line.substr(from - 1, to - from + 1);
  const auto b = f.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return f.substr(b, f.find_last_not_of(' ') - b + 1);
}

std::string pad8(const std::string& s) {
  return s + std::string(8 - std::min<std::size_t>(8, s.size()), ' ');
}

// The model with two more right-hand-side vectors, DIRUP and DIRDN, that
// are 1 and -1 in row `row` (after the first vector), and two more free
// rows, DIRC and DIRCN, that are 1 and -1 in column `col` (the last rows).
// The parametric programs follow a parameter that grows; the falling side
// of a range is followed along the negated direction.
std::string with_directions(const std::string& fixed, const std::string& row,
                            const std::string& col) {
  std::istringstream in(fixed);
  std::string line, section, out, last_col;
  bool col_done = false;
  auto close_section = [&] {
    if (section == "ROWS") out += " N  DIRC\n N  DIRCN\n";
    if (section == "RHS") out += card("DIRUP", row, 1.0) + card("DIRDN", row, -1.0);
  };
  int n = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (++n > 2 && !line.empty() && line[0] != ' ') {
      if (section == "COLUMNS" && !col_done && last_col == col) {
        out += card(col, "DIRC", 1.0, "DIRCN", -1.0);
        col_done = true;
      }
      close_section();
      section = field(line, 1, 12);
      out += line + "\n";
      continue;
    }
    if (section == "COLUMNS" && n > 2) {
      const std::string c = field(line, 5, 12);
      if (!col_done && last_col == col && c != col) {
        out += card(col, "DIRC", 1.0, "DIRCN", -1.0);
        col_done = true;
      }
      last_col = c;
    }
    out += line + "\n";
  }
  return out;
}

std::string value_line(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return std::string(buf) + "\n";
}

// Where a parametric run first leaves its starting basis: the parameter and
// the objective of the first log line past the start value. It is the line
// of the first basis change, or the line of the event that ends the run
// where no basis continues (the parameter reached its largest value), or
// the line of the end value when the basis held all the way.
struct Change {
  bool found = false;
  double parameter = 0.0, objective = 0.0;
};
Change first_change(const std::string& report) {
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream t(line);
    std::vector<std::string> w;
    std::string x;
    while (t >> x) w.push_back(x);
    if (w.size() != 9) continue;
    char* end = nullptr;
    const long iter = std::strtol(w[0].c_str(), &end, 10);
    if (*end != '\0' || iter < 0) continue;
    const double parameter = std::strtod(w[3].c_str(), nullptr);
    if (parameter <= 0.0) continue;
    return {true, parameter, std::strtod(w[4].c_str(), nullptr)};
  }
  return {};
}

// The report's parameter has four decimals and the objective five.
void expect_change_at(const Change& c, double parameter, double objective) {
  ASSERT_TRUE(c.found);
  EXPECT_NEAR(c.parameter, parameter, 1e-4 + 1e-6 * std::fabs(parameter));
  EXPECT_NEAR(c.objective, objective, 1e-5 + 1e-6 * std::fabs(objective));
}

// A row non-basic with two finite, non-degenerate ends, and a basic column
// with the same, chosen from a first ranging of the model.
const RangeLine* pick(const std::vector<RangeLine>& lines, bool basic) {
  for (const RangeLine& l : lines) {
    const bool ends_ok = !l.lower.infinite() && !l.upper.infinite() && !l.lower.degenerate &&
                         !l.upper.degenerate && l.upper.value - l.lower.value > 1e-2;
    if (ends_ok && !l.free_row && (l.state == " BS ") == basic) return &l;
  }
  return nullptr;
}

TEST(ParametricRuns, ChangeBasisAtTheEndsOfTheRanges) {
  const std::string fixed = slurp(std::string(MODELS_DIR) + "/AFIRO.MPS");
  std::string row, col;
  {
    TempDir dir;
    solve(fixed, false);
    Computed first = compute();
    ASSERT_EQ(first.outcome, Outcome::ranged);
    const RangeLine* r = pick(first.r.rows, false);
    const RangeLine* c = pick(first.r.columns, true);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(c, nullptr);
    row = trimmed(r->name);
    col = trimmed(c->name);
  }
  SCOPED_TRACE("row " + row + ", column " + col);
  TempDir dir;
  solve(with_directions(fixed, row, col), false);
  Computed got = compute();
  ASSERT_EQ(got.outcome, Outcome::ranged);
  const RangeLine* r = find_line(got.r, row);
  const RangeLine* c = find_line(got.r, col);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(c, nullptr);
  // The objective row of the model is its first free row; DIRC and DIRCN
  // are the last two rows.
  const int rows = static_cast<int>(got.r.rows.size());
  ASSERT_EQ(trimmed(got.r.rows[static_cast<std::size_t>(rows - 2)].name), "DIRC");

  struct Run {
    const char* what;
    bool rhs;
    const char* vector;  // lprhs: the vector; lpobj: the row, counted from the last
    int from_last;
    const RangeLine* line;
    const RangeEnd* end;
  };
  for (const Run& run_case :
       {Run{"rhs up", true, "DIRUP", 0, r, &r->upper},
        Run{"rhs down", true, "DIRDN", 0, r, &r->lower}, Run{"cost up", false, "", 1, c, &c->upper},
        Run{"cost down", false, "", 0, c, &c->lower}}) {
    SCOPED_TRACE(run_case.what);
    // The parameter that reaches the end along the direction, and twice as far.
    const double at = std::fabs(run_case.end->value - run_case.line->current);
    const std::string values = value_line(0.0) + value_line(2.0 * at) + value_line(2.0 * at);
    char row_field[8];
    std::snprintf(row_field, sizeof row_field, "%3d", rows - run_case.from_last);
    Prog p = run_case.rhs ? run(LPRHS_EXE, pad8(run_case.vector) + "\n" + values)
                          : run(LPOBJ_EXE, std::string(row_field) + "\n" + values);
    EXPECT_EQ(p.status, 0) << p.console;
    const std::string report = slurp(run_case.rhs ? "RLPOUT.DAT" : "PLPOUT.DAT");
    const Change ch = first_change(report);
    expect_change_at(ch, at, run_case.end->objective);
  }
}

}  // namespace
}  // namespace lp::ranging::testing
