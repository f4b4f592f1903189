// Code page 866, the character set of every text this package writes.
//
// Source files hold the Russian texts in UTF-8; they are turned into code
// page 866 where they are written, and typed or read lines are code page 866
// bytes throughout the programs.
#pragma once

#include <string>
#include <string_view>

namespace lp {

// UTF-8 text to code page 866 bytes. ASCII passes unchanged; a character
// that code page 866 does not hold becomes '?'.
std::string to_cp866(std::string_view utf8);

// Code page 866 bytes to UTF-8 (every one of the 256 bytes has a meaning).
std::string from_cp866(std::string_view cp866);

// True when the bytes are valid UTF-8 (so that a file's non-ASCII names are
// taken as UTF-8 rather than as code page 866).
bool valid_utf8(std::string_view s);

// A piece of input shown in a message (UTF-8), in quotation marks: whole up
// to kEchoChars characters; a longer one cut there, with "…" and its whole
// length in characters after the marks ("AB…" (1048576 знаков)), so that
// no message grows with its input.
inline constexpr std::size_t kEchoChars = 64;
std::string quoted_echo(std::string_view utf8);

}  // namespace lp
