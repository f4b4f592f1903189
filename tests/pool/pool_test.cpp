// The pool size setting in-process: which values LP_POOL_WORDS may take, the
// report of a refused one, and the pool and eta-file layout it gives.
#include "common/pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/startfile.h"
#include "common/units.h"
#include "tests/common/test_util.h"

namespace lp::testing {
namespace {

// Sets LP_POOL_WORDS (or removes it, for nullopt) for the life of the object;
// afterwards the variable is removed and the default pool size is back.
class PoolSetting {
 public:
  explicit PoolSetting(std::optional<std::string> value) {
    if (value)
      ::setenv(kPoolWordsVariable, value->c_str(), 1);
    else
      ::unsetenv(kPoolWordsVariable);
  }
  ~PoolSetting() {
    ::unsetenv(kPoolWordsVariable);
    configure_pool();
  }
  PoolSetting(const PoolSetting&) = delete;
  PoolSetting& operator=(const PoolSetting&) = delete;
};

struct ParseCase {
  const char* name;
  const char* text;
  std::optional<int> words;
};

class ParsePoolWords : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePoolWords, AcceptsOnlyAWholeNumberInRange) {
  EXPECT_EQ(parse_pool_words(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ParsePoolWords,
    ::testing::Values(
        ParseCase{"Default", "7000", 7000}, ParseCase{"Largest", "32767", 32767},
        ParseCase{"Between", "20000", 20000}, ParseCase{"LeadingZeros", "007000", 7000},
        ParseCase{"JustBelow", "6999", std::nullopt}, ParseCase{"JustAbove", "32768", std::nullopt},
        ParseCase{"Zero", "0", std::nullopt}, ParseCase{"Empty", "", std::nullopt},
        ParseCase{"Negative", "-7000", std::nullopt}, ParseCase{"Plus", "+7000", std::nullopt},
        ParseCase{"LeadingBlank", " 7000", std::nullopt},
        ParseCase{"TrailingBlank", "7000 ", std::nullopt},
        ParseCase{"Decimal", "7000.0", std::nullopt}, ParseCase{"Exponent", "2E4", std::nullopt},
        ParseCase{"Hex", "0x7FFF", std::nullopt}, ParseCase{"Word", "big", std::nullopt},
        ParseCase{"BeyondLong", "99999999999999999999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingCase {
  const char* name;
  std::optional<std::string> value;
  int status;
  int words;            // the pool size afterwards, when accepted
  const char* console;  // what the console shows
};

class ConfigurePool : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ConfigurePool, SetsThePoolOrEndsWithASettingError) {
  const SettingCase& c = GetParam();
  PoolSetting setting(c.value);
  int words = 0;
  testing::Run r = run_with_input(
      [&words] {
        configure_pool();
        words = pool_words();
        Pool pool;
        words = pool.size() == words ? words : -1;
      },
      "");
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.console, c.console);
  if (c.status == 0) {
    EXPECT_EQ(words, c.words);
  }
}

#define LP_SETTING_END " - LP_POOL_WORDS\r\n"
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigurePool,
    ::testing::Values(
        SettingCase{"Unset", std::nullopt, 0, 7000, ""},
        SettingCase{"Default", "7000", 0, 7000, ""}, SettingCase{"Largest", "32767", 0, 32767, ""},
        SettingCase{"JustBelow", "6999", 2, 0,
                    "Setting error: pool of 6999 words: the size must be 7000 to 32767 "
                    "words" LP_SETTING_END},
        SettingCase{"JustAbove", "32768", 2, 0,
                    "Setting error: pool of 32768 words: the size must be 7000 to 32767 "
                    "words" LP_SETTING_END},
        SettingCase{"LongNumber", "123456789012345", 2, 0,
                    "Setting error: pool of 123456789012... words: the size must be 7000 to "
                    "32767 words" LP_SETTING_END},
        SettingCase{"NotANumber", "20k", 2, 0,
                    "Setting error: not a whole number: the size must be 7000 to 32767 "
                    "words" LP_SETTING_END},
        SettingCase{"Negative", "-20000", 2, 0,
                    "Setting error: not a whole number: the size must be 7000 to 32767 "
                    "words" LP_SETTING_END},
        SettingCase{"Empty", "", 2, 0,
                    "Setting error: empty value: the size must be 7000 to 32767 "
                    "words" LP_SETTING_END}),
    [](const auto& info) { return std::string(info.param.name); });
#undef LP_SETTING_END

TEST(ConfigurePoolOrder, ARefusedSettingEndsBeforeAnyFileIsTouched) {
  TempDir dir;
  PoolSetting setting(std::string("6999"));
  testing::Run r = run_with_input(
      [] {
        configure_pool();
        open_new(1, "OUT.DAT", FileKind::text);
      },
      "");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.console.starts_with("Setting error: ")) << r.console;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ConfigurePoolOrder, EachStartReadsTheSettingAfresh) {
  {
    PoolSetting setting(std::string("20000"));
    configure_pool();
    EXPECT_EQ(pool_words(), 20000);
    EXPECT_EQ(Pool().size(), 20000);
  }
  // The setting is gone: the next start is back at the default.
  configure_pool();
  EXPECT_EQ(pool_words(), kPoolWords);
  EXPECT_EQ(Pool().size(), kPoolWords);
}

TEST(PoolOfChosenSize, EveryWordUpToTheLastIsReachableAndNoneBeyond) {
  Pool pool(kMaxPoolWords);
  pool.word(kMaxPoolWords) = 5;
  EXPECT_EQ(pool.word(kMaxPoolWords), 5);
  EXPECT_THROW(pool.word(kMaxPoolWords + 1), std::out_of_range);
  EXPECT_THROW(R8Array(pool, kMaxPoolWords - 2, 1), std::out_of_range);
  EXPECT_NO_THROW(R8Array(pool, kMaxPoolWords - 3, 1));
}

// The eta file depends only on the words left behind the model: the same
// number of words left gives the same layout relative to S in every pool.
struct LayoutCase {
  const char* name;
  int words;
  int left;   // words from S to the pool's end
  int maxel;  // the capacity they give
};

class EtaLayoutOfPool : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EtaLayoutOfPool, EndsInsideThePoolAndDependsOnlyOnTheWordsLeft) {
  const LayoutCase& c = GetParam();
  const int S = c.words + 1 - c.left;
  EtaLayout e = eta_layout(S, c.words);
  EXPECT_EQ(e.S, S);
  EXPECT_EQ(e.MAXEL, c.maxel);
  // ETAROW ends before ETAVAL begins, and ETAVAL at or before the last word.
  EXPECT_LT(S + e.MAXEL - 1, e.V);
  EXPECT_LE(e.V + 4 * e.MAXEL - 1, c.words);
  // The same words left at the default pool size: the same layout, shifted.
  EtaLayout d = eta_layout(kPoolWords + 1 - c.left, kPoolWords);
  EXPECT_EQ(d.MAXEL, e.MAXEL);
  EXPECT_EQ(d.V - d.S, e.V - e.S);
}

INSTANTIATE_TEST_SUITE_P(Values, EtaLayoutOfPool,
                         ::testing::Values(LayoutCase{"Default1000Left", 7000, 1000, 199},
                                           LayoutCase{"Middle1000Left", 20000, 1000, 199},
                                           LayoutCase{"Largest1000Left", 32767, 1000, 199},
                                           LayoutCase{"Largest4Left", 32767, 4, 0},
                                           LayoutCase{"Largest5Left", 32767, 5, 1},
                                           LayoutCase{"Largest10Left", 32767, 10, 1},
                                           LayoutCase{"Largest6000Left", 32767, 6000, 1199}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EtaLayoutOfPool, DefaultArgumentIsTheConfiguredPool) {
  {
    PoolSetting setting(std::string("32767"));
    configure_pool();
    EXPECT_EQ(eta_layout(7001 - 1000).MAXEL, eta_layout(7001 - 1000, 32767).MAXEL);
    EXPECT_GT(eta_layout(7001 - 1000).MAXEL, 5000);
  }
  EXPECT_EQ(eta_layout(7001 - 1000).MAXEL, 199);
}

}  // namespace
}  // namespace lp::testing
