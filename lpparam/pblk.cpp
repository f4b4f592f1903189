// The parameter block PBLK and the texts of the event codes that end a
// parametric stretch (printed by RLPLOG as three pieces of 8 characters).
#include <array>

#include "cp866.h"
#include "param.h"

namespace lp {

Pblk PBLK;

std::string event_text(int code) {
  static const std::array<const char*, 6> texts = {
      "(предусмотренный вывод)",   // 1
      "BASIS на BASIS   файл",     // 2
      "приращение параметра",      // 3
      "параметр достиг абс.мах.",  // 4
      "параметр не ограничен",     // 5
      "параметр на границе",       // 6
  };
  if (code < 1 || code > 6) return {};
  std::string text = to_cp866(texts[static_cast<std::size_t>(code - 1)]);
  text.resize(24, ' ');
  return text;
}

}  // namespace lp
