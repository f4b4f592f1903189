// The title and the subtitle of a picture, and whether its objective is
// shown negated: the logs show a maximisation as the minimum of the negated
// objective, the picture shows it in the user's sense, as a maximum.
#pragma once

#include <string>

#include "lpplot/context.h"
#include "lpplot/scan.h"

namespace lp::plot {

struct Captions {
  std::string title;     // UTF-8
  std::string subtitle;  // UTF-8
  bool flip = false;     // the log's objective is negated in the picture
};

// A parametric run: the title names the moving vector or row ("Функционал
// при правой части RHS1 + p × DELTA", "Функционал PROFIT + p × COST2
// (строка 2)"), the subtitle the range and step of the parameter and the
// sense ("от 0 до 10, шаг 2; минимизация"), or says that the sense is not
// known.
Captions parametric_captions(const Report& report, const RunContext& context);

// lpsolve's iteration log.
Captions solve_captions(const Report& report, const RunContext& context);

// A number as a person writes it: no trailing zeros, at most 4 decimals
// ("0", "2.5", "-1.25").
std::string plain_number(double v);

}  // namespace lp::plot
