// The machine-readable solution.
#include "lprun/solution.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/newfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/guard.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"

namespace lp::lprun {

// std::to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale: 0.1 becomes 0.1, never 0,1, so a decimal comma can't split a CSV cell. The
// longest finite result has 24 characters, well inside the 64-byte buffer. Zero is handled first
// because to_chars would write -0.0 as "-0".
std::string number(double v) {
  if (v == 0.0) return "0";  // also for -0.0
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles inner quotes:
// a"b,c becomes "a""b,c". Other text, the empty string included, comes back unchanged.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string json_string(const std::string& s) {
  std::string q = "\"";
  // The unsigned type matters: where char is signed, the bytes of a non-ASCII UTF-8 letter would
  // be negative, pass the c < 0x20 test and be escaped as control characters. Here they are copied
  // as they are.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      q += buf;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

namespace {

// A missing limit means unbounded on that side, so `lower` picks the sign of the infinity.
std::string csv_limit(const std::optional<double>& v, bool lower) {
  if (!v) return lower ? "-inf" : "inf";
  return number(*v);
}

// JSON has no literal for infinity, so a missing value is null here, while csv_limit writes inf.
std::string json_number(const std::optional<double>& v) {
  return v ? number(*v) : std::string("null");
}

}  // namespace

// Builds tables separated by blank lines: the run, the rows and columns, then the optional
// conflict and aliases. Each header is written apart from its values, so a column added to one
// must be added to the other, in the same place and under the same condition.
std::string solution_csv(const Solution& s, const ConflictEntries* conflict) {
  const bool mip = s.integer_program;
  std::string t = "model,outcome,sense,objective_row,objective,iterations";
  if (mip) t += ",nodes,bound,gap";
  for (const post::HeadField& h : s.head) t += "," + csv_field(h.key);
  // The outcome goes out unquoted, so it must hold no comma, quote or line break; the same goes
  // for an entry's state below.
  t += "\n" + csv_field(s.model) + "," + s.outcome + "," + (s.maximize ? "max" : "min") + "," +
       csv_field(s.objective_row) + "," + (s.has_solution ? number(s.objective) : std::string()) +
       "," + std::to_string(s.iterations);
  if (mip)
    t += "," + std::to_string(s.nodes) + "," + (s.bound ? number(*s.bound) : std::string()) + "," +
         (s.gap ? number(*s.gap) : std::string());
  for (const post::HeadField& h : s.head)
    t += "," + (h.number ? number(*h.number) : csv_field(h.text));
  // The first newline ends the line of values, the second makes the blank line before the next
  // table.
  t += "\n\n";
  t += "kind,number,name,state,value,lower,upper,dual,reduced_cost";
  if (mip) t += ",integer";
  for (const std::string& f : s.extra_fields) t += "," + csv_field(f);
  for (const std::string& f : s.text_fields) t += "," + csv_field(f);
  t += "\n";
  auto entries = [&](const std::vector<SolutionEntry>& list, bool row) {
    for (const SolutionEntry& e : list) {
      t += std::string(row ? "row" : "column") + "," + std::to_string(e.number) + "," +
           csv_field(e.name) + "," + e.state + "," + number(e.value) + "," +
           csv_limit(e.lower, true) + "," + csv_limit(e.upper, false) + ",";
      // Rows and columns share one header, so each entry fills one of two cells: a marginal of 2.5
      // gives "2.5," for a row (dual) and ",2.5" for a column (reduced_cost).
      t += row ? number(e.marginal) + "," : "," + number(e.marginal);
      if (mip) t += row ? "," : e.integer ? ",1" : ",0";
      // The loop runs over the declared fields, not the entry's values, so a short list is padded
      // with empty cells and the line keeps its width.
      for (std::size_t k = 0; k < s.extra_fields.size(); ++k)
        t += "," + (k < e.extra.size() && e.extra[k] ? number(*e.extra[k]) : std::string());
      for (std::size_t k = 0; k < s.text_fields.size(); ++k)
        t += "," + csv_field(k < e.text.size() ? e.text[k] : std::string());
      t += "\n";
    }
  };
  entries(s.rows, true);
  entries(s.columns, false);
  // A null pointer leaves the table out; an empty list still gets its header.
  if (conflict != nullptr) {
    // The conflict: each member's row or column, its type and limit.
    t += "\nconflict,number,name,type,limit,value\n";
    for (const explain::MemberEntry& m : *conflict)
      t += std::string(m.row ? "row" : "column") + "," + std::to_string(m.number) + "," +
           csv_field(m.name) + "," + m.type + "," + m.limit + "," + number(m.value) + "\n";
  }
  if (!s.aliases.empty()) {
    t += "\nkind,alias,original\n";
    for (const SolutionAlias& a : s.aliases)
      t += a.kind + "," + csv_field(a.alias) + "," + csv_field(a.original) + "\n";
  }
  return t;
}

// Members up to the columns are always written, so each can be followed by a comma. The optional
// ones after them start with their own comma instead, which keeps a trailing comma out of the
// object whichever are present.
std::string solution_json(const Solution& s, const ConflictEntries* conflict) {
  std::string t = "{\n";
  t += "  \"model\": " + json_string(s.model) + ",\n";
  t += "  \"outcome\": " + json_string(s.outcome) + ",\n";
  t += std::string("  \"sense\": \"") + (s.maximize ? "max" : "min") + "\",\n";
  t += "  \"objective_row\": " + json_string(s.objective_row) + ",\n";
  t += "  \"objective\": " + (s.has_solution ? number(s.objective) : std::string("null")) + ",\n";
  t += "  \"iterations\": " + std::to_string(s.iterations) + ",\n";
  if (s.integer_program) {
    t += "  \"nodes\": " + std::to_string(s.nodes) + ",\n";
    t += "  \"bound\": " + json_number(s.bound) + ",\n";
    t += "  \"gap\": " + json_number(s.gap) + ",\n";
  }
  for (const post::HeadField& h : s.head)
    t += "  " + json_string(h.key) + ": " + (h.number ? number(*h.number) : json_string(h.text)) +
         ",\n";
  auto entries = [&](const char* key, const std::vector<SolutionEntry>& list, bool row) {
    t += std::string("  \"") + key + "\": [";
    for (std::size_t n = 0; n < list.size(); ++n) {
      const SolutionEntry& e = list[n];
      t += n == 0 ? "\n" : ",\n";
      t += "    {\"name\": " + json_string(e.name) + ", \"number\": " + std::to_string(e.number) +
           ", \"state\": \"" + e.state + "\", \"value\": " + number(e.value) +
           ", \"lower\": " + json_number(e.lower) + ", \"upper\": " + json_number(e.upper) +
           (row ? ", \"dual\": " : ", \"reduced_cost\": ") + number(e.marginal);
      // Only columns carry this key; the CSV keeps an empty cell for rows instead.
      if (s.integer_program && !row)
        t += std::string(", \"integer\": ") + (e.integer ? "true" : "false");
      // Every entry gets all the declared keys: a missing number becomes null, a missing text an
      // empty string.
      for (std::size_t k = 0; k < s.extra_fields.size(); ++k)
        t += ", " + json_string(s.extra_fields[k]) + ": " +
             json_number(k < e.extra.size() ? e.extra[k] : std::nullopt);
      for (std::size_t k = 0; k < s.text_fields.size(); ++k)
        t += ", " + json_string(s.text_fields[k]) + ": " +
             json_string(k < e.text.size() ? e.text[k] : std::string());
      t += "}";
    }
    t += list.empty() ? "]" : "\n  ]";
  };
  entries("rows", s.rows, true);
  t += ",\n";
  entries("columns", s.columns, false);
  if (conflict != nullptr) {
    t += ",\n  \"conflict\": [";
    for (std::size_t n = 0; n < conflict->size(); ++n) {
      const explain::MemberEntry& m = (*conflict)[n];
      t += n == 0 ? "\n" : ",\n";
      t += std::string("    {\"kind\": \"") + (m.row ? "row" : "column") +
           "\", \"name\": " + json_string(m.name) + ", \"number\": " + std::to_string(m.number);
      // The key is left out for a column, though the CSV writes the type for both kinds.
      if (m.row) t += ", \"type\": \"" + m.type + "\"";
      t += ", \"limit\": \"" + m.limit + "\", \"value\": " + number(m.value) + "}";
    }
    t += conflict->empty() ? "]" : "\n  ]";
  }
  if (!s.aliases.empty()) {
    t += ",\n  \"aliases\": [";
    for (std::size_t n = 0; n < s.aliases.size(); ++n) {
      const SolutionAlias& a = s.aliases[n];
      t += n == 0 ? "\n" : ",\n";
      t += "    {\"kind\": " + json_string(a.kind) + ", \"alias\": " + json_string(a.alias) +
           ", \"original\": " + json_string(a.original) + "}";
    }
    t += "\n  ]";
  }
  t += "\n}\n";
  return t;
}

// The extension alone picks the format, compared in lower case for ASCII letters: run.JSON gives
// JSON, while run.txt or a name without an extension gives CSV.
bool write_solution_file(const std::string& path, const Solution& s, std::string& why,
                         const ConflictEntries* conflict) {
  namespace fs = std::filesystem;
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return write_text_file(path, ext == ".json" ? solution_json(s, conflict) : solution_csv(s, conflict), why);
}

// `why` is set only on failure, from the nonzero error code of replace_file; on success it keeps
// its old contents, so callers should go by the returned value.
bool write_text_file(const std::string& path, const std::string& text, std::string& why) {
  if (const int err = replace_file(path, text); err != 0) {
    why = with_cause_ru("файл " + path + " не пишется", err);
    return false;
  }
  return true;
}

}  // namespace lp::lprun
