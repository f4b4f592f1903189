// The fuzz harnesses: each takes one input and returns 0 (libFuzzer's
// convention); a fault aborts. One entry point per fuzz binary calls one of
// them; the regression test calls them all on the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpsread/convert.h"

namespace lp::fuzz {

int fuzz_start_file(const std::uint8_t* data, std::size_t size);
int fuzz_basis_file(const std::uint8_t* data, std::size_t size);
int fuzz_model_file(const std::uint8_t* data, std::size_t size);
int fuzz_layout_read(const std::uint8_t* data, std::size_t size);
int fuzz_mps(const std::uint8_t* data, std::size_t size);
int fuzz_solver(const std::uint8_t* data, std::size_t size);
int fuzz_convert(const std::uint8_t* data, std::size_t size);
int fuzz_options(const std::uint8_t* data, std::size_t size);
int fuzz_integer(const std::uint8_t* data, std::size_t size);
int fuzz_batch(const std::uint8_t* data, std::size_t size);
int fuzz_explain(const std::uint8_t* data, std::size_t size);
int fuzz_lp(const std::uint8_t* data, std::size_t size);
int fuzz_gzip(const std::uint8_t* data, std::size_t size);

// The package's form made by the converter (of an MPS or an LP file):
// lpread translates it without an error and lpstart takes its model file.
void fuzz_converted(const mpsread::Conversion& out);

// Reads "LPTEMP.DAT" of the working directory; a refusal is a fault.
void fuzz_written_start_file();

}  // namespace lp::fuzz
