// The model file (model name followed by ".DAT"): eight records that carry a
// translated model from lpread to the solver programs.
//
//   1  PROBHDR (52 bytes)           5  ROWNO(1..NZ), int16
//   2  twelve vector names (96)     6  ELEM(1..NZ), real4
//   3  ROWTYPE(1..M), padded even   7  ROWNAME(1..M), 8 characters each
//   4  COLST(1..NCOLST), int16      8  COLNAME(1..N), 8 characters each
#pragma once

#include <string>
#include <vector>

#include "common/records.h"

namespace lp {

struct ModelFile {
  ProbHdr hdr;
  std::string vecnames = std::string(kVecNameBytes, ' ');  // RHS(4), RNG(4), BND(4) names
  std::string rowtype;                                     // M letters among P, X, M, F
  std::vector<int16> colst;                                // NCOLST positions
  std::vector<int16> rowno;                                // NZ
  std::vector<real4> elem;                                 // NZ
  std::vector<std::string> rownames;                       // M names of 8 characters
  std::vector<std::string> colnames;                       // N names of 8 characters

  // Name k (1..12) of the twelve vector names.
  std::string vecname(int k) const {
    return vecnames.substr(static_cast<std::size_t>(k - 1) * 8, 8);
  }
};

// The file name of a model: NAME before its first blank, then ".DAT".
std::string model_file_name(const std::string& name);

// Writes the eight records on an open record unit.
void write_model_file(int unit, const ModelFile& model);

// Reads the eight records from an open record unit and validates every
// count, position and index; a failure is the file error report naming the
// file. With names_only, records 2 to 6 are read and skipped unchecked
// (beyond their lengths) and only the header, the vector names, the row
// types and the row and column names are kept (the store stays empty).
ModelFile read_model_file(int unit, bool names_only = false);

// True when the named file exists and begins as a model file does (framed
// records of 52 and 96 bytes); never ends the program.
bool is_model_file(std::string_view name);

}  // namespace lp
