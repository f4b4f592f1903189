// Lines and fields of MPS cards.
#include "lprun/mps_lines.h"

#include <algorithm>
#include <array>

namespace lp::lprun {

std::vector<MpsLine> split_lines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<MpsLine> lines;
  long no = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    lines.push_back({++no, std::string(bytes.substr(start, end - start))});
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> free_fields(std::string_view text) {
  std::vector<std::string> out;
  out.reserve(6);  // a data card's fields at most, in one allocation
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

bool fixed_fields(std::string_view text, std::vector<std::string>& fields) {
  // Field starts and widths, columns counted from 1.
  struct Span {
    std::size_t from, width;
  };
  static constexpr Span kFields[] = {{2, 2}, {5, 8}, {15, 8}, {25, 12}, {40, 8}, {50, 12}};
  if (text.find('\t') != std::string_view::npos) return false;
  // Every non-blank character must lie inside a field.
  for (std::size_t c = 0; c < text.size(); ++c) {
    if (text[c] == ' ') continue;
    bool inside = false;
    for (const Span& s : kFields)
      if (c + 1 >= s.from && c + 1 < s.from + s.width) inside = true;
    if (!inside) return false;
  }
  fields.clear();
  for (const Span& s : kFields) {
    std::string f;
    if (s.from - 1 < text.size()) f = std::string(text.substr(s.from - 1, s.width));
    while (!f.empty() && f.back() == ' ') f.pop_back();
    // A type or a value may stand anywhere in its columns.
    if (fields.size() == 0 || fields.size() == 3 || fields.size() == 5)
      f.erase(0, std::min(f.find_first_not_of(' '), f.size()));
    fields.push_back(f);
  }
  return true;
}

bool printable_card(std::string_view text) {
  // The bytes a card may hold, by value: one look-up a byte.
  static constexpr auto kAllowed = [] {
    std::array<bool, 256> a{};
    for (int c = 0; c < 256; ++c)
      a[static_cast<std::size_t>(c)] = c == '\t' || c >= 0x80 || (c >= 0x20 && c < 0x7F);
    return a;
  }();
  bool ok = true;
  for (const char ch : text) ok &= kAllowed[static_cast<unsigned char>(ch)];
  return ok;
}

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace lp::lprun
