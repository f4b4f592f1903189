// The working storage of a solve: the problem header, the control block CTL,
// the pool directory KOREDIR, the type letters TYP and the pool KORE.
//
// CTL and TYP are shared records that every core routine reaches directly;
// PROBHDR, KOREDIR and KORE belong to the main program, which hands the
// arrays of the pool to the routines as typed views at their KOREDIR places.
#pragma once

#include <array>
#include <cassert>

#include "common/pool.h"
#include "common/records.h"

namespace lp {

// The 350 type letters: TYP(j) for column j = 1..250, TYP(250+i) for row i.
class TypLetters {
 public:
  TypLetters() { t_.fill(' '); }
  char& operator()(int k) {
    assert(k >= 1 && k <= kTypLetters);
    return t_[static_cast<std::size_t>(k - 1)];
  }
  char operator()(int k) const {
    assert(k >= 1 && k <= kTypLetters);
    return t_[static_cast<std::size_t>(k - 1)];
  }
  // Letter of variable k of a model with M rows: the row letter for k <= M,
  // the column letter of column k - M otherwise.
  char of_variable(int k, int M) const { return k <= M ? (*this)(kTypRowBase + k) : (*this)(k - M); }
  void assign(std::string_view letters) {
    for (std::size_t i = 0; i < t_.size(); ++i) t_[i] = i < letters.size() ? letters[i] : ' ';
  }

 private:
  std::array<char, kTypLetters> t_;
};

// The shared records.
extern Ctl CTL;
extern TypLetters TYP;

}  // namespace lp
