// lpstart: prepares the start file of a solve from a model file.
#include "common/units.h"
#include "common/version.h"
#include "lpstart/dialogue.h"

int main(int argc, char** argv) {
  if (lp::version_asked(argc, argv, "lpstart")) return 0;
  lp::set_normal_end({"20"});
  return lp::run_main(lp::lpstart::lpstart_body);
}
