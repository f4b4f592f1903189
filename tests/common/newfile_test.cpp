// New files: unpredictable temporary names beside the target, the mode of
// the umask, links never followed, write-protected files refused, a file
// that holds the new bytes already left in place, every
// temporary file removed at an interrupting signal, and the causes of a
// failed write.
#include "common/newfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "tests/common/test_util.h"

namespace lp {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;

// The handlers stand before anything else runs: here, in a test process
// that has run no program, they are already in place.
TEST(Interrupts, HandlersAreInstalledBeforeMain) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction sa {};
    ASSERT_EQ(::sigaction(sig, nullptr, &sa), 0);
    EXPECT_NE(sa.sa_handler, SIG_DFL) << sig;
    EXPECT_NE(sa.sa_handler, SIG_IGN) << sig;
  }
}

TEST(NewFile, TemporaryNamesAreNewUnpredictableAndBesideTheTarget) {
  testing::TempDir dir;
  fs::create_directory("sub");
  std::set<std::string> names;
  for (int k = 0; k < 20; ++k) {
    NewFile f;
    ASSERT_EQ(create_beside("sub/OUT.DAT", f), 0);
    EXPECT_EQ(f.temp.parent_path(), "sub");
    const std::string n = f.temp.filename().string();
    ASSERT_EQ(n.size(), std::string("OUT.DAT.tmp").size() + 8) << n;
    EXPECT_TRUE(n.starts_with("OUT.DAT.tmp")) << n;
    EXPECT_EQ(n.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 11), std::string::npos);
    names.insert(n);
    discard_file(f);
    EXPECT_FALSE(fs::exists(f.temp.empty() ? fs::path("sub") / n : f.temp));
  }
  EXPECT_EQ(names.size(), 20U);
  EXPECT_TRUE(fs::is_empty("sub"));
}

TEST(NewFile, ModeComesFromTheUmask) {
  testing::TempDir dir;
  for (mode_t mask : {022, 077, 002}) {
    const mode_t old = ::umask(mask);
    ASSERT_EQ(replace_file("F", "x"), 0);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat("F", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << mask;
    fs::remove("F");
  }
}

// A link under the target's name is replaced itself; what it leads to stays.
TEST(NewFile, ReplacingALinkLeavesWhatItLeadsTo) {
  testing::TempDir dir;
  spit("VICTIM", "private\n");
  fs::create_symlink("VICTIM", "OUT.DAT");
  ASSERT_EQ(replace_file("OUT.DAT", "new bytes"), 0);
  EXPECT_EQ(slurp("VICTIM"), "private\n");
  EXPECT_FALSE(fs::is_symlink("OUT.DAT"));
  EXPECT_EQ(slurp("OUT.DAT"), "new bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(NewFile, WriteProtectedFileIsRefusedAndStays) {
  testing::TempDir dir;
  EXPECT_EQ(replace_refusal("NONE"), 0);
  spit("W", "w");
  EXPECT_EQ(replace_refusal("W"), 0);
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  spit("R", "old");
  ::chmod("R", 0444);
  EXPECT_EQ(replace_refusal("R"), EACCES);
  EXPECT_EQ(replace_file("R", "new"), EACCES);
  EXPECT_EQ(slurp("R"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

// A file that already holds the new bytes, as the new file would hold
// them, is left in place with its times brought up to date; any other is
// replaced. Either way the target then holds the new bytes and no
// temporary file is left.
struct HoldsCase {
  const char* name;
  std::string old_bytes, new_bytes;
  mode_t mode;        // of the old file (the umask gives 0644)
  bool second_link;   // the old file has another name as well
  bool through_link;  // the target is a link to the old file
  bool left_in_place;
};

class TargetHolds : public ::testing::TestWithParam<HoldsCase> {};

TEST_P(TargetHolds, LeavesOnlyTheSameFileInPlace) {
  const HoldsCase& c = GetParam();
  testing::TempDir dir;
  const mode_t old_mask = ::umask(022);
  const std::string old_path = c.through_link ? "VICTIM" : "OUT.DAT";
  spit(old_path, c.old_bytes);
  ::chmod(old_path.c_str(), c.mode);
  if (c.through_link) fs::create_symlink("VICTIM", "OUT.DAT");
  if (c.second_link) fs::create_hard_link("OUT.DAT", "OTHER.DAT");
  // An old time, so that an update shows.
  const timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old_path.c_str(), old_times, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(old_path.c_str(), &before), 0);

  ASSERT_EQ(replace_file("OUT.DAT", c.new_bytes), 0);
  ::umask(old_mask);

  struct stat after {};
  ASSERT_EQ(::lstat("OUT.DAT", &after), 0);
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(slurp("OUT.DAT"), c.new_bytes);
  EXPECT_EQ(after.st_ino == before.st_ino, c.left_in_place);
  EXPECT_GT(after.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(after.st_mode & 07777, c.left_in_place ? c.mode : 0644);
  // What another name or a link leads to keeps the old bytes.
  if (c.second_link) {
    EXPECT_EQ(slurp("OTHER.DAT"), c.old_bytes);
  }
  if (c.through_link) {
    EXPECT_EQ(slurp("VICTIM"), c.old_bytes);
  }
  const long files = 1 + (c.second_link ? 1 : 0) + (c.through_link ? 1 : 0);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), files);
}

std::string big_bytes(char last) {
  std::string b(40000, 'x');
  for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<char>('A' + k % 23);
  b.back() = last;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetHolds,
    ::testing::Values(
        HoldsCase{"same_bytes", "LPOUT\r\n", "LPOUT\r\n", 0644, false, false, true},
        HoldsCase{"both_empty", "", "", 0644, false, false, true},
        HoldsCase{"same_size_other_bytes", "LPOUT\r\n", "LPOUX\r\n", 0644, false, false, false},
        HoldsCase{"old_is_a_prefix", "LPOUT", "LPOUT\r\n", 0644, false, false, false},
        HoldsCase{"old_is_longer", "LPOUT\r\n\r\n", "LPOUT\r\n", 0644, false, false, false},
        HoldsCase{"new_is_empty", "LPOUT", "", 0644, false, false, false},
        HoldsCase{"other_mode", "LPOUT\r\n", "LPOUT\r\n", 0600, false, false, false},
        HoldsCase{"second_name", "LPOUT\r\n", "LPOUT\r\n", 0644, true, false, false},
        HoldsCase{"through_a_link", "LPOUT\r\n", "LPOUT\r\n", 0644, false, true, false},
        HoldsCase{"large_same", big_bytes('z'), big_bytes('z'), 0644, false, false, true},
        HoldsCase{"large_last_byte_other", big_bytes('z'), big_bytes('y'), 0644, false, false,
                  false}),
    [](const ::testing::TestParamInfo<HoldsCase>& info) { return std::string(info.param.name); });

// A scratch file of a name that can be typed: prefix, random, suffix.
TEST(NewFile, ScratchNamesHaveTheirPrefixAndSuffix) {
  testing::TempDir dir;
  NewFile f;
  ASSERT_EQ(create_scratch(".", "LPB", 5, ".TMP", f), 0);
  const std::string n = f.temp.filename().string();
  EXPECT_EQ(n.size(), 12U) << n;
  EXPECT_TRUE(n.starts_with("LPB") && n.ends_with(".TMP")) << n;
  ASSERT_EQ(write_bytes(f, "basis"), 0);
  ASSERT_EQ(close_file(f), 0);
  EXPECT_EQ(slurp(f.temp), "basis");
  discard_file(f);
  EXPECT_TRUE(fs::is_empty("."));
}

// Every temporary file, beside a target or a scratch file, is removed by
// an interrupting signal, and the exit status is 128 + its number.
TEST(NewFile, ASignalRemovesEveryTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    testing::TempDir dir;
    spit("OUT.DAT", "old");
    const pid_t pid = ::fork();
    if (pid == 0) {
      NewFile a, b;
      if (create_beside("OUT.DAT", a) != 0 || create_scratch(".", "LPB", 5, ".TMP", b) != 0)
        ::_exit(99);
      write_bytes(a, "half");
      ::raise(sig);
      ::_exit(98);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st)) << sig;
    EXPECT_EQ(WEXITSTATUS(st), 128 + sig);
    EXPECT_EQ(slurp("OUT.DAT"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << sig;
  }
}

struct CauseCase {
  int err;
  const char* english;  // "" when the reports name no cause
  const char* russian;  // the message "файл S.json не пишется" with its cause
};

TEST(WriteCause, OneWordingPerCause) {
  const CauseCase cases[] = {
      {ENOSPC, "the disk is full (no space left on the device)",
       "файл S.json не пишется: диск полон (на устройстве нет места)"},
      {EDQUOT, "the disk quota is exhausted", "файл S.json не пишется: дисковая квота исчерпана"},
      {EFBIG, "", "файл S.json не пишется: превышен предельный размер файла"},
      {EACCES, "", "файл S.json не пишется: нет права записи (файл или каталог защищён от записи)"},
      {EROFS, "", "файл S.json не пишется: файловая система только для чтения"},
      {EIO, "", "файл S.json не пишется"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_cause(c.err), c.english) << c.err;
    EXPECT_EQ(with_cause_ru("файл S.json не пишется", c.err), c.russian) << c.err;
  }
}

}  // namespace
}  // namespace lp
