// The start file "LPTEMP.DAT": six records that fill the solver's working
// storage at the start of a solve.
//
//   1  PROBHDR (52 bytes)    4  TYP(1..350), one letter each
//   2  CTL bytes 0..83       5  twelve vector names (96 bytes)
//   3  KOREDIR (20 words)    6  KORE(1..S), S = KOREDIR word 11
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/pool.h"
#include "common/records.h"

namespace lp {

inline constexpr const char* kStartFileName = "LPTEMP.DAT";
inline constexpr const char* kBasisFileName = "BASIS.DAT";

struct StartFile {
  ProbHdr hdr;
  Ctl ctl;
  KoreDir dir;
  std::string typ = std::string(kTypLetters, ' ');  // TYP(1..350)
  std::string vecnames = std::string(kVecNameBytes, ' ');
  Pool kore;  // words 1..S loaded, the rest zero; pool_words() of them
};

// Writes the six records on an open record unit.
void write_start_file(int unit, const StartFile& start);

// Reads and validates the six records from an open record unit: sizes,
// counts, the directory's positions inside the pool and inside what was
// loaded, COLST, the row numbers of the entries, the lists, IOBJ and the
// type letters. A failure is the file error report naming the file.
void read_start_file(int unit, StartFile& start);
// The same reading into a new StartFile of pool_words() words. Its pool is
// allocated without the zero fill, since the reading sets every word (the
// S loaded, the rest zero) before it is used; a failure leaves nothing.
std::unique_ptr<StartFile> read_start_file(int unit);

// The eta file laid out behind the loaded words of a pool of `words` words:
// ETAROW from word S, ETAVAL (real8) from word V; MAXEL elements, both areas
// ending at or before the pool's last word.
struct EtaLayout {
  int S = 0;
  int V = 0;
  int MAXEL = 0;
};
EtaLayout eta_layout(int S, int words = pool_words());

// The basis file: one record of M, N and MAP(1..M+N).
struct BasisFile {
  int16 M = 0;
  int16 N = 0;
  std::vector<int16> map;  // M+N codes
};
void write_basis_file(int unit, const BasisFile& basis);
// Reads and validates the record (sizes, M and N in range, codes among
// -1, 0, 1, 2); a failure is the file error report naming the file.
BasisFile read_basis_file(int unit);

}  // namespace lp
