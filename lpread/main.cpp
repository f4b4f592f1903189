// lpread: translates one MPS file into a listing and a model file.
#include "common/units.h"
#include "lpread/run.h"

int main() {
  lp::set_normal_end({"30"});
  return lp::run_main(lp::lpread::run_translator);
}
