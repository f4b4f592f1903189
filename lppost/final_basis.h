// The final basis of a solve restored and inverted afresh.
//
// The solution rebuild and the ranging start as lprhs starts: the start
// file LPTEMP.DAT loaded, the saved basis BASIS.DAT laid over it, the basis
// inverted with the solver's own routines (INVERT, FIXVEC) and the values of
// the basic variables computed (FTRAN), so that the figures are taken in
// full precision instead of from the report's five decimals.
#pragma once

#include <string_view>

#include "lpcore/session.h"

namespace lp::post {

// How the restored basis came out.
enum class Restored {
  inverted,      // the basis is inverted and BETA holds the basic values
  no_room,       // the inverse does not fit the pool
  inconsistent,  // the basis does not describe a basis of the model
};

struct FinalBasis {
  // The console layout shown (and "399") when BASIS.DAT holds a basis of
  // other sizes.
  std::string_view other_basis;
  // The model file is checked against the start file first (a model file
  // of another model is inconsistent).
  bool check_model = false;
  // The inversions allowed: FIXVEC may hand a basic fixed column's
  // position to its logical once, which asks for one more.
  int rounds = 1;
  // The inverted basis must be the loaded one (no column replaced by the
  // inversion); otherwise it is inconsistent.
  bool same_basis = false;
};

// Restores and inverts the final basis in the current directory. Runs
// under run_program: a missing or damaged file is the file error report.
Restored restore_final_basis(Session& s, const FinalBasis& how);

}  // namespace lp::post
