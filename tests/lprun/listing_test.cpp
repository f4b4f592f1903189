// The warnings of lpread's listing as lprun finds them: a table of listings
// and, over random listings, the plain rule taken line by line.
#include "lprun/listing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using lp::lprun::listing_warnings;
using lp::lprun::ListingWarning;

// "line:text" of every warning, joined by '|'.
std::string shown(const std::vector<ListingWarning>& ws) {
  std::string s;
  // The bar depends on s being empty, not on the text: each entry adds at least a number and a
  // colon, so a warning with empty text still shows, as in "3:". No warnings give "".
  for (const ListingWarning& w : ws)
    s += (s.empty() ? "" : "|") + std::to_string(w.line) + ":" + w.text;
  return s;
}

// The rule itself, line by line.
std::vector<ListingWarning> plain_rule(std::string_view all) {
  std::vector<ListingWarning> found;
  long number = 0;
  for (std::size_t pos = 0; pos < all.size();) {
    const std::size_t nl = all.find('\n', pos);
    const std::string_view line = all.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    // A final newline moves pos to the end and stops the loop, so it opens no extra empty line;
    // "a\n" counts as one line.
    pos = nl == std::string_view::npos ? all.size() : nl + 1;
    ++number;
    const std::size_t at = line.find("** ");
    // A "***" anywhere drops the line, even after a valid mark, as in " ** w *** e".
    if (at == std::string_view::npos || line.find("***") != std::string_view::npos) continue;
    // Only blanks, CR, FF and BS may precede the mark. In " x ** no" the first other byte is at 1
    // but the mark at 3, so the line is skipped; a tab fails the same way.
    if (line.find_first_not_of(" \r\f\b") != at) continue;
    ListingWarning w{number, {}};
    // Controls go before the trim, since a CR among the trailing blanks would stop it: "a\bb\r  "
    // becomes "ab  ", then "ab".
    for (char c : line.substr(at + 3))
      if (c != '\r' && c != '\f' && c != '\b') w.text += c;
    while (!w.text.empty() && w.text.back() == ' ') w.text.pop_back();
    found.push_back(w);
  }
  return found;
}

struct Case {
  const char* name;
  std::string listing;
  const char* want;
};

const Case kCases[] = {
    {"none", "ROWS\n   1  N  COST\n", ""},
    {"empty", "", ""},
    {"one", "A\n ** Number without a point   5\nB\n", "2:Number without a point   5"},
    {"at_line_start", "** first\n", "1:first"},
    {"controls_before_and_inside", "x\n\f\r  ** a\bb\r  \n", "2:ab"},
    {"error_mark_is_no_warning", " *** error\n ** w *** e\n  ** ok\n", "3:ok"},
    {"mark_not_first", " x ** no\n\t** tab is no blank\n", ""},
    {"mark_needs_its_blank", " **x\n **\n ** \n", "3:"},
    {"last_line_without_end", "a\nb\n ** end", "3:end"},
    {"crlf_lines", "a\r\n ** one\r\n\r\n ** two\r\n", "2:one|4:two"},
    {"many", " ** 1\n ** 2\nx\n ** 3\n ** 4\n ** 5\n ** 6\n ** 7\n", "1:1|2:2|4:3|5:4|6:5|7:6|8:7"},
    {"mark_later_in_a_warning", " ** a ** b\n", "1:a ** b"},
};

class ListingWarnings : public testing::TestWithParam<Case> {};

TEST_P(ListingWarnings, Table) {
  const Case& c = GetParam();
  EXPECT_EQ(shown(listing_warnings(c.listing)), c.want);
  // Holds the plain rule to the table as well, because the random test relies on it as its
  // reference.
  EXPECT_EQ(shown(listing_warnings(c.listing)), shown(plain_rule(c.listing)));
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ListingWarnings, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

// Random listings of the pieces that matter: the same warnings as the plain
// rule finds line by line.
TEST(ListingWarningsRandom, AsThePlainRule) {
  // Single stars can join their neighbours, so "*" before "** " makes an error mark.
  const char* const pieces[] = {"** ", "*",  "***", " ", "\r", "\f",
                                "\b",  "\n", "\n",  "x", "5.", "\t"};
  // The fixed seed repeats the same listings on every run.
  std::mt19937 rng(17);
  for (int k = 0; k < 20000; ++k) {
    std::string s;
    const int n = static_cast<int>(rng() % 40);
    for (int p = 0; p < n; ++p) s += pieces[rng() % std::size(pieces)];
    ASSERT_EQ(shown(listing_warnings(s)), shown(plain_rule(s))) << testing::PrintToString(s);
  }
}

}  // namespace
