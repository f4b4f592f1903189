// Reading the report of a parametric run.
//
// A report file holds, line after line, the two header lines, the headings
// and lines of the parametric log with the event texts before some of them,
// and the solution reports and messages between the stretches. A log line is
// recognised by its shape, field by field as its layout writes it: three
// integers of 5 columns, the parameter in 14 columns with 4 decimals, a
// blank, the objective in 15 columns with 5 decimals and four integers of 5
// columns, 65 characters in all. Every other line of the report differs from
// it in length or in the shape of some field (the log of lpsolve, for
// example, has a blank where the first field ends). An event text is one of
// the six texts of the event codes, padded with blanks to 24 characters.
#include "lpplot/scan.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "common/cp866.h"
#include "common/events.h"
#include "common/layout.h"
#include "common/units.h"

namespace lp::plot {
namespace {

// The fields of kLogLineLayout in order: width and decimals (-1 for an
// integer field, -2 for the blank of 1X).
struct Field {
  int width;
  int decimals;
};
constexpr std::array<Field, 10> kLogFields = {
    {{5, -1}, {5, -1}, {5, -1}, {14, 4}, {1, -2}, {15, 5}, {5, -1}, {5, -1}, {5, -1}, {5, -1}}};
constexpr std::size_t kLogLineLength = 65;

// The fields of kSolveLineLayout: I4, 1X, A1 (flag), I3, I5, A1 (flag),
// F14.4, 1X, F15.5, 4I5, with -3 for a flag of a blank or "U".
constexpr std::array<Field, 13> kSolveFields = {{{4, -1},
                                                 {1, -2},
                                                 {1, -3},
                                                 {3, -1},
                                                 {5, -1},
                                                 {1, -3},
                                                 {14, 4},
                                                 {1, -2},
                                                 {15, 5},
                                                 {5, -1},
                                                 {5, -1},
                                                 {5, -1},
                                                 {5, -1}}};

bool is_digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Blanks, an optional minus sign and at least one digit to the end.
bool integer_shape(std::string_view f) {
  std::size_t p = f.find_first_not_of(' ');
  if (p == std::string_view::npos) return false;
  if (f[p] == '-') ++p;
  if (p == f.size()) return false;
  for (; p < f.size(); ++p)
    if (!is_digit(f[p])) return false;
  return true;
}

// Blanks, an optional minus sign, digits (none for a magnitude below 1), the
// point and exactly d digits.
bool fixed_shape(std::string_view f, int d) {
  const auto dd = static_cast<std::size_t>(d);
  if (f.size() < dd + 1) return false;
  const std::size_t point = f.size() - dd - 1;
  if (f[point] != '.') return false;
  for (std::size_t p = point + 1; p < f.size(); ++p)
    if (!is_digit(f[p])) return false;
  std::size_t p = f.find_first_not_of(' ');
  if (f[p] == '-') ++p;
  for (; p < point; ++p)
    if (!is_digit(f[p])) return false;
  return true;
}

std::string strip(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// Cuts a line into the fields of a layout, checking the shape of each; an
// empty vector when the line does not have that shape.
template <std::size_t K>
std::vector<std::string_view> fields_of(std::string_view line, const std::array<Field, K>& fields) {
  std::size_t length = 0;
  for (const Field& f : fields) length += static_cast<std::size_t>(f.width);
  if (line.size() != length) return {};
  std::vector<std::string_view> cols;
  std::size_t pos = 0;
  for (const Field& f : fields) {
    const std::string_view c = line.substr(pos, static_cast<std::size_t>(f.width));
    pos += static_cast<std::size_t>(f.width);
    const bool ok = f.decimals == -1   ? integer_shape(c)
                    : f.decimals == -2 ? c == " "
                    : f.decimals == -3 ? (c == " " || c == "U")
                                       : fixed_shape(c, f.decimals);
    if (!ok) return {};
    cols.push_back(c);
  }
  return cols;
}

long integer_of(std::string_view field) {
  const std::string s(field);
  return std::strtol(s.c_str(), nullptr, 10);
}

double real_of(std::string_view field) {
  const std::string s(field);
  return std::strtod(s.c_str(), nullptr);
}

// The code of a text of 24 columns padded with blanks among the given
// texts (UTF-8), 0 for none.
template <std::size_t K>
int text_code(std::string_view line, const std::array<std::string_view, K>& texts) {
  if (line.size() > 24) return 0;
  const std::size_t e = line.find_last_not_of(' ');
  if (e == std::string_view::npos) return 0;
  const std::string_view text = line.substr(0, e + 1);
  for (std::size_t k = 0; k < K; ++k)
    if (text == to_cp866(texts[k])) return static_cast<int>(k + 1);
  return 0;
}

}  // namespace

std::string outcome_name(int code) {
  if (code < 1 || code > kOutcomeCount) return {};
  return to_cp866(kOutcomeTexts[static_cast<std::size_t>(code - 1)]);
}

int outcome_code(std::string_view line) {
  return text_code(line, kOutcomeTexts);
}

std::optional<SolvePoint> parse_solve_line(std::string_view line) {
  const std::vector<std::string_view> c = fields_of(line, kSolveFields);
  if (c.empty()) return std::nullopt;
  SolvePoint p;
  p.iter = integer_of(c[0]);
  p.in_up = c[2] == "U";
  p.jin = integer_of(c[3]);
  p.jout = integer_of(c[4]);
  p.out_up = c[5] == "U";
  p.dj = real_of(c[6]);
  p.value = real_of(c[8]);
  p.ninf = integer_of(c[9]);
  p.ndinf = integer_of(c[10]);
  p.neta = integer_of(c[11]);
  p.netel = integer_of(c[12]);
  p.value_text = strip(c[8]);
  return p;
}

std::string event_name(int code) {
  if (code < 1 || code > kEventCount) return {};
  return to_cp866(kEventTexts[static_cast<std::size_t>(code - 1)]);
}

int event_code(std::string_view line) {
  // The text stands in 24 columns; what follows its last letter is blanks.
  return text_code(line, kEventTexts);
}

std::optional<LogPoint> parse_log_line(std::string_view line) {
  // The shape, field by field.
  if (line.size() != kLogLineLength) return std::nullopt;
  std::size_t pos = 0;
  std::array<std::string_view, kLogFields.size()> cols;
  for (std::size_t k = 0; k < kLogFields.size(); ++k) {
    const Field& f = kLogFields[k];
    cols[k] = line.substr(pos, static_cast<std::size_t>(f.width));
    pos += static_cast<std::size_t>(f.width);
    const bool ok = f.decimals == -1   ? integer_shape(cols[k])
                    : f.decimals == -2 ? cols[k] == " "
                                       : fixed_shape(cols[k], f.decimals);
    if (!ok) return std::nullopt;
  }
  // The values, read with the layout the line was written with.
  int iter = 0, jin = 0, jout = 0, ninf = 0, ndinf = 0, neta = 0, netel = 0;
  double param = 0.0, value = 0.0;
  bool taken = false;
  const std::string text(line);
  try {
    parse_lines(kLogLineLayout,
                [&]() {
                  // One line only: a layout that asked for another gets an empty one.
                  if (taken) return std::string();
                  taken = true;
                  return text;
                },
                {iter, jin, jout, param, value, ninf, ndinf, neta, netel});
  } catch (const FieldError&) {
    return std::nullopt;
  }
  LogPoint p;
  p.iter = iter;
  p.jin = jin;
  p.jout = jout;
  p.param = param;
  p.value = value;
  p.ninf = ninf;
  p.ndinf = ndinf;
  p.neta = neta;
  p.netel = netel;
  p.param_text = strip(cols[3]);
  p.value_text = strip(cols[5]);
  return p;
}

Report scan_report(int unit) {
  Report r;
  int headers = 0;
  int pending_event = 0;
  int pending_outcome = 0;
  std::string line;
  while (read_line(unit, line)) {
    // A log line, with the event text that came before it.
    if (auto p = parse_log_line(line)) {
      p->event = pending_event;
      pending_event = 0;
      r.points.push_back(*p);
      continue;
    }
    // A line of lpsolve's log, with its outcome text.
    if (auto p = parse_solve_line(line)) {
      p->outcome = pending_outcome;
      pending_outcome = 0;
      r.solve_points.push_back(*p);
      continue;
    }
    // An event or outcome text waits for its log line.
    if (const int code = event_code(line); code != 0) {
      pending_event = code;
      continue;
    }
    if (const int code = outcome_code(line); code != 0) {
      pending_outcome = code;
      continue;
    }
    // The two header lines: the first two lines with text before the log.
    const std::string s = strip(line);
    if (s.empty() || headers >= 2 || !r.points.empty() || !r.solve_points.empty()) continue;
    (headers == 0 ? r.title : r.subtitle) = s;
    ++headers;
  }
  return r;
}

}  // namespace lp::plot
