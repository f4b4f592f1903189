// Numbers of an ordinary MPS file: read from a field as other LP tools read
// them, and written into the 12 columns of a value field of the package's
// own form, where a value needs a decimal point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lp::mpsread {

// The significant digits of a field that names its value exactly in at
// most 15 of them (read the exact short way): the digits as an integer
// without trailing zeros, and the power of ten of the last one. Two decimals
// of at most 15 significant digits lie more than a unit of the last place
// of a double apart, so these are the shortest digits that give the value
// back.
struct FieldDigits {
  bool known = false;
  std::uint64_t digits = 0;  // not 0 when known
  int exponent = 0;          // value = digits * 10^exponent, rounded once
};

// Reads a number: an optional sign, digits with an optional decimal point,
// an optional exponent (E or D, then an optionally signed integer), or the
// words INF and INFINITY in any case. Returns false for anything else; the
// whole field must be the number. With `digits`, the field's digits when
// they are known in the sense above.
bool parse_mps_number(std::string_view field, double& value, FieldDigits* digits = nullptr);

// The text of a value for a 12-column field: at most 12 characters, always
// with a decimal point, the shortest text that gives back the same value
// when it has one, otherwise the most digits that fit. `lost` is set when
// the 4-byte real the package holds for the text differs from the one it
// would hold for the value itself. The value must be finite.
std::string value_text(double value, bool& lost);

// The same text, with the shortest digits taken from the field the value
// was read from when they are known (no search for them).
std::string value_text(double value, const FieldDigits& digits, bool& lost);

// The same text found the plain way: the value rounded to 1, 2, ... 17
// digits until a text fits and gives the value back. value_text takes a
// short cut to the same bytes; this is the rule it is checked against.
std::string value_text_by_search(double value, bool& lost);

}  // namespace lp::mpsread
