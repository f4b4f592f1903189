// Card fields, number fields, file names and bound pairs of the translator.
#include "lpread/cards.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "common/layout.h"

namespace lp::lpread {
namespace {

// A card with a text placed so that it ends in column `last`.
std::string card_ending_at(std::string_view text, int last, std::string_view tail = "") {
  std::string card(static_cast<std::size_t>(last) - text.size(), ' ');
  return card + std::string(text) + std::string(tail);
}

TEST(CardKind, CommentHeaderAndData) {
  EXPECT_EQ(card_kind("* cost figures, in thousands"), CardKind::comment);
  EXPECT_EQ(card_kind("ROWS"), CardKind::header);
  EXPECT_EQ(card_kind(" N  COST"), CardKind::data);
  EXPECT_EQ(card_kind(""), CardKind::data);
}

TEST(CardField, PadsBeyondTheCard) {
  EXPECT_EQ(card_field(" L  LIM1", 5, 8), "LIM1    ");
  EXPECT_EQ(card_field(" L", 5, 8), "        ");
  EXPECT_EQ(card_field("ABCDEFGHIJ", 1, 8), "ABCDEFGH");
}

TEST(NameField, SameAsTheCardFieldAndKeyedByItsText) {
  // Within the card, reaching past its end, beyond it, and an empty card.
  const std::pair<std::string, int> cases[] = {
      {" L  LIM1", 5},   {" L  LIM1    X", 5}, {" L", 5},          {"", 1},
      {"ABCDEFGHIJ", 1}, {"ABCDEFGHIJ", 3},    {"ABCDEFGHIJ", 11}, {" N  COST", 40},
  };
  for (const auto& [card, col] : cases) {
    const Name8 name = name_field(card, col);
    EXPECT_EQ(name.str(), card_field(card, col, 8)) << "card [" << card << "] col " << col;
    EXPECT_EQ(name.blank(), is_blank(name.view())) << "card [" << card << "] col " << col;
  }
  EXPECT_EQ(name_field(" L  LIM1", 5).key(), name_field("LIM1", 1).key());
  EXPECT_NE(name_field(" L  LIM1", 5).key(), name_field(" L  LIM2", 5).key());
  EXPECT_NE(name_field(" L  LIM1", 5).key(), name_field(" L   LIM1", 5).key());
}

struct ValueCase {
  std::string card;
  float value;
  bool without_point;
};

TEST(CardValue, ReadingRules) {
  const std::string pair2 = "   LIM1               1.0";
  const ValueCase cases[] = {
      // "2" without a point ending in column 36: the last five digits are decimals.
      {card_ending_at("2", 36), 0.00002f, true},
      {card_ending_at("2.", 36), 2.0f, false},
      // A value written from column 25 does not depend on what follows it.
      {card_ending_at("1.5E-2", 30, "      " + pair2), 0.015f, false},
      {card_ending_at("1.5E-2", 30), 0.015f, false},
      {card_ending_at("1", 25, "           " + pair2), 0.00001f, true},
      {card_ending_at("-4.25", 36), -4.25f, false},
      {card_ending_at(".301", 36), 0.301f, false},
      // A blank field, and a field cut by the end of the card.
      {std::string(40, ' '), 0.0f, false},
      {std::string(24, ' '), 0.0f, false},
      {card_ending_at("12", 28), 0.00012f, true},
      // A blank inside a number counts as a zero.
      {card_ending_at("1 5.", 36), 105.0f, false},
  };
  for (const auto& c : cases) {
    CardValue v = read_card_value(c.card, 25);
    EXPECT_FLOAT_EQ(v.value, c.value) << "card [" << c.card << "]";
    EXPECT_EQ(v.without_point, c.without_point) << "card [" << c.card << "]";
    EXPECT_EQ(v.typed.size(), 12u);
  }
}

TEST(CardValue, NotANumberAndOverflowAreFieldErrors) {
  EXPECT_THROW(read_card_value(card_ending_at("in thousands", 36), 25), lp::FieldError);
  EXPECT_THROW(read_card_value(card_ending_at("1.0E39", 36), 25), lp::FieldError);
  EXPECT_NO_THROW(read_card_value(card_ending_at("1.0E38", 36), 25));
}

// A value field read the general way alone, as the formatter reads F12.5:
// within the card its blanks inside count as zeros and those after its last
// character as nothing; cut by the end of the card, its blanks count as
// nothing.
struct GeneralValue {
  bool error = false;
  float value = 0.0f;
  bool without_point = false;
};

GeneralValue general_value(std::string_view card, std::size_t from) {
  GeneralValue g;
  const std::string typed = card_field(card, static_cast<int>(from) + 1, 12);
  try {
    double v = 0.0;
    if (card.size() < from + 12) {
      v = lp::read_real_field(from < card.size() ? card.substr(from) : std::string_view(), 5,
                              false);
    } else {
      const std::size_t end = typed.find_last_not_of(' ');
      v = lp::read_real_field(end == std::string::npos ? std::string_view()
                                                       : std::string_view(typed).substr(0, end + 1),
                              5, true);
    }
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) throw lp::FieldError("");
    g.value = static_cast<float>(v);
  } catch (const lp::FieldError&) {
    g.error = true;
  }
  g.without_point = !is_blank(typed) && typed.find('.') == std::string::npos;
  return g;
}

TEST(CardValue, SameAsTheGeneralReading) {
  // Fields of the characters a value may or may not hold, within a card
  // and cut by its end, plain ones most often.
  std::mt19937 rnd(20261220);
  const std::string plain = "   0123456789.-+";
  const std::string any = "  0123456789.-+EeDd\t*x";
  int fast = 0;
  for (int k = 0; k < 200000; ++k) {
    const std::string& alphabet = k % 3 == 0 ? any : plain;
    std::string field(12, ' ');
    const std::size_t start = rnd() % 13;
    for (std::size_t i = start; i < 12; ++i) field[i] = alphabet[rnd() % alphabet.size()];
    // Sometimes a plain number right-justified, as most models write them.
    if (k % 4 == 1) {
      std::string number = std::to_string(static_cast<int>(rnd() % 2000000) - 1000000);
      number.insert(number.size() - std::min<std::size_t>(number.size() - 1, rnd() % 7), ".");
      field =
          std::string(12 - std::min<std::size_t>(12, number.size()), ' ') + number.substr(0, 12);
    }
    std::string card = std::string(24, ' ') + field;
    if (k % 2 == 0) card += "   ROW2      1.";
    if (k % 5 == 0) card.resize(24 + rnd() % 13);
    const GeneralValue g = general_value(card, 24);
    double v = 0.0;
    bool point = false;
    const std::string_view cut = card.size() > 24 ? std::string_view(card).substr(24) : "";
    if (read_plain_value(card.size() >= 36 ? std::string_view(card).substr(24, 12) : cut, v, point))
      ++fast;
    if (g.error) {
      EXPECT_THROW(read_card_value(card, 25), lp::FieldError) << "card [" << card << "]";
      continue;
    }
    const CardValue cv = read_card_value(card, 25);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cv.value), std::bit_cast<std::uint32_t>(g.value))
        << "card [" << card << "]";
    EXPECT_EQ(cv.without_point, g.without_point) << "card [" << card << "]";
    EXPECT_EQ(cv.typed, card_field(card, 25, 12));
  }
  // Both ways were taken.
  EXPECT_GT(fast, 50000);
  EXPECT_LT(fast, 190000);
}

TEST(FileNames, ListingName) {
  const std::pair<std::string, std::string> cases[] = {
      {"TEST.DAT", "TEST.LST"}, {"A.MPS", "A.LSS"}, {"MODEL.DAT", "MODEL.LST"},
      {"ABC", "LSC"},           {"AB", "AB.LST"},   {"A", "A.LST"},
  };
  for (const auto& [mps, listing] : cases) EXPECT_EQ(listing_name_for(mps), listing) << mps;
}

TEST(FileNames, ModelName) {
  EXPECT_EQ(model_file_for("PLAN1   "), "PLAN1.DAT");
  EXPECT_EQ(model_file_for("ABCDEFGH"), "ABCDEFGH.DAT");
  const std::pair<std::string, bool> cases[] = {
      {"PLAN1   ", true},  {"ABCDEFGH", true},  {"        ", false},  {" PLAN1  ", false},
      {"PL AN1  ", false}, {"A/B     ", false}, {"A\\B     ", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(model_name_ok(name), ok) << name;
  EXPECT_TRUE(model_name_reserved("LPTEMP  "));
  EXPECT_TRUE(model_name_reserved("BASIS   "));
  EXPECT_TRUE(model_name_reserved("PLPOUT  "));
  EXPECT_FALSE(model_name_reserved("LPTEMP1 "));
}

TEST(Bounds, TypesAndFirstCards) {
  EXPECT_EQ(bound_type("LO"), kLO);
  EXPECT_EQ(bound_type("PL"), kPL);
  EXPECT_EQ(bound_type("lo"), 0);
  EXPECT_EQ(bound_type("  "), 0);
  struct Case {
    int type;
    float v;
    BoundPair pair;
  };
  const Case cases[] = {
      {kLO, 2.0f, {2.0f, 13, 0.0f}}, {kUP, 3.0f, {0.0f, 5, 3.0f}}, {kUP, 0.0f, {0.0f, 4, 0.0f}},
      {kFX, 7.0f, {7.0f, 12, 0.0f}}, {kFR, 9.0f, {0.0f, 1, 0.0f}}, {kMI, 9.0f, {0.0f, 4, 0.0f}},
      {kZO, 9.0f, {0.0f, 6, 1.0f}},
  };
  for (const auto& c : cases) {
    BoundPair p = first_bound(c.type, c.v);
    EXPECT_EQ(p.code, c.pair.code) << c.type;
    EXPECT_FLOAT_EQ(p.first, c.pair.first) << c.type;
    EXPECT_FLOAT_EQ(p.second, c.pair.second) << c.type;
  }
}

TEST(Bounds, SecondCards) {
  struct Case {
    int type1;
    float v1;
    int type2;
    float v2;
    bool combines;
    BoundPair pair;
  };
  const Case cases[] = {
      {kUP, 10.0f, kLO, 2.0f, true, {2.0f, 15, 8.0f}},
      {kLO, 1.0f, kUP, 4.0f, true, {1.0f, 15, 3.0f}},
      {kUP, 0.0f, kUP, 5.0f, true, {-5.0f, 14, 0.0f}},
      {kMI, 0.0f, kUP, 5.0f, true, {-5.0f, 14, 0.0f}},
      {kUP, 5.0f, kMI, 0.0f, true, {-5.0f, 14, 0.0f}},
      {kLO, 1.0f, kFX, 2.0f, false, {1.0f, 13, 0.0f}},
      {kFR, 0.0f, kUP, 2.0f, false, {0.0f, 1, 0.0f}},
      {kUP, 0.0f, kMI, 0.0f, false, {0.0f, 4, 0.0f}},
      {kZO, 0.0f, kLO, 1.0f, false, {0.0f, 6, 1.0f}},
  };
  for (const auto& c : cases) {
    BoundPair p = first_bound(c.type1, c.v1);
    EXPECT_EQ(second_bound(c.type2, c.v2, p), c.combines) << c.type1 << " " << c.type2;
    EXPECT_EQ(p.code, c.pair.code) << c.type1 << " " << c.type2;
    EXPECT_FLOAT_EQ(p.first, c.pair.first) << c.type1 << " " << c.type2;
    EXPECT_FLOAT_EQ(p.second, c.pair.second) << c.type1 << " " << c.type2;
  }
  // A third card finds code 14 or 15 and does not combine.
  BoundPair p{2.0f, 15, 8.0f};
  EXPECT_FALSE(second_bound(kUP, 9.0f, p));
  EXPECT_FALSE(second_bound(kLO, 1.0f, p));
}

}  // namespace
}  // namespace lp::lpread
