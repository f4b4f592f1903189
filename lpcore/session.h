// The working storage of one solver run and the steps that lpsolve, lprhs
// and lpobj share: loading the start file, laying out the eta file, loading
// a saved basis, inverting with a fallback when the inverse does not fit,
// the calls of the core routines with their argument lists, the accuracy
// checks, the solution report and the basis file.
//
// A Session owns the problem header PROBHDR, the pool directory KOREDIR and
// the pool KORE; CTL and TYP are the shared records of storage.h. The
// arrays are views of the pool at their KOREDIR places, built once the
// start file is loaded (and again when the eta file is laid out anew).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/pool.h"
#include "common/records.h"
#include "common/startfile.h"
#include "lpcore/eta.h"
#include "lpcore/storage.h"

namespace lp {

// Units of the solver programs.
inline constexpr int kStartUnit = 1;
inline constexpr int kBasisUnit = 4;

// BASIS, MAP and PI as they were at some moment, to be put back.
struct BasisCopy {
  std::vector<int16> basis;
  std::vector<int16> map;
  std::vector<real8> pi;
  bool empty() const { return map.empty(); }
};

struct Session {
  ProbHdr hdr;           // PROBHDR: NAME, M, N, ..., NERR, MODE
  KoreDir dir;           // KOREDIR
  Pool kore{0};          // KORE: empty until the start file is loaded
  std::string vecnames;  // record 5: the twelve vector names

  // Sizes and list counts.
  int16 M = 0, N = 0, MN = 0, NZ = 0, NCOLST = 0;
  int16 NRHS = 0, NRNG = 0, NBND = 0;

  // The arrays of the model and of the basis.
  R4Array LIMIT;
  I16Array MAP, BASIS, ST;
  R8Array PI, BETA, ALPHA;
  I16Array COLST, ROWNO;
  R4Array ELEM;
  I16Array RHSROW;
  R4Array RHSVAL;
  R4Array RNGVAL;
  I16Array RNGROW;
  R4Array BNDVAL;
  I16Array BNDCOL;
  // INVERT's three work arrays in the storage of PI.
  I16Array RCNT, CCNT, CLIST;

  // The eta file behind the loaded words and the report's work area there.
  int S = 0;  // start of ETAROW
  int V = 0;  // start of ETAVAL
  int16 NETEL = 0, MAXEL = 0;
  I16Array ETAROW;
  R8Array ETAVAL;
  I16Array WORK;
  int16 L4N = 0;
  // The index of the eta file for FTRAN and BTRAN: made after every
  // inversion and carried on over every basis change, only while no other
  // array of the session shares a byte with the file; cleared when the
  // file is laid out anew and before the report, whose work area lies in
  // the file.
  EtaIndex eta_index;
  bool eta_alone = false;

  // BASIS and MAP as the start file gave them.
  BasisCopy start_basis;
  // Set when a loaded basis is to be inverted: what to put back if that
  // inversion finds no room (the loaded MAP and the start file's BASIS do
  // not belong together).
  BasisCopy after_load;
  // The basis that invert() falls back on: one copy for every inversion of
  // the run, so that after the first one nothing is allocated there.
  BasisCopy invert_backup;
};

// Loads the start file "LPTEMP.DAT" (unit 1, closed and kept) into the
// header, CTL, KOREDIR, TYP and the pool, and builds the array views.
void load_start_file(Session& s);
// The same from the six records already in memory (a start file read or
// translated in-process), which are moved into the session.
void load_start_records(Session& s, StartFile&& start);

// Lays out the eta file from word S of the pool (normally KOREDIR word 11):
// ETAROW, ETAVAL, MAXEL, NETEL = 0, and the report's work area.
void lay_out_eta(Session& s, int S);

// Loads a saved basis (one record M, N, MAP) from the named record file on
// unit 4. Other M or N: writes mismatch_layout on the console and stops
// "399". Otherwise MAP takes the codes, the logicals of free rows are made
// basic, NETA = -1 asks for an inversion, and the start file's BASIS and MAP
// are kept aside for an inversion that finds no room.
void load_basis(Session& s, std::string_view file, std::string_view mismatch_layout);

// The right-hand side b'_i of row i as FIXVEC builds it (the sum of the
// row's entries in the right-hand-side list), and its range r_i (the first
// entry of the range list, 0.0 when it has none).
double row_rhs(const Session& s, int i);
double row_range(const Session& s, int i);

// Copies of BASIS, MAP and PI, and putting them back.
BasisCopy copy_basis(const Session& s);
void restore_basis(Session& s, const BasisCopy& c);

// INVERT with the fallback: BASIS, MAP and PI are copied first and put back
// when INVERT finds no room (after a loaded basis, BASIS and MAP of the
// start file instead). True when the eta file was built (NETA >= 0).
bool invert(Session& s);

// The core routines with the argument lists of the drivers.
void call_FIXVEC(Session& s);
void call_FTRAN(Session& s, const R8Array& V);
void call_CHKFEZ(Session& s);
void call_BTRAN(Session& s, int16 mode);
void call_PRICE(Session& s);
void call_LDCOL(Session& s);
void call_PIVOT(Session& s);
void call_UPDATE(Session& s);
void call_LPLOG(Session& s, int16 code);
void call_RGNDMP(Session& s, int16 code, const R8Array& GAMMA = R8Array());

// The accuracy checks on the prices already formed in PI: DCHECK (skipping
// SKIPROW besides IOBJ) and PCHECK (with the parametric direction when
// MODE = 2). Leaves the sum of both counts in NERR and returns it.
int16 check_accuracy(Session& s, int16 SKIPROW = 0, const R4Array& DVAL = R4Array(),
                     const I16Array& DROW = I16Array(), int16 ND = 0, real8 PVAL = 0.0);

// The accuracy checks with the prices of the objective row alone: BTRAN
// with mode 1, then check_accuracy.
int16 accuracy_checks(Session& s, int16 SKIPROW = 0, const R4Array& DVAL = R4Array(),
                      const I16Array& DROW = I16Array(), int16 ND = 0, real8 PVAL = 0.0);

// The solution report: opens the model file named by NAME (up to its first
// blank, then ".DAT") on unit 4 and calls LPOUT on the report file.
void write_solution_report(Session& s, const R4Array& DVAL = R4Array(),
                           const I16Array& DROW = I16Array(), int16 ND = 0, real8 PVAL = 0.0);

// Writes "BASIS.DAT": one record of M, N and MAP(1..M+N), written whole.
void save_basis_file(Session& s);

}  // namespace lp
