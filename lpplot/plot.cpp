// lpplot: draws the objective of a parametric run against the parameter, or
// the iteration log of a solve.
//
// Asks for the name of a report of lprhs or lpobj (blank: "RLPOUT.DAT") or
// of lpsolve, reads its header lines, event texts and log lines, and writes
// the picture as an SVG file beside it, whole or not at all; the start file
// and the model file beside the report, when they are there, give the sense
// of the optimisation and the names in the title. Ends with stop "10" after
// the picture, or with stop "399" when the file holds no log line (then no
// picture is written). A missing report ends with the file error report.
#include "lpplot/plot.h"

#include <vector>

#include "common/units.h"
#include "lpplot/captions.h"
#include "lpplot/context.h"
#include "lpplot/scan.h"
#include "lpplot/svg.h"

namespace lp::plot {

std::string picture_name(std::string_view report_name) {
  // The extension is what follows the last point of the file's own name.
  const std::size_t slash = report_name.find_last_of('/');
  const std::size_t dot = report_name.find_last_of('.');
  const bool has_ext =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(has_ext ? report_name.substr(0, dot) : report_name) + ".SVG";
}

void lpplot_body() {
  // The report's name.
  std::string name =
      trim_name(ask_file_name("(' НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)'/)"));
  if (name.find_first_not_of(' ') == std::string::npos) name = "RLPOUT.DAT";
  // The header lines, events and log lines of the report.
  open_old(kReportUnit, name, FileKind::text);
  const Report report = scan_report(kReportUnit);
  close_unit(kReportUnit);
  // A parametric log, else lpsolve's log.
  const bool parametric = !report.points.empty();
  if (!parametric && report.solve_points.empty()) {
    write(kConsole, "(' В файле нет строк журнала ***')");
    stop("399");
  }
  // The sense and the names from the files beside the report.
  const RunContext context = read_context(name);
  // The picture, whole: its lines are all made before the file is opened.
  const std::vector<std::string> lines =
      parametric ? svg_document(report, parametric_captions(report, context))
                 : solve_document(report, solve_captions(report, context));
  const std::string picture = picture_name(name);
  open_new(kPictureUnit, picture, FileKind::text);
  for (const std::string& line : lines) write(kPictureUnit, "(1H ,A)", {line});
  close_unit(kPictureUnit);
  // The count of points and the picture's name.
  OutList values{static_cast<long>(parametric ? report.points.size() : report.solve_points.size())};
  text_items(values, picture.substr(0, 13), 1);
  write(kConsole, "(' ',I4,' точек, рисунок в ',13A1)", values);
  stop("10");
}

}  // namespace lp::plot
