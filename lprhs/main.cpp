// lprhs: parametric analysis of the right-hand side; the run itself is in rhs.cpp.
#include "common/units.h"
#include "lprhs/rhs.h"

int main() {
  lp::set_normal_end({"4"});
  return lp::run_main(lp::lprhs::run_rhs);
}
