// The search on the files of a solve.
#include "lpexplain/files.h"

#include <memory>

#include "common/modelfile.h"
#include "common/pool.h"
#include "common/units.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"

namespace lp::explain {
namespace {

// Takes the core's messages (INVERT's dependent columns) while no report
// file is open on unit 3.
constexpr const char* kScratchFile = "LPEXPL.TMP";

// Fills problem before the search starts, so the caller has it even when find_conflict throws;
// conflict is assigned only once the search returns.
void search(Problem& problem, Conflict& conflict,
            const std::function<void(const Progress&)>& progress) {
  configure_pool();
  auto s = std::make_unique<Session>();
  load_start_file(*s);
  open_old(kModelUnit, model_file_name(s->hdr.NAME), FileKind::record);
  const ModelFile names = read_model_file(kModelUnit, true);
  close_unit(kModelUnit, true);
  // Names are paired with rows and columns by position alone, so both counts must agree with the
  // start file.
  if (names.hdr.M != s->M || names.hdr.N != s->N)
    file_error("model file of another model", model_file_name(s->hdr.NAME));
  problem = problem_from_session(*s, names.rownames, names.colnames);
  // problem now holds its own limits, entries and tolerances, so the session and its pool can go
  // before the trials.
  s.reset();
  conflict = find_conflict(problem, progress);
}

}  // namespace

void explain_files(Problem& problem, Conflict& conflict,
                   const std::function<void(const Progress&)>& progress) {
  // Copied before search, because load_start_file overwrites both shared records.
  const Ctl ctl = CTL;
  const TypLetters typ = TYP;
  // A unit 3 that the caller already opened is used as it is and stays open afterwards.
  const bool scratch = !unit_open(kReportUnit);
  if (scratch) open_new(kReportUnit, kScratchFile, FileKind::text);
  try {
    search(problem, conflict, progress);
  } catch (...) {
    if (scratch) close_unit(kReportUnit, false);
    CTL = ctl;
    TYP = typ;
    throw;
  }
  if (scratch) close_unit(kReportUnit, false);
  CTL = ctl;
  TYP = typ;
}

}  // namespace lp::explain
