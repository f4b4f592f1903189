// The lock on a directory's package files: each case runs in child
// processes of its own (a lock is held until its process ends), in a fresh
// directory, and tells its findings by its exit status and the bytes it
// wrote on a pipe.
#include "common/dirlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/cp866.h"
#include "tests/common/test_util.h"

namespace lp {
namespace {

using testing::slurp;
using testing::spit;
using testing::TempDir;

// A child process running `body`, which returns its exit status; what it
// writes on the descriptor it is given is kept.
struct Child {
  pid_t pid = -1;
  int out = -1;  // the reading end of the child's pipe
};

Child start(const std::function<int(int)>& body, int keep = -1) {
  int p[2];
  if (::pipe(p) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only its own pipe stays open: another child's pipe held here would
    // keep that child from seeing its end.
    for (int fd = 3; fd < 256; ++fd)
      if (fd != p[1] && fd != keep) ::close(fd);
    // exit, not _exit: a held lock is released at the exit.
    std::exit(body(p[1]));
  }
  ::close(p[1]);
  return {pid, p[0]};
}

// Waits for the child; its exit status (or 128 + a signal) and what it wrote.
std::pair<int, std::string> finish(const Child& c) {
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) > 0;) text.append(buf, n);
  ::close(c.out);
  int ws = 0;
  ::waitpid(c.pid, &ws, 0);
  return {WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws), text};
}

// Holds the lock, says so by a byte, and keeps it until its pipe's other
// end is closed.
Child holder(int& release) {
  int p[2];
  if (::pipe(p) != 0) return {};
  Child c = start(
      [p](int out) {
        if (lock_directory("holder", -1.0, true, 2) != LockResult::held) return 9;
        if (::write(out, "H", 1) != 1) return 8;
        char b;
        while (::read(p[0], &b, 1) > 0) {
        }
        return 0;
      },
      p[0]);
  ::close(p[0]);
  release = p[1];
  char b = 0;
  if (::read(c.out, &b, 1) != 1 || b != 'H') ADD_FAILURE() << "the holder did not take the lock";
  return c;
}

TEST(DirectoryLock, HeldWithTheProcessIdThenRemovedAtTheEnd) {
  TempDir dir;
  const Child c = start([](int out) {
    if (lock_directory("lpsolve", -1.0, false, out) != LockResult::held) return 9;
    const std::string want = std::to_string(::getpid()) + "\n";
    if (slurp(kLockFileName) != want) return 8;
    // A second call while held does nothing.
    return lock_directory("lpsolve", 0.0, false, out) == LockResult::held ? 0 : 7;
  });
  const auto [status, said] = finish(c);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "");  // nothing said when there was no wait
  EXPECT_FALSE(std::filesystem::exists(kLockFileName));
}

struct Waiting {
  const char* name;
  bool utf8;
};

class WaitMessage : public ::testing::TestWithParam<Waiting> {};

// A second run waits no longer than allowed: the one message on its error
// descriptor, with the holder's process id, in the console's character set.
TEST_P(WaitMessage, SaysOnceWhoHoldsTheLock) {
  TempDir dir;
  int release = -1;
  const Child h = holder(release);
  const bool utf8 = GetParam().utf8;
  const Child w = start([utf8](int out) {
    return lock_directory("lprun", 0.3, utf8, out) == LockResult::timed_out ? 0 : 9;
  });
  const auto [status, said] = finish(w);
  EXPECT_EQ(status, 0);
  const std::string want = "lprun: ждет конца другого прогона пакета в этом каталоге (процесс " +
                           std::to_string(h.pid) + ")\n";
  EXPECT_EQ(said, utf8 ? want : to_cp866(want));
  ::close(release);
  EXPECT_EQ(finish(h).first, 0);
  EXPECT_FALSE(std::filesystem::exists(kLockFileName));
}

INSTANTIATE_TEST_SUITE_P(Charsets, WaitMessage,
                         ::testing::Values(Waiting{"cp866", false}, Waiting{"utf8", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DirectoryLock, AWaiterGoesOnWhenTheHolderEnds) {
  TempDir dir;
  int release = -1;
  const Child h = holder(release);
  const Child w = start([](int out) {
    if (lock_directory("lpstart", -1.0, true, out) != LockResult::held) return 9;
    // The file it holds is the one under the name, with its own id.
    return slurp(kLockFileName) == std::to_string(::getpid()) + "\n" ? 0 : 8;
  });
  ::usleep(100000);
  ::close(release);
  EXPECT_EQ(finish(h).first, 0);
  const auto [status, said] = finish(w);
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("lpstart: ждет конца"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(kLockFileName));
}

TEST(DirectoryLock, AHolderKilledOutrightLeavesTheFileButNotTheLock) {
  TempDir dir;
  int release = -1;
  const Child h = holder(release);
  ::kill(h.pid, SIGKILL);
  EXPECT_EQ(finish(h).first, 128 + SIGKILL);
  ::close(release);
  EXPECT_EQ(slurp(kLockFileName), std::to_string(h.pid) + "\n");
  const Child w = start(
      [](int out) { return lock_directory("lprun", 0.0, true, out) == LockResult::held ? 0 : 9; });
  const auto [status, said] = finish(w);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "");
  EXPECT_FALSE(std::filesystem::exists(kLockFileName));
}

TEST(DirectoryLock, AnInterruptedHolderRemovesTheFile) {
  TempDir dir;
  int release = -1;
  const Child h = holder(release);
  ::kill(h.pid, SIGTERM);
  EXPECT_EQ(finish(h).first, 128 + SIGTERM);
  ::close(release);
  EXPECT_FALSE(std::filesystem::exists(kLockFileName));
}

// A link under the lock file's name is not followed: nothing is locked and
// the file it points to stays as it was.
TEST(DirectoryLock, ALinkIsNotFollowed) {
  TempDir dir;
  spit("MINE.TXT", "user's file");
  std::filesystem::create_symlink("MINE.TXT", kLockFileName);
  const Child w = start([](int out) {
    return lock_directory("lprun", 0.0, true, out) == LockResult::no_lock ? 0 : 9;
  });
  EXPECT_EQ(finish(w).first, 0);
  EXPECT_EQ(slurp("MINE.TXT"), "user's file");
  EXPECT_TRUE(std::filesystem::is_symlink(kLockFileName));
}

TEST(DirectoryLock, GaveUpMessage) {
  EXPECT_EQ(lock_wait_gave_up(5),
            "другой прогон пакета в этом каталоге не закончился за 5 с: ожидание прекращено");
}

}  // namespace
}  // namespace lp
