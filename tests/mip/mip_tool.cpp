// Runs the search on an ordinary MPS file with MARKER lines, for the
// measurement of its strategies (scripts/bench-mip): in a scratch
// directory, lprun --check translates the model, then the search runs
// in-process and prints one line: status, objective, nodes, iterations,
// seconds.
//
//   mip_tool LPRUN MPS [dive|bound|depth|best] [pseudo|fractional] [max] [plain] [up] [norc]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lpmip/search.h"
#include "tests/mip/mip_model.h"

// Exit code 2 means that no search was run: too few arguments, a failed translation or session, or
// a refusal by prepare(). Once the search has run the exit code is 0 even if it failed, so a
// caller must read the "run" and "status" fields of the printed line.
int main(int argc, char** argv) {
  using namespace lp;
  if (argc < 3) return 2;
  // Both paths are made absolute here because the later change into the scratch directory would
  // break relative ones.
  const std::string lprun = std::filesystem::absolute(argv[1]).string();
  const std::string mps = std::filesystem::absolute(argv[2]).string();
  mip::Settings set;
  bool maximize = false;
  // Words that match no test are ignored without a message; "dive" and "pseudo" are among them and
  // leave the defaults of Settings in place. Of two selection words the later one wins.
  for (int k = 3; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "depth") set.select = mip::Select::depth_first;
    if (a == "best") set.select = mip::Select::best_first;
    if (a == "bound") set.select = mip::Select::dive_best;
    if (a == "fractional") set.branch = mip::Branch::most_fractional;
    if (a == "max") maximize = true;
    if (a == "plain") set.tighten = false;
    if (a == "up") set.up_first = true;
    if (a == "norc") set.reduced_costs = false;
  }
  std::ifstream in(mps, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<char> integer = mip::testing::integer_columns(text.str());
  // The process id in the name keeps runs at the same time apart.
  const auto dir = std::filesystem::temp_directory_path() / ("mip_tool_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  const std::string cmd = lprun + " -q --check " + mps + " > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return 2;
  std::string model_file;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".DAT" && e.path().filename() != "INP.LOG") model_file = e.path().filename();
  Session s;
  if (!mip::testing::session_of(model_file, maximize, s)) return 2;
  mip::Search search(s, integer, set);
  std::string why;
  if (!search.prepare(why)) {
    std::printf("prepare: %s\n", why.c_str());
    return 2;
  }
  // The clock starts after prepare(), so translation and preparation are not in the seconds.
  const auto t0 = std::chrono::steady_clock::now();
  mip::Result r;
  const int status = run_program([&] {
    // Unit 3 takes the core's messages, so it must be open before run().
    open_new(3, "LPOUT.DAT", FileKind::text);
    r = search.run();
    close_unit(3, true);
  });
  if (std::getenv("MIP_TOOL_LOG")) std::system("cat LPOUT.DAT | iconv -f cp866 -t utf-8 | head -30");
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf(
      "run %d status %d objective %.10g bound %.10g nodes %ld iterations %ld seconds %.4f "
      "most_open %zu\n",
      status, static_cast<int>(r.status), r.objective, r.bound, r.nodes, r.iterations, sec,
      r.most_open);
  if (std::getenv("MIP_TOOL_TRACE"))
    for (const auto& t : r.trace) std::printf("  %ld %.4f %d %.8g %.8g\n", t.nodes, t.seconds, t.has_solution, t.solution, t.bound);
  // Step out of the scratch directory before it is deleted, so that the process is not left in a
  // removed one.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
