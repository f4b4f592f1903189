// The conflict in words and in the report file.
#include "lpexplain/report.h"

#include <cstdio>

#include "common/cp866.h"
#include "common/units.h"
#include "lpcore/report.h"

namespace lp::explain {
namespace {

// Turns a conflict's members into structured entries for a solution file and into Russian
// sentences for people. The summary and the report file both build their member lines with
// member_text, so the two word a member alike. Names are held in code page 866 with padding
// blanks: they are trimmed and converted to UTF-8 first, all text is assembled in UTF-8, and the
// report converts each finished line back just before writing it.
std::string trimmed(const std::string& s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// A limit with ten significant digits, as the summary shows numbers.
std::string number_text(double v) {
  char buf[64];
  // The comparison also holds for -0.0, so a negative zero is printed as "0" and not "-0".
  const int n = std::snprintf(buf, sizeof buf, "%.10g", v == 0.0 ? 0.0 : v);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A row's type in the letters of an MPS file (R: a ranged row).
std::string row_type(const Row& r) {
  // Equality is asked first: such a row has both limits and would otherwise fall through to R.
  if (r.equality()) return "E";
  if (r.lower == -kInf) return "L";
  if (r.upper == kInf) return "G";
  return "R";
}

const char* limit_word(Limit l) {
  switch (l) {
    case Limit::row_equal:
      return "equal";
    case Limit::row_lower:
    case Limit::col_lower:
      return "lower";
    default:
      return "upper";
  }
}

const char* relation(Limit l) {
  switch (l) {
    case Limit::row_equal:
      return "=";
    case Limit::row_lower:
    case Limit::col_lower:
      return ">=";
    default:
      return "<=";
  }
}

}  // namespace

std::vector<MemberEntry> member_entries(const Problem& p, const std::vector<Member>& members) {
  std::vector<MemberEntry> v;
  const int M = static_cast<int>(p.rows.size());
  for (const Member& m : members) {
    MemberEntry e;
    const auto k = static_cast<std::size_t>(m.index);
    e.row = m.on_row();
    // Columns are numbered on from the rows: with M = 3, row index 0 gives 1 and column index 0
    // gives 4.
    e.number = e.row ? m.index + 1 : M + m.index + 1;
    e.name = from_cp866(trimmed(e.row ? p.rows[k].name : p.columns[k].name));
    if (e.row) e.type = row_type(p.rows[k]);
    e.limit = limit_word(m.limit);
    e.value = limit_value(p, m);
    v.push_back(std::move(e));
  }
  return v;
}

std::string member_text(const Problem& p, const Member& m) {
  const auto k = static_cast<std::size_t>(m.index);
  const std::string value = std::string(relation(m.limit)) + " " + number_text(limit_value(p, m));
  if (!m.on_row()) {
    const char* which = m.limit == Limit::col_lower ? "нижняя граница" : "верхняя граница";
    return "столбец " + from_cp866(trimmed(p.columns[k].name)) + ": " + which + " " + value;
  }
  const Row& r = p.rows[k];
  std::string type = row_type(r);
  // A ranged row has two limits that can be members separately, so the letter alone would not tell
  // which one is meant.
  if (type == "R") type += m.limit == Limit::row_lower ? ", нижний предел" : ", верхний предел";
  return "строка " + from_cp866(trimmed(r.name)) + " (" + type + "): активность " + value;
}

std::string summary_section(const Problem& p, const Conflict& c) {
  std::string s = "конфликт строк и границ (членов: " + std::to_string(c.members.size()) +
                  ", пробных решений: " + std::to_string(c.trials) + "):\n";
  for (const Member& m : c.members) s += "  " + member_text(p, m) + "\n";
  // The claim that the rest is feasible without any one member is made only when the search has
  // established it; otherwise only the joint infeasibility is stated.
  s += c.irreducible ? "  вместе несовместны; без любого из них остальные совместны\n"
                     : "  вместе несовместны; неприводимость не доказана (пробное решение не "
                       "удалось)\n";
  return s;
}

void write_conflict_report(std::string_view file, const Problem& p, const Conflict& c) {
  open_new(kReportUnit, file, FileKind::text);
  // Lines pass through here as UTF-8, get a leading blank and are converted whole, so callers must
  // not convert their text themselves.
  auto put = [](const std::string& utf8) { write_line(kReportUnit, to_cp866(" " + utf8)); };
  put("Конфликт ограничений: неприводимая несовместная подсистема");
  put("");
  put("Задача " + from_cp866(trimmed(p.name)) + ", членов " + std::to_string(c.members.size()) +
      ", пробных решений " + std::to_string(c.trials));
  put("");
  for (const Member& m : c.members) put(member_text(p, m));
  put("");
  put(c.irreducible ? "Вместе эти ограничения несовместны; без любого из них остальные совместны."
                    : "Вместе эти ограничения несовместны; неприводимость не доказана.");
  close_unit(kReportUnit, true);
}

}  // namespace lp::explain
