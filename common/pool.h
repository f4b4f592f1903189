// The solver's pool: signed 16-bit words (7000 unless the user chose more
// with LP_POOL_WORDS) that hold every array of a solve, with typed views
// that read and write int16, real4 and real8 arrays at a word position
// counted from 1. A real4 takes two words and a real8 four; values are
// copied in and out byte by byte, so no alignment is assumed and nothing is
// ever cast.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lp {

// The pool size: 7000 words by default; the user may choose up to 32767, so
// that every word position still fits a 16-bit word of the pool directory.
inline constexpr int kPoolWords = 7000;
inline constexpr int kMaxPoolWords = 32767;
inline constexpr const char* kPoolWordsVariable = "LP_POOL_WORDS";

// The value of LP_POOL_WORDS as a pool size: a whole number of words from
// kPoolWords to kMaxPoolWords, written in decimal digits only; anything
// else (empty, a sign, blanks, other characters, out of range) is nullopt.
std::optional<int> parse_pool_words(std::string_view text);

// Reads LP_POOL_WORDS at the start of a program that lays out the pool and
// makes it the size of every pool made from then on: unset gives kPoolWords;
// a value parse_pool_words refuses ends the program with a setting error on
// the console (exit status 2), before anything is read or written.
void configure_pool();

// The pool size configure_pool chose (kPoolWords before it runs).
int pool_words();

// Allocates words without giving them a value: the pool sets them itself,
// zero in one piece or loaded, before any is read.
template <class T>
struct uninitialized_allocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = uninitialized_allocator<U>;
  };
  uninitialized_allocator() = default;
  template <class U>
  uninitialized_allocator(const uninitialized_allocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class Pool {
 public:
  // A pool of pool_words() words, all zero; allocated once, here.
  Pool() : Pool(pool_words()) {}
  explicit Pool(int words) : words_(static_cast<std::size_t>(words)) { clear(); }
  // A pool of `words` words whose values are left unset, for a reader that
  // overwrites every word (loads some and zeroes the rest) before any is
  // read; nothing else may take one.
  static Pool for_overwrite(int words) { return Pool(words, Unset{}); }
  // Number of words (the position of the last one).
  int size() const { return static_cast<int>(words_.size()); }
  // Word at position pos (1..size()).
  std::int16_t& word(int pos) {
    check(pos, 1);
    return words_[static_cast<std::size_t>(pos - 1)];
  }
  std::int16_t word(int pos) const {
    check(pos, 1);
    return words_[static_cast<std::size_t>(pos - 1)];
  }
  // Raw bytes of `count` words starting at pos, for loading and copying.
  std::uint8_t* bytes(int pos, int count) {
    check(pos, count);
    return reinterpret_cast<std::uint8_t*>(words_.data() + (pos - 1));
  }
  const std::uint8_t* bytes(int pos, int count) const {
    check(pos, count);
    return reinterpret_cast<const std::uint8_t*>(words_.data() + (pos - 1));
  }
  // Every word zero, in one piece (0 is all zero bytes).
  void clear() {
    if (!words_.empty()) std::memset(words_.data(), 0, words_.size() * sizeof(std::int16_t));
  }

 private:
  struct Unset {};
  Pool(int words, Unset) : words_(static_cast<std::size_t>(words)) {}
  void check(int pos, int count) const {
    if (pos < 1 || count < 0 || pos - 1 + count > size())
      throw std::out_of_range("pool position outside the pool");
  }
  std::vector<std::int16_t, uninitialized_allocator<std::int16_t>> words_;
};

// Words taken by one element of each type.
template <class T>
inline constexpr int kWordsOf = sizeof(T) / 2;

// A proxy for one real element: reads and writes through memcpy.
template <class T>
class PoolRef {
 public:
  explicit PoolRef(std::uint8_t* p) : p_(p) {}
  operator T() const {
    T v;
    std::memcpy(&v, p_, sizeof v);
    return v;
  }
  PoolRef& operator=(T v) {
    std::memcpy(p_, &v, sizeof v);
    return *this;
  }
  PoolRef& operator=(const PoolRef& o) { return *this = static_cast<T>(o); }
  PoolRef& operator+=(T v) { return *this = static_cast<T>(*this) + v; }
  PoolRef& operator-=(T v) { return *this = static_cast<T>(*this) - v; }
  PoolRef& operator*=(T v) { return *this = static_cast<T>(*this) * v; }
  PoolRef& operator/=(T v) { return *this = static_cast<T>(*this) / v; }

 private:
  std::uint8_t* p_;
};

// A typed array in the pool: element i (from 1) of `length` elements that
// start at word `start`. The whole array must lie inside the pool, and
// every index inside the array (a fault throws std::out_of_range).
template <class T>
class PoolArray {
 public:
  PoolArray() = default;
  PoolArray(Pool& pool, int start, int length) : start_(start), length_(length) {
    if (length < 0) throw std::out_of_range("negative pool array length");
    // The whole extent is checked once here; an element is then reached
    // directly from the array's first word.
    if (length > 0) {
      pool.bytes(start, length * kWordsOf<T>);
      words_ = &pool.word(start);
    }
  }
  int start() const { return start_; }
  int length() const { return length_; }
  // The array's first word (nullptr when it is empty), for PoolSpan.
  std::int16_t* first_word() const { return words_; }

  decltype(auto) operator()(int i) const {
    // One unsigned comparison keeps every element inside its array.
    if (static_cast<unsigned>(i - 1) >= static_cast<unsigned>(length_))
      throw std::out_of_range("pool array index outside its array");
    if constexpr (std::is_same_v<T, std::int16_t>) {
      return static_cast<std::int16_t&>(words_[i - 1]);
    } else {
      return PoolRef<T>(reinterpret_cast<std::uint8_t*>(words_ + (i - 1) * kWordsOf<T>));
    }
  }
  // Element i as a plain value.
  T get(int i) const { return static_cast<T>((*this)(i)); }
  void set(int i, T v) const { (*this)(i) = v; }

 private:
  std::int16_t* words_ = nullptr;
  int start_ = 1;
  int length_ = 0;
};

// The elements of a pool array reached without a check per element, for
// the inner loops of the core routines: the routine checks once that the
// indexes of a loop lie within length() (or each index read from the
// file against the rows), and then reads and writes directly. Element i
// counts from 1, as in PoolArray.
template <class T>
class PoolSpan {
 public:
  explicit PoolSpan(const PoolArray<T>& a)
      : first_(reinterpret_cast<std::uint8_t*>(a.first_word())), length_(a.length()) {}
  int length() const { return length_; }
  // The bytes of the whole array, to tell whether two arrays share any.
  const std::uint8_t* begin_byte() const { return first_; }
  const std::uint8_t* end_byte() const {
    return first_ == nullptr ? nullptr : first_ + static_cast<std::size_t>(length_) * sizeof(T);
  }
  T get(int i) const {
    T v;
    std::memcpy(&v, at(i), sizeof v);
    return v;
  }
  void set(int i, T v) const { std::memcpy(at(i), &v, sizeof v); }

 private:
  std::uint8_t* at(int i) const {
    return first_ + (static_cast<std::ptrdiff_t>(i) - 1) * static_cast<std::ptrdiff_t>(sizeof(T));
  }
  std::uint8_t* first_;
  int length_;
};

// True when two arrays share no byte of the pool.
template <class T, class U>
bool disjoint(const PoolSpan<T>& a, const PoolSpan<U>& b) {
  if (a.begin_byte() == nullptr || b.begin_byte() == nullptr) return true;
  return std::less_equal<>()(a.end_byte(), b.begin_byte()) ||
         std::less_equal<>()(b.end_byte(), a.begin_byte());
}

using I16Array = PoolArray<std::int16_t>;
using R4Array = PoolArray<float>;
using R8Array = PoolArray<double>;

}  // namespace lp
