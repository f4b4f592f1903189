// Numbers in lprun's summary and progress lines.
#include "lprun/number_text.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace lp::lprun {

std::string number_text(double v, int digits) {
  char buf[64];
  // A zero is shown without a sign.
  if (v == 0.0) v = 0.0;
  int n = std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  if (std::isfinite(v) && std::fabs(v) >= 1.0 && std::fabs(v) < 1.0E15 &&
      std::string_view(buf, n > 0 ? static_cast<std::size_t>(n) : 0).find('e') !=
          std::string_view::npos) {
    // The digits that are right, then zeros up to the point.
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1 - digits);
    n = std::snprintf(buf, sizeof buf, "%.0f", std::round(v / scale) * scale);
  }
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace lp::lprun
