// The console's character set chosen from LP_CONSOLE_CHARSET, the locale
// and whether standard input and output are terminals.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/cp866.h"
#include "common/units.h"

namespace {

using lp::Charset;

struct CharsetCase {
  const char* label;
  const char* override;  // LP_CONSOLE_CHARSET, nullptr for unset
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool terminals;
  std::optional<Charset> want;  // nothing: an error
};

class ChooseCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(ChooseCharset, FromOverrideLocaleAndTerminal) {
  const CharsetCase& c = GetParam();
  EXPECT_EQ(lp::choose_charset(c.override, c.lc_all, c.lc_ctype, c.lang, c.terminals), c.want);
}

constexpr auto utf8 = Charset::utf8;
constexpr auto cp866 = Charset::cp866;
constexpr std::nullopt_t error = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseCharset,
    ::testing::Values(
        // A terminal speaks the locale's character set.
        CharsetCase{"terminal_utf8_lang", nullptr, nullptr, nullptr, "ru_RU.UTF-8", true, utf8},
        CharsetCase{"terminal_c_utf8", nullptr, nullptr, nullptr, "C.UTF-8", true, utf8},
        CharsetCase{"terminal_utf8_small_letters", nullptr, nullptr, nullptr, "en_US.utf8", true,
                    utf8},
        CharsetCase{"terminal_utf8_with_modifier", nullptr, nullptr, nullptr, "ru_RU.UTF-8@euro",
                    true, utf8},
        CharsetCase{"terminal_plain_c", nullptr, nullptr, nullptr, "C", true, cp866},
        CharsetCase{"terminal_koi8", nullptr, nullptr, nullptr, "ru_RU.KOI8-R", true, cp866},
        CharsetCase{"terminal_no_locale", nullptr, nullptr, nullptr, nullptr, true, cp866},
        CharsetCase{"terminal_utf8_in_territory_only", nullptr, nullptr, nullptr, "UTF-8_RU", true,
                    cp866},
        // LC_ALL before LC_CTYPE before LANG; an empty one counts as unset.
        CharsetCase{"lc_all_wins", nullptr, "C", "ru_RU.UTF-8", "ru_RU.UTF-8", true, cp866},
        CharsetCase{"lc_ctype_before_lang", nullptr, nullptr, "ru_RU.UTF-8", "C", true, utf8},
        CharsetCase{"empty_lc_all_is_unset", nullptr, "", nullptr, "C.UTF-8", true, utf8},
        // Pipes and files stay code page 866 whatever the locale.
        CharsetCase{"pipe_utf8_locale", nullptr, "C.UTF-8", nullptr, "C.UTF-8", false, cp866},
        // The override, both ways, terminal or not.
        CharsetCase{"override_utf8_on_a_pipe", "UTF-8", nullptr, nullptr, "C", false, utf8},
        CharsetCase{"override_utf8_folded", "utf8", nullptr, nullptr, nullptr, false, utf8},
        CharsetCase{"override_cp866_on_a_utf8_terminal", "CP866", nullptr, nullptr, "C.UTF-8", true,
                    cp866},
        CharsetCase{"override_ibm866", "ibm866", nullptr, nullptr, nullptr, true, cp866},
        CharsetCase{"empty_override_is_unset", "", nullptr, nullptr, "C.UTF-8", true, utf8},
        // An unknown value is an error, terminal or not.
        CharsetCase{"unknown_override", "KOI8-R", nullptr, nullptr, "C.UTF-8", true, error},
        CharsetCase{"unknown_override_on_a_pipe", "latin1", nullptr, nullptr, nullptr, false,
                    error},
        CharsetCase{"misspelt_override", "UTF-9", nullptr, nullptr, nullptr, true, error}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

// A piece of input in a message: whole up to 64 characters (a Cyrillic
// letter counts once), cut there with "…" and its length beyond.
TEST(QuotedEcho, CutsAtSixtyFourCharacters) {
  std::string zh64, zh65;
  for (int k = 0; k < 64; ++k) zh64 += "Ж";
  zh65 = zh64 + "Ж";
  const struct {
    std::string in, out;
  } cases[] = {
      {"", "\"\""},
      {"AB", "\"AB\""},
      {std::string(64, 'A'), "\"" + std::string(64, 'A') + "\""},
      {std::string(65, 'A'), "\"" + std::string(64, 'A') + "…\" (65 знаков)"},
      {zh64, "\"" + zh64 + "\""},
      {zh65, "\"" + zh64 + "…\" (65 знаков)"},
      {std::string(1 << 20, 'x'), "\"" + std::string(64, 'x') + "…\" (1048576 знаков)"},
  };
  for (const auto& c : cases) EXPECT_EQ(lp::quoted_echo(c.in), c.out) << c.in.size();
}
