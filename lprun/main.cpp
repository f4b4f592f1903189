// lprun: one command from an MPS file to the answer.
#include <iostream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "lprun/options.h"
#include "lprun/pipeline.h"

namespace {

// Texts of lprun are UTF-8; the console speaks code page 866 unless
// LP_CONSOLE_CHARSET says UTF-8.
std::string shown(const std::string& utf8) {
  return lp::lprun::console_utf8() ? utf8 : lp::to_cp866(utf8);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  lp::lprun::Options options;
  lp::lprun::OptionError error;
  if (!lp::lprun::parse_options(args, options, error)) {
    std::cerr << shown("lprun: " + error.message + "\n" + lp::lprun::usage_line() + "\n");
    return lp::lprun::kExitBadInput;
  }
  if (options.help) {
    std::cout << shown(lp::lprun::help_text());
    return 0;
  }
  if (options.version) {
    std::cout << "lprun " LP_VERSION "\n";
    return 0;
  }
  return lp::lprun::run_lprun(options, std::cout, std::cerr);
}
