// The reader of the LP format: a lexer over the bytes of the file (tokens
// are views into them, each with its place) and a parser by sections that
// fills the model as it goes. A refusal is thrown with the place of the
// token that did not fit and what was expected there.
#include "lpformat/lp_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "common/cp866.h"

namespace lp::lpformat {
namespace {

// Reads an LP file in one forward pass and fills a model, or reports the first thing that does not
// fit. The parser pulls tokens from the lexer and decides by looking ahead on copies of it, so a
// guess that fails costs nothing but the copy. The objective and the constraints must come first,
// in that order; bounds and integrality lists may then follow in any order and repeat. Checks that
// need the whole model, crossed bounds and generated row names, wait until the end. A refusal
// travels as an exception up to read_lp, which empties the model and turns the place into a line
// and column.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A place in the file: the byte offset, its line (from 1) and the offset
// where that line begins.
struct Place {
  std::size_t pos = 0;
  long line = 1;
  std::size_t line_start = 0;
};

// Thrown by the lexer and the parser alike and caught in read_lp; it carries a place, not a
// column, because the column is worked out only when there is an error to show.
struct Refusal {
  Place at;
  std::string text;
};

// A character with no meaning in the grammar becomes `other` instead of failing in the lexer, so
// the parser can word the refusal to suit the context, as check_term_token does for "[", "^" and
// "*".
enum class Kind { name, number, plus, minus, colon, sense, other, end };

struct Token {
  Kind kind = Kind::end;
  std::string_view text;
  Place at;
  bool first_on_line = false;  // no token before it on its line
  char sense = 0;              // 'L', 'G' or 'E' for Kind::sense
};

// A letter, a byte of a non-ASCII character, or one of the characters
// that names may hold besides letters and digits.
bool name_start(unsigned char c) {
  // A digit or a point cannot begin a name, which keeps "3x" readable as the number 3 and the name
  // x. The signs, ':', '<', '>', '=', '*', '^', the square brackets and the backslash are left out
  // because they end a name.
  static constexpr std::string_view kOthers = "!\"#$%&()/,;?@_`'{}|~";
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) return true;
  return c != 0 && kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

bool name_char(unsigned char c) {
  return name_start(c) || (c >= '0' && c <= '9') || c == '.';
}

bool digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Only ASCII letters change, whatever the locale; the bytes of other characters pass through, so
// keywords match in any case without touching UTF-8 text.
std::string lower(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

// Splits the bytes into tokens one at a time. A copy of the lexer is a
// saved place: peeking ahead reads a copy.
class Lexer {
 public:
  explicit Lexer(std::string_view bytes) : s_(bytes) {
    // A UTF-8 byte order mark is stepped over, and the first line is taken to begin behind it, so
    // the column of a token on that line does not count the mark.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") here_.pos = here_.line_start = 3;
  }

  Token next() {
    skip_blanks();
    Token t;
    t.at = here_;
    // Taken before the flag is raised for this token; skip_blanks lowers the flag at each line
    // end. Section keywords are recognised only where this is true.
    t.first_on_line = !token_on_line_;
    // At the end the token keeps its default kind and an empty text, and further calls return the
    // same again, so lookahead past the end does no harm.
    if (here_.pos == s_.size()) return t;
    token_on_line_ = true;
    const std::size_t b = here_.pos;
    const auto c = static_cast<unsigned char>(s_[b]);
    if (name_start(c)) {
      while (here_.pos < s_.size() && name_char(static_cast<unsigned char>(s_[here_.pos])))
        ++here_.pos;
      t.kind = Kind::name;
    } else if (digit(c) || (c == '.' && b + 1 < s_.size() && digit(s_[b + 1]))) {
      number();
      t.kind = Kind::number;
    } else {
      // One character is consumed before punctuation runs, which may then take a second one for
      // signs such as "<=".
      ++here_.pos;
      t.kind = punctuation(c, t.sense);
    }
    t.text = s_.substr(b, here_.pos - b);
    return t;
  }

  Token peek() const {
    Lexer copy = *this;
    return copy.next();
  }

  // The place where the file ends: the end of its last line.
  Place end_place() const {
    Place p;
    std::size_t end = s_.size();
    if (end > 0 && s_[end - 1] == '\n') --end;
    if (end > 0 && s_[end - 1] == '\r') --end;
    for (std::size_t k = 0; k < end; ++k) {
      // A CR directly before an LF is not counted here, since the LF counts for the pair; a CR
      // alone ends a line, as in skip_blanks.
      if (s_[k] == '\n' || (s_[k] == '\r' && (k + 1 == s_.size() || s_[k + 1] != '\n'))) {
        ++p.line;
        p.line_start = k + 1;
      }
    }
    p.pos = end < p.line_start ? p.line_start : end;
    return p;
  }

 private:
  // Blanks, tabs, line ends and comments; a control character is refused.
  void skip_blanks() {
    while (here_.pos < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[here_.pos]);
      if (c == ' ' || c == '\t') {
        ++here_.pos;
      } else if (c == '\n' || c == '\r') {
        ++here_.pos;
        // CR LF is taken as one line end, otherwise line numbers would double in such files.
        if (c == '\r' && here_.pos < s_.size() && s_[here_.pos] == '\n') ++here_.pos;
        ++here_.line;
        here_.line_start = here_.pos;
        token_on_line_ = false;
      } else if (c == '\\') {
        // A comment stops before the line end, which the outer loop then handles, so the line
        // count and the first-on-line flag stay right. Its characters are checked too: a control
        // character is refused even inside a comment.
        while (here_.pos < s_.size() && s_[here_.pos] != '\n' && s_[here_.pos] != '\r') {
          check_printable(static_cast<unsigned char>(s_[here_.pos]));
          ++here_.pos;
        }
      } else {
        check_printable(c);
        return;
      }
    }
  }

  void check_printable(unsigned char c) const {
    if ((c < 0x20 && c != '\t') || c == 0x7F)
      throw Refusal{here_, "управляющий символ (код " + std::to_string(c) +
                               "): допустимы печатные символы и табуляция"};
  }

  // Digits with a decimal point, then an exponent when one follows.
  void number() {
    while (here_.pos < s_.size() && digit(s_[here_.pos])) ++here_.pos;
    if (here_.pos < s_.size() && s_[here_.pos] == '.') ++here_.pos;
    while (here_.pos < s_.size() && digit(s_[here_.pos])) ++here_.pos;
    if (here_.pos < s_.size() && (s_[here_.pos] == 'e' || s_[here_.pos] == 'E')) {
      // The exponent is taken only when a digit follows the letter and its optional sign. "2e3" is
      // 2000, while "2e" or "2 e" gives the number 2 and then the name e, and "2exp" gives 2 and
      // exp.
      std::size_t k = here_.pos + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k < s_.size() && digit(s_[k])) {
        here_.pos = k;
        while (here_.pos < s_.size() && digit(s_[here_.pos])) ++here_.pos;
      }
    }
  }

  Kind punctuation(unsigned char c, char& sense) {
    // Consumes the next character only if it is the one asked for, so a lone '<' and "<=" both
    // come out as 'L'.
    auto take = [&](char follow) {
      if (here_.pos < s_.size() && s_[here_.pos] == follow) {
        ++here_.pos;
        return true;
      }
      return false;
    };
    switch (c) {
      case '+':
        return Kind::plus;
      case '-':
        return Kind::minus;
      case ':':
        return Kind::colon;
      case '<':
        take('=');
        sense = 'L';
        return Kind::sense;
      case '>':
        take('=');
        sense = 'G';
        return Kind::sense;
      case '=':
        // The reversed spellings are accepted: "=<" means 'L' and "=>" means 'G'; a plain '=' is
        // 'E'. The order matters only in that 'E' is what remains when neither follows.
        sense = take('<') ? 'L' : take('>') ? 'G' : 'E';
        return Kind::sense;
      default:
        return Kind::other;
    }
  }

  std::string_view s_;
  Place here_;
  bool token_on_line_ = false;
};

// `none` means that the token starts no section. `semi` and `sos` are recognised only so that they
// can be refused by name instead of being read as variables.
enum class Section {
  none,
  minimize,
  maximize,
  subject_to,
  bounds,
  general,
  integer,
  binary,
  semi,
  sos,
  end
};

// One expression as it is read: its terms (a variable repeated is summed)
// and its constant.
struct Expr {
  std::vector<Term> terms;
  std::unordered_map<std::size_t, std::size_t> slot;  // column -> index in terms
  double constant = 0.0;
  bool any = false;  // a term of either kind was read
  void add(std::size_t column, double value) {
    // The slot is the index the new term will have, so it must be taken before the push. "x + 2 x"
    // keeps one term with value 3 in the place of the first x; a sum that cancels to zero keeps
    // its term.
    auto [it, fresh] = slot.try_emplace(column, terms.size());
    if (fresh) {
      terms.push_back({column, value});
    } else {
      terms[it->second].value += value;
    }
  }
};

class Parser {
 public:
  explicit Parser(std::string_view bytes) : lex_(bytes) {}

  void run(LpModel& m) {
    // The model belongs to the caller and is filled in place; every helper works through this
    // pointer, so nothing may be called before it is set.
    m_ = &m;
    objective();
    constraints();
    for (;;) {
      const Token t = lex_.next();
      switch (section_of(t)) {
        case Section::bounds:
          bounds();
          break;
        case Section::general:
        case Section::integer:
          integers(false);
          break;
        case Section::binary:
          integers(true);
          break;
        case Section::end:
          end_section();
          finish();
          return;
        case Section::none:
          // A file may stop without End; it is finished just as if the keyword were there.
          if (t.kind == Kind::end) {
            finish();
            return;
          }
          // Neither this call nor misplaced returns, so control does not run on into the next
          // case.
          expected(t, "раздел Bounds, General, Integer, Binary или End");
        default:
          misplaced(t);
      }
    }
  }

 private:
  [[noreturn]] void refuse(const Place& at, const std::string& text) const {
    throw Refusal{at, text};
  }

  static std::string shown(const Token& t) {
    if (t.kind == Kind::end) return "конец файла";
    return "\"" + std::string(t.text) + "\"";
  }

  [[noreturn]] void expected(const Token& t, const std::string& what) const {
    // The end token itself stands behind trailing blank lines and comments; the place of the last
    // line's end is shown instead.
    refuse(t.kind == Kind::end ? lex_.end_place() : t.at,
           "ожидается " + what + ", найдено " + shown(t));
  }

  // A section keyword where its section cannot stand.
  [[noreturn]] void misplaced(const Token& t) const {
    // Asks section_of again with the parser's own lexer, so it must be called while that lexer
    // still stands just after the token.
    const Section s = section_of(t);
    if (s == Section::semi)
      refuse(t.at, "полунепрерывные переменные (раздел " + std::string(t.text) +
                       ") в этой программе не выражаются");
    if (s == Section::sos)
      refuse(t.at,
             "наборы SOS (раздел " + std::string(t.text) + ") в этой программе не выражаются");
    if (s == Section::minimize || s == Section::maximize)
      refuse(t.at, "вторая целевая функция: в файле может быть только одна");
    if (s == Section::subject_to) refuse(t.at, "раздел ограничений встречается второй раз");
    refuse(t.at, "раздел " + std::string(t.text) + " не на своём месте");
  }

  // The section a token begins, when it is a keyword at the start of its
  // line and not a name (a name is followed by ':' or a sense).
  Section section_of(const Token& t) const { return section_of(t, lex_); }

  // The same for a token read by `lexer`, which stands just after it.
  static Section section_of(const Token& t, const Lexer& lexer) {
    // A keyword in the middle of a line is an ordinary name: in "x + end" the last word is a
    // variable.
    if (t.kind != Kind::name || !t.first_on_line) return Section::none;
    const std::string w = lower(t.text);
    Section s = Section::none;
    // Looks past the whole keyword, including the second word of "subject to" or "such that", so
    // that the test for ':' or a sense below sees what follows it.
    Lexer after = lexer;
    if (w == "minimize" || w == "minimum" || w == "min") s = Section::minimize;
    if (w == "maximize" || w == "maximum" || w == "max") s = Section::maximize;
    if (w == "s.t." || w == "st." || w == "st") s = Section::subject_to;
    if (w == "subject" || w == "such") {
      // The second word must stand on the same line; otherwise "subject" is treated as a name.
      const Token two = after.next();
      if (two.kind == Kind::name && !two.first_on_line &&
          lower(two.text) == (w == "subject" ? "to" : "that"))
        s = Section::subject_to;
      else
        after = lexer;
    }
    if (w == "bounds" || w == "bound") s = Section::bounds;
    if (w == "general" || w == "generals" || w == "gen") s = Section::general;
    if (w == "integer" || w == "integers" || w == "int") s = Section::integer;
    if (w == "binary" || w == "binaries" || w == "bin") s = Section::binary;
    if (w == "semi-continuous" || w == "semi" || w == "semis") s = Section::semi;
    if (w == "sos") s = Section::sos;
    if (w == "end") s = Section::end;
    if (s == Section::none) return s;
    const Token n = after.next();
    // This lets a keyword serve as a name where it is plainly used as one: "st: x >= 1" is a
    // constraint called st, and "bound <= 4" limits a variable called bound.
    if (n.kind == Kind::colon || n.kind == Kind::sense) return Section::none;
    return s;
  }

  // Whether the next token begins a section; it is then left unread.
  bool at_section() const {
    Lexer copy = lex_;
    const Token t = copy.next();
    // The end of the file counts as a section start, so loops that run until at_section stop there
    // too.
    return t.kind == Kind::end || section_of(t, copy) != Section::none;
  }

  // Reads the keyword that section_of found (one or two words).
  void take_section(const Token& t) {
    const std::string w = lower(t.text);
    // The first word was consumed by the caller; only the two-word forms leave something to read.
    if (w == "subject" || w == "such") lex_.next();
  }

  std::size_t column(const Token& t) {
    // Columns are numbered in order of first mention anywhere, in Bounds and the integer lists as
    // well as in expressions. Names are compared byte for byte, so X and x are two variables.
    auto [it, fresh] = col_index_.try_emplace(std::string(t.text), m_->columns.size());
    if (fresh) {
      LpColumn c;
      c.name = std::string(t.text);
      c.hi = kInf;
      c.line = t.at.line;
      m_->columns.push_back(std::move(c));
      // Keeps bound_at_ the same length as the columns; set_bound and finish index both with the
      // same number.
      bound_at_.push_back(Place{});
    }
    return it->second;
  }

  double number(const Token& t) const {
    double v = 0.0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    // from_chars ignores the locale and reports a value such as 1e400 as out of range; that is
    // refused here rather than turned into an infinity.
    if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && !std::isfinite(v)))
      refuse(t.at, "число " + shown(t) + " вне диапазона 8-байтовых чисел");
    if (r.ec != std::errc() || r.ptr != e) refuse(t.at, "число " + shown(t) + " не читается");
    return v;
  }

  static bool infinity_word(const Token& t) { return t.kind == Kind::name && lp_infinity(t.text); }

  // Whether a signed number or infinity begins here.
  bool limit_ahead() const {
    Lexer copy = lex_;
    Token t = copy.next();
    // At most one sign is passed over. "- x" is no limit, because a name other than infinity
    // follows the sign.
    if (t.kind == Kind::plus || t.kind == Kind::minus) t = copy.next();
    return t.kind == Kind::number || infinity_word(t);
  }

  // A signed number or infinity (Inf, Infinity).
  double limit(const char* what, Place* at = nullptr) {
    Token t = lex_.next();
    // The place is that of the sign when there is one, so a message points at the start of the
    // value.
    if (at != nullptr) *at = t.at;
    double sign = 1.0;
    if (t.kind == Kind::plus || t.kind == Kind::minus) {
      sign = t.kind == Kind::minus ? -1.0 : 1.0;
      t = lex_.next();
    }
    if (infinity_word(t)) return sign * kInf;
    if (t.kind != Kind::number) expected(t, what);
    return sign * number(t);
  }

  // Whether a variable name begins here: a name that is no keyword of a
  // section and not the name of the next constraint (followed by ':').
  bool variable_ahead() const {
    if (at_section()) return false;
    Lexer copy = lex_;
    const Token t = copy.next();
    if (t.kind != Kind::name) return false;
    // Without the colon test, the label of the next constraint would be swallowed as a variable
    // after a bare number.
    return copy.next().kind != Kind::colon;
  }

  void check_term_token(const Token& t) const {
    if (t.kind == Kind::other && (t.text == "[" || t.text == "^"))
      refuse(t.at, "квадратичные члены в этой программе не выражаются");
    if (t.kind == Kind::other && t.text == "*")
      refuse(t.at, "знак умножения не нужен: коэффициент пишется перед переменной (3 x)");
  }

  // A sum of terms up to the first token that cannot continue it.
  void expression(Expr& e) {
    // Only the first term may come without a sign. In "3 x 4 y" reading stops before 4, and the
    // caller then reports what it expected there.
    for (bool first = true;; first = false) {
      if (at_section()) return;
      const Token t = lex_.peek();
      check_term_token(t);
      double sign = 1.0;
      bool signed_term = false;
      if (t.kind == Kind::plus || t.kind == Kind::minus) {
        lex_.next();
        sign = t.kind == Kind::minus ? -1.0 : 1.0;
        signed_term = true;
      } else if (!first || !(t.kind == Kind::number || variable_ahead())) {
        return;
      }
      term(e, sign, signed_term);
    }
  }

  // One term after its sign: a number, a variable or both.
  void term(Expr& e, double sign, bool signed_term) {
    const Token t = lex_.peek();
    check_term_token(t);
    if (t.kind == Kind::number) {
      lex_.next();
      const double v = sign * number(t);
      e.any = true;
      // A number followed by a variable is its coefficient, even if the name stands on the next
      // line; with no variable it is a constant. Infinity words are never taken as variables.
      if (variable_ahead() && !infinity_word(lex_.peek())) {
        e.add(column(lex_.next()), v);
      } else {
        e.constant += v;
      }
      return;
    }
    if (variable_ahead() && !infinity_word(t)) {
      e.add(column(lex_.next()), sign);
      e.any = true;
      return;
    }
    // A sign promises a term, so "x + <= 3" and "x + - y" are refused here. Without a sign nothing
    // is read, and the loop in expression ends on its next turn.
    if (signed_term) expected(lex_.next(), "число или имя переменной после знака");
  }

  // "name:" when it comes next; otherwise nothing is read.
  bool label(std::string& name, Place& at) {
    Lexer copy = lex_;
    const Token t = copy.next();
    if (t.kind != Kind::name || section_of(t, copy) != Section::none) return false;
    if (copy.next().kind != Kind::colon) return false;
    // The lexer moves only once both the name and the colon have been seen; each earlier return
    // leaves the input untouched.
    lex_ = copy;
    name = std::string(t.text);
    at = t.at;
    return true;
  }

  void objective() {
    const Token t = lex_.next();
    const Section s = section_of(t);
    if (s != Section::minimize && s != Section::maximize)
      expected(t, "Minimize или Maximize в начале файла");
    m_->maximize = s == Section::maximize;
    m_->objective_line = t.at.line;
    Place at;
    if (label(m_->objective_name, at)) {
      m_->objective_named = true;
      m_->objective_line = at.line;
    }
    Expr e;
    // An empty objective is accepted, and a constant is kept apart from the terms.
    expression(e);
    m_->objective = std::move(e.terms);
    m_->objective_constant = e.constant;
    const Token n = lex_.peek();
    if (n.kind == Kind::sense) refuse(n.at, "в целевой функции нет знака сравнения");
  }

  void constraints() {
    const Token t = lex_.next();
    // Anything other than the constraint heading means that the objective could not be read
    // further. The first message also suggests a missing sign, as the text may be a term that was
    // not joined on.
    if (section_of(t) != Section::subject_to) {
      if (section_of(t) == Section::none && t.kind != Kind::end && t.kind != Kind::other)
        expected(t, "продолжение целевой функции (+ или -) или Subject To");
      expected(t, "Subject To");
    }
    take_section(t);
    while (!at_section()) constraint();
  }

  void constraint() {
    LpRow row;
    Place name_at;
    row.named = label(row.name, name_at);
    const Token first = lex_.peek();
    row.line = row.named ? name_at.line : first.at.line;
    // A leading number may be a limit, as in "2 <= x", or a coefficient, as in "2 x <= 5". It is
    // read as a limit first; if no sense follows, the saved lexer is restored and the expression
    // is read from the start.
    if (limit_ahead()) {
      Lexer copy = lex_;
      Place at;
      const double lo = limit("число", &at);
      if (lex_.peek().kind == Kind::sense) {
        limit_first(row, lo, at);
        add_row(std::move(row), row.named ? name_at : first.at);
        return;
      }
      lex_ = copy;
    }
    Expr e;
    expression(e);
    if (e.terms.empty()) {
      if (e.any) expected(lex_.next(), "имя переменной в ограничении");
      expected(lex_.next(), "ограничение (выражение, знак сравнения и правая часть)");
    }
    const Token s = lex_.next();
    if (s.kind != Kind::sense) expected(s, "знак сравнения (<=, >=, =)");
    Place at;
    const double rhs = limit("правая часть (число)", &at);
    if (std::isinf(rhs)) refuse(at, "правая часть ограничения должна быть конечной");
    row.sense = s.sense;
    // Constants on the left move to the right: "3 + x <= 5" becomes x <= 2.
    set_limits(row, rhs - e.constant);
    row.terms = std::move(e.terms);
    add_row(std::move(row), row.named ? name_at : first.at);
  }

  // The limits of a one-sided row "expr SENSE rhs".
  static void set_limits(LpRow& row, double rhs) {
    row.lo = row.sense == 'L' ? -kInf : rhs;
    row.hi = row.sense == 'G' ? kInf : rhs;
  }

  // "lo SENSE expr [SENSE up]", the limit first read.
  void limit_first(LpRow& row, double lo, const Place& lo_at) {
    const Token s1 = lex_.next();
    Expr e;
    expression(e);
    if (e.terms.empty()) expected(lex_.next(), "имя переменной в ограничении");
    row.terms = std::move(e.terms);
    const Token s2 = lex_.peek();
    // With no second sense the row has one limit, and an infinite one would constrain nothing or
    // everything, so it must be finite here.
    if (s2.kind != Kind::sense) {
      if (std::isinf(lo)) refuse(lo_at, "правая часть ограничения должна быть конечной");
      // "lo <= expr" is "expr >= lo", and the other way round.
      row.sense = s1.sense == 'L' ? 'G' : s1.sense == 'G' ? 'L' : 'E';
      set_limits(row, lo - e.constant);
      return;
    }
    lex_.next();
    if (s1.sense == 'E' || s2.sense != s1.sense)
      refuse(s2.at, "в ограничении с двумя границами оба знака должны быть <= или оба >=");
    Place up_at;
    const double up = limit("вторая граница (число)", &up_at);
    // The constant is taken off both limits: "2 <= x + 1 <= 5" gives 1 and 4. With >= the larger
    // limit comes first, so "5 >= x >= 2" is swapped to 2 and 5.
    double a = lo - e.constant, b = up - e.constant;
    if (s1.sense == 'G') std::swap(a, b);
    if (std::isinf(a) && std::isinf(b) && a < 0 && b > 0)
      refuse(lo_at, "у ограничения нет ни одной конечной границы");
    // Equal limits pass, and the row is then marked 'R' with both ends the same. An infinity on
    // the wrong side is refused even where a > b would not catch it.
    if (a == kInf || b == -kInf || a > b)
      refuse(lo_at, "нижняя граница ограничения больше верхней");
    row.lo = a;
    row.hi = b;
    // One limit may be infinite, and the row is then an ordinary one-sided row; 'R' is kept for
    // two finite limits.
    row.sense = std::isinf(a) ? 'L' : std::isinf(b) ? 'G' : 'R';
  }

  void add_row(LpRow row, const Place& at) {
    if (row.named) {
      if (row.name == m_->objective_name && m_->objective_named)
        refuse(at, "ограничение \"" + row.name + "\" названо так же, как целевая функция");
      // The index is the one the row is about to get, so this must run before the push. Unnamed
      // rows are not entered; name_rows sees to it that their later names do not clash.
      auto [it, fresh] = row_index_.try_emplace(row.name, m_->rows.size());
      if (!fresh)
        refuse(at, "ограничение \"" + row.name + "\" уже определено в строке " +
                       std::to_string(m_->rows[it->second].line));
    }
    m_->rows.push_back(std::move(row));
  }

  // ---- Bounds ----

  void bounds() {
    while (!at_section()) {
      const Token t = lex_.peek();
      // Infinity words go to the other branch, so that "inf >= x" reads as a limit and not as a
      // bound on a variable called inf.
      if (t.kind == Kind::name && !infinity_word(t)) {
        bound_of_name();
      } else if (limit_ahead()) {
        bound_with_limit_first();
      } else {
        expected(lex_.next(), "граница переменной (x <= 4, -1 <= x <= 1, x = 2, x free)");
      }
    }
  }

  // "x free", "x SENSE v".
  void bound_of_name() {
    const Token name = lex_.next();
    const std::size_t j = column(name);
    const Token s = lex_.peek();
    // "free" counts only on the variable's own line and lifts both limits, whatever was set
    // before.
    if (s.kind == Kind::name && lower(s.text) == "free" && !s.first_on_line) {
      lex_.next();
      set_bound(j, 'G', -kInf, s.at);
      set_bound(j, 'L', kInf, s.at);
      return;
    }
    if (s.kind != Kind::sense) expected(lex_.next(), "знак сравнения или free после имени");
    lex_.next();
    Place at;
    const double v = limit("значение границы (число или inf)", &at);
    set_bound(j, s.sense, v, at);
  }

  // "v SENSE x [SENSE u]".
  void bound_with_limit_first() {
    Place at;
    const double v = limit("значение границы", &at);
    const Token s1 = lex_.next();
    if (s1.kind != Kind::sense) expected(s1, "знак сравнения после значения границы");
    const Token name = lex_.next();
    if (name.kind != Kind::name || infinity_word(name)) expected(name, "имя переменной");
    const std::size_t j = column(name);
    // "v <= x" is "x >= v".
    const char flipped = s1.sense == 'L' ? 'G' : s1.sense == 'G' ? 'L' : 'E';
    // The bound is recorded at the variable's name; a second limit, if there is one, replaces that
    // place with its own.
    set_bound(j, flipped, v, name.at);
    const Token s2 = lex_.peek();
    // A sense at the start of the next line does not continue this bound; it is left to the loop
    // in bounds, which refuses it.
    if (s2.kind != Kind::sense || s2.first_on_line) return;
    lex_.next();
    if (s1.sense == 'E' || s2.sense != s1.sense)
      refuse(s2.at, "в двойной границе оба знака должны быть <= или оба >=");
    const double u = limit("значение второй границы (число или inf)", &at);
    set_bound(j, s2.sense, u, at);
  }

  // x SENSE v: 'L' sets the upper limit, 'G' the lower, 'E' both.
  void set_bound(std::size_t j, char sense, double v, const Place& at) {
    LpColumn& c = m_->columns[j];
    if (sense == 'E' && std::isinf(v)) refuse(at, "закреплённое значение должно быть конечным");
    // Only impossible infinities are refused here. Crossed finite limits are let through, because
    // a later line may still move the other one; finish tests the final pair.
    if ((sense == 'G' && v == kInf) || (sense == 'L' && v == -kInf))
      refuse(at, "граница переменной \"" + c.name + "\" не оставляет ей ни одного значения");
    // Only the side named by the sense changes, and the last bound given wins: after "x >= 1" and
    // "x >= 3" the lower limit is 3.
    if (sense != 'L') c.lo = v;
    if (sense != 'G') c.hi = v;
    c.bound_line = at.line;
    bound_at_[j] = at;
  }

  // ---- General, Integer, Binary ----

  void integers(bool binary) {
    while (!at_section()) {
      const Token t = lex_.next();
      if (t.kind != Kind::name) expected(t, "имя переменной");
      const std::size_t j = column(t);
      m_->columns[j].integer = true;
      if (binary) {
        // Binary replaces limits set earlier, but a Bounds section that follows can change them
        // again.
        m_->columns[j].lo = 0.0;
        m_->columns[j].hi = 1.0;
        m_->columns[j].bound_line = t.at.line;
        bound_at_[j] = t.at;
      }
    }
  }

  void end_section() {
    const Token t = lex_.next();
    if (t.kind != Kind::end) expected(t, "конец файла после End (только комментарии)");
  }

  // ---- the whole model ----

  void finish() {
    for (std::size_t j = 0; j < m_->columns.size(); ++j) {
      const LpColumn& c = m_->columns[j];
      // Done once all sections are read, so the order of bounds does not matter. "x <= -1" alone
      // is refused here, since the lower limit stays 0, while a further "x >= -5" makes it valid.
      if (c.lo > c.hi)
        refuse(bound_at_[j], "нижняя граница переменной \"" + c.name + "\" (" + shown_value(c.lo) +
                                 ") больше верхней (" + shown_value(c.hi) +
                                 "); без явной нижней границы она 0");
    }
    name_rows();
  }

  static std::string shown_value(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }

  // Names for the unnamed rows and for an unnamed objective.
  void name_rows() {
    std::unordered_map<std::string, int> taken;
    // Every name given in the file is reserved before any is generated, so a generated name cannot
    // take one that a later row uses.
    for (const LpRow& r : m_->rows)
      if (r.named) taken.emplace(r.name, 0);
    auto unique = [&](const std::string& base) {
      std::string n = base;
      // Tries the plain base, then adds _1, _2 and so on until the name is free: if R3 is in use,
      // an unnamed third row becomes R3_1.
      for (long k = 1; taken.count(n) != 0; ++k) n = base + "_" + std::to_string(k);
      taken.emplace(n, 0);
      return n;
    };
    if (!m_->objective_named) {
      m_->objective_name = unique("OBJ");
    } else {
      taken.emplace(m_->objective_name, 0);
    }
    // The number is the row's position among all rows, not among the unnamed ones.
    for (std::size_t i = 0; i < m_->rows.size(); ++i)
      if (!m_->rows[i].named) m_->rows[i].name = unique("R" + std::to_string(i + 1));
  }

  Lexer lex_;
  LpModel* m_ = nullptr;
  // Holds positions rather than pointers, since the vector of columns may move its elements as it
  // grows.
  std::unordered_map<std::string, std::size_t> col_index_;
  std::unordered_map<std::string, std::size_t> row_index_;
  std::vector<Place> bound_at_;  // by column: the place of its last bound
};

// The column of a place: characters from the start of its line.
long column_of(std::string_view bytes, const Place& at) {
  const bool utf8 = valid_utf8(bytes);
  long col = 1;
  // In valid UTF-8 the continuation bytes (10xxxxxx) are not counted, so a two-byte letter is one
  // column. Any other input is counted byte by byte.
  for (std::size_t k = at.line_start; k < at.pos && k < bytes.size(); ++k)
    if (!utf8 || (static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) ++col;
  return col;
}

}  // namespace

bool lp_name_chars(std::string_view name) {
  if (name.empty() || !name_start(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!name_char(static_cast<unsigned char>(c))) return false;
  return true;
}

bool lp_infinity(std::string_view name) {
  const std::string w = lower(name);
  return w == "inf" || w == "infinity";
}

bool lp_keyword(std::string_view name) {
  // Besides the section words this holds the infinity words and "free", which have a meaning of
  // their own in limits and bounds. It looks at the word alone, whereas section_of also weighs its
  // place and what follows.
  static const char* const kWords[] = {
      "minimize", "minimum",  "min", "maximize", "maximum",  "max",     "subject",  "such",
      "s.t.",     "st.",      "st",  "bounds",   "bound",    "general", "generals", "gen",
      "integer",  "integers", "int", "binary",   "binaries", "bin",     "semi",     "semis",
      "sos",      "end",      "inf", "infinity", "free"};
  const std::string w = lower(name);
  for (const char* k : kWords)
    if (w == k) return true;
  return false;
}

bool read_lp(std::string_view bytes, LpModel& out, LpError& error) {
  // Both results are reset first, so nothing from an earlier call remains on any path.
  out = LpModel{};
  error = LpError{};
  if (bytes.empty()) {
    error.text = "файл пуст";
    return false;
  }
  try {
    Parser p(bytes);
    p.run(out);
  } catch (const Refusal& r) {
    // The model may be half filled when a refusal arrives; it is emptied so that the caller gets
    // either a whole model or none. Only Refusal is caught; other exceptions, such as a failed
    // allocation, pass through.
    out = LpModel{};
    error.line = r.at.line;
    error.column = column_of(bytes, r.at);
    error.text = r.text;
    return false;
  }
  return true;
}

}  // namespace lp::lpformat
