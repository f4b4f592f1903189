// Fuzz harness for the reader of the LP format: any bytes in, a refusal with
// a text and a place inside the file (a line the file has, a column on it),
// or a model whose every index, name and limit holds together; that model
// written as an LP file reads back as the same model, and its package form
// (when the package can hold it) is translated by lpread and taken by
// lpstart.
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "common/cp866.h"
#include "lpformat/lp_reader.h"
#include "lpformat/lp_writer.h"
#include "lprun/lp_input.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

// The lines of the bytes as the reader counts them (LF, CR LF or CR ends
// one), each with its length in bytes.
std::vector<std::size_t> line_lengths(std::string_view s) {
  std::vector<std::size_t> lines(1, 0);
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '\n' || s[k] == '\r') {
      if (s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n') ++k;
      if (k + 1 < s.size()) lines.push_back(0);
    } else {
      ++lines.back();
    }
  }
  return lines;
}

void check_refusal(std::string_view bytes, const lpformat::LpError& e) {
  if (e.text.empty()) fault("the LP reader refused without a reason");
  if (bytes.empty()) {
    if (e.line != 0) fault("an empty file refused at a line");
    return;
  }
  const std::vector<std::size_t> lines = line_lengths(bytes);
  if (e.line < 1 || e.line > static_cast<long>(lines.size()))
    fault("the LP reader named a line outside the file");
  const std::size_t len = lines[static_cast<std::size_t>(e.line - 1)];
  if (e.column < 1 || e.column > static_cast<long>(len) + 1)
    fault("the LP reader named a column outside its line");
}

void check_terms(const lpformat::LpModel& m, const std::vector<lpformat::Term>& terms) {
  std::set<std::size_t> seen;
  for (const auto& t : terms) {
    if (t.column >= m.columns.size()) fault("a term of a column that is not there");
    if (!seen.insert(t.column).second) fault("a column twice in one expression");
    if (!std::isfinite(t.value)) fault("a coefficient that is not finite");
  }
}

void check_model(const lpformat::LpModel& m) {
  check_terms(m, m.objective);
  if (!std::isfinite(m.objective_constant)) fault("an objective constant that is not finite");
  std::set<std::string> names{m.objective_name};
  if (m.objective_name.empty()) fault("an objective without a name");
  for (const auto& r : m.rows) {
    check_terms(m, r.terms);
    if (r.terms.empty()) fault("a row without a term");
    if (r.name.empty() || !names.insert(r.name).second) fault("a row name empty or taken twice");
    if (!(r.lo <= r.hi) || r.lo == INFINITY || r.hi == -INFINITY) fault("a row's limits cross");
    if (r.sense == 'E' && r.lo != r.hi) fault("an equality row with two limits");
  }
  std::set<std::string> cols;
  for (const auto& c : m.columns) {
    if (c.name.empty() || !cols.insert(c.name).second) fault("a column name empty or twice");
    if (!(c.lo <= c.hi) || c.lo == INFINITY || c.hi == -INFINITY) fault("a column's limits cross");
  }
}

// The terms of value other than 0, in their order.
std::vector<std::pair<std::size_t, double>> nonzero_terms(const std::vector<lpformat::Term>& ts) {
  std::vector<std::pair<std::size_t, double>> v;
  for (const auto& t : ts)
    if (t.value != 0.0) v.emplace_back(t.column, t.value);
  return v;
}

// The LP file of the model reads back with the same rows, columns and
// values (the writer may add zero coefficients where an expression would be
// empty, and list every column in the objective).
void check_written_back(const lpformat::LpModel& m) {
  std::string text, why;
  if (!lpformat::write_lp(m, "FUZZ", text, why)) {
    if (why.empty()) fault("the LP writer refused without a reason");
    return;
  }
  lpformat::LpModel again;
  lpformat::LpError e;
  if (!lpformat::read_lp(text, again, e)) fault("the LP file written does not read back");
  if (again.rows.size() != m.rows.size() || again.columns.size() != m.columns.size() ||
      again.maximize != m.maximize || again.objective_constant != m.objective_constant)
    fault("the LP file written reads back as another model");
  for (std::size_t j = 0; j < m.columns.size(); ++j) {
    const auto& a = m.columns[j];
    const auto& b = again.columns[j];
    if (a.name != b.name || a.lo != b.lo || a.hi != b.hi || a.integer != b.integer)
      fault("a column reads back otherwise");
  }
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const auto& a = m.rows[i];
    const auto& b = again.rows[i];
    if (a.name != b.name || a.sense != b.sense || a.lo != b.lo || a.hi != b.hi)
      fault("a row reads back otherwise");
    if (nonzero_terms(a.terms) != nonzero_terms(b.terms))
      fault("a row's terms read back otherwise");
  }
  if (nonzero_terms(m.objective) != nonzero_terms(again.objective))
    fault("the objective reads back otherwise");
}

}  // namespace

int fuzz_lp(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lpformat::LpModel m;
  lpformat::LpError e;
  if (!lpformat::read_lp(bytes, m, e)) {
    check_refusal(bytes, e);
    return 0;
  }
  check_model(m);
  check_written_back(m);
  mpsread::Conversion out;
  mpsread::ConvertError err;
  if (!lprun::convert_lp(m, valid_utf8(bytes), "fuzz.lp", out, err)) {
    if (err.text.empty()) fault("the LP model was refused without a reason");
    if (err.line < 0 || err.line > static_cast<long>(line_lengths(bytes).size()))
      fault("the LP model was refused at a line outside the file");
    return 0;
  }
  fuzz_converted(out);
  return 0;
}

}  // namespace lp::fuzz
