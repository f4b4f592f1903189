// The rows of the block listing, built straight from the values, against
// the same rows laid out by the formatter from the name, the type letter and
// the four-character pieces of every value's F12.5 text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/layout.h"
#include "lpread/assembly.h"
#include "lpread/messages.h"

namespace lp::lpread {
namespace {

std::vector<std::string> by_formatter(const std::string& name, const char* type,
                                      const std::vector<float>& values) {
  lp::OutList items{name};
  if (type != nullptr) items.emplace_back(std::string(1, *type));
  for (float v : values) {
    std::string cell = v != 0.0f ? lp::format_field("F12.5", v) : std::string(12, ' ');
    lp::text_items(items, cell, 4);
  }
  return lp::format_lines(type != nullptr ? msg::kBlockRowTyped : msg::kBlockRow, items);
}

struct RowCase {
  std::string label;
  std::string name;
  std::vector<float> pattern;  // repeated to fill the row
};

const float kInf = std::numeric_limits<float>::infinity();

const RowCase kRows[] = {
    {"zeros", "ROW1    ", {0.0f}},
    {"ordinary", "COST    ", {1.0f, -2.5f, 0.0f, 123.456f, 0.33333334f}},
    {"small", "LIM1    ", {1e-6f, -1e-6f, 5e-6f, -4.9999e-6f, 0.00001f}},
    {"ties", "T       ", {0.000005f, 2.5e-5f, -0.125f, 1.0f / 1024.0f}},
    {"wide", "BIGROW  ", {9999.99999f, 99999.9f, 1e6f, -1e6f, 1e7f, 3e38f}},
    {"not finite", "NAN     ", {std::nanf(""), kInf, -kInf}},
    {"short name", "R1", {1.0f}},
    {"long name", "ROWNAME12", {2.0f}},
};

class BlockRows : public ::testing::TestWithParam<std::tuple<RowCase, int, bool>> {};

TEST_P(BlockRows, SameLinesAsTheFormatter) {
  const auto& [c, nblk, typed] = GetParam();
  std::vector<float> values;
  for (int k = 0; k < nblk; ++k)
    values.push_back(c.pattern[static_cast<std::size_t>(k) % c.pattern.size()]);
  const char letter = 'G';
  const char* type = typed ? &letter : nullptr;
  std::vector<std::string> lines;
  // Twice into the same buffers: the second row must not see the first.
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t n = block_row_lines(c.name, type, values, lines);
    ASSERT_LE(n, lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(n)),
              by_formatter(c.name, type, values));
  }
}

INSTANTIATE_TEST_SUITE_P(AllWidths, BlockRows,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Range(1, kMaxBlk + 1), ::testing::Bool()),
                         [](const auto& info) {
                           std::string label = std::get<0>(info.param).label + "_" +
                                               std::to_string(std::get<1>(info.param)) + "_values" +
                                               (std::get<2>(info.param) ? "_typed" : "");
                           for (char& ch : label)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return label;
                         });

TEST(BlockRows, LongRowAfterShortKeepsNoStaleText) {
  std::vector<std::string> lines;
  const std::vector<float> eight(8, 1.5f);
  const std::vector<float> one{2.0f};
  block_row_lines("A       ", nullptr, eight, lines);
  const std::size_t n = block_row_lines("B       ", nullptr, one, lines);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(lines[0], " B            2.00000");
}

}  // namespace
}  // namespace lp::lpread
