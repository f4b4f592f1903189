// lpsolve: solves the linear program of the start file "LPTEMP.DAT" with the
// bounded-variable revised simplex method (product-form inverse); the run
// itself is in solver.cpp.
#include "common/units.h"
#include "lpsolve/solver.h"

int main() {
  lp::set_normal_end({"2"});
  return lp::run_main(lp::lpsolve::run_solver);
}
