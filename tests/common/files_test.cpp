// Files outside the units: read whole, and made or replaced safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/units.h"
#include "tests/common/test_util.h"

namespace lp {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// Nothing but the named files in the current directory.
std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadFileWhole, EveryByteOfFilesShortAndLong) {
  TempDir dir;
  // Empty, short, and longer than the first room of a file of unknown size.
  for (const std::string& bytes :
       {std::string(), std::string("A\r\nB\0C", 6), std::string(10000, 'x') + "end"}) {
    spit("F", bytes);
    FileBytes got;
    ASSERT_TRUE(read_file_whole("F", got));
    EXPECT_EQ(std::string(got.view()), bytes);
  }
}

TEST(ReadFileWhole, MissingFileOrDirectoryReadsNothing) {
  TempDir dir;
  fs::create_directory("D");
  for (const char* name : {"missing", "D"}) {
    FileBytes got;
    EXPECT_FALSE(read_file_whole(name, got)) << name;
    EXPECT_EQ(got.size, 0u) << name;
  }
}

TEST(WriteFileSafely, MakesAndReplacesTheFileWhole) {
  TempDir dir;
  std::string why;
  ASSERT_EQ(write_file_safely("OUT.TXT", "first\n", why), SafeWrite::written);
  EXPECT_EQ(slurp("OUT.TXT"), "first\n");
  ASSERT_EQ(write_file_safely("OUT.TXT", "second", why), SafeWrite::written);
  EXPECT_EQ(slurp("OUT.TXT"), "second");
  EXPECT_EQ(files_here(), (std::vector<std::string>{"OUT.TXT"}));
}

TEST(WriteFileSafely, AFailedWriteOrRenameLeavesNothingBehind) {
  TempDir dir;
  std::string why;
  // No directory to write in: not written, nothing made.
  EXPECT_EQ(write_file_safely("none/OUT.TXT", "x", why), SafeWrite::not_written);
  EXPECT_TRUE(files_here().empty());
  // A directory of that name with a file in it: written under the
  // temporary name, not renamed over it, the temporary file gone and the
  // directory as it was.
  fs::create_directory("OUT.TXT");
  spit("OUT.TXT/KEEP", "kept");
  EXPECT_EQ(write_file_safely("OUT.TXT", "x", why), SafeWrite::not_renamed);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(files_here(), (std::vector<std::string>{"OUT.TXT"}));
  EXPECT_EQ(slurp("OUT.TXT/KEEP"), "kept");
}

}  // namespace
}  // namespace lp
