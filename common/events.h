// The texts of the events that end a stretch of a parametric run (codes 1
// to 6), as the parametric programs write them before a log line and as
// the picture of a run reads them back; and the outcome texts of the
// iteration log of lpsolve (codes 1 to 6), likewise.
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

inline constexpr int kOutcomeCount = 6;

// UTF-8; written in code page 866, in 24 columns padded with blanks.
inline constexpr std::array<std::string_view, kOutcomeCount> kOutcomeTexts = {
    "допустимое решение.",      // 1: a feasible solution has been reached
    "недопустимое решение.",    // 2: no feasible solution
    "решение не ограничено",    // 3: the objective is unbounded
    "оптимальное решение.",     // 4: optimal
    "предусмотренный останов",  // 5: the accuracy checks at the end found errors
    "дв. алгоритм прекращен",   // 6: the dual algorithm has been ended
};

}  // namespace lp
