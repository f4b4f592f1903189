// lpplot: the picture of a parametric run of lprhs or lpobj.
#include "plot.h"
#include "units.h"

int main() {
  lp::set_normal_end({"10"});
  return lp::run_main(lp::plot::lpplot_body);
}
