// Fuzz harness for the batch of lprun: the line in which a run tells the
// batch what it came to (read by the batch from the run's anonymous file),
// and the subdirectories of a list of inputs. The input's first byte picks
// which; the rest is the line, or the inputs split at NUL bytes. An
// accepted line must hold only what a run writes and read back the same
// after it is written again; the subdirectories must be one per input,
// all different, each a plain name inside the batch's directory.
#include <set>
#include <string>
#include <vector>

#include "lprun/batch.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

void facts(const std::string& line) {
  lprun::RunFacts f;
  if (!lprun::parse_facts_line(line, f)) return;
  if (f.model.size() > 1024 || f.outcome.size() > 32 || f.iterations < 0)
    fault("a facts line out of its limits accepted");
  for (char c : f.model + f.outcome)
    if (static_cast<unsigned char>(c) < 0x20) fault("a field with a control character accepted");
  lprun::RunFacts g;
  if (!lprun::parse_facts_line(lprun::facts_line(f), g)) fault("facts written are not read back");
  if (g.model != f.model || g.outcome != f.outcome || g.iterations != f.iterations ||
      g.objective.has_value() != f.objective.has_value() || g.gap.has_value() != f.gap.has_value())
    fault("facts read back differ");
}

void directories(const std::string& bytes) {
  std::vector<std::string> inputs;
  std::string cur;
  for (char c : bytes) {
    if (c == '\0') {
      inputs.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  inputs.push_back(cur);
  if (inputs.size() > 200) return;
  // Names of one letter stand for files already there.
  const auto unusable = [](const std::string& n) { return n.size() == 1; };
  const std::vector<std::string> names = lprun::run_directories(inputs, unusable);
  if (names.size() != inputs.size()) fault("not one subdirectory per input");
  std::set<std::string> seen;
  for (const std::string& n : names) {
    if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos)
      fault("a subdirectory that is no plain name");
    if (n.size() == 1) fault("a name that is used already given");
    if (!seen.insert(n).second) fault("two inputs in one subdirectory");
  }
}

}  // namespace

int fuzz_batch(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    facts(rest);
  else
    directories(rest);
  return 0;
}

}  // namespace lp::fuzz
