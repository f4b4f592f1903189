// The shared records of the working storage.
#include "lpcore/storage.h"

namespace lp {

Ctl CTL;
TypLetters TYP;

}  // namespace lp
