// The solver's pool: 7000 signed 16-bit words that hold every array of a
// solve, with typed views that read and write int16, real4 and real8 arrays
// at a word position counted from 1. A real4 takes two words and a real8
// four; values are copied in and out byte by byte, so no alignment is
// assumed and nothing is ever cast.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <type_traits>

namespace lp {

inline constexpr int kPoolWords = 7000;

class Pool {
 public:
  Pool() { words_.fill(0); }
  // Word at position pos (1..kPoolWords).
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
  void clear() { words_.fill(0); }

 private:
  static void check(int pos, int count) {
    if (pos < 1 || count < 0 || pos - 1 + count > kPoolWords)
      throw std::out_of_range("pool position outside the pool");
  }
  std::array<std::int16_t, kPoolWords> words_;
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
