// Checks of an input in the package's own form before lpread reads it: the
// mistakes that lpread would take in silence or report in terms of its
// listing, told here with the input's own line numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lp::lprun {

// One finding: the input's line (from 1) and what is wrong, UTF-8.
struct OwnFormNote {
  long line = 0;
  std::string text;
};

// Header cards whose section word is written with small letters or a tab:
// lpread takes only the word in capitals from column 1, so such a card
// ends the translation with an error in the listing.
std::vector<OwnFormNote> section_word_mistakes(std::string_view text);

// Value fields of COLUMNS, RHS, RANGES and of LO, UP and FX bounds that
// hold digits without a decimal point: lpread reads them with five implied
// decimals (5 is 0.00005). The text says what the field would mean.
std::vector<OwnFormNote> values_without_point(std::string_view text);

}  // namespace lp::lprun
