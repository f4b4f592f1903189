// Fuzz harness for the converter of ordinary MPS files: any bytes in, a
// clean refusal (a line within the file and a text) or a text that lpread
// translates without an error, whose model file lpstart takes (blank
// answers). The package's own form must come back unchanged, and lprun's
// checks of it must name lines of the file. The aliases of long names: one
// for every long name, of 8 characters, each leading back to its own
// original, none equal to another name of the model.
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/units.h"
#include "lpread/run.h"
#if LP_FUZZ_OPTIONS
#include "lprun/own_form.h"
#endif
#include "lpstart/dialogue.h"
#include "mpsread/convert.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

void check_aliases(const mpsread::Conversion& out) {
  const mpsread::Model& m = out.model;
  const mpsread::AliasTable& t = out.aliases;
  std::set<std::string> names;
  std::size_t long_names = 0;
  auto add = [&](const std::string& n) {
    if (n.size() > 8)
      ++long_names;
    else if (!n.empty())
      names.insert(n);
  };
  for (const auto& r : m.rows) add(r.name);
  for (const auto& c : m.cols) add(c.name);
  for (const auto* vecs : {&m.rhs, &m.ranges})
    for (const auto& v : *vecs) add(v.name);
  for (const auto& s : m.sets) add(s.name);
  if (t.size() != long_names) fault("an alias table without an alias for every long name");
  for (const auto& a : t.entries()) {
    if (a.alias.size() != 8) fault("an alias not of 8 characters");
    if (!names.insert(a.alias).second) fault("an alias equal to another name of the model");
    if (t.original(a.alias) != a.original || t.packaged(a.kind, a.original) != a.alias)
      fault("an alias that does not lead back to its original");
  }
  if (!m.objname.empty() && out.objective_row != t.packaged(mpsread::NameKind::row, m.objname))
    fault("an objective row that is not the alias of the model's");
}

}  // namespace

int fuzz_convert(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mpsread::Conversion out;
  mpsread::ConvertError err;
  // Both forms of the text: relaxed, and with the bound entries of integer
  // columns that the search needs (chosen by the input's length).
  const bool ok = mpsread::convert_mps(bytes, "fuzz.mps", out, err, size % 2 == 1);
  if (!ok) {
    if (err.text.empty()) fault("the converter refused without a reason");
    if (err.line < 0 || err.line > static_cast<long>(size) + 1)
      fault("the converter named a line outside the file");
    return 0;
  }
  if (!out.ordinary) {
    if (out.text != bytes) fault("the package's own form did not pass through unchanged");
#if LP_FUZZ_OPTIONS
    // lprun's checks of the package's own form: each finding on a line of
    // the file, with a text.
    long lines = 1;
    for (char c : bytes) lines += c == '\n';
    for (const auto& n : lprun::section_word_mistakes(bytes))
      if (n.line < 3 || n.line > lines || n.text.empty()) fault("a section word note off the file");
    for (const auto& n : lprun::values_without_point(bytes))
      if (n.line < 3 || n.line > lines || n.text.empty()) fault("a value note off the file");
#endif
    return 0;
  }
  fuzz_converted(out);
  return 0;
}

void fuzz_converted(const mpsread::Conversion& out) {
  for (const auto& w : out.warnings)
    if (w.text.empty() || w.count < 1) fault("a warning without text or count");
  if (out.model_name.empty() || out.model_name.size() > 8) fault("a model name of a bad length");
  check_aliases(out);
  put_file("FUZZ.LPM", out.text);
  int status = run_quiet(lpread::run_translator, "FUZZ.LPM\n80\n", {"30"});
  expect_clean_status(status);
  if (status != 0) fault("lpread did not translate the converted text without errors");
  const std::string model = model_file_name(out.model_name);
  if (!file_exists(model)) fault("lpread wrote no model file for the converted text");
  // The converter's own model file of the text is lpread's, byte for
  // byte, and lpread's listing then holds no warning.
  if (out.model_file) {
    int w = run_quiet(
        [&out] {
          open_new(1, "DIRECT.DAT", FileKind::record);
          write_model_file(1, *out.model_file);
          close_unit(1, true);
        },
        "");
    if (w != 0) fault("the converter's model file could not be written");
    if (get_file("DIRECT.DAT") != get_file(from_cp866(model)))
      fault("the converter's model file is not the one lpread writes for its text");
    std::istringstream listing(get_file("FUZZ.LSM"));
    for (std::string line; std::getline(listing, line);) {
      const std::size_t at = line.find_first_not_of(" \r\f\b");
      if (at != std::string::npos && line.compare(at, 3, "** ") == 0)
        fault("the converter made a model file of a text with warnings in lpread's listing");
    }
  }
  int ls = run_quiet(lpstart::lpstart_body, model + "\n\n\n\n\n\n\n\n\n", {"20"});
  expect_clean_status(ls);
  if (ls == 2) fault("lpstart refused the model file of the converted text");
  if (ls == 0) fuzz_written_start_file();
  clear_dir();
}

}  // namespace lp::fuzz
