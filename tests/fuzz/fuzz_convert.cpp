// Fuzz harness for the converter of ordinary MPS files: any bytes in, a
// clean refusal (a line within the file and a text) or a text that lpread
// translates without an error, whose model file lpstart takes (blank
// answers). The package's own form must come back unchanged.
#include <string>
#include <string_view>

#include "common/modelfile.h"
#include "common/units.h"
#include "lpread/run.h"
#include "mpsread/convert.h"
#include "lpstart/dialogue.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {

int fuzz_convert(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mpsread::Conversion out;
  mpsread::ConvertError err;
  const bool ok = mpsread::convert_mps(bytes, "fuzz.mps", out, err);
  if (!ok) {
    if (err.text.empty()) fault("the converter refused without a reason");
    if (err.line < 0 || err.line > static_cast<long>(size) + 1)
      fault("the converter named a line outside the file");
    return 0;
  }
  if (!out.ordinary) {
    if (out.text != bytes) fault("the package's own form did not pass through unchanged");
    return 0;
  }
  fuzz_converted(out);
  return 0;
}

void fuzz_converted(const mpsread::Conversion& out) {
  for (const auto& w : out.warnings)
    if (w.text.empty() || w.count < 1) fault("a warning without text or count");
  if (out.model_name.empty() || out.model_name.size() > 8) fault("a model name of a bad length");
  put_file("FUZZ.LPM", out.text);
  int status = run_quiet(lpread::run_translator, "FUZZ.LPM\n80\n", {"30"});
  expect_clean_status(status);
  if (status != 0) fault("lpread did not translate the converted text without errors");
  const std::string model = model_file_name(out.model_name);
  if (!file_exists(model)) fault("lpread wrote no model file for the converted text");
  int ls = run_quiet(lpstart::lpstart_body, model + "\n\n\n\n\n\n\n\n\n", {"20"});
  expect_clean_status(ls);
  if (ls == 2) fault("lpstart refused the model file of the converted text");
  if (ls == 0) fuzz_written_start_file();
  clear_dir();
}

}  // namespace lp::fuzz
