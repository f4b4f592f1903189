// The driver state that the three solver programs share: the countdowns of
// the log line and of the repeated heading, the dump window and the
// question after 50 iterations.
#include "lpcore/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/test_util.h"

namespace lp {
namespace {

// The iterations (1, 2, ...) after which the heading is due, over `n`
// basis changes that the eta file takes; with `logfrq` > 0 the driver
// starts the countdown anew after every log line (here: whenever LOGCNT
// has run out).
std::vector<int> heading_after(int16 logfrq, int n) {
  CTL = Ctl{};
  CTL.LOGFRQ = logfrq;
  DriverState d;
  d.prepare();
  std::vector<int> due;
  for (int k = 1; k <= n; ++k) {
    if (d.count_log_line()) due.push_back(k);
    if (logfrq > 0 && d.LOGCNT <= 0) d.LOGCNT = CTL.LOGFRQ;
  }
  return due;
}

struct HeadingCase {
  const char* name;
  int16 logfrq;
  int n;
  std::vector<int> due;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
  *os << c.name;
}

class Heading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Heading, RepeatsBeforeEvery25thLine) {
  const HeadingCase& c = GetParam();
  EXPECT_EQ(heading_after(c.logfrq, c.n), c.due);
}

INSTANTIATE_TEST_SUITE_P(Cases, Heading,
                         ::testing::Values(
                             // Every iteration logged: first before the 24th line, then every 25.
                             HeadingCase{"every_line", 1, 80, {24, 49, 74}},
                             // Every third iteration logged: the heading counts log lines.
                             HeadingCase{"every_third_line", 3, 150, {72, 147}},
                             // LOGFRQ 0: the log-line countdown never comes back, the heading
                             // countdown runs at every iteration.
                             HeadingCase{"no_regular_lines", 0, 60, {24, 49}}),
                         [](const ::testing::TestParamInfo<HeadingCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(DriverState, AFullEtaFileCountsNothing) {
  CTL = Ctl{};
  CTL.LOGFRQ = 1;
  DriverState d;
  d.prepare();
  CTL.NETA = -3;
  for (int k = 0; k < 30; ++k) EXPECT_FALSE(d.count_log_line());
  EXPECT_EQ(d.LOGCNT, 1);
  EXPECT_EQ(d.HDRCNT, kHeadingFirst);
}

TEST(DriverState, DumpWindowFromTheLoadedValues) {
  struct Case {
    int16 dmpfrom, iter;
    int from, to;
  };
  // The window is DMPFROM - 1 .. ITER - 1 in full integers: the lowest
  // ITER gives an empty window, not one that wraps round.
  const Case cases[] = {{3, 6, 2, 5}, {0, 0, -1, -1}, {1, -32768, 0, -32769}};
  for (const Case& c : cases) {
    CTL = Ctl{};
    CTL.DMPFROM = c.dmpfrom;
    CTL.ITER = c.iter;
    DriverState d;
    d.prepare();
    EXPECT_EQ(d.DMPFROM, c.from);
    EXPECT_EQ(d.DMPTO, c.to);
    EXPECT_EQ(CTL.ITER, 0);
    for (int it = -2; it <= 8; ++it) {
      CTL.ITER = static_cast<int16>(it);
      EXPECT_EQ(d.in_window(), it >= c.from && it <= c.to) << it;
      EXPECT_EQ(d.in_window_after(), it - 1 >= c.from && it - 1 <= c.to) << it;
    }
  }
}

TEST(DriverState, QuestionAfter50IterationsCountsAnew) {
  for (const auto& [typed, yes] : {std::pair<std::string, bool>{"DA\n", true},
                                   {"D\n", true},
                                   {"NET\n", false},
                                   {"da\n", false}}) {
    DriverState d;
    d.ASK50 = 0;
    bool answer = false;
    const auto r = testing::run_with_input([&] { answer = d.ask_go_on("(' ?')"); }, typed);
    EXPECT_EQ(r.status, 0) << typed;
    EXPECT_EQ(answer, yes) << typed;
    EXPECT_EQ(d.ASK50, kAskEvery) << typed;
  }
}

}  // namespace
}  // namespace lp
