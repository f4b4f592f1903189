// LPLOG: the iteration log of the primal and dual simplex runs.
//
// For the current iteration it shows the entering variable JIN (flagged "U"
// when it comes down from its upper limit), the leaving variable JOUT
// (flagged "U" when it leaves at its upper limit), the reduced cost DJ, the
// objective value OBJVAL = -(OBJSGN * BETA(IOBJ)) or, while the basis is
// primal infeasible, the sum of infeasibilities SINF, the counts of primal
// and dual infeasibilities and the size of the eta file (NETA vectors,
// NETEL elements). A negative code writes the column heading instead; a
// positive code writes one of six outcome texts before the line.
//
// Reads CTL and BETA; writes CTL.OBJVAL. Output on the console (unit 0) and
// the report file (unit 3), in that order. No stop codes.
#include <array>
#include <cstring>
#include <string>

#include "common/cp866.h"
#include "common/events.h"
#include "common/layout.h"
#include "common/units.h"
#include "lpcore/report.h"

namespace lp {
namespace {

constexpr std::string_view kHeading =
    "(//1H0,'итер  вв .   выв.      оценка     функционал'        ,' недопустим. "
    "число,длина',//'                     ',25X,        'прямые,дв.  столб. файла')";
constexpr std::string_view kOutcome = "(1H0,3A8)";
// The log line "(1H ,I4,1X,A1,I3,I5,A1,F14.4,1X,F15.5,4I5)" is built in place.
constexpr std::size_t kLogLineLength = 1 + 4 + 1 + 1 + 3 + 5 + 1 + 14 + 1 + 15 + 4 * 5;
constexpr std::array<char, kLogLineLength> kBlankLine = [] {
  std::array<char, kLogLineLength> blanks{};
  blanks.fill(' ');
  return blanks;
}();

}  // namespace

void LPLOG(const int16& /*M*/, const R8Array& BETA, const int16& NETEL, const int16& code) {
  // Heading only.
  if (code < 0) {
    write_both(kHeading, {});
    return;
  }
  // Outcome text: 24 characters in three pieces of 8.
  if (code > 0 && code <= static_cast<int16>(kOutcomeTexts.size())) {
    std::string text = to_cp866(kOutcomeTexts[static_cast<std::size_t>(code - 1)]);
    text.resize(24, ' ');
    OutList pieces;
    text_items(pieces, text, 8);
    write_both(kOutcome, pieces);
  }
  // Objective value from the objective row's logical.
  CTL.OBJVAL = 0.0f;
  if (CTL.IOBJ >= 1 && CTL.IOBJ <= BETA.length())
    CTL.OBJVAL = static_cast<real4>(-(static_cast<real8>(CTL.OBJSGN) * BETA.get(CTL.IOBJ)));
  // The sum of infeasibilities stands in while the basis is infeasible.
  real4 shown = CTL.NINF != 0 ? CTL.SINF : CTL.OBJVAL;
  // The log line, its fields written straight into a line of blanks: the
  // control character, then ITER, the flag of the entering variable (U
  // when it comes down from its upper limit), JIN, JOUT and its flag, DJ,
  // the objective or SINF, NINF, NDINF, NETA and NETEL.
  char line[kLogLineLength];
  std::memcpy(line, kBlankLine.data(), sizeof line);
  char* p = line + 1;
  put_int_into_blanks(p, CTL.ITER, 4);
  p += 4 + 1;
  if (CTL.INUP == 1) *p = 'U';
  p += 1;
  put_int_into_blanks(p, CTL.JIN, 3);
  p += 3;
  put_int_into_blanks(p, CTL.JOUT, 5);
  p += 5;
  if (CTL.OUTUP == 1) *p = 'U';
  p += 1;
  put_fixed_into_blanks(p, static_cast<double>(CTL.DJ), 14, 4);
  p += 14 + 1;
  put_fixed_into_blanks(p, static_cast<double>(shown), 15, 5);
  p += 15;
  for (const int v : {static_cast<int>(CTL.NINF), static_cast<int>(CTL.NDINF),
                      static_cast<int>(CTL.NETA), static_cast<int>(NETEL)}) {
    put_int_into_blanks(p, v, 5);
    p += 5;
  }
  const std::string_view text(line, sizeof line);
  write_line(kConsole, text);
  write_line(kReportUnit, text);
}

}  // namespace lp
