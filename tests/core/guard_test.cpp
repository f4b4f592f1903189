// The one-compare checks of the core routines give the answers of the
// plain comparisons they stand for, for every value they can be given.
#include "lpcore/guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

// The console of a stop goes to the fixture.
class GuardTest : public CoreTest {};

// Every variable number a 16-bit word holds, against models of every row
// count the routines accept and a few they refuse.
TEST_F(GuardTest, VariableOkIsFromOneToTheLastColumn) {
  for (const int M : {-32768, -300, -251, -250, -249, -1, 0, 1, 2, 44, 99, 100, 101, 32767}) {
    for (int k = -32768; k <= 32767; ++k) {
      const bool plain = k >= 1 && k - M <= kMaxCols;
      ASSERT_EQ(core::variable_ok(k, M), plain) << "k=" << k << " M=" << M;
    }
  }
}

// Row numbers around 1..rows and at both ends of a 16-bit word: the
// offset i - 1 inside 1..rows, a stop with the routine's code outside.
TEST_F(GuardTest, RowOffsetOrStop) {
  for (const unsigned rows : {1U, 2U, 44U, 100U}) {
    std::vector<int> numbers = {-32768, -32767, -2, 32766, 32767};
    for (int i = -1; i <= static_cast<int>(rows) + 2; ++i) numbers.push_back(i);
    for (const int i : numbers) {
      if (i >= 1 && i <= static_cast<int>(rows)) {
        ASSERT_EQ(core::row_offset(i, rows, "300"), static_cast<unsigned>(i - 1)) << i;
      } else {
        ASSERT_EQ(stop_code([&] { core::row_offset(i, rows, "300"); }), "300")
            << "i=" << i << " rows=" << rows;
      }
    }
  }
}

// nonzero(v) is v != 0.0f for the zeros of both signs, the smallest and
// largest magnitudes, infinities and NaNs of both signs, and every bit
// pattern of a sparse sweep through all of them.
TEST_F(GuardTest, NonzeroIsTheFloatCompare) {
  using L = std::numeric_limits<float>;
  for (const float v : {0.0f, -0.0f, L::denorm_min(), -L::denorm_min(), L::min(), -L::min(), 1.0f,
                        -1.0f, L::max(), -L::max(), L::infinity(), -L::infinity(), L::quiet_NaN(),
                        -L::quiet_NaN(), L::signaling_NaN()})
    EXPECT_EQ(core::nonzero(v), v != 0.0f) << v;
  for (std::uint64_t b = 0; b <= 0xFFFFFFFFULL; b += 65521) {
    const auto bits = static_cast<std::uint32_t>(b);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    ASSERT_EQ(core::nonzero(v), v != 0.0f) << std::hex << bits;
  }
}

}  // namespace
}  // namespace lp::coretest
