// RLPLOG: the iteration log of the parametric programs.
//
// Writes, first on the console and then in the report file (unit 3), the
// heading (code < 0, nothing else), or the text of event code 1..6 followed
// by the log line (code > 0), or the log line alone (code 0). The line shows
// ITER, JIN, JOUT, the parameter PVAL, the objective moved by the parameter
// (or SINF while there are infeasibilities), NINF, NDINF, NETA and NETEL.
// The objective OBJVAL of CTL is -BETA(IOBJ) - BETA(PROW) * PVAL (the second
// term only when PROW is not 0), times OBJSGN, kept as a 4-byte real.
// No stop codes.
#include <algorithm>
#include <string_view>

#include "common/units.h"
#include "lpcore/report.h"
#include "lpcore/storage.h"
#include "lpparam/param.h"

namespace lp {

namespace {

constexpr std::string_view kHeading =
    "(//1H0,' итер   вв.  выв.      параметр   функционал'        ,' недопустим. "
    "число,длина',//'                     ',25X,        'прямые  дв. столб. файла')";
constexpr std::string_view kEventLayout = "(1H0,3A8)";
constexpr std::string_view kLineLayout = "(1H ,3I5,F14.4,1X,F15.5,4I5)";

}  // namespace

void RLPLOG(const int16& M, const R8Array& BETA, const int16& NETEL, const int16& code) {
  // The heading alone.
  if (code < 0) {
    write_both(kHeading, {});
    return;
  }
  // The text of the event.
  if (code > 0) {
    const std::string text = event_text(code);
    if (!text.empty()) {
      OutList pieces;
      text_items(pieces, text, 8);
      write_both(kEventLayout, pieces);
    }
  }
  // The objective, moved by the parameter in lpobj, kept as a 4-byte real.
  const int rows = std::min<int>(M, BETA.length());
  real4 objval = 0.0f;
  if (CTL.IOBJ >= 1 && CTL.IOBJ <= rows) objval = static_cast<real4>(-BETA.get(CTL.IOBJ));
  if (PBLK.PROW != 0 && PBLK.PROW >= 1 && PBLK.PROW <= rows)
    objval = static_cast<real4>(objval - BETA.get(PBLK.PROW) * PBLK.PVAL);
  objval = objval * CTL.OBJSGN;
  CTL.OBJVAL = objval;
  // The value shown: the objective, or the sum of infeasibilities.
  const real4 shown = CTL.NINF != 0 ? CTL.SINF : CTL.OBJVAL;
  // The log line.
  write_both(kLineLayout,
             {CTL.ITER, CTL.JIN, CTL.JOUT, PBLK.PVAL, shown, CTL.NINF, CTL.NDINF, CTL.NETA, NETEL});
}

}  // namespace lp
