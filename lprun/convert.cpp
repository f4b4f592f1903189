// The converter of ordinary MPS files (first version: the package's own
// form passed through).
#include "convert.h"

namespace lp::lprun {

bool convert_mps(std::string_view bytes, std::string_view file_name, Conversion& out,
                 ConvertError& error) {
  (void)file_name;
  (void)error;
  out = Conversion{};
  out.text.assign(bytes);
  return true;
}

}  // namespace lp::lprun
