// Layout strings: the notation that defines every printed and read line.
//
// A layout string such as "(' MAP=',I4)" or "(5F12.0)" lists literal texts,
// field descriptors (Iw, Fw.d, Dw.d, Aw, A, nX, Tc), record breaks '/' and
// repeated groups r(...). The formatter walks the layout and the values
// together: for a write it produces lines whose first character is the line
// control character; for a read it takes one line per record and fills the
// targets field by field.
//
// Layout strings are given in UTF-8 (as they stand in the source) and are
// turned into code page 866 before they are walked, so that every column
// count is a count of code page 866 bytes. Text values and text targets are
// code page 866 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lp {

// One value handed to a write: an integer, a real or a text item.
class Out {
 public:
  Out(int v) : v_(static_cast<long>(v)) {}
  Out(long v) : v_(v) {}
  Out(std::int16_t v) : v_(static_cast<long>(v)) {}
  Out(float v) : v_(static_cast<double>(v)) {}
  Out(double v) : v_(v) {}
  Out(std::string_view text) : v_(std::string(text)) {}
  Out(const std::string& text) : v_(text) {}
  Out(const char* text) : v_(std::string(text)) {}

  const std::variant<long, double, std::string>& value() const { return v_; }

 private:
  std::variant<long, double, std::string> v_;
};

// A list of values; text arrays are split into items of a given length with
// text_items ("15A4" takes fifteen items of four characters).
using OutList = std::vector<Out>;
void text_items(OutList& list, std::string_view text, std::size_t item_length);

// One target of a read. A text target receives as many characters as the
// string holds when the read begins (size it first).
class In {
 public:
  In(int& v) : t_(&v) {}
  In(std::int16_t& v) : t_(&v) {}
  In(float& v) : t_(&v) {}
  In(double& v) : t_(&v) {}
  In(std::string& text) : t_(&text) {}

  const std::variant<int*, std::int16_t*, float*, double*, std::string*>& target() const {
    return t_;
  }

 private:
  std::variant<int*, std::int16_t*, float*, double*, std::string*> t_;
};
using InList = std::vector<In>;

// A layout string that cannot be walked (a fault in the program's own text).
class LayoutError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A field of a read line that does not hold what its descriptor asks for:
// a number that is not a number or that overflows its target.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Produces the lines of one write. Each line starts with its line-control
// character, as it stands in the layout (it is not yet turned into bytes).
std::vector<std::string> format_lines(std::string_view layout, const OutList& values);
// The lines of a write without values (a heading, a question, a message):
// the same as format_lines(layout, {}), formatted once per layout and kept
// for the run.
const std::vector<std::string>& lines_without_values(std::string_view layout);

// Reads with a layout. next_line supplies one line per record (without its
// line end); it is called once at the start and once for every '/' and
// every restart of the layout.
void parse_lines(std::string_view layout, const std::function<std::string()>& next_line,
                 const InList& targets);

// The bytes written in front of a line for its control character, and the
// rest of the line. console_fresh: on the console, nothing has been written
// yet or the last action was a read (then a blank-controlled line gets no
// CR LF in front).
std::string line_bytes(std::string_view line, bool console_fresh);
// The bytes that line_bytes writes in front of a line for its control
// character.
inline std::string_view line_front(char control, bool console_fresh) {
  switch (control) {
    case '0':
      return "\r\n\n";
    case '1':
      return "\r\n\f\b \r";
    case '+':
      return "\r";
    default:
      return console_fresh ? "" : "\r\n";
  }
}

// The characters of a value written with one field descriptor ("F12.5",
// "I4", "D12.5"); used where a number becomes text in memory.
std::string format_field(std::string_view descriptor, const Out& value);

// Writes exactly w characters at out: the characters of v written with the
// descriptor Fw.d (the same as format_field gives), without a string of
// their own.
void put_fixed_field(char* out, double v, int w, int d);
// Writes exactly w characters at out: the characters of v written with
// the descriptor Iw (the same as format_field gives).
void put_int_field(char* out, long v, int w);
// The same characters for a field that holds blanks already (a line laid
// out blank first): only what follows the leading blanks is written. These
// two are the formatter's writers of F and I fields: every write of one
// (format_lines, format_field and the functions above) lays its
// characters through them. min_digits is the m of Iw.m (-1 for a plain Iw).
void put_fixed_into_blanks(char* out, double v, int w, int d);
// Fw.d of a real4 value (the same characters as for the value as real8),
// most values scaled by integer arithmetic alone (fields::put_real4).
void put_real4_field(char* out, float v, int w, int d);
void put_int_into_blanks(char* out, long v, int w, int min_digits = -1);

// Reads one numeric field of w columns as a real. The field text is what
// stands in the columns; blanks_are_zeros is true for a field that lies
// wholly within the line (its blanks count as zeros) and false for one that
// reaches past the end of the line (its blanks count as nothing).
// decimals is the d of the descriptor. Throws FieldError.
double read_real_field(std::string_view field, int decimals, bool blanks_are_zeros);
long read_int_field(std::string_view field, bool blanks_are_zeros);

}  // namespace lp
