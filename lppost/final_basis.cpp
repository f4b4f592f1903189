// The final basis restored and inverted afresh.
#include "lppost/final_basis.h"

#include <vector>

#include "common/startfile.h"
#include "lpcore/core.h"
#include "lpcore/storage.h"
#include "translate/model_check.h"

namespace lp::post {

// Loads the start file and then the saved basis into the session, inverts until NETA is no longer
// negative, and leaves the basic values in BETA; a failure returns early with the session partly
// filled.
Restored restore_final_basis(Session& s, const FinalBasis& how) {
  load_start_file(s);
  if (how.check_model) {
    translate::check_model_file(s);
    if (s.hdr.NERR != 0) return Restored::inconsistent;
  }
  lay_out_eta(s, s.dir(kDirETAROW));
  load_basis(s, kBasisFileName, how.other_basis);
  // MAP is copied before the first inversion because inverting may replace columns.
  std::vector<int16> loaded;
  if (how.same_basis)
    for (int k = 1; k <= s.MN; ++k) loaded.push_back(s.MAP.get(k));
  // Inversion and values, as after an inversion of the solver.
  for (int round = 1;; ++round) {
    if (!invert(s)) return Restored::no_room;
    call_FIXVEC(s);
    if (CTL.ITER == -1) return Restored::inconsistent;
    if (CTL.NETA >= 0) break;
    // With rounds = 2 a first negative NETA inverts again and a second gives up.
    if (round == how.rounds) return Restored::inconsistent;
  }
  if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
  if (how.same_basis)
    for (int k = 1; k <= s.MN; ++k)
      if (s.MAP.get(k) != loaded[static_cast<std::size_t>(k - 1)]) return Restored::inconsistent;
  return Restored::inverted;
}

}  // namespace lp::post
