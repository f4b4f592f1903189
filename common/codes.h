// The codes that the start file hands to the solvers: the bound codes of
// the solver's bound list, the MAP codes of a variable and the simplex
// modes; and the codes of lpsolve's log lines, which tell how a run ended.
#pragma once

#include "common/records.h"

namespace lp {

// Bound codes of the bound list (BNDCOL(p+1) of a pair): what FIXVEC makes
// of a column's lower value LO and width UP.
enum BoundCode : int16 {
  kBoundFree = 1,       // free: no value to fix
  kBoundFixed = 2,      // fixed at LO
  kBoundLower = 3,      // lower value LO, no upper value
  kBoundLowerOnly = 4,  // as 3
  kBoundUpper = 5,      // lower value LO, upper value LO + UP
  kBoundZeroOne = 6,    // as 5, a zero-one column
};

// MAP codes: where a variable stands.
enum MapCode : int16 {
  kMapLower = -1,  // non-basic at its lower limit
  kMapBasic = 0,   // basic
  kMapUpper = 1,   // non-basic at its upper limit
  kMapFixed = 2,   // non-basic, fixed
};

// MODE of the problem header, also the mode argument of BTRAN, PRICE,
// PIVOT and UPDATE.
enum SimplexMode : int16 {
  kModeDual = -1,     // the dual simplex method
  kModePrimal = 0,    // the primal simplex method
  kModePrices = 1,    // objective prices only (BTRAN); lpobj's ratio test (PRICE)
  kModeNoValues = 2,  // basis change without value update (lprhs)
};

// The codes of LPLOG's lines (RLPLOG takes the heading code and the event
// codes of a parametric stretch).
enum LogCode : int16 {
  kLogHeading = -1,     // the two heading lines
  kLogLine = 0,         // the plain iteration line
  kLogFeasible = 1,     // the basis has just become feasible
  kLogInfeasible = 2,   // no entering variable while infeasible
  kLogUnbounded = 3,    // no leaving variable
  kLogOptimal = 4,      // no entering variable while feasible
  kLogCheckErrors = 5,  // the final accuracy checks found errors
  kLogDualEnded = 6,    // the dual method has ended
};

}  // namespace lp
