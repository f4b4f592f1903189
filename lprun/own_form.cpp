// Checks of an input in the package's own form.
#include "lprun/own_form.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "lpread/cards.h"

namespace lp::lprun {
namespace {

// Two independent passes over the text of a model, each returning its own list of notes with line
// numbers and changing nothing. Both get their cards from each_card and leave the classing of a
// card and the cutting of its columns to lpread, so the notes follow the reader's own view. One
// pass looks only at header cards that open no section; the other remembers the section last
// opened and checks numbers in data cards.
constexpr std::array<std::string_view, 6> kSections = {"ROWS",   "COLUMNS", "RHS",
                                                       "RANGES", "BOUNDS",  "ENDATA"};

// The lines of the text from the third on (the first two are the model name
// and the command line), with their numbers, without their line ends.
template <class Visit>
void each_card(std::string_view text, Visit visit) {
  long number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Files with CR LF ends give the same cards as those with LF alone.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Steps past the line end, so a final newline yields no extra empty card.
    at = end + 1;
    if (++number > 2) visit(number, line);
  }
}

// The section word of a header card, in capitals, without blanks and tabs
// around it; empty when the card holds more than one word.
std::string folded_word(std::string_view card) {
  std::string word;
  bool ended = false;
  for (char c : card) {
    if (c == ' ' || c == '\t') {
      // Leading blanks leave this false; a blank after a letter sets it, and any later letter then
      // means a second word. " rows " gives "ROWS", "RHS X" gives "".
      ended = !word.empty();
      continue;
    }
    if (ended) return {};
    word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return word;
}

// Which section a header card opens as lpread reads it (its columns 1 to 8),
// -1 for none.
int section_of(std::string_view card) {
  const std::string field = lpread::card_field(card, 1, 8);
  for (std::size_t k = 0; k < kSections.size(); ++k) {
    std::string name(kSections[k]);
    // Padded to the full field width, since the comparison covers all eight columns: "RHS" must be
    // followed by five blanks.
    name.resize(8, ' ');
    if (field == name) return static_cast<int>(k);
  }
  return -1;
}

// Tabs are shown as \t, otherwise the user could not see them in the message.
std::string quoted(std::string_view s) {
  std::string t;
  for (char c : s) t += c == '\t' ? std::string("\\t") : std::string(1, c);
  return "\"" + t + "\"";
}

}  // namespace

std::vector<OwnFormNote> section_word_mistakes(std::string_view text) {
  std::vector<OwnFormNote> notes;
  each_card(text, [&](long number, std::string_view card) {
    // A header that lpread accepts needs no note, whatever follows its eight columns.
    if (lpread::card_kind(card) != lpread::CardKind::header || section_of(card) >= 0) return;
    const std::string word = folded_word(card);
    bool known = false;
    for (std::string_view s : kSections) known = known || word == s;
    // An unknown word, or several words, is no misspelt section name and passes without a note.
    if (!known) return;
    const bool tab = card.find('\t') != std::string_view::npos;
    bool small = false;
    for (char c : card) small = small || (c >= 'a' && c <= 'z');
    std::string what = small && tab ? "малыми буквами и с табуляцией"
                       : small      ? "малыми буквами"
                                    : "с табуляцией";
    notes.push_back({number, "слово раздела " + quoted(card) + " написано " + what +
                                 ": в форме пакета (первая строка - имя модели) lpread "
                                 "читает только " +
                                 word +
                                 " заглавными буквами с первой колонки, без табуляций; файл, "
                                 "первая строка которого - карта NAME, читается как обычный "
                                 "файл MPS, где регистр слов и табуляции не важны"});
  });
  return notes;
}

std::vector<OwnFormNote> values_without_point(std::string_view text) {
  std::vector<OwnFormNote> notes;
  // Stays -1 until a section opens; the data cards met meanwhile are not checked.
  int section = -1;
  auto check = [&](long number, std::string_view card, int col) {
    lpread::FieldValue v;
    try {
      v = lpread::read_value_field(card, col);
    } catch (const std::exception&) {
      return;  // not a number: lpread's listing tells it
    }
    if (!v.without_point) return;
    const std::string field = lpread::card_field(card, col, 12);
    const std::size_t a = field.find_first_not_of(' ');
    const std::string digits = field.substr(a, field.find_last_not_of(' ') + 1 - a);
    // Five decimals show the implied scaling in full: "150" is reported as 0.00150.
    char meant[48];
    std::snprintf(meant, sizeof meant, "%.5f", static_cast<double>(v.value));
    notes.push_back({number, "число \"" + digits +
                                 "\" без десятичной точки: в форме пакета оно читается с пятью "
                                 "подразумеваемыми десятичными знаками, как " +
                                 meant + "; напишите \"" + digits +
                                 ".\", если имелось в виду целое, или дайте --implied-decimals"});
  };
  each_card(text, [&](long number, std::string_view card) {
    const lpread::CardKind kind = lpread::card_kind(card);
    if (kind == lpread::CardKind::header) {
      // An unrecognized header sets -1 again, so its data is not checked under the previous
      // section's rules.
      section = section_of(card);
      return;
    }
    if (kind != lpread::CardKind::data || lpread::is_blank(card)) return;
    // Index 0 only keeps the lookup within the array when no section is open; the next line leaves
    // before the name is used.
    const std::string_view name = kSections[static_cast<std::size_t>(section < 0 ? 0 : section)];
    if (section < 0) return;
    if (name == "COLUMNS" || name == "RHS" || name == "RANGES") {
      check(number, card, 25);
      // The second value, columns 50 to 61, counts only when its name in columns 40 to 47 is
      // filled in.
      if (!lpread::is_blank(lpread::card_field(card, 40, 8))) check(number, card, 50);
    } else if (name == "BOUNDS") {
      const int type = lpread::bound_type(lpread::card_field(card, 2, 2));
      // Only these three bound types have their value field checked; whatever stands there for
      // another type gives no note.
      if (type == lpread::kLO || type == lpread::kUP || type == lpread::kFX)
        check(number, card, 25);
    }
  });
  return notes;
}

}  // namespace lp::lprun
