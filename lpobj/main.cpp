// lpobj: parametric analysis of the objective; the run itself is in obj.cpp.
#include "common/units.h"
#include "lpobj/obj.h"

int main() {
  lp::set_normal_end({"2"});
  return lp::run_main(lp::lpobj::run_obj);
}
