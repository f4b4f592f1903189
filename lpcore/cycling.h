// Cycling of the simplex method and its mend: a watch that sees a basis
// come back, and Bland's rule, which then makes the choices of the
// entering and the leaving variable until the run moves on.
//
// At a degenerate vertex the usual choices (the most negative reduced cost,
// the largest infeasibility, the first smallest ratio) can lead through a
// ring of bases back to one already met, and then round the same ring for
// ever. The watch records every basis that an iteration leaves (MAP, with
// the method and, in the primal method, the phase) by a 64-bit code in a
// table of the last kWindow iterations. A code met again marks a basis
// that has probably come back: MAP is copied aside, and when exactly that
// MAP comes back once more (compared code by code) the run is cycling.
// From then on Bland's rule chooses: the entering variable with the
// smallest number among the candidates of the pricing, the leaving one
// with the smallest number among those that tie in the ratio test, so that
// no basis can come back. Once the objective (or, while the basis is
// infeasible, the sum of infeasibilities) is better than anywhere on the
// ring, or the method or the phase has changed, the usual choices return.
//
// A run that meets no basis twice is never touched: its choices, and so
// every byte it writes, stay as they are. The watch keeps everything in
// fixed storage; nothing is allocated while the run iterates.
#pragma once

#include <array>
#include <cstdint>

#include "common/records.h"
#include "lpcore/session.h"

namespace lp {

class CycleWatch {
 public:
  // The table of recent bases: kSlots entries, each a code and the
  // iteration that recorded it; a code counts while it is at most kWindow
  // iterations old. The table is static storage that the watches of one
  // process use one after another: a new watch finds none of its codes
  // recent.
  static constexpr int kSlots = 4096;
  static constexpr int kWindow = 4096;

  CycleWatch();

  // After an inversion: every MAP code is folded into the code of the
  // basis where it changed (FIXVEC and INVERT may have changed any).
  void restart(const Session& s);
  // After every basis change, once CHKFEZ and the feasibility events have
  // run: records the new basis, switches Bland's rule on when the basis
  // has come back, and off again once the run has moved on.
  void after_iteration(const Session& s);
  // True while Bland's rule makes the choices.
  bool active() const { return active_; }
  // How often Bland's rule was switched on in this run.
  int engaged() const { return engaged_; }

 private:
  static constexpr int kVariables = kMaxRows + kMaxCols;

  // The code of variable k with MAP code `code`.
  static std::uint64_t key(int k, int16 code);
  // The code of the method and phase the basis is met in.
  static std::uint64_t phase_key(const Session& s);
  // The value that the method drives down (SINF while infeasible, the
  // objective otherwise); the dual method drives the objective up.
  static real8 measure(const Session& s);
  // MAP(k) folded into the code, where it differs from the MAP the code
  // was made of; `now` is the code of variable k.
  void refresh(const Session& s, int k);
  void fold(int k, int16 now);
  // The variables of MAP that the code covers: 1..variables(s).
  static int variables(const Session& s);
  bool same_as_copy(const Session& s) const;
  // The copied basis is back: Bland's rule takes over in this phase.
  void switch_on(std::uint64_t phase);
  // A better measure than `best`, by a margin above rounding.
  static bool better(real8 m, real8 best, bool dual);

  std::uint64_t map_code_ = 0;                // XOR of key(k, MAP(k))
  std::array<int16, kVariables + 1> seen_{};  // MAP as folded into map_code_

  // A basis whose code came back, waiting to come back once more.
  bool pending_ = false;
  std::uint64_t pending_code_ = 0;
  std::int64_t pending_since_ = 0;
  std::array<int16, kVariables + 1> copy_{};
  real8 best_ = 0.0;  // the best measure on the ring so far

  // Bland's rule is on: the phase it was switched on in, and the best
  // measure of the ring it breaks; sticky when it stays to the end of the
  // phase (the second ring met in the same phase).
  bool active_ = false;
  bool sticky_ = false;
  std::uint64_t active_phase_ = 0;
  real8 ring_best_ = 0.0;
  int engaged_ = 0;
  std::uint64_t engaged_phase_ = 0;  // the phase of the last switch
};

// Bland's choices, each called in place of the usual one's result, only
// while the watch is active; each keeps the usual choice when it finds
// nothing to choose or an index outside its array.
//
// After PRICE with JIN > 0. Primal method: the first variable (logicals
// first, lower numbers first) whose reduced cost is below -TOLD. Dual
// method: the smallest ratio d1/d2 over the candidates with d2 >= TOLPIV,
// a reduced cost within TOLD of 0 counting as 0, the first of equal ratios.
// Sets JIN, DJ and INUP.
void bland_entering(Session& s);

// After PIVOT in the primal method with IPIV > 0 (no bound flip): the
// smallest step over the blocking positions, a basic variable at its bound
// within TOLP and a step below 0 counting as 0; of equal steps the
// position whose variable has the smallest number. Sets IPIV, JOUT, OUTUP
// and THETA (from the true values, as PIVOT does).
void bland_leaving(Session& s);

// Before the prices of the dual method: of the infeasible positions (ST
// from CHKFEZ) the one whose variable has the smallest number. Sets IPIV,
// JOUT and OUTUP as CHKFEZ does for its own choice.
void bland_dual_row(Session& s);

}  // namespace lp
