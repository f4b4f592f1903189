// Card fields, number fields, file names and bound pairs of the translator.
#include "lpread/cards.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/layout.h"

namespace lp::lpread {

// Cuts fixed columns out of MPS cards, turns value fields into 4-byte reals, derives and checks
// file names, and encodes bounds as pairs. Columns count from 1, and a card that ends early reads
// as if blanks followed. A value field first tries the fast plain-decimal parser; what that
// refuses goes to the general reader, whose result must fit a float. For bounds, the type index
// selects the first pair, and a later card for the same column may rewrite it. Nothing is kept
// between calls.
std::string card_field(std::string_view card, int col, int width) {
  std::string f(static_cast<std::size_t>(width), ' ');
  auto from = static_cast<std::size_t>(col - 1);
  // A field starting past the end stays all blanks; without this test substr would throw.
  if (from < card.size()) {
    const std::string_view part = card.substr(from, static_cast<std::size_t>(width));
    part.copy(f.data(), part.size());
  }
  return f;
}

Name8 name_field(std::string_view card, int col) {
  Name8 name;
  const auto from = static_cast<std::size_t>(col - 1);
  if (from + name.text.size() <= card.size()) {
    std::memcpy(name.text.data(), card.data() + from, name.text.size());
    return name;
  }
  // The array starts as zero bytes, so blanks must go in first: a short card then gives the same
  // key as a full one.
  name.text.fill(' ');
  if (from < card.size()) std::memcpy(name.text.data(), card.data() + from, card.size() - from);
  return name;
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

CardKind card_kind(std::string_view card) {
  // Emptiness is tested first because card[0] needs a character.
  if (card.empty() || card[0] == ' ') return CardKind::data;
  if (card[0] == '*') return CardKind::comment;
  return CardKind::header;
}

// On false, value and point are left untouched, so the caller can start over with the general
// reader.
bool read_plain_value(std::string_view field, double& value, bool& point) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  // Leading blanks, eight at a time first.
  for (std::uint64_t eight = 0; i + 8 <= n; i += 8) {
    std::memcpy(&eight, field.data() + i, 8);
    // The break leaves i at the start of this block, and the single steps below skip its remaining
    // blanks.
    if (eight != 0x2020202020202020ULL) break;
  }
  while (i < n && field[i] == ' ') ++i;
  if (i == n) {
    value = 0.0;
    point = false;
    return true;
  }
  bool negative = false;
  if (field[i] == '+' || field[i] == '-') negative = field[i++] == '-';
  // The digits before the point, and after it.
  const auto digit = [&](std::size_t k) {
    // Characters below '0' wrap to large unsigned numbers, so one compare checks both ends of the
    // range.
    return static_cast<unsigned>(static_cast<unsigned char>(field[k]) - '0') < 10;
  };
  std::uint64_t m = 0;
  int digits = 0;
  // -1 means no point was seen, which keeps "12" (0.00012) apart from "12." (12).
  int after_point = -1;
  for (; i < n && digit(i); ++i, ++digits) m = m * 10 + static_cast<std::uint64_t>(field[i] - '0');
  if (i < n && field[i] == '.') {
    const int before = digits;
    for (++i; i < n && digit(i); ++i, ++digits)
      m = m * 10 + static_cast<std::uint64_t>(field[i] - '0');
    after_point = digits - before;
  }
  // Only blanks may follow; a sign or a point alone is left to the general
  // way, which reports it.
  for (; i < n; ++i)
    if (field[i] != ' ') return false;
  // m may have wrapped on a very long digit string, but more than 15 digits are refused here
  // before it is used. The limit also keeps scale inside the table.
  if (digits == 0 || digits > 15) return false;
  // The digits' integer and the power of ten are both exact, so one
  // division gives the correctly rounded value, as the general way does.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const int scale = after_point >= 0 ? after_point : kDecimals;
  double v = static_cast<double>(m);
  // "1.25" gives 125 / 100 = 1.25; "125" has no point and gives 125 / 100000 = 0.00125.
  v = scale == 0 ? v * kPow10[0] : v / kPow10[scale];
  value = negative ? -v : v;
  point = after_point >= 0;
  return true;
}

FieldValue read_value_field(std::string_view card, int col) {
  constexpr std::size_t kWidth = 12;
  const auto from = static_cast<std::size_t>(col - 1);
  const bool within = card.size() >= from + kWidth;
  const std::string_view columns = within               ? card.substr(from, kWidth)
                                   : from < card.size() ? card.substr(from)
                                                        : std::string_view();
  // Most fields: a plain decimal number, or blank.
  FieldValue fv;
  double v = 0.0;
  bool point = false;
  if (read_plain_value(columns, v, point)) {
    fv.value = static_cast<float>(v);
    fv.without_point = !point && !is_blank(columns);
    fv.vanished = v != 0.0 && std::fabs(fv.value) < FLT_MIN;
    return fv;
  }
  const std::string typed = card_field(card, col, kWidth);
  if (!within) {
    // The field reaches beyond the end of the card: its blanks count as nothing.
    v = lp::read_real_field(columns, kDecimals, false);
  } else {
    // Within the card: blanks inside the number count as zeros, those after
    // its last character count as nothing.
    std::string_view f = std::string_view(typed);
    std::size_t end = f.find_last_not_of(' ');
    f = end == std::string_view::npos ? std::string_view() : f.substr(0, end + 1);
    v = lp::read_real_field(f, kDecimals, true);
  }
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX))
    throw lp::FieldError("number does not fit a 4-byte real: " + typed);
  fv.value = static_cast<float>(v);
  fv.without_point = !is_blank(typed) && typed.find('.') == std::string::npos;
  fv.vanished = v != 0.0 && std::fabs(fv.value) < FLT_MIN;
  return fv;
}

CardValue read_card_value(std::string_view card, int col) {
  const FieldValue fv = read_value_field(card, col);
  return {fv.value, fv.without_point, card_field(card, col, 12)};
}

std::string listing_name_for(std::string_view mps_name) {
  std::string name(mps_name);
  if (name.size() < 3) return name + ".LST";
  // Only two characters change and the last one stays, so MODEL.MPS becomes MODEL.LSS.
  name[name.size() - 3] = 'L';
  name[name.size() - 2] = 'S';
  return name;
}

int bound_type(std::string_view letters) {
  // The order must follow BoundType, because the position plus one is returned as the type.
  static constexpr std::array<std::string_view, 7> kTypes = {"LO", "UP", "FX", "FR",
                                                             "MI", "ZO", "PL"};
  for (std::size_t k = 0; k < kTypes.size(); ++k)
    if (letters == kTypes[k]) return static_cast<int>(k) + 1;
  return 0;
}

BoundPair first_bound(int type, float v) {
  switch (type) {
    case kUP:
      // UP 10 gives {0, 5, 10}; UP 0 gives the same pair as MI.
      return v != 0.0f ? BoundPair{0.0f, 5, v} : BoundPair{0.0f, 4, 0.0f};
    case kFX:
      return {v, 12, 0.0f};
    case kFR:
      return {0.0f, 1, 0.0f};
    case kMI:
      return {0.0f, 4, 0.0f};
    case kZO:
      // The card's value is ignored, as for FR and MI; the 1 is fixed.
      return {0.0f, 6, 1.0f};
    default:  // LO, and a card of unknown type taken as LO
      return {v, 13, 0.0f};
  }
}

// Merged pairs carry code 14 or 15, which no branch accepts, so a third card for the column is
// refused.
bool second_bound(int type, float v, BoundPair& pair) {
  if (type == kLO && pair.code == 5) {
    // UP 10 then LO 2 gives {2, 15, 8}: the lower bound and the distance to the upper one.
    pair = {v, 15, pair.second - v};
  } else if (type == kUP && pair.code == 13) {
    // The reverse order, LO 2 then UP 10, reaches the same {2, 15, 8}.
    pair = {pair.first, 15, v - pair.first};
  } else if (type == kUP && pair.code == 4) {
    // MI then UP 5 gives {-5, 14, 0}, the upper bound with its sign turned.
    pair = {-v, 14, pair.second};
  } else if (type == kMI && pair.code == 5) {
    // UP 5 then MI gives that same {-5, 14, 0}; the MI card's own value is not used.
    pair = {-pair.second, 14, 0.0f};
  } else {
    return false;
  }
  return true;
}

}  // namespace lp::lpread
