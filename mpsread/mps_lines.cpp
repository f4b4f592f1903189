// Lines and fields of MPS cards.
#include "mpsread/mps_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lp::mpsread {

std::vector<MpsLine> split_lines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // A line per 30 bytes or so: room for most files in one allocation.
  std::vector<MpsLine> lines;
  lines.reserve(bytes.size() / 32 + 8);
  long no = 0;
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t start = 0;
  while (start < size) {
    // The line ends at the first LF or CR: the LF by one search, then a CR
    // before it by another, each over whole words of memory.
    const void* lf = std::memchr(data + start, '\n', size - start);
    std::size_t end =
        lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - data);
    if (const void* cr = std::memchr(data + start, '\r', end - start); cr != nullptr)
      end = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    lines.push_back({++no, bytes.substr(start, end - start)});
    if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;

}  // namespace

namespace {

// Bit k set when byte k of the 64 is a blank or a tab.
std::uint64_t separators_of(const char (&b)[64]) {
#if defined(__SSE2__)
  std::uint64_t mask = 0;
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
    const __m128i sep = _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab));
    mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(sep)))
            << (16 * k);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int k = 0; k < 64; ++k) mask |= static_cast<std::uint64_t>(b[k] == ' ' || b[k] == '\t') << k;
  return mask;
#endif
}

}  // namespace

void free_fields(std::string_view text, CardFields& out) {
  out.count = 0;
  const char* const p = text.data();
  const std::size_t n = text.size();
  // 64 bytes at a time (the last ones padded with blanks): a mask of the
  // separators, and from one change between separators and a field to the
  // next by the lowest set bit of the kind looked for.
  bool in_field = false;
  std::size_t start = 0;
  for (std::size_t base = 0; base < n; base += 64) {
    const std::size_t len = std::min<std::size_t>(64, n - base);
    char chunk[64];
    std::memset(chunk, ' ', sizeof chunk);
    std::memcpy(chunk, p + base, len);
    const std::uint64_t sep = separators_of(chunk);
    const std::uint64_t field = ~sep;
    std::uint64_t from = ~std::uint64_t{0};  // the bits at and after the position reached
    for (;;) {
      const std::uint64_t want = (in_field ? sep : field) & from;
      if (want == 0) break;
      const int k = std::countr_zero(want);
      if (in_field) {
        if (out.count < CardFields::kKept)
          out.field[out.count] = text.substr(start, base + static_cast<std::size_t>(k) - start);
        ++out.count;
      } else {
        start = base + static_cast<std::size_t>(k);
      }
      in_field = !in_field;
      from = ~std::uint64_t{0} << k;
    }
  }
  if (in_field) {
    if (out.count < CardFields::kKept) out.field[out.count] = text.substr(start);
    ++out.count;
  }
}

bool fixed_fields(std::string_view text, CardFields& out) {
  // Field starts and widths, columns counted from 1.
  struct Span {
    std::size_t from, width;
  };
  static constexpr Span kFields[] = {{2, 2}, {5, 8}, {15, 8}, {25, 12}, {40, 8}, {50, 12}};
  // The columns inside a field, by column (from 0): every non-blank
  // character must lie inside one.
  static constexpr auto kInside = [] {
    std::array<bool, 61> a{};
    for (const Span& s : kFields)
      for (std::size_t c = s.from - 1; c < s.from - 1 + s.width; ++c) a[c] = true;
    return a;
  }();
  if (text.find('\t') != std::string_view::npos) return false;
  for (std::size_t c = 0; c < text.size(); ++c) {
    if (text[c] == ' ') continue;
    if (c >= kInside.size() || !kInside[c]) return false;
  }
  out.count = 0;
  for (const Span& s : kFields) {
    std::string_view f;
    if (s.from - 1 < text.size()) f = text.substr(s.from - 1, s.width);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    // A type or a value may stand anywhere in its columns.
    if (out.count == 0 || out.count == 3 || out.count == 5)
      f.remove_prefix(std::min(f.find_first_not_of(' '), f.size()));
    out.field[out.count++] = f;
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
  // Eight bytes at a time while none of them is below a blank or DEL (the
  // usual card); a word that may hold one is looked at byte by byte.
  // Before that, with SSE2, sixteen at a time.
  const char* p = text.data();
  std::size_t n = text.size();
  bool ok = true;
#if defined(__SSE2__)
  // Sixteen bytes at a time where the compiler has SSE2 compares: a byte
  // below a blank (from 0, as a signed byte) other than a tab, or DEL.
  const __m128i blank = _mm_set1_epi8(0x20);
  const __m128i minus_one = _mm_set1_epi8(-1);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; n >= 16; p += 16, n -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_and_si128(_mm_cmplt_epi8(v, blank), _mm_cmpgt_epi8(v, minus_one));
    const __m128i bad =
        _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, tab), control), _mm_cmpeq_epi8(v, del));
    if (_mm_movemask_epi8(bad) != 0) return false;
  }
#endif
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t below_blank = (w - kOnes * 0x20) & ~w & kHigh;
    const std::uint64_t del = w ^ (kOnes * 0x7F);
    const std::uint64_t is_del = (del - kOnes) & ~del & kHigh;
    if ((below_blank | is_del) == 0) continue;
    for (std::size_t k = 0; k < 8; ++k) ok &= kAllowed[static_cast<unsigned char>(p[k])];
  }
  for (std::size_t k = 0; k < n; ++k) ok &= kAllowed[static_cast<unsigned char>(p[k])];
  return ok;
}

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace lp::mpsread
