// Fuzz harnesses for the record-file readers: the start file "LPTEMP.DAT",
// the model file and the basis file "BASIS.DAT". Each input is the file's
// bytes; the reader runs inside run_program, so a file error report is a
// clean end. A model file the reader accepts goes on through lpstart (blank
// answers), and the start file lpstart writes must pass the start-file
// reader: what one program writes, the next one must read.
#include <memory>

#include "common/modelfile.h"
#include "common/startfile.h"
#include "lpstart/dialogue.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {

int fuzz_start_file(const std::uint8_t* data, std::size_t size) {
  put_file(kStartFileName, data, size);
  int status = run_quiet(
      [] {
        open_old(1, kStartFileName, FileKind::record);
        auto start = std::make_unique<StartFile>();
        read_start_file(1, *start);
        close_unit(1);
      },
      "");
  expect_clean_status(status);
  clear_dir();
  return 0;
}

int fuzz_basis_file(const std::uint8_t* data, std::size_t size) {
  put_file(kBasisFileName, data, size);
  int status = run_quiet(
      [] {
        open_old(4, kBasisFileName, FileKind::record);
        BasisFile b = read_basis_file(4);
        close_unit(4);
        // What the reader accepted holds what it promises.
        if (b.map.size() != static_cast<std::size_t>(b.M + b.N)) fault("basis of the wrong length");
        for (int16 c : b.map)
          if (c < -1 || c > 2) fault("basis code out of range accepted");
      },
      "");
  expect_clean_status(status);
  clear_dir();
  return 0;
}

int fuzz_model_file(const std::uint8_t* data, std::size_t size) {
  put_file("FUZZ.DAT", data, size);
  // The full reader, and the names-only reader of the solution report.
  bool accepted = false;
  for (bool names_only : {false, true}) {
    int status = run_quiet(
        [&] {
          open_old(4, "FUZZ.DAT", FileKind::record);
          ModelFile m = read_model_file(4, names_only);
          close_unit(4);
          if (!names_only) accepted = true;
          if (m.rownames.size() != static_cast<std::size_t>(m.hdr.M) ||
              m.colnames.size() != static_cast<std::size_t>(m.hdr.N))
            fault("model file names of the wrong count accepted");
        },
        "");
    expect_clean_status(status);
  }
  (void)is_model_file("FUZZ.DAT");
  if (accepted) {
    // lpstart with every answer blank (first free row, minimise, first
    // vectors, primal, default parameters).
    int status = run_quiet(lpstart::lpstart_body, "FUZZ.DAT\n\n\n\n\n\n\n\n\n", {"20"});
    expect_clean_status(status);
    if (status == 2) fault("lpstart refused a model file that the model-file reader accepted");
    if (status == 0) fuzz_written_start_file();
  }
  clear_dir();
  return 0;
}

void fuzz_written_start_file() {
  int status = run_quiet(
      [] {
        open_old(1, kStartFileName, FileKind::record);
        auto start = std::make_unique<StartFile>();
        read_start_file(1, *start);
        close_unit(1);
      },
      "");
  if (status != 0) fault("the start file lpstart wrote does not pass the start-file reader");
}

}  // namespace lp::fuzz
