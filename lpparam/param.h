// The parametric core: what lprhs and lpobj share.
//
// Both programs move one scalar parameter from a start value towards an end
// value and follow the optimal basis while it changes. The parameter block
// PBLK carries the parameter and its bookkeeping; a stretch of the run ends
// with one of the event codes below. RNUDEL advances the parameter as far as
// the current basis allows, cut at the next report point and at the end
// value; RLPLOG is the iteration log of the parametric programs. RLDGUM and
// UPDGAM keep GAMMA, the rate by which the basic values fall per unit of the
// parameter (lprhs); PBTRAN forms the prices of the moving objective (lpobj).
//
// Arrays are views into the pool, numbered from 1; scalars that a routine
// changes are passed by reference.
#pragma once

#include <string>

#include "common/pool.h"
#include "common/records.h"
#include "lpcore/eta.h"

namespace lp {

// The parameter block.
struct Pblk {
  real8 PVAL = 0.0;   // current value of the parameter
  real8 PEND = 0.0;   // end value typed by the user
  real8 PSTEP = 0.0;  // report step (BIG when 0 was typed)
  real8 PINC = 0.0;   // advance since the last report
  int16 PROW = 0;     // lpobj: row added to the objective with weight PVAL; lprhs: 0
};
extern Pblk PBLK;

// The event codes that end a parametric stretch.
enum ParamEvent : int16 {
  kEventNone = 0,         // normal iteration
  kEventCheckErrors = 1,  // the accuracy checks at the end of a stretch found errors
  kEventInfeasible = 2,   // the basis has become primal infeasible
  kEventStep = 3,         // a report point has been reached
  kEventAbsMax = 4,       // no basis change can follow the parameter further
  kEventUnbounded = 5,    // the basis stays optimal for every larger value
  kEventEnd = 6,          // the parameter has reached PEND
};

// The 24-character text of event code 1..6 in code page 866 (empty for any
// other code).
std::string event_text(int code);

// Advances the parameter by CTL.THETA, cut at the next report point and at
// PEND; returns the event in code and the advance made in CTL.THETA. With
// PROW = 0 the basic values move along GAMMA.
void RNUDEL(const int16& M, const R8Array& BETA, const R8Array& GAMMA, int16& code);

// The parametric iteration log on the console and in the report (unit 3):
// code < 0 the heading only; code > 0 the event text and the line; 0 the line.
void RLPLOG(const int16& M, const R8Array& BETA, const int16& NETEL, const int16& code);

// After FIXVEC: adds PVAL times the parametric column (DVAL, DROW, ND) to the
// right-hand side in BETA and loads -d into GAMMA, ready for FTRAN.
void RLDGUM(const int16& M, const R4Array& DVAL, const I16Array& DROW, const int16& ND,
            const R8Array& GAMMA, const R8Array& BETA);

// After a basis change in mode 2: the entering variable's value at its limit
// and the new eta vector (left in ALPHA by UPDATE) applied to GAMMA.
void UPDGAM(const int16& M, const R8Array& BETA, const R8Array& ALPHA, const R8Array& GAMMA);

// PBTRAN's kinds: the prices of the combined objective alone (before the
// accuracy checks), or with the prices of the parametric row (before PRICE).
enum PbtranKind : int16 { kPbtranPrices = 1, kPbtranPricesAndRow = 2 };

// The multipliers of the objective row plus PVAL times row PROW in PI and,
// for any kind other than 1, those of row PROW alone, negated, in ALPHA.
void PBTRAN(const int16& M, const R8Array& PI, const R8Array& ETAVAL, const I16Array& ETAROW,
            int16& NETEL, const int16& kind, const R8Array& ALPHA);
// The same, in counted loops while the index agrees with the file.
void PBTRAN(const int16& M, const R8Array& PI, const R8Array& ETAVAL, const I16Array& ETAROW,
            int16& NETEL, const int16& kind, const R8Array& ALPHA, const EtaIndex& index);

}  // namespace lp
