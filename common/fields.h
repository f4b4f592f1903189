// The digits of F and I fields, laid backwards into a field of blanks: the
// one way the formatter writes them (common/layout.cpp), inline so that a
// caller with a constant width and decimals (the listing's F12.5 cells)
// has them specialized.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace lp::fields {

// Powers of ten up to 10^19, the largest below 2^64.
inline constexpr unsigned long long kPow10u[] = {1ULL,
                                                 10ULL,
                                                 100ULL,
                                                 1000ULL,
                                                 10000ULL,
                                                 100000ULL,
                                                 1000000ULL,
                                                 10000000ULL,
                                                 100000000ULL,
                                                 1000000000ULL,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};

// The two digits of every number below 100, side by side.
inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "4748495051525354555657585960616263646566676869707172737475767778798081828384858687888990919293"
    "949596979899";

// Writes the two digits of r < 100 so that they end at p; returns their start.
inline char* put_pair(char* p, unsigned long long r) {
  p -= 2;
  p[0] = kDigitPairs[2 * r];
  p[1] = kDigitPairs[2 * r + 1];
  return p;
}

// Writes the decimal digits of n > 0 backwards so that they end at p (no
// digit for zero); returns where they begin.
inline char* put_digits(char* p, unsigned long long n) {
  while (n >= 100) {
    const unsigned long long r = n % 100;
    n /= 100;
    p = put_pair(p, r);
  }
  if (n >= 10) return put_pair(p, n);
  if (n != 0) *--p = static_cast<char>('0' + n);
  return p;
}

// Writes n = |v| * 10^d backwards so that it ends at p: the d decimals two
// at a time, the point, then the digits of the integer part (none when it
// is zero); returns where the text begins.
inline char* put_scaled_digits(char* p, unsigned long long n, int d) {
  // Up to 9 decimals: split off at the point once, the decimals in 32 bits.
  if (d <= 9) {
    const unsigned long long whole = n / kPow10u[d];
    auto decimals = static_cast<std::uint32_t>(n - whole * kPow10u[d]);
    int k = d;
    for (; k >= 2; k -= 2) {
      p = put_pair(p, decimals % 100);
      decimals /= 100;
    }
    if (k == 1) *--p = static_cast<char>('0' + decimals);
    *--p = '.';
    return put_digits(p, whole);
  }
  int k = d;
  for (; k >= 2; k -= 2) {
    const unsigned long long r = n % 100;
    n /= 100;
    p = put_pair(p, r);
  }
  if (k == 1) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  *--p = '.';
  return put_digits(p, n);
}

// True when n has at most `digits` decimal digits (any n for 20 or more).
inline bool fits_digits(unsigned long long n, int digits) {
  return digits >= 20 || n < kPow10u[digits];
}

inline void put_stars(char* out, int w) {
  std::memset(out, '*', static_cast<std::size_t>(w));
}

// Fw.d for n = |v| * 10^d rounded: the integer digits (none below 1, one
// 0 when there are no decimals either), the point, d decimals and the sign
// of a value with a digit that is not zero, into w blanks at out; w stars
// when they do not fit.
inline void put_scaled_text(char* out, unsigned long long n, bool negative, int w, int d) {
  // Room for the digits beside the point and the sign.
  const int room = w - 1 - (negative ? 1 : 0);
  if (d > room || (d == 0 && room < 1) || !fits_digits(n, room)) return put_stars(out, w);
  char* p = put_scaled_digits(out + w, n, d);
  if (d == 0 && n == 0) *--p = '0';
  if (negative) *--p = '-';
}

// |a| * 10^d rounded half away from zero for a real4 value a below 10^9
// and d up to 9, by integer arithmetic alone: a = m 2^e with an integer
// m < 2^24 from the bits of the real, so a 10^d = m 5^d 2^(e+d), where
// m 5^d < 2^51 is exact and the whole product stays below 10^18. The same
// n as scaled_digits gives, which scales a real4 without error too.
inline unsigned long long scaled_real4(float a, int d) {
  static constexpr std::uint64_t kPow5[] = {1,    5,     25,    125,    625,
                                            3125, 15625, 78125, 390625, 1953125};
  const auto bits = std::bit_cast<std::uint32_t>(a) & 0x7FFFFFFFu;
  const std::uint32_t biased = bits >> 23;
  const std::uint64_t m = biased == 0 ? bits : (bits & 0x7FFFFFu) | 0x800000u;
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  const std::uint64_t scaled = m * kPow5[d];
  const int shift = e + d;
  if (shift >= 0) return scaled << shift;
  if (shift <= -64) return 0;
  const int k = -shift;
  return (scaled + (std::uint64_t{1} << (k - 1))) >> k;
}

// Fw.d of a real4 value below 10^9 with at most 9 decimals into w blanks
// at out; false (nothing written) for any other, which takes the general
// way. Too wide a value needs no test of its own: its digits do not fit.
inline bool put_real4(char* out, float v, int w, int d) {
  const float a = std::fabs(v);
  if (!(a < 1e9f) || d < 0 || d > 9) return false;
  const unsigned long long n = scaled_real4(a, d);
  put_scaled_text(out, n, std::signbit(v) && n != 0, w, d);
  return true;
}

}  // namespace lp::fields
