// The computational routines of one simplex iteration. They work on the
// arrays of the pool (views numbered from 1, built by the caller at their
// KOREDIR places), read and write the shared control block CTL and read the
// type letters TYP (storage.h). Every argument is passed by reference;
// values a routine only reads are const references. MN, NZ and NCOLST are
// accepted where the argument lists carry them; the routines check every
// index against the lengths of the views instead.
//
// Each routine's stop codes stand at the head of its source file, and
// only there.
#pragma once

#include "common/pool.h"
#include "common/records.h"
#include "lpcore/eta.h"

namespace lp {

// Builds the eta file from scratch for the basis that MAP marks (code 0):
// logicals and free rows first, deferred column singletons, row singletons,
// the bump with FTRAN and a pivot-size test, then the deferred singletons in
// reverse order; open rows get their logicals. Fills BASIS; dependent
// structurals get MAP -1 and a message on unit 3. RCNT, CCNT and CLIST are
// int16 work arrays of M words each, borrowed from the storage of PI (PI,
// PI + M words, PI + 2M words). NETA >= 0 on success, negative on overflow.
void INVERT(const int16& M, const int16& N, const int16& MN, const R8Array& ALPHA,
            const I16Array& BASIS, const I16Array& MAP, const I16Array& RCNT, const I16Array& CCNT,
            const I16Array& CLIST, const I16Array& ETAROW, const R8Array& ETAVAL, int16& NETEL,
            const int16& MAXEL, const I16Array& ROWNO, const R4Array& ELEM, const int16& NZ,
            const I16Array& COLST, const int16& NCOLST);

// Carries out the basis change chosen by PRICE and PIVOT (or CHKFEZ and
// PRICE in dual mode): moves BETA by THETA (computed here in dual mode,
// skipped in mode 2), puts JIN into position IPIV with its value, appends
// the eta vector and records the new MAP codes of JIN and JOUT. IPIV = 0 is
// a bound flip of JIN only. On overflow NETA is negative and the basis
// change is still recorded.
void UPDATE(const int16& M, const R8Array& BETA, const R8Array& ALPHA, const I16Array& BASIS,
            const R4Array& LIMIT, const R8Array& ETAVAL, const I16Array& ETAROW, int16& NETEL,
            const int16& MAXEL, const I16Array& MAP, const int16& MN, const int16& MODE);

// Fixes every non-basic variable at its value and builds in BETA the
// right-hand side left for the basic variables (by row), fills LIMIT with
// the upper limits by position, normalises the MAP codes and checks MAP
// against BASIS (ITER = -1 and a message on unit 3 when they disagree). A
// basic fixed column is replaced by its row's logical (message on unit 6,
// NETA = -1).
void FIXVEC(const int16& M, const int16& N, const int16& MN, const R8Array& BETA,
            const R4Array& LIMIT, const R4Array& RHSVAL, const I16Array& RHSROW, const int16& NRHS,
            const R4Array& RNGVAL, const I16Array& RNGROW, const int16& NRNG, const R4Array& BNDVAL,
            const I16Array& BNDCOL, const int16& NBND, const I16Array& MAP, const R4Array& ELEM,
            const I16Array& ROWNO, const int16& NZ, const I16Array& COLST, const int16& NCOLST,
            const I16Array& BASIS);

// Classifies every basic variable as feasible (ST 0), below 0 (-1) or above
// its limit (+1), sets NINF, SINF, the position IPIV of the largest
// infeasibility, JOUT and OUTUP for it; NINF = -1 when the basis has just
// become feasible.
void CHKFEZ(const int16& M, const R8Array& BETA, const R4Array& LIMIT, const I16Array& ST,
            const I16Array& BASIS);

// Chooses the entering variable: MODE 0 the most negative reduced cost
// below -TOLD (NDINF counts them); any other MODE the dual ratio test
// against the row in ALPHA (JIN = -1 on a reduced cost below -TOLD; MODE 1
// also returns the smallest ratio in THETA). Sets JIN, DJ, INUP, NDINF.
void PRICE(const int16& M, const int16& N, const R8Array& PI, const R8Array& ALPHA,
           const R4Array& ELEM, const I16Array& ROWNO, const int16& NZ, const I16Array& COLST,
           const int16& NCOLST, const I16Array& MAP, const int16& MN, const int16& MODE);

// Loads the column of the entering variable JIN into ALPHA (negated when
// INUP = 1) and sets UBIN, its upper limit (ranged row, Z or L column).
void LDCOL(const int16& M, const R8Array& ALPHA, const int16& JIN, const R4Array& ELEM,
           const I16Array& ROWNO, const int16& NZ, const I16Array& COLST, const int16& NCOLST,
           const R4Array& RNGVAL, const I16Array& RNGROW, const int16& NRNG, const R4Array& BNDVAL,
           const I16Array& BNDCOL, const int16& NBND);

// The primal ratio test on the transformed column ALPHA: sets THETA, IPIV,
// JOUT and OUTUP; a bound flip of the entering variable gives IPIV = 0 and
// JOUT = JIN; no blocking position and no upper limit gives JOUT = 0.
void PIVOT(const int16& M, const R8Array& BETA, const R8Array& ALPHA, const I16Array& BASIS,
           const R4Array& LIMIT, const int16& MODE);

}  // namespace lp
