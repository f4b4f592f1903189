// Batches of lprun: many inputs, each solved by a run of lprun of its own
// (a child process running lprun's command line with --dir) in its own
// subdirectory, so that no two runs share a file; --jobs of them at a time.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "lprun/options.h"
#include "lprun/pipeline.h"

namespace lp::lprun {

// One run of lprun from its command line (the arguments after the
// program's name), as main runs it; its exit status.
using RunCommand = int (*)(const std::vector<std::string>& args);

// The whole batch: a progress line on `err` while it runs, the table of
// results on `out` at the end, the summary file when asked for. Each run
// is `run` in a child process. Returns 0 when every run ended with 0, else
// the status of the first input (in the order given) whose run did not;
// 128 + the signal after an interrupt.
int run_batch(const Options& options, std::ostream& out, std::ostream& err, RunCommand run);

// True in a run started by a batch.
bool in_batch();

// In a run started by a batch: whether the batch shows the runs'
// objectives (its table, or its summary file); not with --quiet and no
// --summary.
bool batch_wants_objective();

// In a run started by a batch: hands what the run came to to the batch
// (nothing when the run is no part of one).
void tell_batch(const RunFacts& facts);

// The subdirectory of each input, in order: the input's file name without
// its last extension ("PLAN" for "a/PLAN.MPS"), with "-2", "-3", ... added
// where the name is used already by an earlier input or `unusable` refuses
// it (something other than a directory stands there).
std::vector<std::string> run_directories(const std::vector<std::string>& inputs,
                                         const std::function<bool(const std::string&)>& unusable);

// One line of a run's facts as the batch receives them, and back; false
// for a line that is not one.
std::string facts_line(const RunFacts& facts);
bool parse_facts_line(const std::string& line, RunFacts& facts);

}  // namespace lp::lprun
