// The ranging allocates nothing per row or column: the heap allocations of
// one computation grow with the size of the model only by the few that its
// containers need to grow (names, the result lines), far fewer than its
// rows and columns. Counted by replacing the global operator new in this
// test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/ranging/ranging_fixture.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace lp::ranging::testing {
namespace {

// A chain of n columns and n rows: x(i) + x(i+1) <= 2 + i mod 3, costs -1
// to -3, so that the optimum has basic and non-basic rows and columns.
std::string chain(int n) {
  std::string rows = " N  OBJ\n", columns, rhs;
  for (int i = 1; i <= n; ++i) rows += " L  R" + std::to_string(i) + "\n";
  for (int j = 1; j <= n; ++j) {
    const std::string c = "C" + std::to_string(j);
    columns += card(c, "OBJ", -1.0 - j % 3, "R" + std::to_string(j), 1.0);
    if (j > 1) columns += card(c, "R" + std::to_string(j - 1), 1.0);
    rhs += card("RHS", "R" + std::to_string(j), 2.0 + j % 3);
  }
  return "CHAIN\n\nROWS\n" + rows + "COLUMNS\n" + columns + "RHS\n" + rhs + "ENDATA\n";
}

long allocations_of_ranging(int n) {
  TempDir dir;
  solve(chain(n), false);
  long before = 0, after = 0;
  Outcome outcome = Outcome::inconsistent;
  Ranging r;
  r.rows.reserve(2 * static_cast<std::size_t>(n));
  r.columns.reserve(2 * static_cast<std::size_t>(n));
  lp::testing::run_with_input(
      [&] {
        before = allocations.load();
        outcome = compute_ranges(r);
        after = allocations.load();
      },
      "");
  EXPECT_EQ(outcome, Outcome::ranged);
  return after - before;
}

TEST(RangingAllocations, NoneForEachRowOrColumn) {
  const long small = allocations_of_ranging(10);
  const long large = allocations_of_ranging(90);
  // 160 more rows and columns; one allocation for each would add 160.
  EXPECT_LT(large - small, 40) << small << " " << large;
}

}  // namespace
}  // namespace lp::ranging::testing
