// Reading the report file of a parametric run (RLPOUT.DAT of lprhs,
// PLPOUT.DAT of lpobj): its two header lines, the event texts and the lines
// of the parametric iteration log; everything else in it (the headings of
// the log, the solution reports, messages and dumps) is passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lp::plot {

// One line of the parametric log, with the event whose text came just
// before it (0 for none).
struct LogPoint {
  long iter = 0;
  long jin = 0;
  long jout = 0;
  double param = 0.0;  // the parameter value PVAL
  double value = 0.0;  // the objective, or the sum of infeasibilities when ninf != 0
  long ninf = 0;
  long ndinf = 0;
  long neta = 0;
  long netel = 0;
  std::string param_text;  // the two numbers as the log shows them, without blanks
  std::string value_text;
  int event = 0;  // event code 1..6 of the text before the line
};

struct Report {
  std::string title;             // first header line, code page 866, blanks around it removed
  std::string subtitle;          // second header line
  std::vector<LogPoint> points;  // in the order of the log lines
};

// The layout of a log line of the parametric log.
inline constexpr const char* kLogLineLayout = "(1H ,3I5,F14.4,1X,F15.5,4I5)";

// A line of a report (its visible text, without the line-control character)
// read as a log line; nothing when the line is not one.
std::optional<LogPoint> parse_log_line(std::string_view line);

// The code 1..6 of an event text line, 0 when the line is not one.
int event_code(std::string_view line);

// The text of event code 1..6 (code page 866, without trailing blanks).
std::string event_name(int code);

// Reads an open text unit to its end.
Report scan_report(int unit);

}  // namespace lp::plot
