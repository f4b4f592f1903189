// The layout-string formatter.
//
// A layout string is parsed once into a tree of items (literals, field
// descriptors, column moves, record breaks and repeated groups) and kept in
// a cache keyed by the string. A write walks the tree and the values
// together and collects lines; a read walks it and the targets together and
// takes one line per record.
//
// Rules of the walk, the same for writes and reads:
// - a field descriptor takes the next value (or target);
// - when the values run out, the walk stops at the next field descriptor,
//   at the closing parenthesis of a group with fields that would start
//   another repetition, or at the final closing parenthesis, whichever
//   comes first (a group of literals alone is written whole);
//   literals, column moves and record breaks before that point still take
//   effect (so "(8(' MAP=',I4))" ends its last line after the last number,
//   not with a dangling " MAP=", and "(' X'/)" still ends its line);
// - when the final closing parenthesis is reached and values remain, the
//   current line ends and the walk starts again at the last top-level group
//   (with its repeat count), or at the beginning when there is none.
//
// Numbers are rounded half away from zero on the exact binary value they
// hold. A negative value keeps its minus sign only when some printed digit
// is not zero: -0.000001 with F12.5 prints as ".00000", never "-.00000".
#include "common/layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "common/cp866.h"
#include "common/fields.h"

namespace lp {
namespace {

using fields::fits_digits;
using fields::put_digits;
using fields::put_scaled_digits;
using fields::put_scaled_text;
using fields::put_stars;

// ---------------------------------------------------------------------------
// The parsed layout.

enum class Kind { literal, int_field, fixed_field, exp_field, text_field, skip, tab, slash, group };

struct Node {
  Kind kind = Kind::literal;
  int repeat = 1;           // repeat count of a field, a group or a record break
  int w = 0;                // field width, columns to skip, column to move to
  int d = 0;                // decimals (F, D, E) or minimum digits (I, -1 when absent)
  bool has_w = false;       // A with a width (Aw) or without one (A)
  bool has_fields = false;  // a group with a field descriptor somewhere inside
  char exp_letter = 'D';
  std::string text;         // literal text (code page 866)
  std::vector<Node> items;  // group contents
};

struct Layout {
  Node root;                // the whole list as one group
  std::size_t restart = 0;  // index in root.items where a restart begins
  bool has_fields = false;  // any field descriptor at all
  bool restart_has_fields = false;
  // The lines of a write without values, once they were asked for: they
  // depend on the layout alone.
  std::optional<std::vector<std::string>> lines_without_values;
};

bool is_field(Kind k) {
  return k == Kind::int_field || k == Kind::fixed_field || k == Kind::exp_field ||
         k == Kind::text_field;
}

bool contains_field(const std::vector<Node>& items, std::size_t from = 0) {
  for (std::size_t i = from; i < items.size(); ++i) {
    if (is_field(items[i].kind)) return true;
    if (items[i].kind == Kind::group && contains_field(items[i].items)) return true;
  }
  return false;
}

class Parser {
 public:
  Parser(std::string_view original, std::string text) : original_(original), s_(std::move(text)) {}

  Layout parse() {
    Layout layout;
    skip_blanks();
    if (!take('(')) fail("does not begin with '('");
    layout.root.kind = Kind::group;
    layout.root.items = parse_list();
    skip_blanks();
    if (pos_ != s_.size()) fail("has text after its closing parenthesis");
    // The restart point is the last group at the top level.
    const auto& items = layout.root.items;
    for (std::size_t i = items.size(); i-- > 0;) {
      if (items[i].kind == Kind::group) {
        layout.restart = i;
        break;
      }
    }
    layout.has_fields = contains_field(items);
    layout.restart_has_fields = contains_field(items, layout.restart);
    return layout;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw LayoutError("layout string \"" + std::string(original_) + "\" " + why);
  }

  void skip_blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool take(char c) {
    skip_blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char peek_upper() {
    skip_blanks();
    if (pos_ >= s_.size()) return '\0';
    const char c = s_[pos_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  bool at_digit() {
    skip_blanks();
    return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9';
  }
  // An unsigned number; blanks between its digits are ignored.
  int number() {
    if (!at_digit()) fail("lacks a number at position " + std::to_string(pos_ + 1));
    long v = 0;
    while (at_digit()) {
      v = v * 10 + (s_[pos_] - '0');
      if (v > 100000) fail("has a number that is too large");
      ++pos_;
    }
    return static_cast<int>(v);
  }

  // Items up to and including the closing parenthesis of the list.
  std::vector<Node> parse_list() {
    std::vector<Node> items;
    // Room for the items of a usual list at once, so that the nodes are not
    // moved as it grows.
    items.reserve(8);
    for (;;) {
      const char c = peek_upper();
      if (c == '\0') fail("lacks its closing parenthesis");
      if (c == ')') {
        ++pos_;
        return items;
      }
      // Commas only separate items; a '/' is an item of its own.
      if (c == ',') {
        ++pos_;
        continue;
      }
      items.push_back(parse_item());
    }
  }

  Node parse_item() {
    Node n;
    // A literal in apostrophes; '' stands for one apostrophe.
    if (peek_upper() == '\'') {
      ++pos_;
      n.kind = Kind::literal;
      // The text up to the next apostrophe in one piece; a doubled one
      // stands for one apostrophe and the text goes on after it.
      for (;;) {
        const std::size_t quote = s_.find('\'', pos_);
        if (quote == std::string::npos) fail("has a literal without its closing apostrophe");
        n.text.append(s_, pos_, quote - pos_);
        pos_ = quote + 1;
        if (pos_ < s_.size() && s_[pos_] == '\'') {
          n.text.push_back('\'');
          ++pos_;
          continue;
        }
        break;
      }
      return n;
    }
    // An optional count: repeat, skip width or Hollerith length.
    std::optional<int> count;
    if (at_digit()) count = number();
    const char c = peek_upper();
    if (c == '\0') fail("ends inside an item");
    ++pos_;
    switch (c) {
      case 'H': {
        // nH: exactly the n characters that follow, blanks included.
        if (!count || *count == 0) fail("has an H without its length");
        if (pos_ + static_cast<std::size_t>(*count) > s_.size()) fail("has a short H literal");
        n.kind = Kind::literal;
        n.text = s_.substr(pos_, static_cast<std::size_t>(*count));
        pos_ += static_cast<std::size_t>(*count);
        return n;
      }
      case 'X':
        n.kind = Kind::skip;
        n.w = count.value_or(1);
        return n;
      case 'T':
        if (count) fail("has a count before T");
        n.kind = Kind::tab;
        n.w = number();
        if (n.w < 1) fail("has T0");
        return n;
      case '/':
        n.kind = Kind::slash;
        break;
      case '(':
        n.kind = Kind::group;
        n.items = parse_list();
        n.has_fields = contains_field(n.items);
        break;
      case 'I':
        n.kind = Kind::int_field;
        n.w = number();
        n.d = -1;
        if (take('.')) n.d = number();
        break;
      case 'F':
      case 'D':
      case 'E':
        n.kind = c == 'F' ? Kind::fixed_field : Kind::exp_field;
        n.exp_letter = c;
        n.w = number();
        if (!take('.')) fail(std::string("has ") + c + " without its decimals");
        n.d = number();
        break;
      case 'A':
        n.kind = Kind::text_field;
        n.has_w = at_digit();
        if (n.has_w) n.w = number();
        break;
      default:
        fail("has an unknown item '" + from_cp866(std::string_view(&s_[pos_ - 1], 1)) + "'");
    }
    if (count) {
      if (*count == 0) fail("has a repeat count of zero");
      n.repeat = *count;
    }
    if (is_field(n.kind) && n.kind != Kind::text_field && n.w == 0) fail("has a field of width 0");
    if (n.kind == Kind::text_field && n.has_w && n.w == 0) fail("has A0");
    return n;
  }

  std::string_view original_;
  std::string s_;
  std::size_t pos_ = 0;
};

// Parsed layouts by their UTF-8 text; the programs run one thread, and the
// set of layout strings is the fixed set of the program's own texts.
Layout& parsed(std::string_view layout) {
  // Kept to the end of the process and never taken apart: the end of a
  // run need not free every node of every layout one by one.
  static auto& cache = *new std::map<std::string, std::unique_ptr<Layout>, std::less<>>;
  // A small table in front of the map, by the text's address and length:
  // the same literal is asked for again and again. An entry only counts
  // when its text is still the same (a temporary string can reuse an
  // address).
  struct Recent {
    const char* data = nullptr;
    std::size_t size = 0;
    const std::string* text = nullptr;
    Layout* layout = nullptr;
  };
  static std::array<Recent, 64> recent;
  Recent& slot =
      recent[(reinterpret_cast<std::uintptr_t>(layout.data()) / 8 + layout.size()) % recent.size()];
  if (slot.text != nullptr && slot.data == layout.data() && slot.size == layout.size() &&
      *slot.text == layout)
    return *slot.layout;
  auto it = cache.find(layout);
  if (it == cache.end()) {
    auto p = std::make_unique<Layout>(Parser(layout, to_cp866(layout)).parse());
    it = cache.emplace(std::string(layout), std::move(p)).first;
  }
  slot = Recent{layout.data(), layout.size(), &it->first, it->second.get()};
  return *it->second;
}

// ---------------------------------------------------------------------------
// The walk, shared by writes and reads.

class Walker {
 public:
  virtual ~Walker() = default;
  virtual bool has_more() const = 0;
  virtual void field(const Node& n) = 0;
  virtual void literal(const std::string& text) = 0;
  virtual void skip(int n) = 0;
  virtual void tab(int column) = 0;
  virtual void slash() = 0;
};

// Walks items from `from`; false when it stopped because the values ran out.
bool walk_items(const std::vector<Node>& items, std::size_t from, Walker& w) {
  for (std::size_t i = from; i < items.size(); ++i) {
    const Node& n = items[i];
    switch (n.kind) {
      case Kind::literal:
        w.literal(n.text);
        break;
      case Kind::skip:
        w.skip(n.w);
        break;
      case Kind::tab:
        w.tab(n.w);
        break;
      case Kind::slash:
        for (int r = 0; r < n.repeat; ++r) w.slash();
        break;
      case Kind::group:
        for (int r = 0; r < n.repeat; ++r) {
          // Another repetition of a group with fields begins only while
          // values remain; a group of literals alone is written whole.
          if (r > 0 && n.has_fields && !w.has_more()) return false;
          if (!walk_items(n.items, 0, w)) return false;
        }
        break;
      default:
        for (int r = 0; r < n.repeat; ++r) {
          if (!w.has_more()) return false;
          w.field(n);
        }
        break;
    }
  }
  return true;
}

void walk(const Layout& layout, std::string_view text, Walker& w) {
  // First pass over the whole list.
  if (!walk_items(layout.root.items, 0, w)) return;
  // Values remain at the final parenthesis: new line, restart at the last group.
  while (w.has_more()) {
    if (!layout.restart_has_fields) {
      throw LayoutError("layout string \"" + std::string(text) +
                        "\" has no field for the remaining values");
    }
    w.slash();
    if (!walk_items(layout.root.items, layout.restart, w)) return;
  }
}

// ---------------------------------------------------------------------------
// Numbers to text.

std::string stars(int w) {
  return std::string(static_cast<std::size_t>(w), '*');
}

std::string right_justify(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Adds one to a string of decimal digits; true when it grew by a digit.
bool increment_digits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

bool any_nonzero(const std::string& digits) {
  return digits.find_first_not_of("0.") != std::string::npos;
}

// The exact decimal expansion of a non-negative finite value with at least
// min_frac digits after the point (a double has a finite expansion).
std::string exact_fixed(double a, int min_frac) {
  int e = 0;
  std::frexp(a, &e);
  const int frac_bits = a == 0.0 ? 0 : std::max(0, 53 - e);
  const int precision = std::max(min_frac, std::min(frac_bits, 1100));
  std::vector<char> buf(static_cast<std::size_t>(precision) + 400);
  std::snprintf(buf.data(), buf.size(), "%.*f", precision, a);
  return std::string(buf.data());
}

// True when a value may lie exactly halfway between two numbers of
// `decimals` decimals: only a value with at most decimals+1 binary fraction
// digits can (a tie needs a finite decimal expansion ending in 5 there).
bool may_be_tie(double a, int decimals) {
  const double scaled = std::ldexp(a, std::max(0, decimals + 1));
  return scaled == std::floor(scaled);
}

// Significant bits of a finite double: from its leading one to its last one.
int significant_bits(double a) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  int top = 53;
  if ((bits >> 52 & 0x7FF) == 0) {
    // A subnormal has no hidden bit.
    if (mant == 0) return 0;
    top = std::bit_width(mant);
  } else {
    mant |= std::uint64_t{1} << 52;
  }
  return top - std::countr_zero(mant);
}

// Most values of a report: a * 10^d rounded half away from zero, scaled in
// extended precision and rounded by the fraction, unless it lies too near
// one half for the scaling error (below 1e-6 for products under 1e12) to be
// ruled out; false when the value needs the slow way. A value with few
// significant bits (every real4, for one) scales without any error, as
// 10^d = 2^d 5^d and 5^d has at most 28 bits: then its fraction is exact
// and a tie is a tie.
bool scaled_digits(double a, int d, unsigned long long& n) {
  if (d < 0 || d > 12) return false;
  static const long double kPow10[] = {1e0L, 1e1L, 1e2L, 1e3L,  1e4L,  1e5L, 1e6L,
                                       1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L};
  // Bits of 5^d.
  static constexpr int kBits5[] = {1, 3, 5, 7, 10, 12, 14, 17, 19, 21, 24, 26, 28};
  const long double p = static_cast<long double>(a) * kPow10[d];
  if (!(p < 1e12L)) return false;
  const long double whole = std::floor(p);
  const long double frac = p - whole;
  if (!(std::fabs(frac - 0.5L) > 1e-6L)) {
    const bool exact =
        std::numeric_limits<long double>::digits >= 64 && significant_bits(a) + kBits5[d] <= 64;
    if (!exact) return false;
    n = static_cast<unsigned long long>(whole) + (frac >= 0.5L ? 1 : 0);
    return true;
  }
  n = static_cast<unsigned long long>(whole) + (frac > 0.5L ? 1 : 0);
  return true;
}

// The value with exactly d decimals, correctly rounded, for a value that
// scaled_digits cannot scale (the slow way).
std::string fixed_digits(double a, int d) {
  // Away from a tie, the correctly rounded digits of the C library are the
  // digits rounded half away from zero; only a possible tie needs the
  // exact expansion.
  if (may_be_tie(a, d)) return exact_fixed(a, d + 1);
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", d, a);
  if (n < 0 || n >= static_cast<int>(sizeof buf)) return exact_fixed(a, d + 1);
  return std::string(buf, static_cast<std::size_t>(n));
}

// True when |v| (finite) has w or more integer digits and can never fit.
bool too_wide(double a, int w) {
  // 10^w is exact in a double up to 10^22.
  static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (w >= 0 && w <= 22) return a >= kPow10[w];
  return w < 300 && a >= std::pow(10.0, w);
}

// The text of a field whose characters (n of them) stand at text, laid
// right-justified into w blanks at out, or w stars when they do not fit.
void put_justified(char* out, int w, const char* text, std::size_t n) {
  if (n > static_cast<std::size_t>(w)) return put_stars(out, w);
  std::memcpy(out + (static_cast<std::size_t>(w) - n), text, n);
}

// Fw.d the slow way, for a value that scaled_digits cannot scale: the
// exact digits rounded half away from zero.
void put_fixed_exact(char* out, double v, int w, int d) {
  const std::string exact = fixed_digits(std::fabs(v), d);
  const std::size_t point = exact.find('.');
  std::string int_part = exact.substr(0, point);
  const std::string frac = point == std::string::npos ? std::string() : exact.substr(point + 1);
  // Round half away from zero at d decimals on the exact digits.
  std::string digits = int_part + frac.substr(0, static_cast<std::size_t>(d));
  if (frac.size() > static_cast<std::size_t>(d) && frac[static_cast<std::size_t>(d)] >= '5') {
    increment_digits(digits);
  }
  int_part = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
  const std::string frac_part = digits.substr(digits.size() - static_cast<std::size_t>(d));
  const std::size_t first = int_part.find_first_not_of('0');
  int_part = first == std::string::npos ? "" : int_part.substr(first);
  // No digit before the point below magnitude 1, except when no digit at all would remain.
  if (int_part.empty() && d == 0) int_part = "0";
  const bool neg = std::signbit(v) && any_nonzero(digits);
  const std::string text = (neg ? "-" : "") + int_part + "." + frac_part;
  put_justified(out, w, text.data(), text.size());
}

}  // namespace

// Iw.m: the integer v with at least m digits (m = min_digits; -1 for a
// plain Iw, where zero still shows its one digit, and Iw.0 shows zero as
// no digit at all), into w blanks at out: the digits, then the zeros that
// make up m, then the sign; w stars when they do not fit.
void put_int_into_blanks(char* out, long v, int w, int min_digits) {
  const bool negative = v < 0;
  // The magnitude as unsigned, so that the most negative value has one too.
  const unsigned long mag =
      negative ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  const int room = w - (negative ? 1 : 0);
  if (!fits_digits(mag, room)) return put_stars(out, w);
  char* p = put_digits(out + w, mag);
  // The zeros that make up the least number of digits: one for a zero
  // unless Iw.0, m of them for Iw.m.
  if (min_digits > 0 || (mag == 0 && min_digits != 0)) {
    const int least = std::max(min_digits, 1);
    if (least > room) return put_stars(out, w);
    char* const first = out + w - least;
    while (p > first) *--p = '0';
  }
  if (negative) *--p = '-';
}

void put_fixed_into_blanks(char* out, double v, int w, int d) {
  if (!std::isfinite(v)) return put_stars(out, w);
  const double a = std::fabs(v);
  if (too_wide(a, w)) return put_stars(out, w);
  unsigned long long n = 0;
  if (!scaled_digits(a, d, n)) return put_fixed_exact(out, v, w, d);
  put_scaled_text(out, n, std::signbit(v) && n != 0, w, d);
}

namespace {

std::string format_int(long v, int w, int min_digits) {
  std::string out(static_cast<std::size_t>(w), ' ');
  put_int_into_blanks(out.data(), v, w, min_digits);
  return out;
}

std::string format_fixed(double v, int w, int d) {
  std::string out(static_cast<std::size_t>(w), ' ');
  put_fixed_into_blanks(out.data(), v, w, d);
  return out;
}

std::string format_exp(double v, int w, int d, char letter) {
  if (!std::isfinite(v)) return stars(w);
  const double a = std::fabs(v);
  std::string mant(static_cast<std::size_t>(d), '0');
  long exponent = 0;
  if (a != 0.0) {
    // Significant digits of the value, then d of them rounded: the exact
    // expansion only where the value may be a tie at d digits (the decimal
    // exponent is taken one lower than it can be, so the test errs on the
    // side of the exact expansion).
    const int e10 = static_cast<int>(std::floor(std::log10(a)));
    const bool exact = d < 1 || d > 30 || may_be_tie(a, std::max(0, d - e10 + 1));
    std::vector<char> buf(exact ? 1200 : 64);
    std::snprintf(buf.data(), buf.size(), "%.*e", exact ? 800 : d - 1, a);
    const std::string s(buf.data());
    const std::size_t epos = s.find('e');
    std::string sig = s.substr(0, 1) + s.substr(2, epos - 2);
    exponent = std::strtol(s.c_str() + epos + 1, nullptr, 10) + 1;
    mant = sig.substr(0, static_cast<std::size_t>(d));
    if (sig.size() > static_cast<std::size_t>(d) && sig[static_cast<std::size_t>(d)] >= '5') {
      if (increment_digits(mant)) {
        mant.pop_back();
        ++exponent;
      }
    }
  }
  const bool neg = std::signbit(v) && any_nonzero(mant);
  std::string out = (neg ? "-" : "") + std::string(".") + mant;
  const long mag = std::labs(exponent);
  if (mag > 999) return stars(w);
  const std::string edigits = std::to_string(mag);
  if (mag <= 99) {
    out += letter;
    out += exponent < 0 ? '-' : '+';
    out += (mag < 10 ? "0" : "") + edigits;
  } else {
    // Three exponent digits take the place of the letter.
    out += exponent < 0 ? '-' : '+';
    out += edigits;
  }
  return right_justify(out, w);
}

std::string format_text(const std::string& s, const Node& n) {
  if (!n.has_w) return s;
  const auto w = static_cast<std::size_t>(n.w);
  if (s.size() >= w) return s.substr(0, w);
  return std::string(w - s.size(), ' ') + s;
}

std::string describe(const Node& n) {
  switch (n.kind) {
    case Kind::int_field:
      return "I" + std::to_string(n.w);
    case Kind::fixed_field:
      return "F" + std::to_string(n.w) + "." + std::to_string(n.d);
    case Kind::exp_field:
      return std::string(1, n.exp_letter) + std::to_string(n.w) + "." + std::to_string(n.d);
    default:
      return n.has_w ? "A" + std::to_string(n.w) : "A";
  }
}

std::string format_value(const Node& n, const Out& value) {
  const auto& v = value.value();
  switch (n.kind) {
    case Kind::int_field:
      if (const long* i = std::get_if<long>(&v)) return format_int(*i, n.w, n.d);
      throw LayoutError("a value that is not an integer given to " + describe(n));
    case Kind::fixed_field:
    case Kind::exp_field: {
      double x = 0.0;
      if (const double* r = std::get_if<double>(&v)) {
        x = *r;
      } else if (const long* i = std::get_if<long>(&v)) {
        x = static_cast<double>(*i);
      } else {
        throw LayoutError("a text value given to " + describe(n));
      }
      return n.kind == Kind::fixed_field ? format_fixed(x, n.w, n.d)
                                         : format_exp(x, n.w, n.d, n.exp_letter);
    }
    default:
      if (const std::string* s = std::get_if<std::string>(&v)) return format_text(*s, n);
      throw LayoutError("a number given to " + describe(n));
  }
}

// ---------------------------------------------------------------------------
// The write.

class LineWriter : public Walker {
 public:
  explicit LineWriter(const OutList& values) : values_(values) { line_.reserve(kLineRoom); }

  bool has_more() const override { return next_ < values_.size(); }
  void field(const Node& n) override {
    const Out& value = values_[next_++];
    // Most numbers at the end of the line go straight in.
    if (line_.size() == pos_ && put_number(n, value)) return;
    // A text item of at least the field's width goes in as it stands.
    if (n.kind == Kind::text_field) {
      if (const std::string* s = std::get_if<std::string>(&value.value())) {
        if (!n.has_w) return put(*s);
        const auto w = static_cast<std::size_t>(n.w);
        if (s->size() >= w) return put(std::string_view(*s).substr(0, w));
      }
    }
    put(format_value(n, value));
  }
  void literal(const std::string& text) override { put(text); }
  void skip(int n) override { move_to(pos_ + static_cast<std::size_t>(n)); }
  void tab(int column) override { move_to(static_cast<std::size_t>(column - 1)); }
  void slash() override {
    lines_.push_back(std::move(line_));
    line_.clear();
    line_.reserve(kLineRoom);
    pos_ = 0;
  }
  std::vector<std::string> finish() {
    lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  // Appends an integer (I) or a fixed-point value (F) at the end of the
  // line, laid by the field writers into the field's blanks; false for any
  // other field or value, which takes the general way.
  bool put_number(const Node& n, const Out& value) {
    const auto& v = value.value();
    const auto w = static_cast<std::size_t>(n.w);
    if (n.kind == Kind::int_field) {
      const long* i = std::get_if<long>(&v);
      if (i == nullptr) return false;
      line_.append(w, ' ');
      put_int_into_blanks(line_.data() + pos_, *i, n.w, n.d);
    } else if (n.kind == Kind::fixed_field) {
      const double* r = std::get_if<double>(&v);
      if (r == nullptr) return false;
      line_.append(w, ' ');
      put_fixed_into_blanks(line_.data() + pos_, *r, n.w, n.d);
    } else {
      return false;
    }
    pos_ += w;
    return true;
  }
  // Moves the position, filling with blanks up to it.
  void move_to(std::size_t p) {
    pos_ = p;
    if (line_.size() < pos_) line_.resize(pos_, ' ');
  }
  // Writes at the position, over what a move back left there.
  void put(std::string_view s) {
    // Most writes go at the end of the line.
    if (line_.size() == pos_) {
      line_.append(s);
      pos_ += s.size();
      return;
    }
    if (line_.size() < pos_) line_.resize(pos_, ' ');
    if (line_.size() < pos_ + s.size()) line_.resize(pos_ + s.size(), ' ');
    line_.replace(pos_, s.size(), s);
    pos_ += s.size();
  }

  // Room for a usual line at once, so that it does not grow step by step.
  static constexpr std::size_t kLineRoom = 136;

  const OutList& values_;
  std::size_t next_ = 0;
  std::vector<std::string> lines_;
  std::string line_;
  std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// The read.

// The digits, point and exponent of a numeric field, checked.
struct NumberText {
  bool negative = false;
  std::string digits;    // all mantissa digits
  int after_point = -1;  // digits after a typed point, -1 without one
  long exponent = 0;
  bool has_exponent = false;
};

NumberText scan_number(std::string_view field, bool blanks_are_zeros) {
  // Leading blanks never count; later blanks are zeros or nothing. The
  // characters that count go into a buffer on the stack (a long field into
  // one of its own).
  char small[32];
  std::string large;
  char* text = small;
  if (field.size() > sizeof small) {
    large.resize(field.size());
    text = large.data();
  }
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c == ' ') {
      if (blanks_are_zeros) text[length++] = '0';
    } else if (c == '\t' || c == '\r' || c == '\n') {
      // Control characters typed in a field are taken as nothing.
    } else {
      text[length++] = c;
    }
  }
  const std::string_view t(text, length);
  const auto bad = [&]() {
    return FieldError("the field \"" + std::string(field) + "\" is not a number");
  };
  NumberText n;
  std::size_t p = 0;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) n.negative = t[p++] == '-';
  for (; p < t.size(); ++p) {
    const char c = t[p];
    if (c >= '0' && c <= '9') {
      n.digits.push_back(c);
      if (n.after_point >= 0) ++n.after_point;
    } else if (c == '.' && n.after_point < 0) {
      n.after_point = 0;
    } else {
      break;
    }
  }
  // A sign or a point without any digit is not a number; an empty field is zero.
  if (n.digits.empty() && !t.empty()) throw bad();
  if (p < t.size()) {
    // The exponent: E or D with an optionally signed integer, or a sign alone.
    const char c = t[p];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++p;
    } else if (c != '+' && c != '-') {
      throw bad();
    }
    bool eneg = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) eneg = t[p++] == '-';
    if (p >= t.size()) throw bad();
    long e = 0;
    for (; p < t.size(); ++p) {
      if (t[p] < '0' || t[p] > '9') throw bad();
      if (e < 100000) e = e * 10 + (t[p] - '0');
    }
    n.exponent = eneg ? -e : e;
    n.has_exponent = true;
  }
  return n;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// At most 15 digits (all of them, leading zeros too) and a power of ten up
// to 10^22 are both exact in a double, so one multiplication or division by
// the power gives the correctly rounded value, the same that strtod gives.
double short_way(std::uint64_t mantissa, long power, bool negative) {
  double v = static_cast<double>(mantissa);
  v = power >= 0 ? v * kExactPow10[power] : v / kExactPow10[-power];
  return negative ? -v : v;
}

// The usual field in one pass over its characters, with no copy: a sign,
// digits and at most one point, without an exponent, at most 15 digits.
// The blanks and control characters count as scan_number takes them.
// Anything else (an exponent, a second point, a misplaced sign, no digit,
// more digits, a power beyond 10^22) is left to the general way, which reads
// it or reports it; returns false then.
bool read_usual_real(std::string_view field, int decimals, bool blanks_are_zeros, double& value) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  bool counted = false;  // a character of the number seen (a sign only comes first)
  int digits = 0;
  int after_point = -1;
  std::uint64_t m = 0;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (c == ' ') {
      if (!blanks_are_zeros) continue;
      c = '0';
    } else if (c == '\t' || c == '\r' || c == '\n') {
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return false;
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      if (after_point >= 0) ++after_point;
    } else if (c == '.' && after_point < 0) {
      after_point = 0;
    } else if ((c == '+' || c == '-') && !counted) {
      negative = c == '-';
    } else {
      return false;
    }
    counted = true;
  }
  if (digits == 0) return false;
  // A typed point overrides the decimals of the descriptor.
  const long power = -static_cast<long>(after_point >= 0 ? after_point : decimals);
  if (power < -22 || power > 22) return false;
  value = short_way(m, power, negative);
  return true;
}

}  // namespace

double read_real_field(std::string_view field, int decimals, bool blanks_are_zeros) {
  if (double v = 0; read_usual_real(field, decimals, blanks_are_zeros, v)) return v;
  const NumberText n = scan_number(field, blanks_are_zeros);
  if (n.digits.empty()) return 0.0;
  // A typed point overrides the decimals of the descriptor.
  const long scale = n.after_point >= 0 ? n.after_point : decimals;
  if (n.digits.size() <= 15) {
    const long power = n.exponent - scale;
    if (power >= -22 && power <= 22) {
      std::uint64_t m = 0;
      for (const char c : n.digits) m = m * 10 + static_cast<std::uint64_t>(c - '0');
      return short_way(m, power, n.negative);
    }
  }
  const std::string text =
      (n.negative ? "-" : "") + n.digits + "e" + std::to_string(n.exponent - scale);
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v) || (errno == ERANGE && std::fabs(v) > 1.0)) {
    throw FieldError("the number \"" + std::string(field) + "\" is too large");
  }
  return v;
}

long read_int_field(std::string_view field, bool blanks_are_zeros) {
  const NumberText n = scan_number(field, blanks_are_zeros);
  if (n.after_point >= 0 || n.has_exponent) {
    throw FieldError("the field \"" + std::string(field) + "\" is not an integer");
  }
  long v = 0;
  for (const char c : n.digits) {
    if (v > (LONG_MAX - 9) / 10) {
      throw FieldError("the number \"" + std::string(field) + "\" is too large");
    }
    v = v * 10 + (c - '0');
  }
  return n.negative ? -v : v;
}

namespace {

class LineReader : public Walker {
 public:
  LineReader(const std::function<std::string()>& next_line, const InList& targets)
      : next_line_(next_line), targets_(targets) {
    take_line();
  }

  bool has_more() const override { return next_ < targets_.size(); }
  void literal(const std::string&) override {}
  void skip(int n) override { pos_ += static_cast<std::size_t>(n); }
  void tab(int column) override { pos_ = static_cast<std::size_t>(column - 1); }
  void slash() override { take_line(); }

  void field(const Node& n) override {
    const auto& target = targets_[next_++].target();
    if (n.kind == Kind::text_field) {
      std::string* const* s = std::get_if<std::string*>(&target);
      if (s == nullptr) throw LayoutError("a numeric target given to " + describe(n));
      read_text(n, **s);
      return;
    }
    // The columns of the field; beyond the end of the line they are blanks.
    const auto w = static_cast<std::size_t>(n.w);
    const bool inside = pos_ + w <= line_.size();
    const std::string_view cols =
        pos_ < line_.size() ? std::string_view(line_).substr(pos_, w) : std::string_view();
    pos_ += w;
    if (n.kind == Kind::int_field) {
      const long v = read_int_field(cols, inside);
      if (int* const* p = std::get_if<int*>(&target)) {
        if (v < INT_MIN || v > INT_MAX) too_large(cols);
        **p = static_cast<int>(v);
      } else if (std::int16_t* const* p16 = std::get_if<std::int16_t*>(&target)) {
        if (v < INT16_MIN || v > INT16_MAX) too_large(cols);
        **p16 = static_cast<std::int16_t>(v);
      } else if (float* const* pf = std::get_if<float*>(&target)) {
        **pf = static_cast<float>(v);
      } else if (double* const* pd = std::get_if<double*>(&target)) {
        **pd = static_cast<double>(v);
      } else {
        throw LayoutError("a text target given to " + describe(n));
      }
      return;
    }
    const double v = read_real_field(cols, n.d, inside);
    if (float* const* pf = std::get_if<float*>(&target)) {
      if (std::fabs(v) > static_cast<double>(FLT_MAX)) too_large(cols);
      **pf = static_cast<float>(v);
    } else if (double* const* pd = std::get_if<double*>(&target)) {
      **pd = v;
    } else {
      throw LayoutError("a target that is not real given to " + describe(n));
    }
  }

 private:
  [[noreturn]] static void too_large(std::string_view cols) {
    throw FieldError("the number \"" + std::string(cols) + "\" is too large");
  }

  void take_line() {
    line_ = next_line_();
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    pos_ = 0;
  }

  // Aw into an item of length L: w >= L keeps the rightmost L characters of
  // the field, w < L the w characters left-justified and padded with blanks.
  void read_text(const Node& n, std::string& item) {
    const std::size_t len = item.size();
    const std::size_t w = n.has_w ? static_cast<std::size_t>(n.w) : len;
    std::string cols = pos_ < line_.size() ? line_.substr(pos_, w) : std::string();
    cols.resize(w, ' ');
    pos_ += w;
    if (w >= len) {
      item = cols.substr(w - len);
    } else {
      item = cols + std::string(len - w, ' ');
    }
  }

  const std::function<std::string()>& next_line_;
  const InList& targets_;
  std::size_t next_ = 0;
  std::string line_;
  std::size_t pos_ = 0;
};

}  // namespace

void text_items(OutList& list, std::string_view text, std::size_t item_length) {
  if (item_length == 0) throw LayoutError("text items of length 0");
  list.reserve(list.size() + (text.size() + item_length - 1) / item_length);
  for (std::size_t i = 0; i < text.size(); i += item_length) {
    std::string item(text.substr(i, item_length));
    item.resize(item_length, ' ');
    list.emplace_back(item);
  }
}

std::vector<std::string> format_lines(std::string_view layout, const OutList& values) {
  const Layout& parsed_layout = parsed(layout);
  LineWriter writer(values);
  walk(parsed_layout, layout, writer);
  return writer.finish();
}

const std::vector<std::string>& lines_without_values(std::string_view layout) {
  Layout& parsed_layout = parsed(layout);
  if (!parsed_layout.lines_without_values) {
    const OutList none;
    LineWriter writer(none);
    walk(parsed_layout, layout, writer);
    parsed_layout.lines_without_values = writer.finish();
  }
  return *parsed_layout.lines_without_values;
}

void parse_lines(std::string_view layout, const std::function<std::string()>& next_line,
                 const InList& targets) {
  // The layout is checked before the first line is taken.
  const Layout& parsed_layout = parsed(layout);
  LineReader reader(next_line, targets);
  walk(parsed_layout, layout, reader);
}

std::string line_bytes(std::string_view line, bool console_fresh) {
  // An empty line has no control character and acts as a blank-controlled one.
  const char control = line.empty() ? ' ' : line.front();
  const std::string_view rest = line.empty() ? std::string_view() : line.substr(1);
  const std::string_view front = line_front(control, console_fresh);
  // The bytes in one piece.
  std::string bytes;
  bytes.reserve(front.size() + rest.size());
  bytes.append(front);
  bytes.append(rest);
  return bytes;
}

void put_fixed_field(char* out, double v, int w, int d) {
  std::memset(out, ' ', static_cast<std::size_t>(w));
  put_fixed_into_blanks(out, v, w, d);
}

void put_real4_field(char* out, float v, int w, int d) {
  std::memset(out, ' ', static_cast<std::size_t>(w));
  if (!fields::put_real4(out, v, w, d)) put_fixed_into_blanks(out, v, w, d);
}

void put_int_field(char* out, long v, int w) {
  std::memset(out, ' ', static_cast<std::size_t>(w));
  put_int_into_blanks(out, v, w);
}

std::string format_field(std::string_view descriptor, const Out& value) {
  // The last descriptors asked for, by their text: the same few literals
  // come again and again.
  struct Recent {
    std::string text;
    const Node* node = nullptr;
  };
  static std::array<Recent, 8> recent;
  static std::size_t next = 0;
  for (const Recent& r : recent)
    if (r.node != nullptr && r.text == descriptor) return format_value(*r.node, value);
  const Layout& layout = parsed("(" + std::string(descriptor) + ")");
  const auto& items = layout.root.items;
  if (items.size() != 1 || !is_field(items[0].kind) || items[0].repeat != 1) {
    throw LayoutError("\"" + std::string(descriptor) + "\" is not one field descriptor");
  }
  // The parsed layouts are kept for the whole run, so the node stays.
  recent[next] = Recent{std::string(descriptor), &items[0]};
  next = (next + 1) % recent.size();
  return format_value(items[0], value);
}

}  // namespace lp
