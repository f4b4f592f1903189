// The block listing of a translation: pages of the same shape one after
// another (each a frame written over with its head and values), pages of
// other shapes between them, and pages whose rows take more than one line,
// against the same pages laid out whole, head and rows, and written one by
// one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/layout.h"
#include "common/units.h"
#include "lpread/assembly.h"
#include "tests/common/test_util.h"

namespace lp::lpread {
namespace {

struct Page {
  int sect;
  int vectors;
  unsigned seed;  // which cells hold which values
};

float cell_value(unsigned seed, int row, int k) {
  const unsigned h = (seed * 2654435761u) ^ static_cast<unsigned>(row * 97 + k * 13);
  if (h % 3 != 0) return 0.0f;
  if (h % 7 == 0) return -0.0f;
  return static_cast<float>(static_cast<int>(h % 20001) - 10000) / 64.0f;
}

// Fills the block as the section reader does: the values, their count per
// row and the vectors' names.
void fill_block(Translation& t, const Page& p) {
  t.SECT = p.sect;
  t.NBLK = p.vectors;
  for (int k = 0; k < p.vectors; ++k)
    t.BLKNAME[static_cast<std::size_t>(k)] =
        "V" + std::to_string(p.seed) + "_" + std::to_string(k) + std::string(8, ' ');
  for (auto& name : t.BLKNAME) name.resize(8, ' ');
  for (int i = 0; i < t.M; ++i) {
    for (int k = 0; k < p.vectors; ++k) {
      const float v = cell_value(p.seed, i, k);
      t.BLK[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = v;
      if (v != 0.0f) ++t.row_values[static_cast<std::size_t>(i)];
    }
  }
}

// The same page laid out whole and written line by line.
std::string expected_page(const Translation& t, int first) {
  ListingText text;
  const auto n = static_cast<std::size_t>(t.NBLK);
  put_block_head(text, section_name(t.SECT), first, first + t.NBLK - 1,
                 std::span<const std::string>(t.BLKNAME.data(), n));
  const bool typed = t.SECT == kRhs || t.SECT == kRanges;
  for (int i = 0; i < t.M; ++i) {
    const auto row = static_cast<std::size_t>(i);
    put_block_row(text, t.ROWNAME[row], typed ? &t.ROWTYPE[row] : nullptr,
                  std::span<const float>(t.BLK[row].data(), n));
  }
  return lp::line_bytes(text.text(), false);
}

class ListBlock : public ::testing::TestWithParam<int> {};

TEST_P(ListBlock, PagesAsLaidOutWhole) {
  const int rows = GetParam();
  lp::testing::TempDir dir;
  const std::vector<Page> pages = {
      {kColumns, 5, 1}, {kColumns, 5, 2}, {kColumns, 5, 3}, {kColumns, 3, 4},  {kColumns, 5, 5},
      {kColumns, 8, 6}, {kColumns, 8, 7}, {kColumns, 5, 8}, {kRhs, 5, 9},      {kRhs, 5, 10},
      {kRhs, 1, 11},    {kRanges, 1, 12}, {kRanges, 5, 13}, {kRanges, 10, 14}, {kRanges, 5, 15},
  };
  std::string expected;
  auto r = lp::testing::run_with_input(
      [&] {
        Translation t;
        t.M = rows;
        for (int i = 0; i < rows; ++i) {
          const auto row = static_cast<std::size_t>(i);
          t.ROWNAME[row] = "ROW" + std::to_string(i + 1) + std::string(8, ' ');
          t.ROWNAME[row].resize(8);
          t.ROWTYPE[row] = "LEGN"[i % 4];
        }
        lp::open_new(2, "T.LST", lp::FileKind::text);
        int sect = 0;
        for (const Page& p : pages) {
          if (p.sect != sect) t.BLKBASE = 0;
          sect = p.sect;
          fill_block(t, p);
          expected += expected_page(t, t.BLKBASE + 1);
          list_block(t);
          // The block is empty again.
          for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(t.row_values[static_cast<std::size_t>(i)], 0);
            for (float v : t.BLK[static_cast<std::size_t>(i)]) EXPECT_EQ(v, 0.0f);
          }
          EXPECT_EQ(t.NBLK, 0);
        }
        lp::close_unit(2, true);
      },
      "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lp::testing::slurp("T.LST"), expected + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ListBlock, ::testing::Values(0, 1, 7, 100),
                         [](const auto& info) { return std::to_string(info.param) + "_rows"; });

}  // namespace
}  // namespace lp::lpread
