// Model assembly, statistics, matrix listing and model file output.
//
// Lists the vector block page by page while COLUMNS, RHS and RANGES are
// read: one page per block with the names of its vectors and one line per
// row, each value as the 12 characters that F12.5 gives it, a value of 0.0
// as blanks. At the end of the reading writes the statistics (rows,
// columns, vectors of each kind, coefficients, density NCOEF / M / N), then
// either the error count or the totals line, recodes the row types
// (L, E, G, N into P, X, M, F) and writes the model file: the header
// PROBHDR, the vector names, the row types, the sparse store and the row
// and column names.
//
// Stop codes: "0" when errors were counted, "999" when a row type letter is
// none of L, E, G, N, "30" at the normal end.
#include "lpread/assembly.h"

#include <algorithm>
#include <cstring>

#include "common/layout.h"
#include "common/units.h"
#include "lpread/messages.h"

namespace lp::lpread {
namespace {

constexpr int kModel = 1;
constexpr int kListing = 2;
constexpr int kInput = 3;

constexpr std::string_view kSectionNames[] = {"ROWS    ", "COLUMNS ", "RHS     ",
                                              "RANGES  ", "BOUNDS  ", "ENDATA  "};

[[noreturn]] void finish(std::string_view code) {
  lp::close_unit(kListing, true);
  lp::close_unit(kInput, true);
  lp::stop(code);
}

std::string names_of(const std::array<std::string, kMaxKind>& names) {
  std::string s;
  for (const auto& n : names) s += n;
  return s;
}

}  // namespace

std::string_view section_name(int s) {
  return s >= kRows && s <= kEndata ? kSectionNames[s - 1] : std::string_view("        ");
}

std::size_t block_row_lines(std::string_view name, const char* type, std::span<const float> values,
                            std::vector<std::string>& lines) {
  // The text of the values, 12 characters each.
  constexpr std::size_t kCell = 12;
  constexpr std::size_t kPiece = 4;
  char cells[kMaxBlk * kCell];
  const std::size_t nvalues = std::min<std::size_t>(values.size(), kMaxBlk);
  for (std::size_t k = 0; k < nvalues; ++k) {
    if (values[k] != 0.0f) {
      lp::put_fixed_field(cells + k * kCell, values[k], 12, 5);
    } else {
      std::memset(cells + k * kCell, ' ', kCell);
    }
  }
  // The items the layouts take in turn: the name, the type letter, the pieces.
  const std::size_t first_piece = type != nullptr ? 2 : 1;
  const std::size_t nitems = first_piece + nvalues * (kCell / kPiece);
  const auto item = [&](std::size_t i) {
    if (i == 0) return name;
    if (i < first_piece) return std::string_view(type, 1);
    return std::string_view(cells + (i - first_piece) * kPiece, kPiece);
  };
  // A text item in an A field of width w: its first w characters, or
  // right-justified when it is shorter.
  const auto put_text = [](std::string& line, std::string_view text, std::size_t w) {
    if (text.size() >= w) {
      line.append(text.substr(0, w));
    } else {
      line.append(w - text.size(), ' ');
      line.append(text);
    }
  };
  // (1X,A8,15A4) or (1X,A8,1X,A1,1X,15A4), started again from the beginning
  // on a new line while items remain; a line ends before the first field
  // that has no item left.
  std::size_t count = 0;
  std::size_t next = 0;
  while (next < nitems) {
    if (lines.size() == count) lines.emplace_back().reserve(136);
    std::string& line = lines[count++];
    line.assign(1, ' ');
    put_text(line, item(next++), 8);
    if (type != nullptr) {
      line.push_back(' ');
      if (next == nitems) break;
      put_text(line, item(next++), 1);
      line.push_back(' ');
    }
    // The pieces of 15A4 stand one after another in the cells: all at once.
    const std::size_t pieces = std::min<std::size_t>(15, nitems - next);
    line.append(cells + (next - first_piece) * kPiece, pieces * kPiece);
    next += pieces;
  }
  return count;
}

void list_block(Translation& t) {
  if (!t.nolist()) {
    // Page head: section and the numbers of the vectors within it.
    int first = t.BLKBASE + 1;
    int last = t.BLKBASE + t.NBLK;
    t.BLKBASE = last;
    lp::write(kListing, msg::kBlockHead, {section_name(t.SECT), first, last});
    // The names of the block's vectors.
    lp::OutList names;
    for (int k = 0; k < t.NBLK; ++k) names.emplace_back(t.BLKNAME[static_cast<std::size_t>(k)]);
    lp::write(kListing, msg::kBlockNames, names);
    // One line per row; right-hand sides and ranges show the row type as read.
    bool typed = t.SECT == kRhs || t.SECT == kRanges;
    static std::vector<std::string> lines;
    const auto cells = static_cast<std::size_t>(t.NBLK);
    for (int i = 0; i < t.M; ++i) {
      auto row = static_cast<std::size_t>(i);
      const std::size_t count =
          block_row_lines(t.ROWNAME[row], typed ? &t.ROWTYPE[row] : nullptr,
                          std::span<const float>(t.BLK[row].data(), cells), lines);
      for (std::size_t k = 0; k < count; ++k) lp::write_line(kListing, lines[k]);
    }
  }
  // Empty the block: only the rows defined so far can hold a value.
  const std::size_t rows =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(t.M, 0)), t.BLK.size());
  for (std::size_t i = 0; i < rows; ++i)
    for (int k = 0; k < t.NBLK; ++k) t.BLK[i][static_cast<std::size_t>(k)] = 0.0f;
  t.NBLK = 0;
}

int recode_row_types(Translation& t) {
  constexpr std::string_view kRead = "LEGN";
  constexpr std::string_view kModelLetters = "PXMF";
  for (int i = 0; i < t.M; ++i) {
    char& type = t.ROWTYPE[static_cast<std::size_t>(i)];
    std::size_t at = kRead.find(type);
    if (type == 0 || at == std::string_view::npos) return i + 1;
    type = kModelLetters[at];
  }
  return 0;
}

lp::ModelFile assemble_model(const Translation& t) {
  lp::ModelFile m;
  // Record 1: the problem header.
  m.hdr.NAME = t.NAME;
  m.hdr.M = static_cast<lp::int16>(t.M);
  m.hdr.N = static_cast<lp::int16>(t.N);
  m.hdr.NRHSV = static_cast<lp::int16>(t.NRHSV);
  m.hdr.NRNGV = static_cast<lp::int16>(t.NRNGV);
  m.hdr.NBNDV = static_cast<lp::int16>(t.NBNDV);
  m.hdr.NZ = static_cast<lp::int16>(t.NZ);
  m.hdr.NCOEF = static_cast<lp::int16>(t.NCOEF);
  m.hdr.RHSVEC = t.RHSVEC;
  m.hdr.RNGVEC = t.RNGVEC;
  m.hdr.BNDVEC = t.BNDVEC;
  m.hdr.NCOLST = static_cast<lp::int16>(t.NCOLST);
  m.hdr.NERR = 0;
  m.hdr.MODE = 0;
  // Record 2: the twelve vector names.
  m.vecnames = names_of(t.RHSNAME) + names_of(t.RNGNAME) + names_of(t.BNDNAME);
  // Records 3 to 8: row types, the store, the names.
  m.rowtype.assign(t.ROWTYPE.begin(), t.ROWTYPE.begin() + t.M);
  m.colst.assign(t.COLST.begin(), t.COLST.begin() + t.NCOLST);
  m.rowno.assign(t.ROWNO.begin(), t.ROWNO.begin() + t.NZ);
  m.elem.assign(t.ELEM.begin(), t.ELEM.begin() + t.NZ);
  m.rownames.assign(t.ROWNAME.begin(), t.ROWNAME.begin() + t.M);
  m.colnames.assign(t.COLNAME.begin(), t.COLNAME.begin() + t.N);
  return m;
}

void end_of_reading(Translation& t) {
  // Statistics; the density is 0 when there is no row or no column.
  float density = 0.0f;
  if (t.M > 0 && t.N > 0)
    density = static_cast<float>(t.NCOEF) / static_cast<float>(t.M) / static_cast<float>(t.N);
  lp::write(kListing, msg::kStatistics, {t.M, t.N, t.NRHSV, t.NRNGV, t.NBNDV, t.NCOEF, density});
  // Errors: their count, and no model file.
  if (t.NERR != 0) {
    lp::write(kListing, msg::kErrorCount, {t.NERR});
    finish("0");
  }
  // Totals, and the end marker of the store.
  lp::write(kListing, msg::kTotals, {t.NZ, t.NZERO});
  t.NCOLST = t.N + t.NRHSV + t.NRNGV + t.NBNDV + 1;
  t.COLST[static_cast<std::size_t>(t.NCOLST - 1)] = static_cast<std::int16_t>(t.NZ + 1);
  // Row types into the letters of the model file.
  if (int bad = recode_row_types(t); bad != 0) {
    char letter = t.ROWTYPE[static_cast<std::size_t>(bad - 1)];
    lp::write(kListing, msg::kBadTypeLetter, {bad, 5, std::string(1, letter == 0 ? ' ' : letter)});
    finish("999");
  }
  // The model file, unless only the listing is wanted.
  if (!t.list_only()) {
    lp::open_new(kModel, t.model_name, lp::FileKind::record);
    lp::write_model_file(kModel, assemble_model(t));
    lp::close_unit(kModel, true);
  }
  finish("30");
}

}  // namespace lp::lpread
