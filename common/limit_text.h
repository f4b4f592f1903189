// Texts that name a limit of the package, put together at compile time
// from the limit itself, so that a message and the check that writes it
// cannot tell different numbers: join(literal("... "), number<kMaxRows +
// 1>(), literal("-ая строка")) holds "... 101-ая строка".
#pragma once

#include <cstddef>
#include <string_view>

namespace lp::limit_text {

// N bytes of text.
template <std::size_t N>
struct Text {
  char bytes[N]{};
  constexpr std::string_view view() const { return {bytes, N}; }
};

// The bytes of a string literal, without its closing NUL.
template <std::size_t N>
constexpr Text<N - 1> literal(const char (&s)[N]) {
  Text<N - 1> t;
  for (std::size_t i = 0; i + 1 < N; ++i) t.bytes[i] = s[i];
  return t;
}

constexpr std::size_t digit_count(long v) {
  std::size_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// The decimal digits of a non-negative V.
template <long V>
constexpr Text<digit_count(V)> number() {
  static_assert(V >= 0);
  Text<digit_count(V)> t;
  long v = V;
  for (std::size_t i = digit_count(V); i-- > 0; v /= 10)
    t.bytes[i] = static_cast<char>('0' + v % 10);
  return t;
}

// The texts one after another.
template <std::size_t A, std::size_t B>
constexpr Text<A + B> join(const Text<A>& a, const Text<B>& b) {
  Text<A + B> t;
  for (std::size_t i = 0; i < A; ++i) t.bytes[i] = a.bytes[i];
  for (std::size_t i = 0; i < B; ++i) t.bytes[A + i] = b.bytes[i];
  return t;
}
template <std::size_t A, std::size_t B, std::size_t... R>
constexpr auto join(const Text<A>& a, const Text<B>& b, const Text<R>&... rest) {
  return join(join(a, b), rest...);
}

}  // namespace lp::limit_text
