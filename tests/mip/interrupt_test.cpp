// The first SIGINT of a search ends it as a limit; it gives the signal back
// to the handler it found, so that a second one ends the run as always.
#include <gtest/gtest.h>
#include <signal.h>

#include "lprun/integer.h"

namespace {

volatile std::sig_atomic_t before_calls = 0;
extern "C" void before_handler(int) {
  before_calls = before_calls + 1;
}

TEST(FirstInterrupt, SetsTheFlagThenGivesTheSignalBack) {
  struct sigaction mine {}, old {};
  mine.sa_handler = before_handler;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &mine, &old), 0);
  before_calls = 0;
  {
    const lp::lprun::FirstInterrupt first;
    EXPECT_EQ(*first.flag(), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_NE(*first.flag(), 0);
    EXPECT_EQ(before_calls, 0);
    // The second one reaches the handler of before the search.
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(before_calls, 1);
  }
  // Without an interrupt the handler of before is put back at the end.
  {
    const lp::lprun::FirstInterrupt first;
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_NE(now.sa_handler, before_handler);
  }
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before_handler);
  ::sigaction(SIGINT, &old, nullptr);
}

}  // namespace
