// The search's progress lines on standard error, byte for byte: the best
// integer solution and the bound with the six digits of the package's
// 4-byte figures, as the summary writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lprun/integer.h"
#include "lprun/number_text.h"

namespace {

using lp::mip::Progress;

// Stands for a figure that does not exist yet: -kInf as the bound and kInf as the gap are written
// as a dash.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Line {
  const char* name;
  Progress p;
  const char* expected;
};

// Sets the fields by name, so the rows below depend on this parameter list and not on the order of
// the members of Progress.
Progress progress(long done, long open, bool has, double solution, double bound, double gap,
                  double seconds, bool better) {
  Progress p;
  p.done = done;
  p.open = open;
  p.has_solution = has;
  p.solution = solution;
  p.bound = bound;
  p.gap = gap;
  p.seconds = seconds;
  p.better = better;
  return p;
}

// Figures keep six significant digits: 1195657.5 becomes 1195660, still without an exponent, while
// 2.5E15 gets one. The gap is a fraction written as a percentage, 0.004862 as 0.4862%. Seconds
// have one decimal; 1.25 is exact in binary and a tie, so it goes to the even digit, 1.2.
// has_solution decides whether a solution is shown, since 0 can be a real objective. A star marks
// a line with better set, and minus zero loses its sign.
const Line kLines[] = {
    {"better_large_whole", progress(528, 40, true, 1201500.019, 1195657.5, 0.004862, 0.0034, true),
     "* 0.0 с: узлов 528, открыто 40, решение 1201500, граница 1195660, разрыв 0.4862%"},
    {"below_the_digits", progress(1201, 3, true, 1201499.99, 1167185.73, 0.02856, 1.25, false),
     "  1.2 с: узлов 1201, открыто 3, решение 1201500, граница 1167190, разрыв 2.856%"},
    {"fraction", progress(59, 12, true, 568.1006943, 550.8255215, 0.0304, 2.0, true),
     "* 2.0 с: узлов 59, открыто 12, решение 568.101, граница 550.826, разрыв 3.04%"},
    {"no_solution_yet", progress(7, 8, false, 0.0, -464.7531428, kInf, 1.0, false),
     "  1.0 с: узлов 7, открыто 8, решение не найдено, граница -464.753, разрыв -"},
    {"no_bound", progress(1, 0, false, 0.0, -kInf, kInf, 3.04, false),
     "  3.0 с: узлов 1, открыто 0, решение не найдено, граница -, разрыв -"},
    {"negative_zero", progress(2, 1, true, -0.0, -0.0, 0.0, 0.5, true),
     "* 0.5 с: узлов 2, открыто 1, решение 0, граница 0, разрыв 0%"},
    {"beyond_full_writing", progress(3, 1, true, 2.5E15, 1.234567891E16, 3.9, 0.0, true),
     "* 0.0 с: узлов 3, открыто 1, решение 2.5e+15, граница 1.23457e+16, разрыв 390%"},
    {"small", progress(4, 0, true, 1.234567891E-7, -2.5E-12, 1.0, 0.0, false),
     "  0.0 с: узлов 4, открыто 0, решение 1.23457e-07, граница -2.5e-12, разрыв 100%"},
};

class ProgressLine : public testing::TestWithParam<Line> {};

TEST_P(ProgressLine, WrittenAsTheSummaryWritesItsFigures) {
  EXPECT_EQ(lp::lprun::progress_line(GetParam().p), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressLine, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<Line>& i) { return i.param.name; });

}  // namespace
