// Numbers in lprun's summary and progress lines.
#pragma once

#include <string>

namespace lp::lprun {

// A number with as many significant digits as are right: ten for a
// figure computed from the file's own values in 8 bytes, six for one that
// comes from the package's 4-byte reals (printf's %.10g, %.6g), the
// integer search's bound and gap among them. A number below 1e15 that
// needs more integer digits than that is written out in full, rounded to
// those digits (1201500, not 1.2015e+06), so that it reads as a number.
constexpr int kFileDigits = 10, kPackageDigits = 6;
std::string number_text(double v, int digits = kFileDigits);

}  // namespace lp::lprun
