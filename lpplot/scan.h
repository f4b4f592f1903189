// Reading the report file of a parametric run (RLPOUT.DAT of lprhs,
// PLPOUT.DAT of lpobj): its two header lines, the event texts and the lines
// of the parametric iteration log; or of a solve (LPOUT.DAT of lpsolve): the
// lines of its iteration log and the outcome texts before them. Everything
// else in a report (the headings of the log, the solution reports, messages
// and dumps) is passed over.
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

// One line of lpsolve's iteration log, with the outcome text that came just
// before it (0 for none).
struct SolvePoint {
  long iter = 0;
  bool in_up = false;  // the entering variable comes down from its upper limit
  long jin = 0;
  long jout = 0;
  bool out_up = false;  // the leaving variable leaves at its upper limit
  double dj = 0.0;
  double value = 0.0;  // the objective, or the sum of infeasibilities when ninf != 0
  long ninf = 0;
  long ndinf = 0;
  long neta = 0;
  long netel = 0;
  std::string value_text;  // the value as the log shows it, without blanks
  int outcome = 0;         // outcome code 1..6 of the text before the line
};

struct Report {
  std::string title;             // first header line, code page 866, blanks around it removed
  std::string subtitle;          // second header line
  std::vector<LogPoint> points;  // the parametric log, in the order of its lines
  std::vector<SolvePoint> solve_points;  // lpsolve's log, in the order of its lines
};

// The layout of a log line of the parametric log.
inline constexpr const char* kLogLineLayout = "(1H ,3I5,F14.4,1X,F15.5,4I5)";

// A line of a report (its visible text, without the line-control character)
// read as a log line; nothing when the line is not one.
std::optional<LogPoint> parse_log_line(std::string_view line);

// The layout of a line of lpsolve's iteration log.
inline constexpr const char* kSolveLineLayout = "(1H ,I4,1X,A1,I3,I5,A1,F14.4,1X,F15.5,4I5)";

// A line of a report read as a line of lpsolve's iteration log; nothing
// when the line is not one.
std::optional<SolvePoint> parse_solve_line(std::string_view line);

// The code 1..6 of an outcome text line of lpsolve's log, 0 when the line
// is not one.
int outcome_code(std::string_view line);

// The outcome text of code 1..6 (code page 866, without trailing blanks).
std::string outcome_name(int code);

// The code 1..6 of an event text line, 0 when the line is not one.
int event_code(std::string_view line);

// The text of event code 1..6 (code page 866, without trailing blanks).
std::string event_name(int code);

// Reads an open text unit to its end.
Report scan_report(int unit);

}  // namespace lp::plot
