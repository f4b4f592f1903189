// The output and checking routines of the simplex core: the iteration log
// (LPLOG), the dump of the working region (RGNDMP), the accuracy checks of a
// basis solution (DCHECK, PCHECK) and the solution report (LPOUT).
//
// Arrays are views of the pool at their KOREDIR places (numbered from 1);
// scalars are passed by reference, in the order of the routines' argument
// lists. CTL and TYP are reached as the shared records of storage.h. The
// report file is unit 3, the console unit 0. Each routine's stop codes stand
// at the head of its source file, and only there.
#pragma once

#include <string_view>

#include "common/codes.h"
#include "common/pool.h"
#include "common/records.h"
#include "common/units.h"
#include "lpcore/storage.h"

namespace lp {

// Report file and model-file units of the solver programs.
inline constexpr int kReportUnit = 3;
inline constexpr int kModelUnit = 4;

// Writes one piece first on the console, then on the report file: the
// messages of the drivers and the iteration logs.
inline void write_both(std::string_view layout, const OutList& values = {}) {
  write(kConsole, layout, values);
  write(kReportUnit, layout, values);
}

// The state text of a MAP code in the solution report (" BS ", " LL ",
// " UL ", " FX "), for a row or a column, of type M or not.
std::string_view state_text(int16 code, bool row, bool type_m);

// Where in an iteration RGNDMP is called: after LDCOL, after the FTRAN of
// the entering column, after the basis change.
enum DumpPoint : int16 { kDumpLoaded = 1, kDumpTransformed = 2, kDumpChanged = 3 };

// Iteration log of lpsolve. code < 0: the two heading lines only; code > 0:
// outcome text number code (1..6) and then the log line; code = 0: the log
// line only. Each piece goes to the console first, then to the report file.
// Sets CTL.OBJVAL = -(OBJSGN * BETA(IOBJ)) whenever a line is written.
void LPLOG(const int16& M, const R8Array& BETA, const int16& NETEL, const int16& code);

// Dump of the working region on the report file: a new page with the dump
// number K, a heading and one line per basis position. GAMMA may be an empty
// view (lpsolve and lpobj have no GAMMA vector): its column then shows zeros.
void RGNDMP(const int16& K, const int16& M, const I16Array& BASIS, const I16Array& ST,
            const R4Array& LIMIT, const R8Array& PI, const R8Array& BETA, const R8Array& ALPHA,
            const R8Array& GAMMA = R8Array());

// Dual check: with the prices PI of the objective row, the reduced cost of
// every basic variable (except the logicals of IOBJ and SKIPROW) must not
// exceed TOLCHK in magnitude. Leaves the count in CTL.NERRCK and writes one
// summary line on the report file when it counted any.
void DCHECK(const int16& M, const int16& N, const R8Array& PI, const R4Array& ELEM,
            const I16Array& ROWNO, const int16& NZ, const I16Array& COLST, const int16& NCOLST,
            const I16Array& MAP, const int16& MN, const int16& SKIPROW);

// Primal check: the residual of every row (activity plus logical minus the
// right-hand side, moved by PVAL along DVAL/DROW when MODE = 2) must stay
// below TOLCHK. Leaves the residuals in ALPHA and the count in CTL.NERRCK,
// and writes the count with the largest residual and its row when there
// are violations.
void PCHECK(const int16& M, const int16& N, const int16& MN, const R8Array& BETA,
            const R8Array& ALPHA, const I16Array& RHSROW, const R4Array& RHSVAL, const int16& NRHS,
            const I16Array& MAP, const I16Array& BASIS, const I16Array& RNGROW,
            const R4Array& RNGVAL, const int16& NRNG, const I16Array& BNDCOL, const R4Array& BNDVAL,
            const int16& NBND, const I16Array& ROWNO, const R4Array& ELEM, const int16& NZ,
            const I16Array& COLST, const int16& MODE, const R4Array& DVAL, const I16Array& DROW,
            const int16& ND, const real8& PVAL);

// Solution report on the report file: the row section and the column
// section with the names read from the model file open on unit 4 (which it
// closes, keeping the file), then the end line. The model file must belong
// to the model: other M or N, or a short file, is the file error report.
// ALPHA is overwritten (right-hand side by row). WORK and the length L4N are
// accepted and not used: the names go into a buffer of LPOUT's own. DVAL,
// DROW, ND and PVAL take part only when MODE = 2.
void LPOUT(const int16& M, const int16& N, const int16& MN, const R8Array& BETA,
           const R8Array& ALPHA, const R8Array& PI, const I16Array& BASIS, const I16Array& MAP,
           const I16Array& WORK, const int16& L4N, const I16Array& RNGROW, const R4Array& RNGVAL,
           const int16& NRNG, const I16Array& BNDCOL, const R4Array& BNDVAL, const int16& NBND,
           const I16Array& RHSROW, const R4Array& RHSVAL, const int16& NRHS, const I16Array& COLST,
           const int16& NCOLST, const I16Array& ROWNO, const R4Array& ELEM, const int16& NZ,
           const int16& MODE, const R4Array& DVAL, const I16Array& DROW, const int16& ND,
           const real8& PVAL);

}  // namespace lp
