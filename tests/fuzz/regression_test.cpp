// Every input kept in regressions/<harness>/ runs through its harness again:
// inputs that once found a fault, and small damaged files worth keeping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_harnesses.h"

namespace {

namespace fs = std::filesystem;

struct Harness {
  // Serves both as the subdirectory of kept inputs and as the test name suffix, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};

// Entries inside an #ifdef become tests only in builds that define that macro.
const Harness kHarnesses[] = {
    {"start_file", lp::fuzz::fuzz_start_file}, {"basis_file", lp::fuzz::fuzz_basis_file},
    {"model_file", lp::fuzz::fuzz_model_file}, {"layout_read", lp::fuzz::fuzz_layout_read},
    {"mps", lp::fuzz::fuzz_mps},                 {"solver", lp::fuzz::fuzz_solver},
    {"convert", lp::fuzz::fuzz_convert},
#ifdef LP_FUZZ_OPTIONS
    {"options", lp::fuzz::fuzz_options},
    {"batch", lp::fuzz::fuzz_batch},
#endif
#ifdef LP_FUZZ_INTEGER
    {"integer", lp::fuzz::fuzz_integer},
#endif
#ifdef LP_FUZZ_EXPLAIN
    {"explain", lp::fuzz::fuzz_explain},
#endif
#ifdef LP_FUZZ_LP
    {"lp", lp::fuzz::fuzz_lp},         {"gzip", lp::fuzz::fuzz_gzip},
#endif
};

// Test names and messages show the harness by its name.
void PrintTo(const Harness& h, std::ostream* os) { *os << h.name; }

class FuzzRegression : public ::testing::TestWithParam<Harness> {};

TEST_P(FuzzRegression, KeptInputsEndCleanly) {
  fs::path dir = fs::path(LP_FUZZ_REGRESSIONS) / GetParam().name;
  std::vector<fs::path> inputs;
  // A harness with no directory leaves the list empty, and its test passes without running
  // anything.
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) inputs.push_back(e.path());
  // Directory iteration has no specified order; sorting makes the runs repeatable.
  std::sort(inputs.begin(), inputs.end());
  for (const auto& p : inputs) {
    SCOPED_TRACE(p.string());
    std::ifstream f(p, std::ios::binary);
    // The extra parentheses stop this from parsing as a function declaration. An empty file gives
    // size 0.
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Harnesses such as fuzz_start_file report a fault through abort(), which ends the whole test
    // process, so later inputs do not run.
    EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzRegression, ::testing::ValuesIn(kHarnesses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
