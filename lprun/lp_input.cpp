// The two readers' models side by side.
#include "lprun/lp_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/cp866.h"
#include "lpformat/lp_writer.h"

namespace lp::lprun {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Thrown by the helpers below when a model cannot be taken over. convert_lp and model_as_solved
// catch it and turn it into their error result, so it does not leave this namespace.
struct Refused {
  // 0 when the complaint is about a name from the command line, which has no line in the file.
  long line;
  std::string text;
};

// A name of the LP file as the converter's model holds it: code page 866
// bytes, at most 255 of them (the package's form gives a name longer than
// 8 an alias).
std::string package_name(const std::string& name, bool utf8, const char* what, long line) {
  constexpr std::size_t kMaxName = 255;
  std::string n = name;
  if (utf8) {
    // The round trip finds a character that code page 866 lacks: it does not come back the same,
    // and the name is refused instead of being silently changed into another one.
    n = to_cp866(name);
    if (from_cp866(n) != name)
      throw Refused{line, std::string("имя ") + what + " \"" + name +
                              "\" содержит символ, которого нет в кодовой странице 866"};
  }
  // Measured after the conversion, so that characters are counted and not UTF-8 bytes: 200
  // Cyrillic letters are 400 bytes in the file but 200 here, and pass.
  if (n.size() > kMaxName)
    throw Refused{line, std::string("имя ") + what + " \"" +
                            (utf8 ? from_cp866(n.substr(0, 16)) : n.substr(0, 16)) +
                            "...\" длиннее 255 символов (" + std::to_string(n.size()) + ")"};
  return n;
}

// Values of this magnitude or more do not fit the package's 4-byte reals;
// limits of a column that large stand for no limit, as in an MPS file.
constexpr double kHuge = 1e30;

// A coefficient, right-hand side or range the package can hold.
double held(double v, const char* what, long line) {
  // The sign does not matter: -1e30 is refused just as 1e30 is.
  if (std::fabs(v) >= kHuge)
    throw Refused{line, std::string("значение ") + what + " \"" + lpformat::number_text(v) +
                            "\" слишком велико: программа хранит 4-байтовые числа"};
  return v;
}

// Unlike held, this does not refuse a large value but makes it infinite with its own sign: -1e31
// becomes minus infinity, 5 stays 5.
double limit_held(double v) {
  return std::fabs(v) >= kHuge ? std::copysign(kInf, v) : v;
}

// Puts the objective in as row 0, so that row i of the LP model becomes row i + 1 here.
// add_columns counts on that numbering when it writes its entries.
void add_rows(const lpformat::LpModel& m, bool utf8, mpsread::Model& out) {
  out.rows.push_back({package_name(m.objective_name, utf8, "целевой функции", m.objective_line),
                      'N', m.objective_line});
  out.objective = 0;
  out.objname = out.rows[0].name;
  mpsread::Vector rhs{"RHS", 0, {}}, ranges{"RNG", 0, {}};
  // The constant travels as the objective's right-hand side with the opposite sign: a constant of
  // 5 is stored as -5. solved_rows undoes the same convention.
  if (m.objective_constant != 0.0)
    rhs.entries.push_back(
        {0, held(-m.objective_constant, "постоянной", m.objective_line), m.objective_line, {}});
  for (const lpformat::LpRow& r : m.rows) {
    const lpformat::MpsRowForm f = lpformat::mps_row_form(r);
    const std::size_t i = out.rows.size();
    out.rows.push_back({package_name(r.name, utf8, "ограничения", r.line), f.type, r.line});
    // A zero right-hand side gets no entry, since a row without one has 0 anyway.
    if (f.rhs != 0.0) rhs.entries.push_back({i, held(f.rhs, "правой части", r.line), r.line, {}});
    if (f.ranged) ranges.entries.push_back({i, held(f.range, "диапазона", r.line), r.line, {}});
  }
  if (!rhs.entries.empty()) out.rhs.push_back(std::move(rhs));
  if (!ranges.entries.empty()) out.ranges.push_back(std::move(ranges));
}

// The entries column after column: the objective's (a zero only where the
// column has no other entry, which keeps it in the model), then the rows'.
void add_columns(const lpformat::LpModel& m, bool utf8, mpsread::Model& out) {
  // The LP model holds its terms row by row, the converter's model column by column. Filling from
  // the objective first and then from the rows in order leaves a column's entries in ascending row
  // order.
  std::vector<std::vector<mpsread::Entry>> by_col(m.columns.size());
  for (const lpformat::Term& t : m.objective)
    by_col[t.column].push_back(
        {0, held(t.value, "коэффициента", m.objective_line), m.objective_line, {}});
  for (std::size_t i = 0; i < m.rows.size(); ++i)
    for (const lpformat::Term& t : m.rows[i].terms)
      by_col[t.column].push_back(
          {i + 1, held(t.value, "коэффициента", m.rows[i].line), m.rows[i].line, {}});
  mpsread::BoundSet set{"BND", 0, {}};
  for (std::size_t j = 0; j < m.columns.size(); ++j) {
    const lpformat::LpColumn& c = m.columns[j];
    std::vector<mpsread::Entry>& e = by_col[j];
    // Looking at e[0] is enough, because the objective was gathered first. A zero there with an
    // entry in row 3 is dropped; a zero that stands alone stays.
    if (e.size() > 1 && e[0].row == 0 && e[0].value == 0.0) e.erase(e.begin());
    // A column used nowhere, say only in the bounds, still gets one entry, a zero in the
    // objective, and so its count is at least 1.
    if (e.empty()) e.push_back({0, 0.0, c.line, {}});
    mpsread::Column col;
    col.name = package_name(c.name, utf8, "переменной", c.line);
    col.integer = c.integer;
    col.line = c.line;
    // A column owns the entries from first to first + count, so first must be taken before its
    // entries are appended.
    col.first = out.entries.size();
    col.count = e.size();
    out.entries.insert(out.entries.end(), e.begin(), e.end());
    out.cols.push_back(std::move(col));
    // Integer columns always: the package's form gives one without limits
    // 0 <= x <= 1.
    const double lo = limit_held(c.lo), hi = limit_held(c.hi);
    // Checked after limit_held, so a lower limit of 1e30 counts as plus infinity and is refused
    // here too.
    if (lo == kInf || hi == -kInf)
      throw Refused{c.bound_line, "граница переменной \"" + c.name +
                                      "\" бесконечна в другую сторону: значений у неё нет"};
    // The set is keyed by the column's index and skips a continuous column with the default limits
    // 0 and infinity. An integer column whose limits were never written takes the line of the
    // column itself.
    if (lo != 0.0 || hi != kInf || c.integer)
      set.cols[j] = {lo, hi, true, false, c.bound_line != 0 ? c.bound_line : c.line};
  }
  if (!set.cols.empty()) out.sets.push_back(std::move(set));
}

std::string file_name_of(const std::string& name, bool utf8) {
  return utf8 ? from_cp866(name) : name;
}

// An empty name means the first item, or null when there is none, so callers must test the
// pointer. A name that is given but missing is refused. The pointer leads into `items` and lives
// no longer than they do.
template <class T>
const T* chosen(const std::vector<T>& items, const std::string& name, const char* what, bool utf8) {
  if (name.empty()) return items.empty() ? nullptr : &items[0];
  for (const T& v : items)
    if (v.name == name) return &v;
  throw Refused{0, std::string(what) + " \"" + file_name_of(name, utf8) + "\" нет в модели"};
}

// A row's limits from its type, right-hand side and range, as clp and
// glpsol read them: an L row [b - |r|, b], a G row [b, b + |r|], an E row
// [b, b + r] or [b + r, b] by the sign of r.
void limits_of(char type, double b, const double* r, lpformat::LpRow& row) {
  // With b = 10, a range of -3 gives an L row [7, 10], a G row [10, 13] and an E row [7, 10]; a
  // range of 4 gives an E row [10, 14]. A null `r` means no range and keeps the row's own type as
  // its sense.
  row.sense = type;
  row.lo = type == 'L' ? -kInf : b;
  row.hi = type == 'G' ? kInf : b;
  if (r == nullptr) return;
  row.sense = 'R';
  if (type == 'L') row.lo = b - std::fabs(*r);
  if (type == 'G') row.hi = b + std::fabs(*r);
  if (type == 'E') (*r < 0 ? row.lo : row.hi) = b + *r;
}

// Without a chosen name the converter's objective row is taken, and failing that (a negative
// index) the first free row. A chosen name must belong to an N row: a constraint of that name does
// not count.
std::size_t objective_of(const mpsread::Model& m, const ModelChoice& choice, bool utf8) {
  if (choice.objective.empty() && m.objective >= 0) return static_cast<std::size_t>(m.objective);
  for (std::size_t i = 0; i < m.rows.size(); ++i)
    if (m.rows[i].type == 'N' && (choice.objective.empty() || m.rows[i].name == choice.objective))
      return i;
  throw Refused{0,
                "свободной строки \"" + file_name_of(choice.objective, utf8) + "\" нет в модели"};
}

// Fills `row_at` with the place of each MPS row in out.rows, or -1 for a free row, the objective
// included. solved_columns needs that map to hand out the coefficients.
void solved_rows(const mpsread::Model& m, std::size_t obj, const ModelChoice& choice, bool utf8,
                 lpformat::LpModel& out, std::vector<long>& row_at, long& dropped) {
  const mpsread::Vector* rhs = chosen(m.rhs, choice.rhs, "вектора правых частей", utf8);
  const mpsread::Vector* rng = chosen(m.ranges, choice.ranges, "вектора диапазонов", utf8);
  std::vector<double> b(m.rows.size(), 0.0);
  // Pointers tell a missing range from a range of 0: the first leaves the row as it is, the second
  // makes it a range row with equal limits.
  std::vector<const double*> r(m.rows.size(), nullptr);
  if (rhs != nullptr)
    for (const mpsread::Entry& e : rhs->entries) b[e.row] = e.value;
  if (rng != nullptr)
    for (const mpsread::Entry& e : rng->entries) r[e.row] = &e.value;
  row_at.assign(m.rows.size(), -1);
  out.objective_name = file_name_of(m.rows[obj].name, utf8);
  out.objective_named = true;
  // The test keeps a zero from turning into -0.0 when it is negated.
  out.objective_constant = b[obj] == 0.0 ? 0.0 : -b[obj];
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    if (m.rows[i].type == 'N') {
      dropped += i == obj ? 0 : 1;
      continue;
    }
    lpformat::LpRow row;
    row.name = file_name_of(m.rows[i].name, utf8);
    row.named = true;
    row.line = m.rows[i].line;
    limits_of(m.rows[i].type, b[i], r[i], row);
    row_at[i] = static_cast<long>(out.rows.size());
    out.rows.push_back(std::move(row));
  }
}

// Must run after solved_rows, since it appends terms to the rows made there.
void solved_columns(const mpsread::Model& m, std::size_t obj, const ModelChoice& choice, bool utf8,
                    const std::vector<long>& row_at, lpformat::LpModel& out) {
  const mpsread::BoundSet* set = chosen(m.sets, choice.bounds, "набора границ", utf8);
  for (std::size_t j = 0; j < m.cols.size(); ++j) {
    const mpsread::Column& c = m.cols[j];
    lpformat::LpColumn col;
    col.name = file_name_of(c.name, utf8);
    col.line = c.line;
    col.integer = c.integer;
    // An integer column without a bound card: 0 <= x <= 1, as converted.
    col.hi = c.integer ? 1.0 : kInf;
    if (set != nullptr)
      if (auto it = set->cols.find(j); it != set->cols.end()) {
        // A bound record replaces both limits, the integer default of 1 included. Integrality is
        // only added, never taken away.
        col.lo = it->second.lo;
        col.hi = it->second.hi;
        col.integer = col.integer || it->second.integer;
        col.bound_line = it->second.line;
      }
    for (const mpsread::Entry* e = m.begin_of(j); e != m.end_of(j); ++e) {
      if (e->row == obj) out.objective.push_back({j, e->value});
      // The objective row has -1 here, so its entries do not also land in a constraint; those of
      // the dropped free rows go nowhere.
      if (row_at[e->row] >= 0)
        out.rows[static_cast<std::size_t>(row_at[e->row])].terms.push_back({j, e->value});
    }
    out.columns.push_back(std::move(col));
  }
}

}  // namespace

bool convert_lp(const lpformat::LpModel& m, bool utf8, std::string_view file_name,
                mpsread::Conversion& out, mpsread::ConvertError& error, bool integer_entries) {
  mpsread::Model model;
  model.maximize = m.maximize;
  try {
    add_rows(m, utf8, model);
    add_columns(m, utf8, model);
  } catch (const Refused& r) {
    error = {r.line, r.text};
    return false;
  }
  if (!mpsread::convert_model(std::move(model), file_name, out, error, integer_entries)) return false;
  long integers = 0, first = 0;
  // The post-increment lets only the first integer column set the line, while the count goes on.
  for (const lpformat::LpColumn& c : m.columns)
    if (c.integer && integers++ == 0) first = c.line;
  if (integers > 0) {
    out.warnings.push_back(
        {first,
         "целочисленные переменные (" + std::to_string(integers) + ") решаются как непрерывные",
         integers, true});
    // The warning was appended last, so sorting puts it at its place in the file; being stable,
    // the sort keeps the order of warnings on the same line.
    std::stable_sort(out.warnings.begin(), out.warnings.end(),
                     [](const auto& x, const auto& y) { return x.line < y.line; });
  }
  return true;
}

bool model_as_solved(const mpsread::Model& m, bool utf8, const ModelChoice& choice,
                     lpformat::LpModel& out, long& dropped_free_rows, std::string& error) {
  // Cleared first, because the helpers append to it and the rows of an earlier call would
  // otherwise stay.
  out = lpformat::LpModel{};
  dropped_free_rows = 0;
  try {
    const std::size_t obj = objective_of(m, choice, utf8);
    std::vector<long> row_at;
    solved_rows(m, obj, choice, utf8, out, row_at, dropped_free_rows);
    solved_columns(m, obj, choice, utf8, row_at, out);
    // A wish to minimize wins over both the file and `maximize`.
    out.maximize = (choice.maximize || m.maximize) && !choice.minimize;
  } catch (const Refused& r) {
    // Columns can fail after the rows are in, so the half-built model is thrown away.
    out = lpformat::LpModel{};
    error = r.text;
    return false;
  }
  return true;
}

}  // namespace lp::lprun
