// lpstart: prepares the start file of a solve from a model file.
#include "dialogue.h"
#include "units.h"
#include "version.h"

int main(int argc, char** argv) {
  if (lp::version_asked(argc, argv, "lpstart")) return 0;
  lp::set_normal_end({"20"});
  return lp::run_main(lp::lpstart::lpstart_body);
}
