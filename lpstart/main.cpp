// lpstart: prepares the start file of a solve from a model file.
#include "dialogue.h"
#include "units.h"

int main() {
  lp::set_normal_end({"20"});
  return lp::run_main(lp::lpstart::lpstart_body);
}
