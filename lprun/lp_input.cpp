// The model of an LP file goes to the package's form through the converter
// of ordinary MPS files: it is written as free MPS with its own names, and
// converted as such a file would be. The converter's lines are those of
// that text, so its messages are given for the file as a whole, and the
// notes that only describe how the text was written (MI cards, the
// objective constant as a right-hand side, the MARKER cards) give way to
// the LP file's own words.
#include "lprun/lp_input.h"

#include "lpformat/lp_writer.h"

namespace lp::lprun {
namespace {

bool said_by_the_text(const std::string& text) {
  for (const char* p : {"MI:", "правая часть целевой строки", "карты MARKER"})
    if (text.rfind(p, 0) == 0) return true;
  return false;
}

}  // namespace

bool convert_lp(const lpformat::LpModel& m, std::string_view file_name, Conversion& out,
                ConvertError& error) {
  std::string text, why;
  if (!lpformat::write_mps(m, "", text, why)) {
    error = {0, why};
    return false;
  }
  if (!convert_mps(text, file_name, out, error)) {
    error.line = 0;
    return false;
  }
  std::vector<ConvertNote> notes;
  long integers = 0, integer_line = 0;
  for (const lpformat::LpColumn& c : m.columns)
    if (c.integer) {
      if (integers++ == 0) integer_line = c.line;
    }
  if (integers > 0)
    notes.push_back({integer_line,
                     "целочисленные переменные (" + std::to_string(integers) +
                         ") решаются как непрерывные",
                     integers});
  for (ConvertNote& n : out.warnings)
    if (!said_by_the_text(n.text)) notes.push_back({0, n.text, n.count});
  out.warnings = std::move(notes);
  return true;
}

}  // namespace lp::lprun
