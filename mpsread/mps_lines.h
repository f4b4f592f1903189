// The lines of an MPS file and the fields of its cards.
//
// An ordinary MPS file is read card by card: a card whose first character
// is not a blank or a tab is a section header (a comment when it begins
// with '*'), any other non-blank card is a data card. Data cards are split
// into fields in one of two ways: free fields separated by blanks or tabs,
// or the fixed columns of the classic layout (2-3, 5-12, 15-22, 25-36,
// 40-47, 50-61), which allow blanks inside names.
//
// Lines and fields are views into the bytes of the file, which must outlive
// them: nothing is copied per line or per field.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lp::mpsread {

struct MpsLine {
  long no = 0;            // line number in the file, from 1
  std::string_view text;  // without the line end (LF, CR LF or CR)
};

// Splits the bytes into lines; a UTF-8 byte-order mark in front is dropped.
std::vector<MpsLine> split_lines(std::string_view bytes);

// The fields of one card. A card holds at most six fields that mean
// something; more free fields are counted (so that such a card is refused
// for its count) but only the first kKept are kept.
struct CardFields {
  static constexpr std::size_t kKept = 8;
  std::array<std::string_view, kKept> field{};
  std::size_t count = 0;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  // A kept field (k < kKept); a field beyond them reads as empty.
  std::string_view operator[](std::size_t k) const {
    return k < kKept ? field[k] : std::string_view();
  }
};

// The words of a line separated by blanks and tabs.
void free_fields(std::string_view text, CardFields& out);

// The six fixed fields of a data card, each with its trailing blanks
// removed; leading blanks are removed from the type and the values, and kept
// in names. Returns false when the card does not fit the fixed layout: a
// character in a column between the fields, beyond column 61, or a tab.
bool fixed_fields(std::string_view text, CardFields& out);

// True when every byte of the text is a character an MPS card may hold:
// printable ASCII, a tab, or a byte of 128 or above.
bool printable_card(std::string_view text);

// The text with ASCII letters in upper case.
std::string upper(std::string_view text);

}  // namespace lp::mpsread
