// The numbers of value fields: the short cut of value_text against the
// plain search over many values, and parse_mps_number against strtod; the
// bytes a card may hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mpsread/mps_lines.h"
#include "mpsread/mps_value.h"

namespace {

// Values of every kind a field may hold: decimal texts of 1 to 17 digits,
// the doubles next to them, powers of two and of ten and their
// neighbours (where the rounding interval is lopsided), and random bits.
std::vector<double> sample_values() {
  std::vector<double> v;
  std::mt19937_64 rng(17);
  for (int i = 0; i < 40000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 17);
    std::string t = rng() % 2 ? "-" : "";
    for (int k = 0; k < digits; ++k) t.push_back(static_cast<char>('0' + rng() % 10));
    t += "e" + std::to_string(static_cast<int>(rng() % 60) - 30);
    const double x = std::strtod(t.c_str(), nullptr);
    v.push_back(x);
    v.push_back(std::nextafter(x, 1e300));
    v.push_back(std::nextafter(x, -1e300));
  }
  for (int e = -330; e <= 330; ++e) {
    const double p2 = std::ldexp(1.0, e);
    for (double x : {p2, std::pow(10.0, e)}) {
      v.push_back(x);
      v.push_back(-x);
      v.push_back(std::nextafter(x, 0.0));
      v.push_back(std::nextafter(x, 1e308));
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) v.push_back(x);
  }
  v.push_back(std::numeric_limits<double>::max());
  v.push_back(std::numeric_limits<double>::denorm_min());
  return v;
}

TEST(ValueTextShortCut, GivesTheBytesOfThePlainSearch) {
  int failures = 0;
  for (const double x : sample_values()) {
    if (x == 0.0) continue;
    bool lost_fast = false, lost_plain = false;
    const std::string fast = lp::mpsread::value_text(x, lost_fast);
    const std::string plain = lp::mpsread::value_text_by_search(x, lost_plain);
    if (fast != plain || lost_fast != lost_plain) {
      ADD_FAILURE() << "value " << std::hexfloat << x << ": " << fast << " (lost " << lost_fast
                    << ") against " << plain << " (lost " << lost_plain << ")";
      if (++failures == 10) return;
    }
  }
}

// The texts of a field the grammar accepts, read as strtod reads the same
// number written with 'e'.
TEST(ParseNumberFast, ReadsAsStrtod) {
  std::mt19937_64 rng(5);
  const char* exps[] = {"", "e", "E", "d", "D"};
  int failures = 0;
  for (int i = 0; i < 40000; ++i) {
    std::string field, c_text;
    const int sign = static_cast<int>(rng() % 3);
    if (sign == 1) field = "-", c_text = "-";
    if (sign == 2) field = "+";
    const int before = static_cast<int>(rng() % 12), after = static_cast<int>(rng() % 12);
    std::string num;
    for (int k = 0; k < before; ++k) num.push_back(static_cast<char>('0' + rng() % 10));
    if (rng() % 4 != 0 || before == 0) num.push_back('.');
    for (int k = 0; k < after; ++k) num.push_back(static_cast<char>('0' + rng() % 10));
    if (num == ".") num = "0.";
    field += num;
    c_text += num;
    const char* e = exps[rng() % 5];
    if (*e != '\0') {
      // Exponents up to +-400: beyond a double's range both ways.
      const std::string ex = std::to_string(static_cast<int>(rng() % 801) - 400);
      field += e + ex;
      c_text += "e" + ex;
    }
    double got = 0.0;
    ASSERT_TRUE(lp::mpsread::parse_mps_number(field, got)) << field;
    const double want = std::strtod(c_text.c_str(), nullptr);
    if (std::memcmp(&got, &want, sizeof got) != 0) {
      ADD_FAILURE() << field << ": " << got << " against " << want;
      if (++failures == 10) return;
    }
  }
}

// The edges of the exact short way (an integer of at most 2^53 times or
// over a power of ten of at most 10^22) and just beyond them, where the
// general reading takes over: the bits strtod gives, zeros with their sign.
TEST(ParseNumberFast, ExactShortWayAtItsEdges) {
  std::vector<std::string> fields = {"9007199254740992",
                                     "9007199254740993",
                                     "9007199254740991",
                                     "-9007199254740993",
                                     "900719925474099.3",
                                     "90071992547409921",
                                     "1e22",
                                     "1e23",
                                     "1e-22",
                                     "1e-23",
                                     "123456789012345678e-5",
                                     "4.35",
                                     "-0",
                                     "-0.",
                                     "-.0e5",
                                     "0e-400",
                                     "+0.0",
                                     "0.1",
                                     "0.3",
                                     "2.2250738585072014e-308",
                                     "1.7976931348623157e308",
                                     "5e-324",
                                     "000000000000000000000000001.5",
                                     "1.50000000000000000000000000",
                                     ".000000000000000000000001",
                                     "8.98846567431158e307",
                                     "1D22",
                                     "1d-22",
                                     "12345678901234567890E-20"};
  std::mt19937_64 rng(11);
  for (int i = 0; i < 40000; ++i) {
    // Up to 18 digits and a scale near the edges of the short way.
    std::string t = rng() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % 18);
    const int point = static_cast<int>(rng() % static_cast<std::uint64_t>(digits + 1));
    for (int k = 0; k < digits; ++k) {
      if (k == point) t.push_back('.');
      t.push_back(static_cast<char>('0' + rng() % 10));
    }
    if (point == digits) t.push_back('.');
    if (rng() % 2) t += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
    fields.push_back(t);
  }
  int failures = 0;
  for (const std::string& field : fields) {
    std::string c_text = field;
    for (char& c : c_text)
      if (c == 'D' || c == 'd') c = 'e';
    double got = 0.0;
    ASSERT_TRUE(lp::mpsread::parse_mps_number(field, got)) << field;
    const double want = std::strtod(c_text.c_str(), nullptr);
    if (std::memcmp(&got, &want, sizeof got) != 0) {
      ADD_FAILURE() << field << ": " << got << " against " << want;
      if (++failures == 10) return;
    }
  }
}

// A value's text from the digits of its field, where they are known, is
// the text from its own shortest digits: on fields of 1 to 18 digits at
// scales in and out of the exact short way, and on the fields of the edges.
TEST(ValueTextFromField, AsFromTheValueAlone) {
  std::vector<std::string> fields = {"1.",
                                     "-1.",
                                     "100",
                                     "1e22",
                                     "1e-22",
                                     "1e23",
                                     ".1",
                                     "0.30",
                                     "-0",
                                     "123456789012345",
                                     "1234567890123456",
                                     "9.99999999999999e15",
                                     "0.000001",
                                     "1000000000000000",
                                     "4.5E-20",
                                     "-7.25D+21"};
  std::mt19937_64 rng(29);
  for (int i = 0; i < 60000; ++i) {
    std::string t = rng() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % 18);
    const int point = static_cast<int>(rng() % static_cast<std::uint64_t>(digits + 1));
    for (int k = 0; k < digits; ++k) {
      if (k == point) t.push_back('.');
      // Trailing zeros now and then, so that they are dropped.
      t.push_back(static_cast<char>('0' + (k > digits / 2 && rng() % 3 == 0 ? 0 : rng() % 10)));
    }
    if (point == digits) t.push_back('.');
    if (rng() % 2) t += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
    fields.push_back(t);
  }
  int failures = 0;
  int known = 0;
  for (const std::string& field : fields) {
    double v = 0.0;
    lp::mpsread::FieldDigits d;
    ASSERT_TRUE(lp::mpsread::parse_mps_number(field, v, &d)) << field;
    if (!std::isfinite(v)) continue;
    known += d.known ? 1 : 0;
    if (d.known) {
      EXPECT_LT(d.digits, 1000000000000000u) << field;
    }
    bool lost_field = false, lost_value = false;
    const std::string from_field = lp::mpsread::value_text(v, d, lost_field);
    const std::string from_value = lp::mpsread::value_text(v, lost_value);
    if (from_field != from_value || lost_field != lost_value) {
      ADD_FAILURE() << field << ": " << from_field << " against " << from_value;
      if (++failures == 10) return;
    }
  }
  // Most of these fields name their value in at most 15 digits.
  EXPECT_GT(known, 30000);
}

// A field longer than the short copy on the stack.
TEST(ParseNumberFast, ALongFieldIsReadWhole) {
  const std::string digits = "1" + std::string(100, '0') + ".5";
  double v = 0.0;
  ASSERT_TRUE(lp::mpsread::parse_mps_number(digits + "D-100", v));
  EXPECT_EQ(v, std::strtod((digits + "e-100").c_str(), nullptr));
  EXPECT_FALSE(lp::mpsread::parse_mps_number(digits + "x", v));
}

// The words of a card as the plain rule finds them byte by byte: "a|b|"
// for each kept field, then the count.
std::string plain_words(std::string_view t) {
  std::string s;
  std::size_t count = 0, i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t') ++j;
    if (j > i) {
      if (count < lp::mpsread::CardFields::kKept) s += std::string(t.substr(i, j - i)) + "|";
      ++count;
    }
    i = j;
  }
  return s + std::to_string(count);
}

std::string found_words(std::string_view t) {
  lp::mpsread::CardFields f;
  lp::mpsread::free_fields(t, f);
  std::string s;
  for (std::size_t k = 0; k < f.size() && k < lp::mpsread::CardFields::kKept; ++k)
    s += std::string(f[k]) + "|";
  return s + std::to_string(f.size());
}

// Every card of up to 10 bytes of blanks, tabs and a letter, and random
// cards of up to 80 bytes of every kind (more than the kept fields too).
TEST(FreeFields, AsThePlainRule) {
  const char kThree[] = {' ', '\t', 'a'};
  for (int len = 0; len <= 10; ++len) {
    int total = 1;
    for (int k = 0; k < len; ++k) total *= 3;
    for (int code = 0; code < total; ++code) {
      std::string t;
      for (int k = 0, c = code; k < len; ++k, c /= 3) t.push_back(kThree[c % 3]);
      ASSERT_EQ(found_words(t), plain_words(t)) << testing::PrintToString(t);
    }
  }
  std::mt19937_64 rng(41);
  const char kBytes[] = {' ', ' ', ' ', '\t', 'X', '1', '.', '\'', '\x80', '\xff', '\0', '\r'};
  for (int i = 0; i < 100000; ++i) {
    std::string t;
    const int len = static_cast<int>(rng() % 81);
    for (int k = 0; k < len; ++k) t.push_back(kBytes[rng() % sizeof kBytes]);
    ASSERT_EQ(found_words(t), plain_words(t)) << testing::PrintToString(t);
  }
}

// Long cards: fields that begin, end or run across every 64-byte boundary
// up to 200 bytes, and random cards of up to 200 bytes with long fields and
// long runs of separators.
TEST(FreeFields, LongCardsAsThePlainRule) {
  for (std::size_t at = 0; at < 200; ++at) {
    for (std::size_t width : {1, 2, 7, 8, 63, 64, 65, 130}) {
      for (char sep : {' ', '\t'}) {
        std::string t(at, sep);
        t += std::string(width, 'F');
        ASSERT_EQ(found_words(t), plain_words(t)) << testing::PrintToString(t);
        t += std::string(3, sep) + "G";
        ASSERT_EQ(found_words(t), plain_words(t)) << testing::PrintToString(t);
      }
    }
  }
  std::mt19937_64 rng(43);
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    const std::size_t len = rng() % 201;
    while (t.size() < len) {
      const bool separators = rng() % 2 == 0;
      const std::size_t run = 1 + rng() % (rng() % 4 == 0 ? 70 : 6);
      for (std::size_t k = 0; k < run && t.size() < len; ++k)
        t.push_back(separators ? (rng() % 3 == 0 ? '\t' : ' ')
                               : static_cast<char>('A' + rng() % 26));
    }
    ASSERT_EQ(found_words(t), plain_words(t)) << testing::PrintToString(t);
  }
}

// Every byte value: printable ASCII, a tab and the bytes from 128 up may
// stand in a card; the other control characters and DEL may not, wherever
// they stand.
TEST(PrintableCard, EveryByteValue) {
  for (int c = 0; c < 256; ++c) {
    const bool allowed = c == '\t' || c >= 0x80 || (c >= 0x20 && c < 0x7F);
    const char b = static_cast<char>(c);
    for (const std::string& card :
         {std::string(1, b), " X " + std::string(1, b), std::string(1, b) + "  ROW1  1.5"})
      EXPECT_EQ(lp::mpsread::printable_card(card), allowed) << "byte " << c << " at " << card.find(b);
  }
  EXPECT_TRUE(lp::mpsread::printable_card(""));
}

// Every byte value at every place of long cards (lengths 15 to 49, filled
// with letters or with bytes from 128 up), so that it falls in every lane
// of the 8- and 16-byte steps and in the bytes after them.
TEST(PrintableCard, EveryByteValueAtEveryPlace) {
  for (int c = 0; c < 256; ++c) {
    const bool allowed = c == '\t' || c >= 0x80 || (c >= 0x20 && c < 0x7F);
    for (std::size_t len : {15, 16, 17, 31, 32, 33, 49}) {
      for (char fill : {'A', '\xC0'}) {
        for (std::size_t at = 0; at < len; ++at) {
          std::string card(len, fill);
          card[at] = static_cast<char>(c);
          ASSERT_EQ(lp::mpsread::printable_card(card), allowed)
              << "byte " << c << " at " << at << " of " << len;
        }
      }
    }
  }
}

}  // namespace
