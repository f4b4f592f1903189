// Code page 866 <-> UTF-8.
//
// The lower half (0x00-0x7F) is ASCII. The upper half holds the Russian
// letters (0x80-0xAF А..п, 0xE0-0xEF р..я, 0xF0 Ё, 0xF1 ё), the box-drawing
// characters (0xB0-0xDF) and a few signs (0xF2-0xFF). to_cp866 writes '?'
// for every character outside the table and for every malformed UTF-8 byte.
#include "common/cp866.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace lp {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> kUpper = {
    // 0x80-0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0-0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0-0xDF: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0-0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// The byte of a code point: the Russian letters by arithmetic (they stand
// in code page 866 in Unicode order, in three runs), the few other signs by
// a search of the table; '?' for a code point the table does not hold.
char byte_of(char32_t c) {
  if (c >= 0x0410 && c <= 0x043F) return static_cast<char>(0x80 + (c - 0x0410));  // А..п
  if (c >= 0x0440 && c <= 0x044F) return static_cast<char>(0xE0 + (c - 0x0440));  // р..я
  for (std::size_t i = 0; i < kUpper.size(); ++i)
    if (kUpper[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string to_cp866(std::string_view utf8) {
  // Never more bytes than the text has: written in place, cut at the end.
  std::string out(utf8.size(), '\0');
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // ASCII passes unchanged.
    if (b < 0x80) {
      out[n++] = static_cast<char>(b);
      ++i;
      continue;
    }
    // The Russian letters and most of the table: two bytes, D0 or D1 first.
    if ((b == 0xD0 || b == 0xD1) && i + 1 < utf8.size()) {
      const auto cb = static_cast<unsigned char>(utf8[i + 1]);
      if ((cb & 0xC0) == 0x80) {
        out[n++] = byte_of((static_cast<char32_t>(b & 0x1F) << 6) | (cb & 0x3F));
        i += 2;
        continue;
      }
    }
    // Length of the sequence from its lead byte; a stray byte is one '?'.
    std::size_t len = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
      len = 2;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      c = b & 0x07;
    } else {
      out[n++] = '?';
      ++i;
      continue;
    }
    // Continuation bytes; a short or broken sequence gives '?' for its lead byte.
    bool ok = i + len <= utf8.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (cb & 0x3F);
      }
    }
    if (!ok) {
      out[n++] = '?';
      ++i;
      continue;
    }
    out[n++] = byte_of(c);
    i += len;
  }
  out.resize(n);
  return out;
}

std::string from_cp866(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (const char ch : cp866) {
    const auto b = static_cast<unsigned char>(ch);
    append_utf8(out, b < 0x80 ? char32_t{b} : kUpper[b - 0x80]);
  }
  return out;
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // ASCII eight bytes at a time.
    while (i + 8 <= s.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, s.data() + i, sizeof w);
      if ((w & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i == s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;  // continuation bytes
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
    } else if (c >= 0x80) {
      return false;
    }
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

std::string quoted_echo(std::string_view utf8) {
  // Characters are counted by their first bytes (no continuation byte).
  std::size_t chars = 0, cut = utf8.size();
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    if ((static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80) continue;
    if (chars == kEchoChars) cut = k;
    ++chars;
  }
  if (chars <= kEchoChars) return "\"" + std::string(utf8) + "\"";
  return "\"" + std::string(utf8.substr(0, cut)) + "…\" (" + std::to_string(chars) + " знаков)";
}

}  // namespace lp
