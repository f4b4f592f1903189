// lprun: one command from an MPS file to the answer.
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "common/cp866.h"
#include "common/dirlock.h"
#include "lprun/batch.h"
#include "lprun/options.h"
#include "lprun/pipeline.h"

namespace {

namespace fs = std::filesystem;

// Texts of lprun are UTF-8; the console speaks code page 866 unless
// LP_CONSOLE_CHARSET says UTF-8.
std::string shown(const std::string& utf8) {
  return lp::lprun::console_utf8() ? utf8 : lp::to_cp866(utf8);
}

// A path given on the command line, as UTF-8 text for a message.
std::string arg(const std::string& a) {
  return lp::lprun::console_utf8() ? a : lp::from_cp866(a);
}

// --dir: the directory is made when missing and becomes the current one;
// the paths of the command line keep meaning what they meant where lprun
// was started (they are made absolute first).
bool enter_directory(lp::lprun::Options& o) {
  std::error_code ec;
  fs::create_directories(o.dir, ec);
  if (ec || !fs::is_directory(o.dir, ec)) {
    std::cerr << shown("lprun: --dir: каталог " + arg(o.dir) + " не создается" +
                       (ec ? ": " + ec.message() : std::string()) + "\n");
    return false;
  }
  for (std::string* p : {&o.input, &o.basis, &o.solution, &o.ranges})
    if (!p->empty() && (*p)[0] != '/') *p = fs::absolute(*p, ec).string();
  if (::chdir(o.dir.c_str()) != 0) {
    std::cerr << shown("lprun: --dir: в каталог " + arg(o.dir) + " не перейти\n");
    return false;
  }
  return true;
}

// One run: in its directory, under the directory's lock, which it holds to
// its end.
int run_one(lp::lprun::Options o) {
  if (!o.dir.empty() && !enter_directory(o)) return lp::lprun::kExitBadInput;
  const double bound = o.wait ? static_cast<double>(*o.wait) : -1.0;
  // --quiet: only the end of a wait that came to its bound is told.
  if (lp::lock_directory("lprun", bound, lp::lprun::console_utf8(), o.quiet ? -1 : 2) ==
      lp::LockResult::timed_out) {
    std::cerr << shown("lprun: " + lp::lock_wait_gave_up(bound) + "\n");
    return lp::lprun::kExitBadInput;
  }
  if (!lp::lprun::in_batch()) return lp::lprun::run_lprun(o, std::cout, std::cerr);
  lp::lprun::RunFacts facts;
  const int status =
      lp::lprun::run_lprun(o, std::cout, std::cerr, facts, lp::lprun::batch_wants_objective());
  lp::lprun::tell_batch(facts);
  return status;
}

// A run of a batch, from its command line.
int run_command(const std::vector<std::string>& args) {
  lp::lprun::Options options;
  lp::lprun::OptionError error;
  if (!lp::lprun::parse_options(args, options, error)) {
    std::cerr << shown("lprun: " + error.message + "\n" + lp::lprun::usage_line() + "\n");
    return lp::lprun::kExitBadInput;
  }
  return run_one(options);
}

}  // namespace

int main(int argc, char** argv) {
  // The files held in memory take a megabyte of room each at once, which
  // the allocator would otherwise map and unmap one by one (a system call
  // and a flush of the address translations each); from the heap, they
  // cost neither, and the heap is not given back piece by piece either.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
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
  if (options.batch()) return lp::lprun::run_batch(options, std::cout, std::cerr, run_command);
  return run_one(options);
}
