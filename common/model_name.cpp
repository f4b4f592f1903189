/*
 * Judges model names by their text alone, without touching a file, and builds the model file's
 * name. The tests for form, reserved names and dots share one trimming step, so trailing blanks
 * never change their answer. The converter's stricter tests are built on these.
 */
#include "common/model_name.h"

#include <array>

namespace lp {
namespace {

// The name without its trailing blanks.
std::string_view used_part(std::string_view name8) {
  // A name of blanks alone has no last character to find and gives an empty view.
  const std::size_t last = name8.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name8.substr(0, last + 1);
}

}  // namespace

bool model_name_ok(std::string_view name8) {
  const std::string_view used = used_part(name8);
  return !used.empty() && used.find(' ') == std::string_view::npos &&
         used.find('/') == std::string_view::npos && used.find('\\') == std::string_view::npos;
}

std::string model_file_for(std::string_view name8) {
  std::string name;
  for (char c : name8)
    if (c != ' ') name.push_back(c);
  return name + ".DAT";
}

bool model_name_reserved(std::string_view name8) {
  static constexpr std::array<std::string_view, 5> kOwn = {"LPTEMP", "BASIS", "LPOUT", "RLPOUT",
                                                           "PLPOUT"};
  const std::string_view used = used_part(name8);
  for (auto own : kOwn)
    if (used == own) return true;
  return false;
}

bool model_name_dots(std::string_view name8) {
  const std::string_view used = used_part(name8);
  // The search also finds nothing in an empty name, so blankness is ruled out first.
  return !used.empty() && used.find_first_not_of('.') == std::string_view::npos;
}

bool model_name_plain(std::string_view name) {
  if (!model_name_ok(name) || name == "." || name == "..") return false;
  for (char c : name) {
    // As a signed char, a byte from 0x80 up would be negative and refused as a control character.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u == 0x7F) return false;
  }
  return true;
}

bool model_name_reserved_in_any_case(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return model_name_reserved(upper);
}

}  // namespace lp
