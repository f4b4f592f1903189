// What the files beside a report tell about its run: the sense of the
// optimisation (from the start file LPTEMP.DAT) and the names of the
// objective row, the right-hand side and the rows (from the model file that
// the start file names). Both are read only when they are there and sound;
// a missing or damaged file leaves the facts unknown and never ends the
// program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lp::plot {

struct RunContext {
  std::optional<bool> maximize;        // nothing: no readable start file
  std::string problem;                 // the model's name (code page 866, no trailing blanks)
  long iobj = 0;                       // the objective row's number, 0 when unknown
  std::string rhs_name;                // the right-hand-side vector the model is solved with
  std::vector<std::string> row_names;  // the rows' names, empty when unknown
};

// The facts from the files beside the report of this name (code page 866).
RunContext read_context(std::string_view report_name);

// The name of row i (1..M) without trailing blanks, empty when unknown.
std::string row_name(const RunContext& c, long i);

}  // namespace lp::plot
