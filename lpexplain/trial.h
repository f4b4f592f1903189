// Trial solves of the search for a conflict: the problem with some of its
// members left out, laid out in the working storage of one session and
// taken through phase 1 of the primal simplex method by the core routines,
// from the basis the previous trial ended with.
//
// An infeasible trial also yields the members that its last phase-1 basis
// proves infeasible together: the prices of the infeasibilities combine
// the rows into one inequality that no point within the columns' bounds
// satisfies (a Farkas combination); the rows with a non-zero price and the
// column bounds that the combination leans on are its support.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lpexplain/problem.h"

namespace lp::explain {

enum class Verdict {
  feasible,    // phase 1 ended with no infeasibility
  infeasible,  // no entering variable while infeasible, after a fresh inversion
  failed,      // no room for the inverse, a limit of iterations, or an inconsistency
};

struct TrialResult {
  Verdict verdict = Verdict::failed;
  int iterations = 0;
  // The support of the combination of an infeasible trial (members in the
  // order of all_members), when the combination proves infeasibility. An
  // infeasible trial that is not certified stopped on reduced costs within
  // the pricing tolerance of zero: its verdict is the core's, not proven.
  bool certified = false;
  std::vector<Member> support;
};

// Where a variable stood in a basis, in the user's terms: a basis carries
// over to a trial whose limits differ from the last one's.
enum class Place : std::int8_t { basic, at_lower, at_upper, at_zero };

class Trials {
 public:
  explicit Trials(const Problem& p);
  ~Trials();
  Trials(const Trials&) = delete;
  Trials& operator=(const Trials&) = delete;

  // Solves the problem with the limits of `active` alone (every other
  // limit left out). Runs inside run_program: the core's messages go to
  // unit 3, which must be open.
  TrialResult solve(const std::vector<Member>& active);
  int count() const { return count_; }

 private:
  struct Work;
  // The support of the infeasibility prices of the trial just ended;
  // false when they prove nothing.
  bool certify(const Work& w, std::vector<Member>& support) const;
  const Problem& p_;
  std::unique_ptr<Work> w_;
  std::vector<Place> places_;  // rows, then columns; empty: the slack basis
  int count_ = 0;
};

}  // namespace lp::explain
