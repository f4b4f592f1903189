// lpplot: the picture of a parametric run of lprhs or lpobj.
#include "common/units.h"
#include "common/version.h"
#include "lpplot/plot.h"

int main(int argc, char** argv) {
  if (lp::version_asked(argc, argv, "lpplot")) return 0;
  lp::set_normal_end({"10"});
  return lp::run_main(lp::plot::lpplot_body);
}
