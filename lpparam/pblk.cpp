// The parameter block PBLK and the texts of the event codes that end a
// parametric stretch (printed by RLPLOG as three pieces of 8 characters).
#include "common/cp866.h"
#include "common/events.h"
#include "lpparam/param.h"

namespace lp {

Pblk PBLK;

std::string event_text(int code) {
  if (code < 1 || code > kEventCount) return {};
  std::string text = to_cp866(kEventTexts[static_cast<std::size_t>(code - 1)]);
  text.resize(24, ' ');
  return text;
}

}  // namespace lp
