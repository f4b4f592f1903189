// The start file and the basis file: writers and validating readers.
#include "common/startfile.h"

#include <algorithm>
#include <cstring>

#include "common/units.h"

namespace lp {
namespace {

// Turns a StartFile into six records and back, and does the same for a BasisFile in one record. On
// reading, each stage relies on the one before: the header bounds the counts, the pool words are
// loaded next, then the directory's positions are tested against the loaded size S, and only then
// are the arrays they name opened and their contents checked. A failed test ends in file_error
// with the unit's name, so later steps can use earlier values without testing them again. The eta
// layout is computed here too, because a start file must leave room for it.
[[noreturn]] void bad(int unit, const std::string& what) {
  file_error("not a valid start file: " + what, unit_name(unit));
}

// An array of `count` elements of `words` words each at `start` must lie
// inside the loaded words 1..S.
void check_extent(int unit, const char* what, int start, int count, int words, int S) {
  // An empty array passes whatever its start is, since none of its words is ever reached.
  // Otherwise the last word is tested: 10 elements of 4 words at 100 end at 100 + 40 - 1 = 139, so
  // S must be at least 139.
  if (count < 0) bad(unit, std::string("negative length of ") + what);
  if (count == 0) return;
  long last = static_cast<long>(start) + static_cast<long>(count) * words - 1;
  if (start < 1 || last > S)
    bad(unit, std::string("position of ") + what + " outside the loaded pool");
}

}  // namespace

EtaLayout eta_layout(int S, int words) {
  EtaLayout e;
  e.S = S;
  // Each element needs five words, one for its row and four for its real8 value. With 7000 words
  // and S = 2991, E = 4010 / 5 = 802.
  int E = (words + 1 - S) / 5;
  // The row area is rounded to a multiple of four words plus one, which is never less than E, so
  // the values start behind the last row number. For S = 2991 and E = 802, V = 2991 + 804 + 1 =
  // 3796.
  e.V = S + 4 * ((E + 2) / 4) + 1;
  // The rounding can cost an element, so the values are counted again from V: (7001 - 3796) / 4 =
  // 801, one less than E. A pool with no room gives 0, not a negative count.
  e.MAXEL = std::max(0, std::min(E, (words + 1 - e.V) / 4));
  return e;
}

void write_start_file(int unit, const StartFile& s) {
  write_record(unit, s.hdr.encode());
  Bytes ctl = s.ctl.encode();
  // Drops the 12 spare bytes at the end of the block, as the reader asks for a record of exactly
  // 84.
  ctl.resize(kCtlStoredBytes);
  write_record(unit, ctl);
  write_record(unit, s.dir.encode());
  std::string typ = s.typ;
  typ.resize(kTypLetters, ' ');
  write_record(unit, Bytes(typ.begin(), typ.end()));
  std::string names = s.vecnames;
  names.resize(kVecNameBytes, ' ');
  write_record(unit, Bytes(names.begin(), names.end()));
  int S = s.dir(kDirETAROW);
  if (S < 1 || S > s.kore.size()) file_error("start file pool size out of range", unit_name(unit));
  const std::uint8_t* p = s.kore.bytes(1, S);
  write_record(unit, std::span<const std::uint8_t>(p, static_cast<std::size_t>(2 * S)));
}

std::unique_ptr<StartFile> read_start_file(int unit) {
  // All six members are given so that the pool is not first built zeroed by default. Its words
  // have no value until read_pool_words has run, so nothing may read them earlier.
  auto s = std::make_unique<StartFile>(
      StartFile{ProbHdr{}, Ctl{}, KoreDir{}, std::string(kTypLetters, ' '),
                std::string(kVecNameBytes, ' '), Pool::for_overwrite(pool_words())});
  read_start_file(unit, *s);
  return s;
}

namespace {

// Records 1 to 5 of a start file: header, control block, directory, type
// letters, names; the counts, the mode, the objective row and the type
// letters checked.
void read_head_records(int unit, StartFile& s) {
  s.hdr = ProbHdr::decode(read_record_view(unit, kProbHdrBytes));
  s.ctl = Ctl::decode(read_record_view(unit, kCtlStoredBytes));
  s.dir = KoreDir::decode(read_record_view(unit, 2 * kDirWords));
  const auto typ = read_record_view(unit, kTypLetters);
  s.typ.assign(text_of(typ));
  const auto names = read_record_view(unit, kVecNameBytes);
  s.vecnames.assign(text_of(names));

  const ProbHdr& h = s.hdr;
  const int M = h.M;
  const int N = h.N;
  if (M < 1 || M > kMaxRows) bad(unit, "row count " + std::to_string(M));
  if (N < 0 || N > kMaxCols) bad(unit, "column count " + std::to_string(N));
  if (h.NRHSV < 0 || h.NRHSV > kMaxKind || h.NRNGV < 0 || h.NRNGV > kMaxKind || h.NBNDV < 0 ||
      h.NBNDV > kMaxKind)
    bad(unit, "vector counts");
  if (h.NZ < 0) bad(unit, "entry count");
  // N columns need N + 1 positions, because a column ends where the next one starts. This also
  // guarantees that COLST has a first element.
  if (h.NCOLST < N + 1) bad(unit, "start position count");
  if (h.MODE < -1 || h.MODE > 2) bad(unit, "simplex mode");
  if (s.ctl.IOBJ < 1 || s.ctl.IOBJ > M) bad(unit, "objective row " + std::to_string(s.ctl.IOBJ));
  for (int k = 1; k <= kTypLetters; ++k) {
    char c = s.typ[static_cast<std::size_t>(k - 1)];
    // With N = 3 and M = 2, letters 1 to 3 and 251 to 252 must be type letters, and every other
    // position must be blank.
    bool used = k <= N || (k > kTypRowBase && k <= kTypRowBase + M);
    if (used ? std::string_view("FXPMLZ").find(c) == std::string_view::npos : c != ' ')
      bad(unit, "type letter " + std::to_string(k));
  }
}

// Record 6: the pool words, S of them (words 1..S as loaded, the rest of
// the pool zero).
void read_pool_words(int unit, StartFile& s) {
  const int S = s.dir(kDirETAROW);
  if (S < 1) bad(unit, "pool size " + std::to_string(S));
  // A start file made with a larger LP_POOL_WORDS than this run's.
  if (S > s.kore.size())
    bad(unit, "pool size " + std::to_string(S) + " beyond this run's pool of " +
                  std::to_string(s.kore.size()) + " words (" + kPoolWordsVariable + ")");
  const auto words = read_record_view(unit, static_cast<std::size_t>(2 * S));
  // The view covers the whole pool, so the copy and the fill together set every word. With S =
  // 3000 in a pool of 7000 words, 6000 bytes are copied and 8000 zeroed.
  std::uint8_t* const kore = s.kore.bytes(1, s.kore.size());
  std::memcpy(kore, words.data(), words.size());
  std::memset(kore + words.size(), 0, 2 * static_cast<std::size_t>(s.kore.size()) - words.size());
}

// Every array the directory names lies inside what was loaded.
void check_directory(int unit, const StartFile& s) {
  const ProbHdr& h = s.hdr;
  const KoreDir& d = s.dir;
  const int M = h.M, N = h.N, S = d(kDirETAROW);
  const int NRHS = d(kDirNRHS), NRNG = d(kDirNRNG), NBND = d(kDirNBND);
  // The fifth argument is the words per element: 1 for int16, 2 for real4 and 4 for real8. It must
  // match the type through which the array is later viewed.
  check_extent(unit, "LIMIT", d(kDirLIMIT), M, 2, S);
  check_extent(unit, "MAP", d(kDirMAP), M + N, 1, S);
  check_extent(unit, "BASIS", d(kDirBASIS), M, 1, S);
  check_extent(unit, "ST", d(kDirST), M, 1, S);
  check_extent(unit, "PI", d(kDirPI), M, 4, S);
  check_extent(unit, "BETA", d(kDirBETA), M, 4, S);
  check_extent(unit, "ALPHA", d(kDirALPHA), M, 4, S);
  check_extent(unit, "COLST", d(kDirCOLST), h.NCOLST, 1, S);
  check_extent(unit, "ROWNO", d(kDirROWNO), h.NZ, 1, S);
  check_extent(unit, "ELEM", d(kDirELEM), h.NZ, 2, S);
  check_extent(unit, "RHSROW", d(kDirRHSROW), NRHS, 1, S);
  check_extent(unit, "RHSVAL", d(kDirRHSVAL), NRHS, 2, S);
  check_extent(unit, "RNGVAL", d(kDirRNGVAL), NRNG, 2, S);
  check_extent(unit, "RNGROW", d(kDirRNGROW), NRNG, 1, S);
  check_extent(unit, "BNDVAL", d(kDirBNDVAL), NBND, 2, S);
  check_extent(unit, "BNDCOL", d(kDirBNDCOL), NBND, 1, S);
  if (NBND % 2 != 0) bad(unit, "bound list of odd length");
  // In a pool of 7000 words, S = 6996 still leaves one element (row in word 6996, value in 6997 to
  // 7000), while S = 6997 leaves none.
  if (eta_layout(S, s.kore.size()).MAXEL < 1) bad(unit, "no room left for the eta file");
}

// The vector store: COLST rises from 1 to NZ+1; columns, right-hand sides
// and ranges hold row numbers 1..M. Then the lists, and the basis: the MAP
// codes and the variables named in BASIS.
void check_store_and_basis(int unit, StartFile& s) {
  const ProbHdr& h = s.hdr;
  const KoreDir& d = s.dir;
  const int M = h.M, N = h.N;
  const int NRHS = d(kDirNRHS), NRNG = d(kDirNRNG), NBND = d(kDirNBND);
  I16Array colst(s.kore, d(kDirCOLST), h.NCOLST);
  I16Array rowno(s.kore, d(kDirROWNO), h.NZ);
  // Fixed ends and no decrease keep every position within 1..NZ+1, so the entry loop below cannot
  // leave ROWNO. Equal neighbours are an empty vector: 1, 3, 3, 6 gives entries 1 to 2, none, and
  // 3 to 5.
  if (colst(1) != 1 || colst(h.NCOLST) != h.NZ + 1) bad(unit, "vector start positions");
  for (int k = 2; k <= h.NCOLST; ++k)
    if (colst(k) < colst(k - 1)) bad(unit, "vector start positions decrease");
  // Vectors stored after the ranges are left out of the row number test. The minimum keeps nrowvec
  // + 1 inside COLST when it holds fewer positions than the header's counts suggest.
  const int nrowvec = std::min(h.NCOLST - 1, N + h.NRHSV + h.NRNGV);
  for (int e = 1; e < colst(nrowvec + 1); ++e)
    if (rowno(e) < 1 || rowno(e) > M) bad(unit, "row number of entry " + std::to_string(e));

  I16Array rhsrow(s.kore, d(kDirRHSROW), NRHS);
  for (int k = 1; k <= NRHS; ++k)
    if (rhsrow(k) < 1 || rhsrow(k) > M) bad(unit, "right-hand-side row");
  I16Array rngrow(s.kore, d(kDirRNGROW), NRNG);
  for (int k = 1; k <= NRNG; ++k)
    if (rngrow(k) < 1 || rngrow(k) > M) bad(unit, "range row");
  I16Array bndcol(s.kore, d(kDirBNDCOL), NBND);
  // The list holds pairs, a column number at the odd place and its code at the even one. The even
  // length was checked with the directory.
  for (int p = 1; 2 * p <= NBND; ++p) {
    if (bndcol(2 * p - 1) < 1 || bndcol(2 * p - 1) > N) bad(unit, "bound column");
    if (bndcol(2 * p) < 1 || bndcol(2 * p) > 6) bad(unit, "bound code");
  }

  I16Array map(s.kore, d(kDirMAP), M + N);
  for (int k = 1; k <= M + N; ++k)
    if (map(k) < -1 || map(k) > 2) bad(unit, "MAP code of variable " + std::to_string(k));
  I16Array basis(s.kore, d(kDirBASIS), M);
  for (int i = 1; i <= M; ++i)
    if (basis(i) < 1 || basis(i) > M + N) bad(unit, "BASIS entry " + std::to_string(i));
}

}  // namespace

void read_start_file(int unit, StartFile& s) {
  // A start file begins with framed records of 52 and 84 bytes.
  if (std::string f = record_fault(unit, {kProbHdrBytes, kCtlStoredBytes}); !f.empty())
    file_error("not a start file written by lpstart (" + f + ")", unit_name(unit));
  read_head_records(unit, s);
  read_pool_words(unit, s);
  check_directory(unit, s);
  check_store_and_basis(unit, s);
}

void write_basis_file(int unit, const BasisFile& b) {
  // M and N take the first four bytes and the codes follow. The map must hold M + N codes, or
  // read_basis_file refuses the record; M = 2 and N = 3 give 14 bytes.
  std::vector<std::uint8_t> bytes(2 * (b.map.size() + 2));
  put_i16(bytes, 0, b.M);
  put_i16(bytes, 2, b.N);
  for (std::size_t k = 0; k < b.map.size(); ++k) put_i16(bytes, 4 + 2 * k, b.map[k]);
  write_record(unit, bytes);
}

BasisFile read_basis_file(int unit) {
  // A basis file is one framed record of M, N and M+N codes.
  if (std::string f = record_fault(unit, {0}); !f.empty())
    file_error("not a basis file written by lpsolve (" + f + ")", unit_name(unit));
  Bytes r = read_record_any(unit, 2 * (kMaxRows + kMaxCols + 2));
  auto bad_basis = [unit](const std::string& what) {
    file_error("not a valid basis file: " + what, unit_name(unit));
  };
  // Four bytes must be present before M and N can be taken from the record.
  if (r.size() < 4 || r.size() % 2 != 0) bad_basis("record length");
  BasisFile b;
  b.M = get_i16(r, 0);
  b.N = get_i16(r, 2);
  // The sizes are tested before the exact length, so the sum converted to an unsigned size below
  // cannot be negative.
  if (b.M < 1 || b.M > kMaxRows || b.N < 0 || b.N > kMaxCols) bad_basis("sizes");
  if (r.size() != 2 * static_cast<std::size_t>(b.M + b.N + 2)) bad_basis("record length");
  b.map.resize(static_cast<std::size_t>(b.M + b.N));
  for (std::size_t k = 0; k < b.map.size(); ++k) {
    b.map[k] = get_i16(r, 4 + 2 * k);
    if (b.map[k] < -1 || b.map[k] > 2) bad_basis("MAP code of variable " + std::to_string(k + 1));
  }
  return b;
}

}  // namespace lp
