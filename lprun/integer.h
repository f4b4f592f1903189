// The search of an integer program in lprun: after lpsolve has solved the
// root (the relaxation) with the start file and written its basis, the
// working storage is loaded from both once, and the search runs in-process
// (lpmip). Its report LPOUT.DAT holds the search's heading (outcome,
// nodes, iterations, the node of the answer and its branching bounds) and
// the package's solution report of the answer: the model as read with
// every integer column fixed at its whole value, solved from the answer
// node's final basis; BASIS.DAT is that basis.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "common/modelfile.h"
#include "lpmip/search.h"
#include "lprun/solution.h"

namespace lp::lprun {

struct IntegerRun {
  std::vector<char> integer;  // the model's columns, in its order
  mip::Settings settings;
  long root_iterations = 0;   // lpsolve's on the relaxation
  bool want_solution = false;

  mip::Result result;
  std::string refusal;        // the search could not begin (UTF-8)
  bool reported = false;      // the answer's report and basis were written
  Solution solution;          // filled when want_solution
};

// While it lives, the first SIGINT sets a flag (the search ends as at a
// limit) and gives the signal back to the handler it found, so that a
// second one ends the run as always (clean-up, 128 + the signal).
class FirstInterrupt {
 public:
  FirstInterrupt();
  ~FirstInterrupt();
  FirstInterrupt(const FirstInterrupt&) = delete;
  FirstInterrupt& operator=(const FirstInterrupt&) = delete;
  const volatile std::sig_atomic_t* flag() const;
};

// Runs under run_program in the current directory (a damaged file ends it
// with the file error report); the first SIGINT during the search ends it
// as a limit (FirstInterrupt).
void search_integer(IntegerRun& run, const ModelFile& model);

// The outcome word of the solution file and the text of the summary.
const char* integer_outcome_word(const mip::Result& r);
std::string integer_outcome_text(const mip::Result& r);

// A progress line (UTF-8, without "lprun: ").
std::string progress_line(const mip::Progress& p);

// The branching bounds of the answer's node, by column name (UTF-8, as
// `shown` gives it for the model file's name), "X1 = 0, X7 >= 1"; at most
// `most` of them, then how many more.
std::string branching_text(const mip::Result& r, const ModelFile& model, std::size_t most,
                           const std::function<std::string(const std::string&)>& shown);

}  // namespace lp::lprun
