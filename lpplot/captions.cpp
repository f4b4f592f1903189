// Titles and subtitles from the header lines of a report and the facts of
// the files beside it.
#include "lpplot/captions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/cp866.h"

namespace lp::plot {
namespace {

std::string trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// A number field of the header as written ("    .0000", "  10.0000"); nothing
// for a field of asterisks or anything else that is no number.
std::optional<double> number_of(std::string_view field) {
  const std::string s = trim(field);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The text after a header's label, or nothing when the line has another label.
std::optional<std::string_view> after_label(std::string_view line, std::string_view label_utf8) {
  const std::string label = to_cp866(label_utf8);
  if (line.substr(0, label.size()) != label) return std::nullopt;
  return line.substr(label.size());
}

// "от 0 до 10, шаг 2" from the second header line: start, "(", step, ")", end.
std::optional<std::string> range_text(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view rest = line.substr(colon + 1);
  const std::size_t open = rest.find('('), close = rest.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return std::nullopt;
  const auto from = number_of(rest.substr(0, open));
  const auto step = number_of(rest.substr(open + 1, close - open - 1));
  const auto to = number_of(rest.substr(close + 1));
  if (!from || !to) return std::nullopt;
  std::string s = "от " + plain_number(*from) + " до " + plain_number(*to);
  // A step of 0 typed stands for BIG, too wide for its field.
  s += step ? ", шаг " + plain_number(*step) : ", без промежуточных отчетов";
  return s;
}

std::string sense_text(const RunContext& c) {
  if (!c.maximize)
    return "направление оптимизации неизвестно (рядом с отчетом нет LPTEMP.DAT): "
           "функционал со знаком журнала";
  return *c.maximize ? "максимизация" : "минимизация";
}

std::string utf8(std::string_view cp866) {
  return from_cp866(cp866);
}

}  // namespace

std::string plain_number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

Captions parametric_captions(const Report& report, const RunContext& context) {
  Captions c;
  c.flip = context.maximize.value_or(false);
  if (const auto vec = after_label(report.title, "Столбец параметризации:")) {
    // lprhs: the right-hand side moves along a vector.
    const std::string rhs = context.rhs_name.empty() ? "b" : utf8(context.rhs_name);
    c.title = "Функционал при правой части " + rhs + " + p × " + utf8(trim(*vec));
  } else if (const auto row = after_label(report.title, "Строка параметризации:")) {
    // lpobj: the objective moves along a row.
    const std::string number = trim(*row);
    const long prow = std::strtol(number.c_str(), nullptr, 10);
    const std::string obj = row_name(context, context.iobj);
    const std::string name = row_name(context, prow);
    c.title = "Функционал " + (obj.empty() ? std::string("целевой строки") : utf8(obj)) +
              " + p × " +
              (name.empty() ? "строка " + number : utf8(name) + " (строка " + number + ")");
  } else {
    // Header lines of another shape are shown as they are; none at all
    // leave a plain title.
    c.title = report.title.empty() ? std::string("Функционал по параметру p") : utf8(report.title);
  }
  const auto range = range_text(report.subtitle);
  const std::string given = range ? *range : utf8(report.subtitle);
  c.subtitle = (given.empty() ? std::string() : given + "; ") + sense_text(context);
  return c;
}

Captions solve_captions(const Report& report, const RunContext& context) {
  Captions c;
  c.flip = context.maximize.value_or(false);
  c.title = "Ход решения" +
            (context.problem.empty() ? std::string() : " задачи " + utf8(context.problem));
  const long iterations = report.solve_points.empty() ? 0 : report.solve_points.back().iter;
  c.subtitle = "итераций: " + std::to_string(iterations) + "; " + sense_text(context);
  return c;
}

}  // namespace lp::plot
