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
#include "scan.h"

#include <array>
#include <cctype>

#include "cp866.h"
#include "events.h"
#include "layout.h"
#include "units.h"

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

}  // namespace

std::string event_name(int code) {
  if (code < 1 || code > kEventCount) return {};
  return to_cp866(kEventTexts[static_cast<std::size_t>(code - 1)]);
}

int event_code(std::string_view line) {
  // The text stands in 24 columns; what follows its last letter is blanks.
  if (line.size() > 24) return 0;
  const std::size_t e = line.find_last_not_of(' ');
  if (e == std::string_view::npos) return 0;
  const std::string_view text = line.substr(0, e + 1);
  for (int code = 1; code <= kEventCount; ++code)
    if (text == event_name(code)) return code;
  return 0;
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
  std::string line;
  while (read_line(unit, line)) {
    // A log line, with the event text that came before it.
    if (auto p = parse_log_line(line)) {
      p->event = pending_event;
      pending_event = 0;
      r.points.push_back(*p);
      continue;
    }
    // An event text waits for its log line.
    if (const int code = event_code(line); code != 0) {
      pending_event = code;
      continue;
    }
    // The two header lines: the first two lines with text before the log.
    const std::string s = strip(line);
    if (s.empty() || headers >= 2 || !r.points.empty()) continue;
    (headers == 0 ? r.title : r.subtitle) = s;
    ++headers;
  }
  return r;
}

}  // namespace lp::plot
