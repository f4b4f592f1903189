// Files outside the units read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/units.h"
#include "tests/common/test_util.h"

namespace lp {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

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

}  // namespace
}  // namespace lp
