#include "common/cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp866, RussianLettersRoundTrip) {
  const std::string upper = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  const std::string lower = "абвгдежзийклмнопрстуфхцчшщъыьэюя";
  std::string expected_upper, expected_lower;
  for (int b = 0x80; b <= 0x9F; ++b) expected_upper.push_back(static_cast<char>(b));
  for (int b = 0xA0; b <= 0xAF; ++b) expected_lower.push_back(static_cast<char>(b));
  for (int b = 0xE0; b <= 0xEF; ++b) expected_lower.push_back(static_cast<char>(b));
  EXPECT_EQ(lp::to_cp866(upper), expected_upper);
  EXPECT_EQ(lp::to_cp866(lower), expected_lower);
  EXPECT_EQ(lp::to_cp866("Ёё"), "\xF0\xF1");
  EXPECT_EQ(lp::from_cp866(expected_upper), upper);
  EXPECT_EQ(lp::from_cp866(expected_lower), lower);
  EXPECT_EQ(lp::from_cp866("\xF0\xF1"), "Ёё");
}

TEST(Cp866, LatinLookAlikesStayLatin) {
  // "PЕШАЕТСЯ" begins with a Latin P; "(DA/HET)" is all Latin; "CТРОКИ" begins with a Latin C.
  EXPECT_EQ(lp::to_cp866("PЕШАЕТСЯ"), "P\x85\x98\x80\x85\x92\x91\x9F");
  EXPECT_EQ(lp::to_cp866("(DA/HET)"), "(DA/HET)");
  EXPECT_EQ(lp::to_cp866("(DA/НЕТ)"), "(DA/\x8D\x85\x92)");
  EXPECT_EQ(lp::to_cp866("CТРОКИ"), "C\x92\x90\x8E\x8A\x88");
}

TEST(Cp866, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(lp::to_cp866(lp::from_cp866(all)), all);
}

TEST(Cp866, SignsAndBoxDrawing) {
  EXPECT_EQ(lp::from_cp866("\xB0\xC4\xDB\xF8\xFC\xFF"), "░─█°№\u00A0");
}

TEST(Cp866, UnmappedAndMalformedBecomeQuestionMarks) {
  // Greek alpha, the euro sign, a lone continuation byte and a cut sequence.
  EXPECT_EQ(lp::to_cp866("a\u03B1b\u20AC"), "a?b?");
  EXPECT_EQ(lp::to_cp866("x\x80y"), "x?y");
  EXPECT_EQ(lp::to_cp866("z\xD0"), "z?");
}

}  // namespace
