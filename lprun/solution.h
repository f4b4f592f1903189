// The machine-readable solution file of a run: the solution rebuilt in
// full precision (lppost/solution.h) written as CSV or JSON, and after
// --explain found one, the conflicting rows and bounds ("conflict").
#pragma once

#include <string>
#include <vector>

#include "lpexplain/report.h"
#include "lppost/solution.h"

namespace lp::lprun {

using post::Solution;
using post::SolutionAlias;
using post::SolutionEntry;

// The members of a conflict, for the file; none: the file has no conflict.
using ConflictEntries = std::vector<explain::MemberEntry>;

// The two forms of the file.
std::string solution_csv(const Solution& s, const ConflictEntries* conflict = nullptr);
std::string solution_json(const Solution& s, const ConflictEntries* conflict = nullptr);

// Writes the file (CSV or JSON by its extension) whole: under a temporary
// name, then renamed. False with the reason when it cannot be written.
bool write_solution_file(const std::string& path, const Solution& s, std::string& why,
                         const ConflictEntries* conflict = nullptr);

// The same for any text, the batch's summary among them.
bool write_text_file(const std::string& path, const std::string& text, std::string& why);

// The pieces of both forms: a number in its shortest form that reads back
// as the same double ("0" for either zero), a CSV field (quoted when it
// must be) and a JSON string.
std::string number(double v);
std::string csv_field(const std::string& s);
std::string json_string(const std::string& s);

}  // namespace lp::lprun
