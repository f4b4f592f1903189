// The pool size of a run: LP_POOL_WORDS, read once at a program's start.
#include "common/pool.h"

#include <cstdlib>
#include <string>

#include "common/units.h"

namespace lp {
namespace {

int configured_words = kPoolWords;

}  // namespace

std::optional<int> parse_pool_words(std::string_view text) {
  // Nine digits at most keep the value under one billion, so the sum below cannot overflow even a
  // 32-bit long. Leading zeros count towards the nine: 000007000 gives 7000, but 0000007000 is
  // refused.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = 10 * value + (c - '0');
  }
  if (value < kPoolWords || value > kMaxPoolWords) return std::nullopt;
  return static_cast<int>(value);
}

void configure_pool() {
  // Back to the default first, so that a repeated call with the variable now unset does not keep
  // the earlier size.
  configured_words = kPoolWords;
  const char* value = std::getenv(kPoolWordsVariable);
  if (value == nullptr) return;
  std::string_view text(value);
  if (std::optional<int> words = parse_pool_words(text)) {
    configured_words = *words;
    return;
  }
  // Name the cause; only a value of digits is shown back.
  const std::string range = ": the size must be " + std::to_string(kPoolWords) + " to " +
                            std::to_string(kMaxPoolWords) + " words";
  if (text.empty()) setting_error("empty value" + range, kPoolWordsVariable);
  if (text.find_first_not_of("0123456789") != std::string_view::npos)
    setting_error("not a whole number" + range, kPoolWordsVariable);
  // Only digits reach this point, so the value is out of range or too long; twelve of them are
  // enough to recognise it.
  const std::string shown(text.substr(0, 12));
  setting_error("pool of " + shown + (text.size() > 12 ? "..." : "") + " words" + range,
                kPoolWordsVariable);
}

int pool_words() {
  return configured_words;
}

}  // namespace lp
