// The ranging report: a heading with the problem and its objective, then
// the rows and the columns in the order of the solution report, two lines
// each as in glpsol's report of the same name (the lower end on the first
// line, the upper end on the second), so that the two can be read side by
// side. Texts are written in code page 866.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/cp866.h"
#include "common/layout.h"
#include "common/units.h"
#include "lppost/ranging.h"

namespace lp::ranging {
namespace {

constexpr std::size_t kField = 12;

// Right-justifies text (code page 866, one byte a character) in w columns.
std::string right(const std::string& text, std::size_t w) {
  if (text.size() >= w) return text;
  return std::string(w - text.size(), ' ') + text;
}

// A number in its 12 columns: a point for zero, F12.5 below 100000 in
// magnitude, D12.5 above, and the infinities in words.
std::string number(double v) {
  if (v == kInfinity) return right(to_cp866("+беск."), kField);
  if (v == -kInfinity) return right(to_cp866("-беск."), kField);
  if (std::fabs(v) < 1e-9) return "      .     ";
  if (std::fabs(v) < 100000.0) return format_field("F12.5", v);
  return format_field("D12.5", v);
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The width of the name column: 8, or the longest name put in.
std::size_t name_width(const std::vector<RangeLine>& lines) {
  std::size_t w = 8;
  for (const RangeLine& l : lines) w = std::max(w, l.name.size());
  return w;
}

// The columns of a line: name, number, state, value, marginal, the ranged
// value, the end, its mark, the objective at the end, the limiting name.
std::string head_of(const RangeLine& l, std::size_t width) {
  return "  " + l.name + blanks(width - std::min(width, l.name.size())) +
         format_field("I5", l.number) + l.state;
}

std::string end_part(const RangeEnd& e) {
  std::string s = number(e.value);
  s += e.degenerate ? "*" : " ";
  s += number(e.objective);
  s += "  ";
  s += e.limit;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void put(int unit, const std::string& line) {
  write(unit, "(A)", {line});
}

void section(int unit, const char* title, const char* value_label, const char* marginal_label,
             const char* current_label, const char* limit_label,
             const std::vector<RangeLine>& lines, bool rows) {
  put(unit, "");
  put(unit, to_cp866(title));
  put(unit, "");
  const std::size_t width = name_width(lines);
  std::string h = to_cp866(rows ? "  строка" : "  столбец") + blanks(width - 8) +
                  to_cp866(rows ? "      N сост" : "     N сост");
  h += right(to_cp866(value_label), kField) + " " + right(to_cp866(marginal_label), kField) + " " +
       right(to_cp866(current_label), kField) + " " + right(to_cp866("конец"), kField) + " " +
       right(to_cp866("цф в конце"), kField) + "  " + to_cp866(limit_label);
  put(unit, h);
  put(unit, " " + std::string(h.size() - 1, '-'));
  for (const RangeLine& l : lines) {
    std::string first = head_of(l, width) + number(l.value) + " " + number(l.marginal) + " ";
    if (l.free_row) {
      put(unit, first + to_cp866("свободная строка: правая часть не ограничена"));
      continue;
    }
    first += number(l.current) + " " + end_part(l.lower);
    put(unit, first);
    const std::size_t indent = head_of(l, width).size() + 3 * (kField + 1);
    put(unit, blanks(indent) + end_part(l.upper));
  }
}

}  // namespace

std::array<std::optional<double>, 6> number_fields(const RangeLine& l) {
  auto finite = [](double v) -> std::optional<double> {
    if (std::isinf(v)) return std::nullopt;
    return v;
  };
  return {finite(l.lower.value),          finite(l.lower.objective),
          finite(l.upper.value),          finite(l.upper.objective),
          l.lower.degenerate ? 1.0 : 0.0, l.upper.degenerate ? 1.0 : 0.0};
}

std::array<std::string, 2> name_fields(const RangeLine& l) {
  auto name = [](const std::string& cp866) {
    std::string s = from_cp866(cp866);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  return {name(l.lower.limit), name(l.upper.limit)};
}

void write_ranges_report(int unit, const Ranging& r) {
  put(unit, to_cp866("  Анализ чувствительности по окончательному базису"));
  put(unit, "");
  put(unit, to_cp866("  Задача ") + r.problem + to_cp866("  целевая строка ") + r.objective_row +
                to_cp866(r.maximize ? "  максимум " : "  минимум  ") + number(r.objective));
  section(unit,
          "  секция строк: правая часть, при которой базис остается допустимым,"
          " цф и уходящая переменная в концах",
          "активность", "дв. оценка", "прав. часть", "уходит", r.rows, true);
  section(unit,
          "  секция столбцов: цена, при которой базис остается оптимальным,"
          " цф и входящая переменная в концах",
          "значение", "привед.цена", "цена", "входит", r.columns, false);
  put(unit, "");
  put(unit, to_cp866("  * - вырожденный конец: ограничивающая переменная уже на своей границе"));
  put(unit, to_cp866("      или несколько переменных достигают границы вместе; при другом"));
  put(unit, to_cp866("      оптимальном базисе диапазон может быть шире"));
  put(unit, to_cp866("  Анализ завершен"));
}

}  // namespace lp::ranging
