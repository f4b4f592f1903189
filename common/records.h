// The fixed records shared by the model file and the start file: the problem
// header PROBHDR (52 bytes), the control block CTL (96 bytes, of which 84 are
// stored) and the pool directory KOREDIR (20 words), with their byte layout.
// All values are little-endian; names are 8 characters of code page 866.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lp {

using int16 = std::int16_t;
using real4 = float;
using real8 = double;
using Bytes = std::vector<std::uint8_t>;

// The limits of the package, each named once here: the programs, the
// files and the messages that name a limit take it from these.
inline constexpr int kMaxRows = 100;
inline constexpr int kMaxCols = 250;
// Vectors of one kind: right-hand sides, ranges and bound sets, each.
inline constexpr int kMaxKind = 4;
// Vectors of the store together: the columns and the vectors of every kind.
inline constexpr int kMaxStoreVectors = 250;
// Entries of the store: the coefficients, the right-hand sides, the ranges
// and two for each bounded column.
inline constexpr int kMaxEntries = 1500;
inline constexpr int kNameLen = 8;
inline constexpr int kProbHdrBytes = 52;
inline constexpr int kCtlBytes = 96;
inline constexpr int kCtlStoredBytes = 84;
inline constexpr int kDirWords = 20;
inline constexpr int kTypLetters = 350;
inline constexpr int kTypRowBase = 250;   // TYP(250+i) is the letter of row i
inline constexpr int kVecNameBytes = 96;  // twelve names of 8 characters

// Little-endian access to a byte buffer at a byte offset (no alignment assumed).
// (The readers are inline: the files' arrays are read element by element;
// the compiler makes one load of the bytes combined in little-endian order.)
inline int16 get_i16(std::span<const std::uint8_t> b, std::size_t off) {
  return static_cast<int16>(static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8)));
}
// The 32 bits of four bytes in little-endian order.
inline std::uint32_t get_u32(std::span<const std::uint8_t> b, std::size_t off) {
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) |
         (static_cast<std::uint32_t>(b[off + 3]) << 24);
}
inline real4 get_r4(std::span<const std::uint8_t> b, std::size_t off) {
  return std::bit_cast<real4>(get_u32(b, off));
}
inline real8 get_r8(std::span<const std::uint8_t> b, std::size_t off) {
  return std::bit_cast<real8>(static_cast<std::uint64_t>(get_u32(b, off)) |
                              (static_cast<std::uint64_t>(get_u32(b, off + 4)) << 32));
}

void put_i16(std::span<std::uint8_t> b, std::size_t off, int16 v);
void put_r4(std::span<std::uint8_t> b, std::size_t off, real4 v);
void put_r8(std::span<std::uint8_t> b, std::size_t off, real8 v);

// The bytes of a record as text (names and letters are bytes of code page 866).
inline std::string_view text_of(std::span<const std::uint8_t> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The problem header.
struct ProbHdr {
  std::string NAME = std::string(kNameLen, ' ');  // 8 characters
  int16 M = 0;
  int16 N = 0;
  int16 NRHSV = 0;
  int16 NRNGV = 0;
  int16 NBNDV = 0;
  int16 NZ = 0;
  int16 NCOEF = 0;
  std::array<int16, 4> RHSVEC{};  // RHSVEC[k-1] is RHSVEC(k)
  std::array<int16, 4> RNGVEC{};
  std::array<int16, 4> BNDVEC{};
  int16 NCOLST = 0;
  int16 NERR = 0;
  int16 MODE = 0;

  Bytes encode() const;
  static ProbHdr decode(std::span<const std::uint8_t> b);  // b holds 52 bytes
};

// The control block shared by every core routine.
struct Ctl {
  int16 IOBJ = 0;     // 0
  int16 IRHS = 0;     // 2
  int16 spare4 = 0;   // 4 (not used by the solvers; lpstart records its choice of
  int16 spare6 = 0;   // 6  range vector and bound set there for the model check)
  real4 OBJSGN = 0;   // 8
  int16 ITER = 0;     // 12
  int16 NETA = 0;     // 14
  int16 NINF = 0;     // 16
  int16 NDINF = 0;    // 18
  real4 SINF = 0;     // 20
  real4 OBJVAL = 0;   // 24
  int16 JIN = 0;      // 28
  int16 JOUT = 0;     // 30
  real4 DJ = 0;       // 32
  real4 TOLP = 0;     // 36
  real4 TOLD = 0;     // 40
  real4 TOLPIV = 0;   // 44
  real4 TOLCHK = 0;   // 48
  real4 TOLZ = 0;     // 52
  real4 BIG = 0;      // 56
  int16 INUP = 0;     // 60
  int16 OUTUP = 0;    // 62
  real8 THETA = 0;    // 64
  real4 UBIN = 0;     // 72
  int16 IPIV = 0;     // 76
  int16 NERRCK = 0;   // 78
  int16 LOGFRQ = 0;   // 80
  int16 DMPFROM = 0;  // 82
  // bytes 84 to 95 are spare and never stored

  Bytes encode() const;  // all 96 bytes (the start file stores the first 84)
  static Ctl decode(std::span<const std::uint8_t> b);  // b holds at least 84 bytes
};

// The pool directory: KOREDIR(1..20).
struct KoreDir {
  std::array<int16, kDirWords> w{};
  int16& operator()(int word) { return w.at(static_cast<std::size_t>(word - 1)); }
  int16 operator()(int word) const { return w.at(static_cast<std::size_t>(word - 1)); }

  Bytes encode() const;
  static KoreDir decode(std::span<const std::uint8_t> b);  // b holds 40 bytes
};

// Words of KOREDIR.
enum DirWord : int {
  kDirLIMIT = 1,
  kDirMAP = 2,
  kDirBASIS = 3,
  kDirST = 4,
  kDirPI = 5,
  kDirBETA = 6,
  kDirALPHA = 7,
  kDirCOLST = 8,
  kDirROWNO = 9,
  kDirELEM = 10,
  kDirETAROW = 11,  // also the number of words loaded from the start file
  kDirRHSROW = 12,
  kDirRHSVAL = 13,
  kDirNRHS = 14,
  kDirRNGVAL = 15,
  kDirRNGROW = 16,
  kDirNRNG = 17,
  kDirBNDVAL = 18,
  kDirBNDCOL = 19,
  kDirNBND = 20,
};

// An 8-character name from a string: cut or padded with blanks.
std::string name8(std::string_view s);

}  // namespace lp
