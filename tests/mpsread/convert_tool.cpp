// A test tool around the converter of ordinary MPS files:
//
//   convert_tool INPUT OUTPUT
//
// converts INPUT and writes the converted text to OUTPUT; prints the
// conversion's facts on standard output (ordinary, model, objective,
// maximize: one "key=value" a line) and its warnings on standard error as
// "INPUT:LINE: text" (UTF-8). A refusal is printed the same way and ends
// with status 2; a file that cannot be read or written with status 3.
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/cp866.h"
#include "mpsread/convert.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: convert_tool INPUT OUTPUT\n";
    return 3;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 3;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  lp::mpsread::Conversion conv;
  lp::mpsread::ConvertError err;
  if (!lp::mpsread::convert_mps(bytes.str(), argv[1], conv, err)) {
    std::cerr << argv[1] << ":" << err.line << ": " << err.text << "\n";
    return 2;
  }
  for (const auto& w : conv.warnings)
    std::cerr << argv[1] << ":" << w.line << ": " << w.text << "\n";
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << conv.text;
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 3;
  }
  std::cout << "ordinary=" << (conv.ordinary ? 1 : 0) << "\n"
            << "model=" << lp::from_cp866(conv.model_name) << "\n"
            << "objective=" << lp::from_cp866(conv.objective_row) << "\n"
            << "maximize=" << (conv.maximize ? 1 : 0) << "\n";
  return 0;
}
