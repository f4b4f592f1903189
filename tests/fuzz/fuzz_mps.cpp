// Fuzz harness for the MPS reading of lpread: the input is the MPS file, and
// the translator runs in-process as a user runs it (file name, then a
// listing width of 80). A model file it writes must pass the model-file
// reader and lpstart (blank answers), and the start file lpstart writes must
// pass the start-file reader.
#include "common/modelfile.h"
#include "common/units.h"
#include "lpread/run.h"
#include "lpstart/dialogue.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {

int fuzz_mps(const std::uint8_t* data, std::size_t size) {
  put_file("FUZZ.MPS", data, size);
  int status = run_quiet(lpread::run_translator, "FUZZ.MPS\n80\n", {"30"});
  expect_clean_status(status);
  // The input must survive the run, whatever the model name was.
  if (get_file("FUZZ.MPS") !=
      std::string_view(reinterpret_cast<const char*>(data), size))
    fault("lpread changed its MPS input");
  if (status == 0) {
    // The model file, named by the first line (up to the first blank).
    std::string line1(reinterpret_cast<const char*>(data),
                      std::min<std::size_t>(size, 8));
    std::size_t nl = line1.find_first_of("\r\n");
    if (nl != std::string::npos) line1.resize(nl);
    line1.resize(8, ' ');
    std::string model = model_file_name(line1);
    if (file_exists(model) && is_model_file(model)) {
      int rs = run_quiet(
          [&] {
            open_old(4, model, FileKind::record);
            (void)read_model_file(4);
            close_unit(4);
          },
          "");
      if (rs != 0) fault("the model file lpread wrote does not pass the model-file reader");
      int ls = run_quiet(lpstart::lpstart_body, model + "\n\n\n\n\n\n\n\n\n", {"20"});
      expect_clean_status(ls);
      if (ls == 2) fault("lpstart refused the model file lpread wrote");
      if (ls == 0) fuzz_written_start_file();
    }
  }
  clear_dir();
  return 0;
}

}  // namespace lp::fuzz
