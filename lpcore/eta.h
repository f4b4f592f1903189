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

#include "common/pool.h"
#include "common/records.h"

namespace lp {

// V := B^-1 V, applying the eta vectors in file order. An eta vector whose
// pivot component of V is below TOLZ is skipped and that component is set
// to 0. M and NETEL are accepted and not used (positions are checked
// against the length of V, entries against the length of the file arrays).
void FTRAN(const int16& M, const R8Array& V, const R8Array& ETAVAL, const I16Array& ETAROW,
           const int16& NETEL);

// PI := c B^-1 for the right-hand side c that MODE selects:
//   0: c = -ST, plus OBJSGN at IOBJ when NINF = 0 (single pass);
//   1 and positive values other than 2: OBJSGN at IOBJ only (single pass);
//   negative: as 1, and ALPHA := row IPIV of B^-1 signed by ST(IPIV);
//   2: as 1, and ALPHA := row IPIV of B^-1 signed by OUTUP (-1 if OUTUP = 0,
//      +1 otherwise; a negative OUTUP is reset to 0 first).
// NETEL = 1 becomes 0. ALPHA is touched only in the two dual modes.
void BTRAN(const int16& M, const R8Array& PI, const I16Array& ST, const R8Array& ETAVAL,
           const I16Array& ETAROW, int16& NETEL, const int16& MODE, const R8Array& ALPHA);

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
