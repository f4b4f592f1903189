// The converter of ordinary MPS files.
//
// An ordinary file is read whole into a model (rows, columns with their
// entries, right-hand-side and range vectors, bound sets with the limits of
// each column) by the rules of the CPLEX dialect, which clp and HiGHS
// follow; the model is then written in the package's own form with cards
// whose meaning under the package's rules is the same. Bounds are written
// afresh from the limits of each column, one pair of cards per column, so
// that no card depends on the package's own reading of MI or UP 0.
//
// A file is first read with free fields; when that fails it is read again
// with fixed columns (names with blanks in them), and when both fail the
// reading that came further is the one whose refusal is reported.
#include "mpsread/convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "common/cp866.h"
#include "common/model_name.h"
#include "common/records.h"
#include "mpsread/aliases.h"
#include "mpsread/card_records.h"
#include "mpsread/mps_lines.h"
#include "mpsread/mps_value.h"

namespace lp::mpsread {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Bound values of this magnitude or more stand for no bound, as in clp.
constexpr double kInfBound = 1e30;
// Why a value that vanishes in a 4-byte real is refused.
constexpr const char* kTooSmall =
    " слишком мало: 4-байтовое число хранит его только как 0 или денормализованное число";

// The package's limits (common/records.h) as the sizes they are compared
// with, and in the words of the refusals.
constexpr auto kRows = std::size_t{kMaxRows};
constexpr auto kCols = std::size_t{kMaxCols};
constexpr auto kStoreVectors = std::size_t{kMaxStoreVectors};
constexpr auto kKind = std::size_t{kMaxKind};
// The fifth vector or set of a kind is refused by that word.
static_assert(kMaxKind == 4, "the refusals name the vector past the limit \"пятый\"");
std::string limit_text(int limit) {
  return std::to_string(limit);
}
constexpr std::size_t kNameWidth = kPackageNameWidth;
// The longest name read: longer ones get an alias of kNameWidth characters.
constexpr std::size_t kMaxNameWidth = 255;

struct Refusal {
  long line;
  std::string text;
};

std::string quoted(const std::string& s) {
  // Names are code page 866 bytes; the messages are UTF-8.
  return quoted_echo(from_cp866(s));
}

// A nonzero value that a 4-byte real holds only as 0 or as a subnormal
// number (below about 1.18E-38 in magnitude): the programs would read it as
// 0 or with most of its digits gone.
bool vanishes(double v) {
  if (v == 0.0) return false;
  const float f = static_cast<float>(v);
  return f == 0.0f || std::fpclassify(f) == FP_SUBNORMAL;
}

std::string count_text(long n) {
  return std::to_string(n);
}

// The kinds of warning, in the order they are reported.
enum class Warn {
  model_name_cut,
  name_words,
  marker,
  integer_default,
  binary,
  integer_bound,
  minus_inf,
  up_negative,
  up_zero,
  objective_rhs,
  tiny_coefficient,
  digits,
  long_names,
  kinds
};

// The rows or the columns by name: an open-addressed table of the names
// (1 to 8 bytes, none of them NUL) packed into 8-byte keys, with room for
// twice the package's columns; longer names, which files of modelling
// tools carry, in a map beside it.
class NameIndex {
 public:
  // The index given to the name, or -1.
  int find(std::string_view name) const {
    if (name.size() > kNameWidth) {
      const auto it = long_names_.find(name);
      return it == long_names_.end() ? -1 : it->second;
    }
    const std::uint64_t k = key(name);
    if (k == 0) return -1;
    for (std::size_t s = slot(k);; s = (s + 1) & (kSlots - 1)) {
      if (keys_[s] == k) return values_[s];
      if (keys_[s] == 0) return -1;
    }
  }
  // Enters a name that is not there yet.
  void insert(std::string_view name, int value) {
    if (name.size() > kNameWidth) {
      long_names_.emplace(std::string(name), value);
      return;
    }
    const std::uint64_t k = key(name);
    std::size_t s = slot(k);
    while (keys_[s] != 0) s = (s + 1) & (kSlots - 1);
    keys_[s] = k;
    values_[s] = value;
  }

 private:
  static constexpr std::size_t kSlots = 512;
  static_assert(kSlots >= 2 * kCols && kSlots >= 2 * kRows);
  // 0 for a name that cannot be entered (empty or longer than 8 bytes).
  static std::uint64_t key(std::string_view name) {
    if (name.empty() || name.size() > kNameWidth) return 0;
    std::uint64_t k = 0;
    std::memcpy(&k, name.data(), name.size());
    return k;
  }
  static std::size_t slot(std::uint64_t k) {
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15u) >> 55);
  }
  std::vector<std::uint64_t> keys_ = std::vector<std::uint64_t>(kSlots, 0);
  std::vector<int> values_ = std::vector<int>(kSlots, 0);
  std::map<std::string, int, std::less<>> long_names_;
};

enum class Section { none, name, objsense, objname, rows, columns, rhs, ranges, bounds, endata };

// The model while it is read: with the names of its rows and columns
// indexed, and the line of its OBJNAME card.
struct Reading : Model {
  long objname_line = 0;
  NameIndex row_index;
  NameIndex col_index;
};

struct WarnCount {
  long first_line = 0;
  long count = 0;
  std::string text;
  bool counted = false;  // the count is said also when it is 1
};

class Reader {
 public:
  Reader(const std::vector<MpsLine>& lines, bool fixed, bool utf8)
      : lines_(lines), fixed_(fixed), utf8_(utf8) {}

  // Reads the whole file; throws Refusal.
  void run() {
    // Room for the entries of a model the package can hold, at most two a card.
    m_.entries.reserve(std::min<std::size_t>(2 * lines_.size(), 2 * std::size_t{kMaxEntries}));
    for (const MpsLine& l : lines_) {
      line_ = l.no;
      const std::string_view t = l.text;
      if (!printable_card(t))
        refuse("строка содержит управляющий символ (допустимы печатные символы и табуляция)");
      if (!t.empty() && t[0] == '*' && (sect_ == Section::none || sect_ == Section::name))
        sense_comment(t);
      if (t.empty() || t[0] == '*') continue;
      if (t[0] != ' ' && t[0] != '\t') {
        if (header(t)) {
          // The sense of a comment holds only where no OBJSENSE says otherwise.
          if (!sense_given_ && comment_sense_ != 0) m_.maximize = comment_sense_ > 0;
          return;
        }
        continue;
      }
      // A card of blanks and tabs alone says nothing.
      std::size_t b = 1;
      while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
      if (b == t.size()) continue;
      data_card(t);
    }
    line_ = lines_.empty() ? 0 : lines_.back().no;
    refuse("файл кончился без карты ENDATA" +
           (sect_ == Section::none ? std::string() : " (секция " + section_word(sect_) + ")"));
  }

  Reading& model() { return m_; }
  long marker_line() const { return marker_line_; }
  std::vector<WarnCount>& warnings() { return warn_; }
  void warn(Warn w, long line, const std::string& text) {
    WarnCount& c = warn_[static_cast<std::size_t>(w)];
    if (c.count++ == 0) {
      c.first_line = line;
      c.text = text;
    }
  }
  // A warning of `count` cases at once, the first at `line`.
  void warn_all(Warn w, long line, const std::string& text, long count) {
    warn_[static_cast<std::size_t>(w)] = {line, count, text, true};
  }

 private:
  [[noreturn]] void refuse(const std::string& text) const { throw Refusal{line_, text}; }

  // A field of the file as a message shows it: UTF-8 as it is, other bytes
  // taken as code page 866.
  std::string shown(std::string_view field) const {
    return quoted_echo(utf8_ ? std::string(field) : from_cp866(field));
  }

  static std::string section_word(Section s) {
    switch (s) {
      case Section::name:
        return "NAME";
      case Section::objsense:
        return "OBJSENSE";
      case Section::objname:
        return "OBJNAME";
      case Section::rows:
        return "ROWS";
      case Section::columns:
        return "COLUMNS";
      case Section::rhs:
        return "RHS";
      case Section::ranges:
        return "RANGES";
      case Section::bounds:
        return "BOUNDS";
      case Section::endata:
        return "ENDATA";
      case Section::none:
        break;
    }
    return "";
  }

  static bool ascii(std::string_view field) {
    return std::all_of(field.begin(), field.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  // True when name_of takes the field as it stands (1 to 255 bytes, ASCII
  // or not read as UTF-8).
  bool keeps_name(std::string_view field) const {
    return !field.empty() && field.size() <= kMaxNameWidth && (!utf8_ || ascii(field));
  }

  // A name of the file in code page 866 bytes: at most 255 of them (names
  // longer than 8 get an alias where the package's form is written).
  std::string name_of(std::string_view field, const char* what) const {
    if (field.empty()) refuse(std::string("пустое имя: ") + what);
    std::string name(field);
    // ASCII is the same in both: only other bytes are turned and checked.
    if (utf8_ && !ascii(field)) {
      name = to_cp866(field);
      if (from_cp866(name) != field)
        refuse(std::string("имя ") + what + " " + shown(field) +
               " содержит символ, которого нет в кодовой странице 866");
    }
    if (name.size() > kMaxNameWidth)
      refuse(std::string("имя ") + what + " " + quoted(name.substr(0, 16)) + "... длиннее " +
             count_text(static_cast<long>(kMaxNameWidth)) + " символов (" +
             count_text(static_cast<long>(name.size())) + ")");
    return name;
  }

  double number_of(std::string_view field, const char* what, FieldDigits* digits = nullptr) const {
    double v = 0.0;
    if (!parse_mps_number(field, v, digits))
      refuse(std::string("значение ") + what + " " + shown(field) + " не число");
    return v;
  }

  // A value of COLUMNS, RHS or RANGES: finite and within a 4-byte real.
  double finite_value(std::string_view field, const char* what, FieldDigits& digits) const {
    double v = number_of(field, what, &digits);
    if (!std::isfinite(v) || std::fabs(v) >= kInfBound)
      refuse(std::string("значение ") + what + " " + shown(field) +
             " слишком велико: программа хранит 4-байтовые числа");
    return v;
  }

  // ---- headers ----

  bool header(std::string_view t) {
    CardFields f;
    free_fields(t, f);
    const std::string word = upper(f[0]);
    Section s = Section::none;
    if (word == "NAME") s = Section::name;
    if (word == "OBJSENSE" || word == "OBJSENS") s = Section::objsense;
    if (word == "OBJNAME") s = Section::objname;
    if (word == "ROWS") s = Section::rows;
    if (word == "COLUMNS") s = Section::columns;
    if (word == "RHS") s = Section::rhs;
    if (word == "RANGES") s = Section::ranges;
    if (word == "BOUNDS") s = Section::bounds;
    if (word == "ENDATA") s = Section::endata;
    if (s == Section::none)
      refuse("секция " + shown(f[0]) +
             " не поддерживается (известны NAME, OBJSENSE, OBJNAME, "
             "ROWS, COLUMNS, RHS, RANGES, BOUNDS, ENDATA)");
    if (seen_[static_cast<std::size_t>(s)]) refuse("секция " + word + " встречается второй раз");
    seen_[static_cast<std::size_t>(s)] = true;
    const bool rows = seen_[static_cast<std::size_t>(Section::rows)];
    const bool columns = seen_[static_cast<std::size_t>(Section::columns)];
    switch (s) {
      case Section::name:
        if (sect_ != Section::none) refuse("карта NAME должна стоять в начале файла");
        if (f.size() > 1) m_.name = model_name(f[1]);
        if (f.size() > 2)
          warn(Warn::name_words, line_,
               "карта NAME: имя модели " + quoted(m_.name) + ", остальные слова не учтены");
        break;
      case Section::objsense:
        if (f.size() > 1) objsense(f[1]);
        if (f.size() > 2) refuse("лишние поля в карте OBJSENSE");
        break;
      case Section::objname:
        if (f.size() > 1) objname(f[1]);
        if (f.size() > 2) refuse("лишние поля в карте OBJNAME");
        break;
      case Section::rows:
        break;
      case Section::columns:
        if (!rows) refuse("секция COLUMNS до секции ROWS");
        if (m_.rows.empty()) refuse("в секции ROWS нет ни одной строки");
        break;
      case Section::rhs:
      case Section::ranges:
      case Section::bounds:
        if (!columns) refuse("секция " + word + " до секции COLUMNS");
        break;
      case Section::endata:
        if (!columns) refuse("карта ENDATA до секции COLUMNS");
        break;
      case Section::none:
        break;
    }
    sect_ = s;
    prev_col_.reset();
    return s == Section::endata;
  }

  // The model name of a NAME card. A name longer than 8 characters is cut
  // to its first 8 characters that a file name may hold (not a blank, a
  // control character or a slash), with a warning; a cut name that would
  // still make no file of its own (nothing left, or dots alone) is refused.
  std::string model_name(std::string_view field) {
    std::string name = name_of(field, "модели");
    if (name.size() <= kNameWidth) return name;
    std::string cut;
    for (char c : name) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '/' || c == '\\' || u < 0x21 || u == 0x7F) continue;
      if (cut.size() == kNameWidth) break;
      cut.push_back(c);
    }
    if (cut.find_first_not_of('.') == std::string::npos)
      refuse("имя модели " + quoted(name) + " не годится для имени файла");
    warn(Warn::model_name_cut, line_,
         "имя модели " + quoted(name) + " длиннее 8 символов: модель названа " + quoted(cut));
    return cut;
  }

  // PuLP's comment "*SENSE:Maximize" or "*SENSE:Minimize" before the ROWS
  // section (PuLP writes it first): the sense when no OBJSENSE gives one.
  void sense_comment(std::string_view t) {
    const std::string w = upper(t);
    std::string_view v(w);
    if (v.substr(0, 7) != "*SENSE:") return;
    v.remove_prefix(7);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    if (v == "MAXIMIZE" || v == "MAXIMISE" || v == "MAX") comment_sense_ = 1;
    if (v == "MINIMIZE" || v == "MINIMISE" || v == "MIN") comment_sense_ = -1;
  }

  void objsense(std::string_view word) {
    const std::string w = upper(word);
    if (w == "MAX" || w == "MAXIMIZE") {
      m_.maximize = true;
    } else if (w == "MIN" || w == "MINIMIZE") {
      m_.maximize = false;
    } else {
      refuse("направление оптимизации " + shown(word) +
             " неизвестно (MAX, MAXIMIZE, MIN, MINIMIZE)");
    }
    sense_given_ = true;
  }

  void objname(std::string_view word) {
    m_.objname = name_of(word, "целевой строки");
    m_.objname_line = line_;
  }

  // ---- data cards ----

  void data_card(std::string_view t) {
    CardFields f;
    if (sect_ == Section::columns) {
      // A MARKER card is read by its free fields whatever the layout.
      if (std::string marker; is_marker(t, marker)) {
        marker_card(marker);
        return;
      }
    }
    if (fixed_) {
      if (!fixed_fields(t, f)) refuse("карта не укладывается в фиксированные колонки");
    } else {
      free_fields(t, f);
    }
    switch (sect_) {
      case Section::none:
      case Section::name:
        refuse("карта данных вне секции (ожидается заголовок секции, например ROWS)");
      case Section::objsense:
        if (sense_given_) refuse("направление оптимизации уже задано");
        objsense(single(f, "OBJSENSE"));
        break;
      case Section::objname:
        if (!m_.objname.empty()) refuse("целевая строка уже задана");
        objname(single(f, "OBJNAME"));
        break;
      case Section::rows:
        row_card(f);
        break;
      case Section::columns:
        column_card(f);
        break;
      case Section::rhs:
        vector_card(f, m_.rhs, "RHS");
        break;
      case Section::ranges:
        vector_card(f, m_.ranges, "RANGES");
        break;
      case Section::bounds:
        bound_card(f);
        break;
      case Section::endata:
        break;
    }
  }

  std::string_view single(const CardFields& f, const char* sect) {
    // The non-empty fields (every free field beyond the kept ones is one).
    std::size_t words = f.size() > CardFields::kKept ? f.size() - CardFields::kKept : 0;
    std::string_view word;
    for (std::size_t k = 0; k < f.size() && k < CardFields::kKept; ++k) {
      if (f[k].empty()) continue;
      if (words++ == 0) word = f[k];
    }
    if (words != 1) refuse(std::string("в секции ") + sect + " ожидается одно поле");
    return word;
  }

  void row_card(const CardFields& f) {
    std::string_view type, name;
    if (fixed_) {
      type = f[0];
      name = f[1];
      if (!f[2].empty() || !f[3].empty() || !f[4].empty() || !f[5].empty())
        refuse("лишние поля в карте секции ROWS");
    } else {
      if (f.size() != 2) refuse("карта секции ROWS должна содержать тип и имя строки");
      type = f[0];
      name = f[1];
    }
    const std::size_t b = type.find_first_not_of(' ');
    const std::string t = upper(b == std::string_view::npos ? std::string_view() : type.substr(b));
    if (t != "N" && t != "L" && t != "G" && t != "E")
      refuse("тип строки " + shown(t) + " неизвестен (N, L, G, E)");
    std::string row = name_of(name, "строки");
    if (const int at = m_.row_index.find(row); at >= 0)
      refuse("строка " + quoted(row) + " уже определена в строке " +
             count_text(m_.rows[static_cast<std::size_t>(at)].line));
    if (m_.rows.size() == kRows)
      refuse("больше " + limit_text(kMaxRows) + " строк: программа принимает не более " +
             limit_text(kMaxRows));
    m_.row_index.insert(row, static_cast<int>(m_.rows.size()));
    m_.rows.push_back({std::move(row), t[0], line_});
  }

  // The (name, value) pairs of a COLUMNS, RHS or RANGES card after its
  // vector name.
  struct Pair {
    std::string_view row, value;
  };
  struct Pairs {
    std::string_view vector;
    Pair pair[2];
    std::size_t count = 0;
    void push_back(Pair p) { pair[count++] = p; }
    bool empty() const { return count == 0; }
    const Pair* begin() const { return pair; }
    const Pair* end() const { return pair + count; }
  };

  Pairs pairs_of(const CardFields& f, bool name_optional, const char* sect) {
    Pairs p;
    if (fixed_) {
      if (!f[0].empty()) refuse(std::string("колонки 2-3 карты секции ") + sect + " не пусты");
      p.vector = f[1];
      if (f[2].empty() && !f[3].empty())
        refuse(std::string("значение без имени строки в карте секции ") + sect);
      if (!f[2].empty()) p.push_back({f[2], f[3]});
      if (!f[4].empty() || !f[5].empty()) {
        if (f[4].empty()) refuse(std::string("значение без имени строки в карте секции ") + sect);
        p.push_back({f[4], f[5]});
      }
      if (p.empty()) refuse(std::string("карта секции ") + sect + " без имени строки");
      for (const Pair& pr : p)
        if (pr.value.empty())
          refuse("нет значения для строки " + shown(pr.row) + " в карте секции " + sect);
      return p;
    }
    std::size_t k = 0;
    if (f.size() == 3 || f.size() == 5) {
      p.vector = f[0];
      k = 1;
    } else if (!(name_optional && (f.size() == 2 || f.size() == 4))) {
      refuse(std::string("карта секции ") + sect + " должна содержать " +
             (name_optional ? "имя вектора (его можно опустить) и одну или две пары"
                            : "имя столбца и одну или две пары") +
             " \"строка значение\"");
    }
    for (; k + 1 < f.size(); k += 2) p.push_back({f[k], f[k + 1]});
    return p;
  }

  // A MARKER card: a name, 'MARKER' and 'INTORG' or 'INTEND', as free
  // fields whatever the layout of the other cards.
  static bool is_marker(std::string_view text, std::string& kind) {
    // The word 'MARKER' has its quotes: a card without one is no marker.
    if (text.find('\'') == std::string_view::npos) return false;
    CardFields f;
    free_fields(text, f);
    if (f.size() != 3 || upper(f[1]) != "'MARKER'") return false;
    kind = upper(f[2]);
    return true;
  }

  // A MARKER card: the start or the end of a block of integer columns.
  void marker_card(const std::string& marker) {
    if (marker == "'INTORG'") {
      if (in_integer_) refuse("блок 'INTORG' внутри другого блока 'INTORG'");
      in_integer_ = true;
    } else if (marker == "'INTEND'") {
      if (!in_integer_) refuse("'INTEND' без 'INTORG'");
      in_integer_ = false;
    } else {
      refuse("метка MARKER должна быть 'INTORG' или 'INTEND'");
    }
    if (marker_line_ == 0) marker_line_ = line_;
    prev_col_.reset();
  }

  void column_card(const CardFields& f) {
    Pairs p = pairs_of(f, false, "COLUMNS");
    std::size_t j = 0;
    if (prev_col_ && keeps_name(p.vector) && m_.cols[*prev_col_].name == p.vector) {
      // The next card of the same column, its name as name_of keeps it.
      j = *prev_col_;
    } else if (const std::string name = name_of(p.vector, "столбца");
               prev_col_ && m_.cols[*prev_col_].name == name) {
      j = *prev_col_;
    } else {
      if (const int at = m_.col_index.find(name); at >= 0)
        refuse("карты столбца " + quoted(name) + " разделены другими столбцами (начало в строке " +
               count_text(m_.cols[static_cast<std::size_t>(at)].line) + ")");
      if (m_.cols.size() == kCols)
        refuse("больше " + limit_text(kMaxCols) + " столбцов: программа принимает не более " +
               limit_text(kMaxCols));
      j = m_.cols.size();
      m_.col_index.insert(name, static_cast<int>(j));
      Column c;
      c.name = name;
      c.integer = in_integer_;
      c.line = line_;
      c.first = m_.entries.size();
      m_.cols.push_back(c);
      prev_col_ = j;
    }
    for (const Pair& pr : p) {
      add_entry(m_.entries, m_.cols[j].first, pr.row, pr.value, "столбце", m_.cols[j].name);
      ++m_.cols[j].count;
    }
  }

  // An entry of the vector whose entries are those of `entries` from
  // `first` on.
  void add_entry(std::vector<Entry>& entries, std::size_t first, std::string_view row_field,
                 std::string_view value_field, const char* where, const std::string& vec) {
    // A name that name_of would keep as it is is looked up as it stands.
    int at = -1;
    if (keeps_name(row_field)) at = m_.row_index.find(row_field);
    if (at < 0) {
      const std::string r = name_of(row_field, "строки");
      at = m_.row_index.find(r);
      if (at < 0) refuse("строка " + quoted(r) + " не определена в секции ROWS");
    }
    const auto row = static_cast<std::size_t>(at);
    FieldDigits digits;
    double v = finite_value(value_field, "коэффициента", digits);
    if (vanishes(v)) {
      // A coefficient so small is dropped (its entry stays, with 0); a
      // right-hand side or a range of it is refused.
      if (where != std::string_view("столбце"))
        refuse("значение " + shown(value_field) + " в " + where + " " + quoted(vec) + kTooSmall);
      warn(Warn::tiny_coefficient, line_,
           "коэффициент меньше наименьшего нормального 4-байтового числа (1.2E-38) взят как 0");
      v = 0.0;
      digits = FieldDigits{};
    }
    for (std::size_t k = first; k < entries.size(); ++k)
      if (const Entry& e = entries[k]; e.row == row)
        refuse("второе значение для строки " + quoted(name_of(row_field, "строки")) + " в " +
               where + " " + quoted(vec) + " (первое в строке " + count_text(e.line) + ")");
    entries.push_back({row, v, line_, digits});
  }

  void vector_card(const CardFields& f, std::vector<Vector>& vecs, const char* sect) {
    Pairs p = pairs_of(f, true, sect);
    std::string name;
    if (!p.vector.empty()) name = name_of(p.vector, "вектора");
    Vector* vec = nullptr;
    for (Vector& v : vecs)
      if (v.name == name) vec = &v;
    if (vec == nullptr) {
      if (vecs.size() == kKind)
        refuse(std::string("пятый вектор в секции ") + sect + ": программа принимает не более " +
               limit_text(kMaxKind));
      vecs.push_back({name, line_, {}});
      vec = &vecs.back();
    }
    for (const Pair& pr : p)
      add_entry(vec->entries, 0, pr.row, pr.value, "векторе",
                name.empty() ? std::string("(без имени)") : name);
  }

  // The fields of a bound card: its type, set, column and value.
  struct BoundFields {
    std::string type;
    std::string_view set, col, value;
    bool has_value = false;
  };

  BoundFields bound_fields(const CardFields& f) const {
    BoundFields b;
    if (fixed_) {
      const std::size_t t = f[0].find_first_not_of(' ');
      b.type = upper(t == std::string_view::npos ? std::string_view() : f[0].substr(t));
      b.set = f[1];
      b.col = f[2];
      b.value = f[3];
      b.has_value = !b.value.empty();
      if (!f[4].empty() || !f[5].empty()) refuse("лишние поля в карте секции BOUNDS");
      return b;
    }
    if (f.size() < 2 || f.size() > 4)
      refuse(
          "карта секции BOUNDS должна содержать тип, имя набора (можно опустить), "
          "имя столбца и значение");
    b.type = upper(f[0]);
    const bool needs_value = b.type == "UP" || b.type == "LO" || b.type == "FX" || b.type == "LI" ||
                             b.type == "UI" || b.type == "SC";
    if (f.size() == 4) {
      b.set = f[1], b.col = f[2], b.value = f[3], b.has_value = true;
    } else if (f.size() == 2) {
      b.col = f[1];
    } else if (needs_value) {
      b.col = f[1], b.value = f[2], b.has_value = true;
    } else {
      // FR, MI, PL, BV with three fields: set and column, or column and
      // a value that these types do not use.
      double dummy = 0.0;
      if (m_.col_index.find(f[1]) >= 0 && m_.col_index.find(f[2]) < 0 &&
          parse_mps_number(f[2], dummy)) {
        b.col = f[1], b.value = f[2], b.has_value = true;
      } else {
        b.set = f[1], b.col = f[2];
      }
    }
    return b;
  }

  // The bound set of that name, a new one after the last when there is none.
  BoundSet& bound_set(const std::string& set_name) {
    for (BoundSet& s : m_.sets)
      if (s.name == set_name) return s;
    if (m_.sets.size() == kKind)
      refuse("пятый набор в секции BOUNDS: программа принимает не более " + limit_text(kMaxKind));
    m_.sets.push_back({set_name, line_, {}});
    return m_.sets.back();
  }

  void bound_card(const CardFields& f) {
    const BoundFields b = bound_fields(f);
    const std::string& type = b.type;
    static const char* const kTypes[] = {"UP", "LO", "FX", "FR", "MI", "PL",
                                         "BV", "LI", "UI", "SC", "ZO"};
    bool known = false;
    for (const char* k : kTypes) known = known || type == k;
    if (!known)
      refuse("тип границы " + shown(type) + " неизвестен (UP, LO, FX, FR, MI, PL, BV, LI, UI)");
    if (type == "SC")
      refuse("граница SC (полунепрерывный столбец) не может быть выражена в этой программе");
    std::string set_name;
    if (!b.set.empty()) set_name = name_of(b.set, "набора границ");
    const std::string col_name = name_of(b.col, "столбца");
    const int at = m_.col_index.find(col_name);
    if (at < 0) refuse("столбец " + quoted(col_name) + " не определён в секции COLUMNS");
    const auto j = static_cast<std::size_t>(at);
    double v = 0.0;
    if (b.has_value) v = number_of(b.value, "границы");
    if (std::fabs(v) >= kInfBound) v = v > 0 ? kInf : -kInf;
    if (vanishes(v)) refuse("значение границы " + shown(b.value) + kTooSmall);
    const bool needs_value =
        type == "UP" || type == "LO" || type == "FX" || type == "LI" || type == "UI";
    if (needs_value && !b.has_value) refuse("нет значения границы " + type);
    // The first card of a column replaces its default limits, those of an
    // integer column included.
    Limits& L = bound_set(set_name).cols[j];
    L.line = line_;
    apply_bound(L, type, v);
  }

  // A bound of a known type with its value v on the column's limits; LI,
  // UI and BV mark the column integer.
  void apply_bound(Limits& L, const std::string& type, double v) {
    if (type == "UI" || type == "LI" || type == "BV") L.integer = true;
    if (type == "UP" || type == "UI") {
      if (type == "UI")
        warn(Warn::integer_bound, line_,
             "границы LI/UI взяты как LO/UP: целочисленность отброшена");
      if (v < 0.0 && L.lo == 0.0 && !L.lo_given) {
        L.lo = -kInf;
        warn(Warn::up_negative, line_,
             "UP с отрицательным значением без нижней границы: нижняя граница - минус "
             "бесконечность");
      } else if (v == 0.0 && L.lo == 0.0 && !L.lo_given) {
        warn(Warn::up_zero, line_, "UP 0 без нижней границы: столбец закреплён в 0");
      }
      L.hi = v;
    } else if (type == "LO" || type == "LI") {
      if (type == "LI")
        warn(Warn::integer_bound, line_,
             "границы LI/UI взяты как LO/UP: целочисленность отброшена");
      L.lo = v;
      L.lo_given = true;
    } else if (type == "FX") {
      if (!std::isfinite(v)) refuse("бесконечное значение границы FX");
      L.lo = L.hi = v;
      L.lo_given = true;
    } else if (type == "FR") {
      L.lo = -kInf, L.hi = kInf;
      L.lo_given = true;
    } else if (type == "MI") {
      L.lo = -kInf;
      L.lo_given = true;
      warn(Warn::minus_inf, line_,
           "MI: нижняя граница - минус бесконечность, верхняя сохраняется (а не x <= 0)");
    } else if (type == "PL") {
      L.hi = kInf;
    } else if (type == "BV") {
      L.lo = 0.0, L.hi = 1.0;
      L.lo_given = true;
      warn(Warn::binary, line_, "граница BV взята как 0 <= x <= 1: целочисленность отброшена");
    } else if (type == "ZO") {
      L.lo = 0.0, L.hi = 1.0;
      L.lo_given = true;
    }
  }

  const std::vector<MpsLine>& lines_;
  const bool fixed_;
  const bool utf8_;
  long line_ = 0;
  Section sect_ = Section::none;
  bool seen_[10] = {};
  bool sense_given_ = false;
  int comment_sense_ = 0;  // of a *SENSE comment: 1 maximise, -1 minimise
  bool in_integer_ = false;
  std::optional<std::size_t> prev_col_;
  long marker_line_ = 0;
  Reading m_;
  std::vector<WarnCount> warn_ = std::vector<WarnCount>(static_cast<std::size_t>(Warn::kinds));
};

// ---- writing the package's form ----

std::string pad(const std::string& s, std::size_t w) {
  std::string t = s;
  if (t.size() < w) t.resize(w, ' ');
  return t;
}

void rstrip(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// The 12-column fields of the values written so far, by value (+0 and -0
// are one: both "0."), in an open-addressed table of their bits that
// doubles when half full.
struct Field {
  char text[12];
  std::uint8_t size = 0;  // 0: not made yet
  bool lost = false;
  FieldReal real;  // what lpread reads from it
  std::string_view view() const { return {text, size}; }
};

class ValueFields {
 public:
  // The field of the value, and whether it is new (its text still empty).
  std::pair<Field&, bool> find_or_add(double v) {
    if (v == 0.0) v = 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if (2 * (count_ + 1) > slots_.size()) grow();
    std::size_t s = slot(bits, slots_.size());
    while (slots_[s].used) {
      if (slots_[s].bits == bits) return {slots_[s].field, false};
      s = (s + 1) & (slots_.size() - 1);
    }
    slots_[s].used = true;
    slots_[s].bits = bits;
    ++count_;
    return {slots_[s].field, true};
  }

 private:
  struct Slot {
    bool used = false;
    std::uint64_t bits = 0;
    Field field;
  };
  // Every bit of the value mixed into the slot (round values such as 1.
  // and -1. differ in their high bits alone).
  static std::size_t slot(std::uint64_t bits, std::size_t size) {
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
    return static_cast<std::size_t>(bits ^ (bits >> 31)) & (size - 1);
  }
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 0 : slots_.size());
    old.swap(slots_);
    slots_.resize(old.empty() ? 256 : 2 * old.size());
    for (Slot& o : old) {
      if (!o.used) continue;
      std::size_t s = slot(o.bits, slots_.size());
      while (slots_[s].used) s = (s + 1) & (slots_.size() - 1);
      slots_[s] = std::move(o);
    }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// The package's form of the model. Every name longer than 8 characters is
// written as its alias (aliases.h), whichever reader filled the model; one
// warning tells how many.
class Writer {
 public:
  Writer(const Model& m, Reader& r, bool integer_entries)
      : m_(m), r_(r), aliases_(AliasTable::of(m)), integer_entries_(integer_entries) {
    rows_.reserve(m.rows.size());
    for (const Row& row : m.rows) rows_.push_back(&aliases_.packaged(NameKind::row, row.name));
    cols_.reserve(m.cols.size());
    for (const Column& c : m.cols) cols_.push_back(&aliases_.packaged(NameKind::column, c.name));
    if (aliases_.empty()) return;
    long first = aliases_.entries().front().line;
    for (const Alias& a : aliases_.entries()) first = std::min(first, a.line);
    r_.warn_all(Warn::long_names, first,
                "имена длиннее 8 символов заменены в файлах пакета псевдонимами из 8 символов, "
                "таблица псевдонимов - в файле " +
                    from_cp866(alias_file_name(m.name)),
                static_cast<long>(aliases_.size()));
  }

  // The aliases, once the text is written.
  AliasTable take_aliases() { return std::move(aliases_); }

  std::string text() {
    // Room for the cards at once: a line of at most 36 bytes and its end for
    // every row, every entry and two bound cards of every column and set.
    std::size_t cards = m_.rows.size() + 2 * m_.cols.size() * (m_.sets.size() + 1) + 16;
    cards += m_.entries.size();
    for (const auto* vecs : {&m_.rhs, &m_.ranges})
      for (const Vector& v : *vecs) cards += v.entries.size();
    out_.reserve(cards * 37 + m_.name.size());
    records_.reserve(m_.rows.size(),
                     m_.cols.size() + m_.rhs.size() + m_.ranges.size() + m_.sets.size() + 1, cards);
    out_ = m_.name + "\n\nROWS\n";
    for (std::size_t i = 0; i < m_.rows.size(); ++i) {
      line(std::string(" ") + m_.rows[i].type + "  " + *rows_[i]);
      records_.row(m_.rows[i].type, *rows_[i]);
    }
    out_ += "COLUMNS\n";
    records_.section(CardRecords::Section::columns);
    for (std::size_t j = 0; j < m_.cols.size(); ++j) {
      const Column& c = m_.cols[j];
      for (std::size_t k = c.first; k < c.first + c.count; ++k) pair_card(*cols_[j], m_.entries[k]);
    }
    vectors("RHS", CardRecords::Section::rhs, NameKind::rhs, m_.rhs);
    vectors("RANGES", CardRecords::Section::ranges, NameKind::range, m_.ranges);
    bounds();
    out_ += "ENDATA\n";
    return std::move(out_);
  }

  long store() const { return nz_; }

  // The model file lpread writes for the text, once the text is written;
  // none when only lpread can tell (card_records.h).
  std::optional<ModelFile> model_file() { return records_.take(m_.name, m_.cols.size()); }

 private:
  void line(std::string s) {
    rstrip(s);
    out_ += s + "\n";
  }

  // Models repeat their values (1., -1.): each distinct one is turned into
  // its field once.
  const Field& value(double v, long at, const FieldDigits& digits = FieldDigits{}) {
    auto [f, fresh] = fields_.find_or_add(v);
    if (fresh) {
      // Right-justified in 12 columns (a value's text has at most 12).
      const std::string t = value_text(v, digits, f.lost);
      const std::size_t n = std::min<std::size_t>(t.size(), 12);
      std::memset(f.text, ' ', 12 - n);
      std::memcpy(f.text + 12 - n, t.data(), n);
      f.size = 12;
      f.real = field_real(f.view());
    }
    if (f.lost)
      r_.warn(Warn::digits, at,
              "значение не укладывается в 12 колонок без потери цифр сверх точности "
              "4-байтового числа");
    return f;
  }

  // Written straight into the text, as line() would write it.
  void pair_card(const std::string& vec, const Entry& e) {
    const std::string& row = *rows_[e.row];
    const Field& f = value(e.value, e.line, e.digits);
    const std::string_view field = f.view();
    records_.entry(vec, e.row, f.real);
    ++nz_;
    if (vec.size() <= 8 && row.size() <= 8 && field.size() <= 12) {
      // The usual card, laid out in a line of its own and then appended.
      char card[37];
      std::memset(card, ' ', sizeof card);
      std::memcpy(card + 4, vec.data(), vec.size());
      std::memcpy(card + 14, row.data(), row.size());
      std::memcpy(card + 24, field.data(), field.size());
      std::size_t n = 24 + field.size();
      while (n > 0 && card[n - 1] == ' ') --n;
      card[n++] = '\n';
      out_.append(card, n);
      return;
    }
    // A name longer than 8 moves the later fields: lpread must read it.
    records_.give_up();
    const std::size_t start = out_.size();
    out_ += "    ";
    append_padded(vec, 8);
    out_ += "  ";
    append_padded(row, 8);
    out_ += "  ";
    out_ += field;
    while (out_.size() > start && out_.back() == ' ') out_.pop_back();
    out_ += '\n';
  }

  void append_padded(const std::string& s, std::size_t w) {
    out_ += s;
    if (s.size() < w) out_.append(w - s.size(), ' ');
  }

  void vectors(const char* header, CardRecords::Section section, NameKind kind,
               const std::vector<Vector>& vecs) {
    if (vecs.empty()) return;
    out_ += std::string(header) + "\n";
    records_.section(section);
    for (const Vector& v : vecs)
      for (const Entry& e : v.entries) pair_card(aliases_.packaged(kind, v.name), e);
  }

  void bound(const char* type, const std::string& set, std::size_t column, long at,
             const double* v) {
    const std::string& col = *cols_[column];
    // lpread needs room for a whole pair at every bound card.
    if (nz_ > kMaxEntries - 2) throw Refusal{0, store_message()};
    std::string s = std::string(" ") + type + " " + pad(set, 8) + "  " + pad(col, 8);
    const FieldReal* real = nullptr;
    if (v != nullptr) {
      s += "  ";
      const Field& f = value(*v, at);
      s += f.view();
      real = &f.real;
    }
    records_.bound(type, set, column, real);
    line(s);
    if (first_card_) nz_ += 2;
  }

  std::string store_message() const {
    return "модель не помещается: больше " + limit_text(kMaxEntries) +
           " элементов (коэффициенты, правые части, "
           "диапазоны и по два на каждую границу столбца)";
  }

  void bounds() {
    // Every set, and a set of its own for the default limits of integer
    // columns when the file has no bounds at all.
    std::vector<BoundSet> sets = m_.sets;
    bool any_integer = false;
    for (const Column& c : m_.cols) any_integer = any_integer || c.integer;
    if (sets.empty() && any_integer) sets.push_back({"BND", 0, {}});
    if (sets.empty()) return;
    out_ += "BOUNDS\n";
    records_.section(CardRecords::Section::bounds);
    for (const BoundSet& s : sets) {
      const std::string& set = aliases_.packaged(NameKind::bounds, s.name);
      bool written = false;
      for (std::size_t j = 0; j < m_.cols.size(); ++j) {
        Limits L;
        auto it = s.cols.find(j);
        if (it != s.cols.end()) {
          L = it->second;
        } else if (m_.cols[j].integer) {
          L.hi = 1.0;
          L.line = m_.cols[j].line;
          r_.warn(Warn::integer_default, L.line,
                  "целочисленный столбец без границ получил границы 0 <= x <= 1");
        } else {
          continue;
        }
        written = column_bounds(set, j, L) || written;
      }
      if (!written) {
        // A set whose every column keeps 0 <= x: one neutral card makes it
        // exist, so that it can still be chosen by name.
        const std::size_t j = s.cols.empty() ? 0 : s.cols.begin()->first;
        const double zero = 0.0;
        first_card_ = true;
        bound("LO", set, j, s.line, &zero);
      }
    }
  }

  // The cards for one column's limits; false when the limits are the
  // default 0 <= x and need no card (an integer column of a model solved
  // by the search gets its LO 0. card all the same: the search writes the
  // column's limits into its bound entry).
  bool integer_column(std::size_t j, const Limits& L) const {
    return m_.cols[j].integer || L.integer;
  }

  bool column_bounds(const std::string& set, std::size_t j, const Limits& L) {
    const double lo = L.lo, hi = L.hi;
    if (lo == kInf || hi == -kInf || lo > hi)
      throw Refusal{L.line,
                    "нижняя граница столбца " + quoted(m_.cols[j].name) + " больше верхней"};
    first_card_ = true;
    if (lo == -kInf) {
      if (hi == kInf) {
        bound("FR", set, j, L.line, nullptr);
      } else if (hi == 0.0) {
        bound("MI", set, j, L.line, nullptr);
      } else if (hi < 0.0) {
        bound("UP", set, j, L.line, &hi);
      } else {
        bound("MI", set, j, L.line, nullptr);
        first_card_ = false;
        bound("UP", set, j, L.line, &hi);
      }
      return true;
    }
    if (lo == hi) {
      bound("FX", set, j, L.line, &lo);
      return true;
    }
    if (hi == kInf) {
      if (lo == 0.0 && !(integer_entries_ && integer_column(j, L))) return false;
      bound("LO", set, j, L.line, &lo);
      return true;
    }
    if (lo == 0.0) {
      bound("UP", set, j, L.line, &hi);
      return true;
    }
    bound("LO", set, j, L.line, &lo);
    first_card_ = false;
    bound("UP", set, j, L.line, &hi);
    return true;
  }

  const Model& m_;
  Reader& r_;
  AliasTable aliases_;
  bool integer_entries_;
  std::vector<const std::string*> rows_, cols_;  // the names as written (into aliases_)
  std::string out_;
  long nz_ = 0;
  bool first_card_ = true;
  ValueFields fields_;
  CardRecords records_;
};

// ---- the package's own form ----

bool is_section_word(std::string_view w) {
  static const char* const kWords[] = {"NAME",   "ROWS",   "COLUMNS",  "RHS",     "RANGES",
                                       "BOUNDS", "ENDATA", "OBJSENSE", "OBJSENS", "OBJNAME"};
  for (const char* k : kWords)
    if (w == k) return true;
  return false;
}

// An ordinary MPS file begins with a comment, a NAME card or a section
// header; the package's own form begins with the model name.
//
// A model of the package's form may be named like a section (ROWS); it is
// told apart by its command line (blank, LIST or NOLIST) followed by the
// ROWS header. A NAME card always makes the file ordinary.
bool looks_ordinary(const std::vector<MpsLine>& lines) {
  if (lines.empty()) return true;
  const std::string_view first = lines[0].text;
  if (first.empty() || first[0] == '*') return true;
  CardFields f;
  free_fields(first, f);
  if (f.empty()) return true;
  const std::string word = upper(f[0]);
  if (first[0] == ' ' || first[0] == '\t' || !is_section_word(word)) return false;
  if (word == "NAME" || lines.size() < 3) return true;
  const std::string_view cmd = lines[1].text.substr(0, 6);
  const bool command =
      cmd.find_first_not_of(' ') == std::string::npos || cmd == "LIST" || cmd == "NOLIST";
  return !(command && lines[2].text.substr(0, 4) == "ROWS");
}

// The model name and the first free row of a file in the package's form,
// read as lpread reads them (columns 1 to 8 of line 1; the ROWS cards'
// type letter in column 2 or 3, name in columns 5 to 12).
void own_form_names(const std::vector<MpsLine>& lines, Conversion& out) {
  std::string name(lines.empty() ? std::string_view() : lines[0].text.substr(0, 8));
  const std::size_t blank = name.find(' ');
  out.model_name = name.substr(0, blank);
  bool rows = false;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    const std::string_view t = lines[k].text;
    if (t.empty() || t[0] == '*') continue;
    if (t[0] != ' ') {
      if (rows) break;
      rows = t.substr(0, 4) == "ROWS";
      if (!rows) break;
      continue;
    }
    auto col = [&](std::size_t c) { return c <= t.size() ? t[c - 1] : ' '; };
    char type = 0;
    for (char letter : {'L', 'E', 'G', 'N'}) {
      if (col(2) == letter || col(3) == letter) {
        type = letter;
        break;
      }
    }
    if (type == 'N') {
      std::string n(t.size() > 4 ? t.substr(4, 8) : std::string_view());
      rstrip(n);
      out.objective_row = n;
      return;
    }
  }
}

// The model name from the file name when there is no NAME card: the last
// component without its extension, at most 8 characters of letters, digits
// and '_' or '-'.
std::string name_from_file(std::string_view file_name, bool& cut) {
  std::string_view base = file_name;
  if (std::size_t slash = base.find_last_of('/'); slash != std::string_view::npos)
    base.remove_prefix(slash + 1);
  if (std::size_t dot = base.find_last_of('.'); dot != std::string_view::npos && dot > 0)
    base = base.substr(0, dot);
  std::string name;
  cut = false;
  for (char c : base) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) {
      cut = true;
      continue;
    }
    if (name.size() == kNameWidth) {
      cut = true;
      break;
    }
    name.push_back(c);
  }
  if (name.empty()) name = "MODEL";
  return name;
}

struct Attempt {
  bool ok = false;
  Refusal refusal{0, ""};
  // How far the reading came: the line of a refusal while reading, past
  // the last line for a refusal of the whole model.
  long reached = 0;
  Model model;
  AliasTable aliases;
  std::vector<WarnCount> warnings;
  std::string text;
  std::optional<ModelFile> model_file;
};

// A model with columns and a name that makes a model file of its own (from
// the file's name when it has none).
void check_model_name(Model& m, Reader& r, std::string_view file_name) {
  if (m.cols.empty()) throw Refusal{0, "в модели нет ни одного столбца"};
  if (m.name.empty()) {
    bool cut = false;
    m.name = name_from_file(file_name, cut);
    if (cut)
      r.warn(Warn::model_name_cut, 0,
             "имя модели \"" + m.name + "\" образовано из имени файла с сокращением");
  } else if (!model_name_plain(m.name)) {
    throw Refusal{0, "имя модели " + quoted(m.name) + " не годится для имени файла"};
  }
  if (model_name_reserved_in_any_case(m.name))
    throw Refusal{0, "имя модели " + quoted(m.name) + " дало бы файл модели " + from_cp866(m.name) +
                         ".DAT, который программы пишут сами: задайте другое имя в карте NAME"};
}

// The objective: the row of OBJNAME, else the first free row.
std::optional<std::size_t> objective_row(const Reading& m) {
  if (!m.objname.empty()) {
    const int at = m.row_index.find(m.objname);
    if (at < 0)
      throw Refusal{m.objname_line, "целевая строка " + quoted(m.objname) + " не определена"};
    if (m.rows[static_cast<std::size_t>(at)].type != 'N')
      throw Refusal{m.objname_line, "целевая строка " + quoted(m.objname) + " не типа N"};
    return static_cast<std::size_t>(at);
  }
  for (std::size_t i = 0; i < m.rows.size(); ++i)
    if (m.rows[i].type == 'N') return i;
  return std::nullopt;
}

// The conventions of the whole model told: the objective's right-hand
// side and the MARKER cards.
void note_conventions(Reader& r, const Reading& m, std::optional<std::size_t> obj) {
  if (obj)
    for (const Vector& v : m.rhs)
      for (const Entry& e : v.entries)
        if (e.row == *obj)
          r.warn(Warn::objective_rhs, e.line,
                 "правая часть целевой строки взята как постоянная целевой функции с "
                 "обратным знаком");
  if (r.marker_line() != 0) {
    long n = 0;
    for (const Column& c : m.cols) n += c.integer ? 1 : 0;
    r.warn(Warn::marker, r.marker_line(),
           "карты MARKER отброшены: целочисленные столбцы (" + std::to_string(n) +
               ") решаются как непрерывные");
  }
}

// The vectors of the store: the columns, the right-hand sides, the ranges
// and the bound sets, where integer columns in a file without bounds get a
// set of their own.
void check_vector_count(const Model& m) {
  bool any_integer = false;
  for (const Column& c : m.cols) any_integer = any_integer || c.integer;
  const std::size_t sets = m.sets.empty() && any_integer ? 1 : m.sets.size();
  const std::size_t vectors = m.cols.size() + m.rhs.size() + m.ranges.size() + sets;
  if (vectors > kStoreVectors)
    throw Refusal{0, "больше " + limit_text(kMaxStoreVectors) +
                         " векторов (столбцы, правые части, диапазоны и наборы границ): " +
                         std::to_string(vectors)};
}

// The package's form of a model within the package's limits, with the
// objective row `obj`; the model and the warnings go into the attempt.
// With `integer_entries` an integer column gets a bound entry of its own.
void write_package(Model&& m, std::optional<std::size_t> obj, Reader& r, Attempt& a,
                   bool integer_entries) {
  check_vector_count(m);
  Writer w(m, r, integer_entries);
  a.text = w.text();
  if (w.store() > kMaxEntries)
    throw Refusal{0, "модель не помещается: больше " + limit_text(kMaxEntries) + " элементов"};
  a.model_file = w.model_file();
  a.aliases = w.take_aliases();
  std::string objective = obj ? m.rows[*obj].name : std::string();
  a.model = std::move(m);
  if (obj) {
    a.model.objname = std::move(objective);
    a.model.objective = static_cast<int>(*obj);
  }
  a.warnings = r.warnings();
  a.ok = true;
}

// One reading of the lines, in fixed columns or in free fields, and the
// model written in the package's form; a refusal where either fails.
Attempt attempt(const std::vector<MpsLine>& lines, bool fixed, bool utf8,
                std::string_view file_name, bool integer_entries) {
  Attempt a;
  Reader r(lines, fixed, utf8);
  try {
    try {
      r.run();
    } catch (const Refusal& e) {
      a.reached = e.line;
      throw;
    }
    a.reached = lines.back().no + 1;
    Reading& m = r.model();
    check_model_name(m, r, file_name);
    const std::optional<std::size_t> obj = objective_row(m);
    note_conventions(r, m, obj);
    // The reader is done with its model: moved, not copied.
    write_package(std::move(static_cast<Model&>(m)), obj, r, a, integer_entries);
  } catch (const Refusal& e) {
    a.refusal = e;
  }
  return a;
}

// The results of an attempt or of a model filled elsewhere, in the
// converter's answer.
void fill_conversion(Attempt& a, Conversion& out) {
  out.model_name = a.model.name;
  out.text = std::move(a.text);
  out.model_file = std::move(a.model_file);
  out.maximize = a.model.maximize;
  out.objective_row = a.aliases.packaged(NameKind::row, a.model.objname);
  out.model = std::move(a.model);
  out.aliases = std::move(a.aliases);
  for (std::size_t k = 0; k < a.warnings.size(); ++k) {
    const WarnCount& w = a.warnings[k];
    if (w.count == 0) continue;
    std::string text = w.text;
    if (w.count > 1 || w.counted) text += " (всего " + std::to_string(w.count) + ")";
    // The warnings that integrality is dropped are true of the relaxation
    // only.
    const auto kind = static_cast<Warn>(k);
    const bool integrality =
        kind == Warn::marker || kind == Warn::binary || kind == Warn::integer_bound;
    out.warnings.push_back({w.first_line, text, w.count, integrality});
  }
  // In the order of the file.
  std::stable_sort(out.warnings.begin(), out.warnings.end(),
                   [](const ConvertNote& x, const ConvertNote& y) { return x.line < y.line; });
}

}  // namespace

bool convert_mps(std::string_view bytes, std::string_view file_name, Conversion& out,
                 ConvertError& error, bool integer_entries) {
  out = Conversion{};
  error = ConvertError{};
  const std::vector<MpsLine> lines = split_lines(bytes);
  if (lines.empty()) {
    error = {0, "файл пуст"};
    return false;
  }
  if (!looks_ordinary(lines)) {
    out.ordinary = false;
    out.text.assign(bytes);
    own_form_names(lines, out);
    const std::string cmd = lines.size() > 1 ? upper(lines[1].text) : std::string();
    CardFields f;
    free_fields(cmd, f);
    if (!f.empty() && is_section_word(f[0]))
      out.warnings.push_back(
          {2,
           "файл прочитан в форме программы (первая строка - имя модели), но вторая строка, "
           "строка команды, содержит заголовок секции " +
               std::string(f[0])});
    return true;
  }
  out.ordinary = true;
  const bool utf8 = valid_utf8(bytes);
  Attempt a = attempt(lines, false, utf8, file_name, integer_entries);
  if (!a.ok) {
    Attempt b = attempt(lines, true, utf8, file_name, integer_entries);
    if (b.ok) {
      a = std::move(b);
    } else if (b.reached > a.reached) {
      a.refusal = b.refusal;
    }
  }
  if (!a.ok) {
    error = {a.refusal.line, a.refusal.text};
    return false;
  }
  fill_conversion(a, out);
  return true;
}

bool convert_model(Model model, std::string_view file_name, Conversion& out, ConvertError& error,
                   bool integer_entries) {
  out = Conversion{};
  error = ConvertError{};
  out.ordinary = true;
  // No lines to read: the reader only gathers the writer's warnings.
  static const std::vector<MpsLine> kNoLines;
  Reader r(kNoLines, false, false);
  Attempt a;
  try {
    // The limits that the reading of a file checks card by card.
    if (model.rows.size() > kRows)
      throw Refusal{model.rows[kRows].line, "больше " + limit_text(kMaxRows) +
                                                " строк: программа принимает не более " +
                                                limit_text(kMaxRows)};
    if (model.cols.size() > kCols)
      throw Refusal{model.cols[kCols].line, "больше " + limit_text(kMaxCols) +
                                                " столбцов: программа принимает не более " +
                                                limit_text(kMaxCols)};
    if (model.rhs.size() > kKind || model.ranges.size() > kKind || model.sets.size() > kKind)
      throw Refusal{0, "больше " + limit_text(kMaxKind) +
                           " векторов одного вида: программа принимает не более " +
                           limit_text(kMaxKind)};
    check_model_name(model, r, file_name);
    std::optional<std::size_t> obj;
    if (model.objective >= 0 && static_cast<std::size_t>(model.objective) < model.rows.size() &&
        model.rows[static_cast<std::size_t>(model.objective)].type == 'N')
      obj = static_cast<std::size_t>(model.objective);
    write_package(std::move(model), obj, r, a, integer_entries);
  } catch (const Refusal& e) {
    error = {e.line, e.text};
    return false;
  }
  fill_conversion(a, out);
  return true;
}

}  // namespace lp::mpsread
