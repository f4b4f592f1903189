// The eta file: the basis inverse in product form, B^-1 = E_NETA ... E_1,
// stored as sparse eta vectors in two parallel arrays at the tail of the
// pool (ETAROW, row words; ETAVAL, value words). Entry kinds:
//   header   ETAROW = pivot position p,  ETAVAL = +BIG
//   element  ETAROW = position i,        ETAVAL = eta_i  (TOLZ < |eta_i|)
//   end mark ETAROW = 0,                 ETAVAL = -BIG
// NETA (in CTL) counts the complete eta vectors; NETEL is the index of the
// end mark (0 when the file never held a vector); MAXEL is the capacity.
//
// Every argument is passed by reference; arrays are pool views numbered
// from 1. Values a routine only reads are const references, so callers may
// pass constants (BTRAN's mode 1 in the accuracy checks, for example).
//
// The stop codes of FTRAN and BTRAN stand at the head of eta.cpp.
#pragma once

#include <array>

#include "common/pool.h"
#include "common/records.h"

namespace lp {

// Where the eta vectors of a file begin, so that FTRAN and BTRAN can run
// counted loops instead of looking for every header. The index is made by
// one walk of the file from entry 1 (make) and carried on over each vector
// that ADDETA appends (extend); it holds only for a file as ADDETA writes
// it: every header +BIG, at least one element after it, no element of the
// magnitude of BIG, the end mark at NETEL. The owner of the file makes it
// after every inversion and clears it whenever anything but ADDETA may
// write the file's arrays. FTRAN and BTRAN use it only while it agrees with
// the file they are given (the same arrays, NETA, NETEL, BIG, end mark and
// first header); otherwise they walk the file.
class EtaIndex {
 public:
  void clear() { count_ = -1; }
  // The index of the NETA vectors of the file anew; none (false) when the
  // file is not as ADDETA writes it.
  bool make(const R8Array& ETAVAL, const I16Array& ETAROW, int NETEL);
  // After an ADDETA that found `before` vectors and its end mark at
  // `before_netel`: the index carried on over the vector appended, or made
  // anew when it did not hold the file as it was; false (none) when the
  // file is not as ADDETA writes it.
  bool extend(const R8Array& ETAVAL, const I16Array& ETAROW, int NETEL, int before,
              int before_netel);
  // True when the index describes this file now.
  bool agrees(const PoolSpan<real8>& ETAVAL, const PoolSpan<int16>& ETAROW, int NETEL) const;
  // The header of vector e (1..NETA), and for e = NETA + 1 the end mark.
  int header(int e) const { return start_[static_cast<std::size_t>(e)]; }
  // The same for every e at once, as the passes of eta_walk.h take them.
  const int* headers() const { return start_.data(); }

  // Vectors an index holds at most: every vector takes two entries of a
  // file of at most kMaxPoolWords / 5 entries.
  static constexpr int kMaxVectors = kMaxPoolWords / 10 + 1;

 private:
  bool walk(const PoolSpan<real8>& ETAVAL, int e, int k, int neta, int netel);
  // Left unset: only the entries a walk wrote are read.
  std::array<int, kMaxVectors + 2> start_;
  const std::uint8_t* vals_ = nullptr;
  const std::uint8_t* rows_ = nullptr;
  int size_ = 0;
  int count_ = -1;  // vectors indexed; -1: no index
  int netel_ = 0;
  real8 big_ = 0.0;
};

// V := B^-1 V, applying the eta vectors in file order. An eta vector whose
// pivot component of V is below TOLZ is skipped and that component is set
// to 0. M and NETEL are accepted and not used (positions are checked
// against the length of V, entries against the length of the file arrays).
void FTRAN(const int16& M, const R8Array& V, const R8Array& ETAVAL, const I16Array& ETAROW,
           const int16& NETEL);
// The same, in counted loops while the index agrees with the file.
void FTRAN(const int16& M, const R8Array& V, const R8Array& ETAVAL, const I16Array& ETAROW,
           const int16& NETEL, const EtaIndex& index);

// PI := c B^-1 for the right-hand side c that MODE selects:
//   0: c = -ST, plus OBJSGN at IOBJ when NINF = 0 (single pass);
//   1 and positive values other than 2: OBJSGN at IOBJ only (single pass);
//   negative: as 1, and ALPHA := row IPIV of B^-1 signed by ST(IPIV);
//   2: as 1, and ALPHA := row IPIV of B^-1 signed by OUTUP (-1 if OUTUP = 0,
//      +1 otherwise; a negative OUTUP is reset to 0 first).
// NETEL = 1 becomes 0. ALPHA is touched only in the two dual modes.
void BTRAN(const int16& M, const R8Array& PI, const I16Array& ST, const R8Array& ETAVAL,
           const I16Array& ETAROW, int16& NETEL, const int16& MODE, const R8Array& ALPHA);
// The same, in counted loops while the index agrees with the file.
void BTRAN(const int16& M, const R8Array& PI, const I16Array& ST, const R8Array& ETAVAL,
           const I16Array& ETAROW, int16& NETEL, const int16& MODE, const R8Array& ALPHA,
           const EtaIndex& index);

// What ADDETA did.
enum class EtaResult {
  appended,     // one more eta vector, NETA increased
  overflow,     // no room: NETA negated (0 becomes -1), the vector is not counted
  no_end_mark,  // the file does not end with its end mark at NETEL (damaged)
  empty,        // no element of the eta vector exceeds TOLZ
  bad_index,    // p outside 1..M, or NETEL/MAXEL outside the file arrays
};

// Appends the eta vector of a pivot on position p of the transformed column
// in ALPHA (ALPHA is overwritten by the eta vector: 1/alpha_p at p, or
// -1/alpha_p when the column was loaded negated; -alpha_i/alpha_p
// elsewhere). With NETA <= 0 the file restarts at entry 1. The callers turn
// no_end_mark, empty and bad_index into their own stop codes.
EtaResult ADDETA(const int16& M, const R8Array& ALPHA, const R8Array& ETAVAL,
                 const I16Array& ETAROW, int16& NETEL, const int16& MAXEL, const int16& p,
                 bool negated);

}  // namespace lp
