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

// Runs of ASCII of every length from 0 to 20 before, between and after a
// letter, a cut sequence and a stray continuation byte, so that every
// position of a letter or a bad byte within eight bytes is met.
TEST(Cp866, AsciiRunsOfEveryLengthAroundOtherBytes) {
  struct Piece {
    const char* utf8;
    const char* cp866;
  };
  const Piece pieces[] = {{"Ж", "\x86"}, {"\x80", "?"}, {"я", "\xEF"}, {"\u20AC", "?"}};
  for (int a = 0; a <= 20; ++a) {
    for (int b = 0; b <= 20; ++b) {
      for (const Piece& p : pieces) {
        const std::string before(static_cast<std::size_t>(a), 'a');
        const std::string between(static_cast<std::size_t>(b), '~');
        const std::string in = before + p.utf8 + between + p.utf8 + before;
        const std::string expected = before + p.cp866 + between + p.cp866 + before;
        EXPECT_EQ(lp::to_cp866(in), expected) << a << " and " << b << " ASCII bytes";
      }
    }
  }
  // A cut sequence at the very end after a long ASCII run.
  EXPECT_EQ(lp::to_cp866(std::string(17, 'x') + "\xD0"), std::string(17, 'x') + "?");
}

}  // namespace
