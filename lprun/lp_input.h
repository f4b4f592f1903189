// The two readers' models side by side: a model read from an LP file put
// into the converter's model (and from there into the package's form), and
// the model of an ordinary MPS file as lprun solves it, for --write-lp and
// --write-mps.
#pragma once

#include <string>
#include <string_view>

#include "lpformat/lp_reader.h"
#include "mpsread/convert.h"

namespace lp::lprun {

// The package's form of a model read from an LP file (`utf8`: the file is
// UTF-8, whose names are turned into code page 866), by the converter's
// writer; `file_name` gives the model name (the LP format has none). False
// with `error` set when the package cannot hold the model (a name of more
// than 255 characters or outside code page 866, the package's limits); its
// line is one of the file. Names longer than 8 characters get the
// package's aliases (Conversion::aliases), as those of an MPS file do.
// With `integer_entries` an integer column gets a bound entry of its own
// (for the integer search), as in convert_mps.
bool convert_lp(const lpformat::LpModel& m, bool utf8, std::string_view file_name,
                mpsread::Conversion& out, mpsread::ConvertError& error,
                bool integer_entries = false);

// Which model of an MPS file is solved: the objective row and the vectors
// by name (code page 866), empty for the default (the converter's
// objective row, the first vector of each kind), and the sense when the
// command line gives one.
struct ModelChoice {
  std::string objective, rhs, ranges, bounds;
  bool maximize = false, minimize = false;
};

// The model of an ordinary MPS file as lprun solves it, with the file's
// values: the chosen objective (its right-hand side as the constant with
// the opposite sign), the other rows with their limits from the chosen
// right-hand side and ranges (free rows other than the objective are left
// out and counted in `dropped_free_rows`), the columns with the limits of
// the chosen bound set and their integrality. Names as the file has them
// (`utf8`: turned back from code page 866). False with `error` set when a
// chosen name is not in the model.
bool model_as_solved(const mpsread::Model& m, bool utf8, const ModelChoice& choice,
                     lpformat::LpModel& out, long& dropped_free_rows, std::string& error);

}  // namespace lp::lprun
