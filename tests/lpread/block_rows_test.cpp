// The pages of the block listing, built straight from the values in one
// piece, against the same lines laid out by the formatter (the rows from the
// name, the type letter and the four-character pieces of every value's F12.5
// text) and written one by one: the same bytes in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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

// The bytes of lines written one by one to a file.
std::string file_bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += lp::line_bytes(line, false);
  return bytes;
}

// The bytes of a listing text written as one line to a file.
std::string file_bytes(const ListingText& text) {
  return lp::line_bytes(text.text(), false);
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct RowCase {
  std::string label;
  std::string name;
  std::vector<float> pattern;  // repeated to fill the row
};

const float kInf = std::numeric_limits<float>::infinity();

const RowCase kRows[] = {
    {"zeros", "ROW1    ", {0.0f}},
    {"signed_zeros", "ROW2    ", {-0.0f, 0.0f}},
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
  ListingText text;
  // Twice into the same text: the second row must not see the first.
  for (int pass = 0; pass < 2; ++pass) {
    text.clear();
    put_block_row(text, c.name, type, values);
    EXPECT_EQ(file_bytes(text), file_bytes(by_formatter(c.name, type, values)));
  }
  // A row known to hold no value: the same lines without a look at its cells.
  if (std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; })) {
    text.clear();
    put_block_row(text, c.name, type, values, false);
    EXPECT_EQ(file_bytes(text), file_bytes(by_formatter(c.name, type, values)));
  }
  // A row after another: the lines of both, one after the other.
  put_block_row(text, "NEXT    ", type, values);
  EXPECT_EQ(file_bytes(text), file_bytes(joined(by_formatter(c.name, type, values),
                                                by_formatter("NEXT    ", type, values))));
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
  ListingText text;
  const std::vector<float> eight(8, 1.5f);
  const std::vector<float> one{2.0f};
  put_block_row(text, "A       ", nullptr, eight);
  text.clear();
  put_block_row(text, "B       ", nullptr, one);
  EXPECT_EQ(text.text(), " B            2.00000");
}

// A value's cell against the formatter's F12.5, over values of every
// magnitude and sign: steps through the bit patterns, the ties of the fifth
// decimal (binary fractions), decimal texts and their neighbours, the edges
// where the text stops fitting, and what is not finite.
std::string cell_of(float v) {
  char out[12];
  put_value_cell(out, v);
  return std::string(out, 12);
}

std::string formatter_cell(float v) {
  char out[12];
  lp::put_fixed_field(out, v, 12, 5);
  return std::string(out, 12);
}

TEST(ValueCell, SameTextAsTheFormatter) {
  std::vector<float> values = {
      0.0f,       -0.0f, 1.0f,  -1.0f,     0.5f,          1e-5f,     5e-6f,      -5e-6f,
      4.9999e-6f, 1e5f,  -1e5f, 99999.99f, -99999.99f,    999999.9f, -999999.9f, 1e6f,
      -1e6f,      3e38f, kInf,  -kInf,     std::nanf(""), 1e-45f,    -1e-45f,    1.17549435e-38f};
  // Every binary fraction of few bits: the ties of the fifth decimal are among them.
  for (int bits = 1; bits <= 12; ++bits)
    for (int k = -300; k <= 300; ++k) values.push_back(std::ldexp(static_cast<float>(k), -bits));
  // Decimal texts of up to seven digits and their neighbours.
  for (int k = -20000; k <= 20000; k += 7) {
    for (float scale : {1e-6f, 1e-5f, 1e-3f, 1e-1f, 1.0f, 10.0f, 1e3f, 1e5f}) {
      const float v = static_cast<float>(k) * scale;
      values.push_back(v);
      values.push_back(std::nextafter(v, kInf));
      values.push_back(std::nextafter(v, -kInf));
    }
  }
  // Steps through all bit patterns.
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4099)
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  for (float v : values) ASSERT_EQ(cell_of(v), formatter_cell(v)) << "value " << v;
}

TEST(BoundLines, SameLinesAsTheFormatter) {
  const float values[] = {0.0f,   -0.0f, 1.0f,   -1.0f,        10.0f,    200.0f,
                          0.125f, 1e-6f, -5e-6f, 9999.99999f,  99999.9f, -9999.9f,
                          1e6f,   3e38f, kInf,   std::nanf("")};
  const std::pair<std::string, std::string> cards[] = {
      {"UP", "BHC.3EBW"}, {"LO", "X1      "}, {"FX", "X"}, {"MI", "COLUMN123"}};
  for (const auto& [letters, column] : cards) {
    for (float v : values) {
      ListingText text;
      put_bound_line(text, letters, column, v);
      EXPECT_EQ(file_bytes(text),
                file_bytes(lp::format_lines(msg::kBoundLine, {letters, column, v})))
          << letters << " " << column << " " << v;
      // Behind other lines.
      text.clear();
      put_block_row(text, "ROW1    ", nullptr, std::vector<float>{1.0f});
      put_bound_line(text, letters, column, v);
      EXPECT_EQ(file_bytes(text),
                file_bytes(joined(by_formatter("ROW1    ", nullptr, {1.0f}),
                                  lp::format_lines(msg::kBoundLine, {letters, column, v}))));
    }
  }
}

// The statistics and the totals: ordinary counts, wide ones (stars), and
// densities of every kind.
TEST(EndOfReading, StatisticsAndTotalsAsTheFormatter) {
  const std::array<int, 6> counts[] = {{28, 32, 1, 0, 0, 83},
                                       {0, 0, 0, 0, 0, 0},
                                       {100, 250, 4, 4, 4, 1500},
                                       {1000000, 123456789, -1, -9999999, 7, 99999999},
                                       {-99999, 5, 5, 5, 5, 5}};
  const float densities[] = {0.0f, 0.0982f, 1.0f, 0.00005f, 0.99999f, 12.5f, 100.0f, kInf};
  for (const auto& c : counts) {
    for (float d : densities) {
      ListingText text;
      put_statistics(text, c, d);
      EXPECT_EQ(file_bytes(text), file_bytes(lp::format_lines(
                                      msg::kStatistics, {c[0], c[1], c[2], c[3], c[4], c[5], d})))
          << c[0] << " " << d;
      text.clear();
      put_block_row(text, "ROW1    ", nullptr, std::vector<float>{1.0f});
      put_statistics(text, c, d);
      put_totals(text, c[5], c[0]);
      EXPECT_EQ(file_bytes(text),
                file_bytes(joined(joined(by_formatter("ROW1    ", nullptr, {1.0f}),
                                         lp::format_lines(msg::kStatistics,
                                                          {c[0], c[1], c[2], c[3], c[4], c[5], d})),
                                  lp::format_lines(msg::kTotals, {c[5], c[0]}))));
    }
  }
}

// The dialogue's echoes written as one line each: what their layouts make
// of a file name of 13 characters, a model name of 8 (one item per
// character) and a command of 6, whatever the characters (the first is the
// line's control character).
TEST(DialogueEchoes, OneLineAsTheLayoutsWriteThem) {
  const auto chars = [](std::string_view text) {
    lp::OutList items;
    lp::text_items(items, text, 1);
    return items;
  };
  for (std::string_view name : {"AFIRO.MPS    ", "1MODEL.MPS   ", "0            ", "+A           ",
                                "             ", "ABCDEFGHIJKLM", "", "A"}) {
    EXPECT_EQ(lp::format_lines(msg::kNameChars, chars(name)),
              std::vector<std::string>{std::string(name)})
        << "[" << name << "]";
  }
  for (std::string_view name : {"AFIRO   ", "1       ", "0PLAN   ", "+X      ", "        "}) {
    EXPECT_EQ(lp::format_lines(msg::kModelEcho, chars(name)),
              std::vector<std::string>{std::string(name)})
        << "[" << name << "]";
  }
  for (std::string_view cmd : {"LIST  ", "NOLIST", "      ", "ABC   "}) {
    EXPECT_EQ(lp::format_lines(msg::kCmdEcho, {cmd}),
              std::vector<std::string>{std::string(msg::kCmdEchoText) + std::string(cmd)})
        << "[" << cmd << "]";
  }
}

// A text that grows many times over keeps every line in order.
TEST(BlockRows, ManyRowsInOneText) {
  ListingText text;
  std::vector<std::string> expected;
  for (int k = 0; k < 2000; ++k) {
    const std::string name =
        "R" + std::to_string(k) + std::string(7 - std::to_string(k).size(), ' ');
    const std::vector<float> values(static_cast<std::size_t>(k % kMaxBlk + 1),
                                    static_cast<float>(k) / 8.0f);
    put_block_row(text, name, k % 3 == 0 ? "E" : nullptr, values);
    expected = joined(expected, by_formatter(name, k % 3 == 0 ? "E" : nullptr, values));
  }
  EXPECT_EQ(file_bytes(text), file_bytes(expected));
}

// The head of a page: the section, the first and last vector, the names.
struct HeadCase {
  std::string label;
  std::string section;
  int first;
  int last;
};

const HeadCase kHeads[] = {
    {"first", "COLUMNS ", 1, 5},
    {"later", "RHS     ", 6, 10},
    {"three_digits", "RANGES  ", 246, 250},
    {"too_wide", "COLUMNS ", 1000, 10000},
    {"negative", "COLUMNS ", -5, -100},
    {"short_section", "RHS", 1, 1},
};

class BlockHeads : public ::testing::TestWithParam<std::tuple<HeadCase, int>> {};

TEST_P(BlockHeads, SameLinesAsTheFormatter) {
  const auto& [c, count] = GetParam();
  std::vector<std::string> names;
  lp::OutList name_items;
  for (int k = 0; k < count; ++k) {
    names.push_back("VEC" + std::to_string(k + 1) + std::string(k < 9 ? 4 : 3, ' '));
    name_items.emplace_back(names.back());
  }
  const std::vector<std::string> expected =
      joined(lp::format_lines(msg::kBlockHead, {c.section, c.first, c.last}),
             lp::format_lines(msg::kBlockNames, name_items));
  ListingText text;
  put_block_head(text, c.section, c.first, c.last, names);
  EXPECT_EQ(file_bytes(text), file_bytes(expected));
  // Behind rows already in the text.
  text.clear();
  put_block_row(text, "ROW1    ", nullptr, std::vector<float>{1.0f});
  put_block_head(text, c.section, c.first, c.last, names);
  EXPECT_EQ(file_bytes(text),
            file_bytes(joined(by_formatter("ROW1    ", nullptr, {1.0f}), expected)));
}

INSTANTIATE_TEST_SUITE_P(AllCounts, BlockHeads,
                         ::testing::Combine(::testing::ValuesIn(kHeads),
                                            ::testing::Range(0, kMaxBlk + 1)),
                         [](const auto& info) {
                           return std::get<0>(info.param).label + "_" +
                                  std::to_string(std::get<1>(info.param)) + "_names";
                         });

}  // namespace
}  // namespace lp::lpread
