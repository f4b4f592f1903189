// Card fields, number fields and file names of the translator: the small
// pure pieces that the dialogue and the section reader share.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/model_name.h"

namespace lp::lpread {

// Columns col..col+width-1 (col counted from 1) of a card, filled with
// blanks where the card is shorter.
std::string card_field(std::string_view card, int col, int width);
bool is_blank(std::string_view text);

// An 8-column name field of a card (blanks where the card is shorter) as a
// text of its own, and as one 64-bit key for compares with other names.
struct Name8 {
  std::array<char, 8> text{};

  std::string_view view() const { return {text.data(), text.size()}; }
  std::string str() const { return std::string(view()); }
  std::uint64_t key() const {
    std::uint64_t k = 0;
    std::memcpy(&k, text.data(), sizeof k);
    return k;
  }
  bool blank() const { return key() == 0x2020202020202020ULL; }
};
// Columns col..col+7 (col counted from 1) of a card.
Name8 name_field(std::string_view card, int col);

// What kind of card a line is: a comment ("*" in column 1), a header
// (column 1 neither blank nor "*") or a data card (column 1 blank; an empty
// line is a data card too).
enum class CardKind { comment, header, data };
CardKind card_kind(std::string_view card);

// One value field of a card: 12 columns read with F12.5, where the blanks
// after the last non-blank character count as nothing (as beyond the end of
// the card), so that a value does not depend on what follows it.
struct CardValue {
  float value = 0.0f;
  bool without_point = false;  // digits given but no decimal point
  std::string typed;           // the 12 columns as they stand
};
// Throws lp::FieldError for a field that is not a number or does not fit a
// 4-byte real.
CardValue read_card_value(std::string_view card, int col);
// The same without the typed columns.
struct FieldValue {
  float value = 0.0f;
  bool without_point = false;
  // Not 0, yet held by a 4-byte real only as 0 or as a subnormal number.
  bool vanished = false;
};
FieldValue read_value_field(std::string_view card, int col);

// The decimals of a value field without a point (F12.5).
inline constexpr int kDecimals = 5;
// The value of a field that is blank, or blanks, a sign, at most 15 digits
// with at most one point and blanks: the same value that
// lp::read_real_field gives it, whether its blanks count as zeros or as
// nothing; point tells whether it has a point. False for any other field.
bool read_plain_value(std::string_view field, double& value, bool& point);

// The listing name for an MPS file name: the two characters before the last
// become "LS" (MODEL.DAT gives MODEL.LST); a name of fewer than three
// characters gets ".LST" appended.
std::string listing_name_for(std::string_view mps_name);

// The rules of a model name are the package's (common/model_name.h).
using lp::model_file_for;
using lp::model_name_dots;
using lp::model_name_ok;
using lp::model_name_reserved;

// Bound codes of a pair and the rules for one or two consecutive cards.
enum BoundType : int { kLO = 1, kUP, kFX, kFR, kMI, kZO, kPL };
// The type index (1..7) of the two letters, or 0 when they name no type.
int bound_type(std::string_view letters);

struct BoundPair {
  float first = 0.0f;
  int code = 0;
  float second = 0.0f;
};
// The pair of a first card for a column.
BoundPair first_bound(int type, float v);
// Combines a second card with the pair of the first; false when the two
// cards do not combine (then the pair stays as it is).
bool second_bound(int type, float v, BoundPair& pair);

}  // namespace lp::lpread
