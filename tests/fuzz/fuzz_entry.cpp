// libFuzzer's entry point for one harness, chosen by LP_FUZZ_HARNESS when
// this file is compiled.
#include "tests/fuzz/fuzz_harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return lp::fuzz::LP_FUZZ_HARNESS(data, size);
}
