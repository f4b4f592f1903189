// What a conflict is, in words: one line for each member (the summary of
// lprun), the members as a machine reads them (the solution file), and the
// short report file "CONFLICT.DAT" beside the solution report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lpexplain/explain.h"
#include "lpexplain/problem.h"

namespace lp::explain {

inline constexpr const char* kConflictFile = "CONFLICT.DAT";

// One member for a solution file: the row or column as the file names it.
struct MemberEntry {
  bool row = false;
  int number = 0;     // i for row i, M+j for column j (as in the solution file)
  std::string name;   // UTF-8, trailing blanks dropped
  std::string type;   // a row's L, G, E or R (ranged); empty for a column
  std::string limit;  // "lower", "upper" or "equal"
  double value = 0.0;
};

std::vector<MemberEntry> member_entries(const Problem& p, const std::vector<Member>& members);

// The member in words (UTF-8): "строка R1 (G): активность >= 5",
// "столбец X: верхняя граница <= 3".
std::string member_text(const Problem& p, const Member& m);

// The summary's section (UTF-8 lines, each ending in a line feed): a
// heading with the counts, then one indented line per member.
std::string summary_section(const Problem& p, const Conflict& c);

// The one line of a search that found the problem feasible.
inline constexpr std::string_view kNoConflict = "конфликта нет: задача допустима";
// The line of an integer program whose relaxation is feasible and that has
// no integer solution: no rows and bounds conflict, the integrality does.
inline constexpr std::string_view kIntegralityOnly =
    "конфликта строк и границ нет: задачу делает недопустимой целочисленность";

// Writes the report file (code page 866) on `file`, whole.
void write_conflict_report(std::string_view file, const Problem& p, const Conflict& c);

}  // namespace lp::explain
