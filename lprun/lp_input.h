// A model read from an LP file, put into the package's form.
#pragma once

#include <string_view>

#include "lpformat/lp_reader.h"
#include "lprun/convert.h"

namespace lp::lprun {

// The package's form of the model, as convert_mps gives it for an MPS
// file; `file_name` gives the model name (the LP format has none). False
// with `error` set when the package cannot hold the model.
bool convert_lp(const lpformat::LpModel& m, std::string_view file_name, Conversion& out,
                ConvertError& error);

}  // namespace lp::lprun
