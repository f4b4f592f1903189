// The dialogue of lpstart: model file, objective row, sense, vectors, method
// and parameters; then the start file "LPTEMP.DAT".
#pragma once

namespace lp::lpstart {

// The whole run; ends with stop "20" after writing the start file, or with
// "399" after a refused answer (Stop exceptions, see units.h).
void lpstart_body();

}  // namespace lp::lpstart
