// Row-type recoding and model assembly on tables filled by hand.
#include "lpread/assembly.h"

#include <gtest/gtest.h>

namespace lp::lpread {
namespace {

// Appends one row per letter; M is both the next free index and, afterwards, the row count.
Translation with_rows(std::string_view types) {
  Translation t;
  for (char c : types) {
    t.ROWTYPE[static_cast<std::size_t>(t.M)] = c;
    // One digit plus six blanks makes an eight-character name, which holds for up to nine rows.
    t.ROWNAME[static_cast<std::size_t>(t.M)] = "R" + std::to_string(t.M + 1) + "      ";
    ++t.M;
  }
  return t;
}

TEST(RowTypes, RecodedIntoModelLetters) {
  Translation t = with_rows("LEGNL");
  EXPECT_EQ(recode_row_types(t), 0);
  // Letter by letter: L becomes P, E becomes X, G becomes M and N becomes F, in place.
  EXPECT_EQ(std::string(t.ROWTYPE.begin(), t.ROWTYPE.begin() + t.M), "PXMFP");
}

TEST(RowTypes, FirstLetterOutsideLEGNIsReported) {
  // Only reachable when a wrong type was not counted; the check still holds.
  Translation t = with_rows("LN?Q");
  // The result is a 1-based position: '?' at index 2 gives 3, and the later Q does not change it.
  EXPECT_EQ(recode_row_types(t), 3);
}

TEST(Assembly, HeaderCountsAndUnusedSlots) {
  Translation t = with_rows("NL");
  t.NAME = "PLAN1   ";
  t.N = 1;
  t.COLNAME[0] = "X1      ";
  t.NZ = 2;
  t.NCOEF = 2;
  t.ROWNO[0] = 1;
  t.ROWNO[1] = 2;
  t.ELEM[0] = 1.0f;
  t.ELEM[1] = 0.0f;
  // Starts are 1-based with a closing entry: column 1 covers elements 1 to 3 - 1 = 2, hence N + 1
  // starts.
  t.COLST[0] = 1;
  t.COLST[1] = 3;
  t.NCOLST = 2;
  ASSERT_EQ(recode_row_types(t), 0);
  lp::ModelFile m = assemble_model(t);
  EXPECT_EQ(m.hdr.NAME, "PLAN1   ");
  EXPECT_EQ(m.hdr.M, 2);
  EXPECT_EQ(m.hdr.NCOLST, 2);
  EXPECT_EQ(m.hdr.NERR, 0);
  EXPECT_EQ(m.hdr.MODE, 0);
  EXPECT_EQ(m.hdr.RHSVEC, (std::array<lp::int16, 4>{0, 0, 0, 0}));
  EXPECT_EQ(m.vecnames, std::string(96, ' '));
  EXPECT_EQ(m.rowtype, "FP");
  EXPECT_EQ(m.colst, (std::vector<lp::int16>{1, 3}));
  // The explicit zero is kept as an element.
  EXPECT_EQ(m.elem, (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(m.colnames, (std::vector<std::string>{"X1      "}));
}

}  // namespace
}  // namespace lp::lpread
