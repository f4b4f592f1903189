// The texts of the events that end a stretch of a parametric run (codes 1
// to 6), as the parametric programs write them before a log line and as
// the picture of a run reads them back.
#pragma once

#include <array>
#include <string_view>

namespace lp {

inline constexpr int kEventCount = 6;

// UTF-8; written in code page 866, in 24 columns padded with blanks.
inline constexpr std::array<std::string_view, kEventCount> kEventTexts = {
    "(предусмотренный вывод)",   // 1
    "BASIS на BASIS   файл",     // 2
    "приращение параметра",      // 3
    "параметр достиг абс.мах.",  // 4
    "параметр не ограничен",     // 5
    "параметр на границе",       // 6
};

}  // namespace lp
