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
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/cp866.h"
#include "common/fields.h"
#include "common/layout.h"
#include "common/modelfile.h"
#include "common/units.h"
#include "lpread/cards.h"
#include "lpread/messages.h"

namespace lp::lpread {
namespace {

constexpr int kModel = 1;
constexpr int kListing = 2;
constexpr int kInput = 3;

constexpr std::string_view kSectionNames[] = {"ROWS    ", "COLUMNS ", "RHS     ",
                                              "RANGES  ", "BOUNDS  ", "ENDATA  "};

// The end of the translation: the caller returns at once.
void finish(std::string_view code) {
  lp::close_unit(kListing, true);
  lp::close_unit(kInput, true);
  lp::stop_returning(code);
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

void ListingText::begin_other_line(char control) {
  if (size_ == 0) {
    *room(1) = control;
    return;
  }
  const std::string_view front = lp::line_front(control, false);
  std::memcpy(room(front.size()), front.data(), front.size());
}

void ListingText::grow(std::size_t n) {
  // The room doubles; its new bytes are written before they are read, so
  // they are not filled first.
  const std::size_t room = std::max({2 * capacity_, size_ + n, std::size_t{4096}});
  auto bigger = std::make_unique_for_overwrite<char[]>(room);
  if (size_ != 0) std::memcpy(bigger.get(), buf_.get(), size_);
  buf_ = std::move(bigger);
  capacity_ = room;
}

void put_value_cell(char* out, float v) {
  std::memset(out, ' ', 12);
  if (!lp::fields::put_real4(out, v, 12, 5)) lp::put_fixed_into_blanks(out, v, 12, 5);
}

void put_block_head(ListingText& out, std::string_view section, int first, int last,
                    std::span<const std::string> names) {
  // (1H1,5X,A8,2X,I3,' TO',I4)
  out.begin_line('1');
  out.blanks(5);
  out.put_text(section, 8);
  out.blanks(2);
  lp::put_int_field(out.room(3), first, 3);
  out.append(" TO");
  lp::put_int_field(out.room(4), last, 4);
  // (1H0,11X,5(4X,A8)): after the fifth name the layout starts again at its
  // group on a new line, whose control character is the first blank of 4X.
  out.begin_line('0');
  out.blanks(11);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0 && k % 5 == 0) {
      out.begin_line(' ');
      out.blanks(3);
    } else {
      out.blanks(4);
    }
    out.put_text(names[k], 8);
  }
  // Without a name the group's 4X still stands before its first A8.
  if (names.empty()) out.blanks(4);
}

namespace {

// A block row of any name and number of values, item by item as the block
// row layouts take them; out of line, so that the usual row's way stays short.
[[gnu::noinline]] void put_row_pieces(ListingText& out, std::string_view name, const char* type,
                                      std::span<const float> values) {
  constexpr std::size_t kCell = 12;
  constexpr std::size_t kPiece = 4;
  const std::size_t nvalues = values.size();
  // The text of the values, 12 characters each, with room behind them for
  // the copy of a whole line's pieces below.
  constexpr std::size_t kLinePieces = 15 * kPiece;
  char cells[kMaxBlk * kCell + kLinePieces] = {};
  for (std::size_t k = 0; k < nvalues; ++k) {
    if (values[k] != 0.0f) {
      put_value_cell(cells + k * kCell, values[k]);
    } else {
      std::memset(cells + k * kCell, ' ', kCell);
    }
  }
  const std::size_t npieces = nvalues * (kCell / kPiece);
  const auto piece = [&](std::size_t k) { return std::string_view(cells + k * kPiece, kPiece); };
  // A text item in an A field of width w, written at p: its first w
  // characters, or right-justified when it is shorter.
  const auto put_a = [](char*& p, std::string_view text, std::size_t w) {
    if (text.size() >= w) {
      std::memcpy(p, text.data(), w);
    } else {
      std::memset(p, ' ', w - text.size());
      std::memcpy(p + (w - text.size()), text.data(), text.size());
    }
    p += w;
  };
  // (1X,A8,15A4) or (1X,A8,1X,A1,1X,15A4) with the name, the type letter and
  // then the pieces as items, started again from the beginning on a new line
  // while pieces remain, where the pieces take the place of the name and the
  // letter; a line ends before the first field that has no item left. Each
  // line is laid out after its control character and goes in whole.
  char line[8 + 3 + kLinePieces];
  std::size_t next = 0;
  bool first = true;
  do {
    char* p = line;
    put_a(p, first ? name : piece(next++), 8);
    bool last = false;
    if (type != nullptr) {
      *p++ = ' ';
      last = !first && next == npieces;
      if (!last) {
        put_a(p, first ? std::string_view(type, 1) : piece(next++), 1);
        *p++ = ' ';
      }
    }
    if (!last) {
      // The pieces of 15A4 stand one after another in the cells: a whole
      // line's length at once (one copy of fixed length), of which the row's
      // own are kept.
      const std::size_t pieces = std::min<std::size_t>(15, npieces - next);
      std::memcpy(p, cells + next * kPiece, kLinePieces);
      p += pieces * kPiece;
      next += pieces;
    }
    out.begin_line(' ');
    out.append(std::string_view(line, static_cast<std::size_t>(p - line)));
    if (last) break;
    first = false;
  } while (next < npieces);
}

}  // namespace

void put_block_row(ListingText& out, std::string_view name, const char* type,
                   std::span<const float> values, bool any_value) {
  constexpr std::size_t kCell = 12;
  constexpr std::size_t kPiece = 4;
  constexpr std::size_t kName = 8;
  const std::size_t nvalues = std::min<std::size_t>(values.size(), kMaxBlk);
  // The usual row: a name of 8 characters and values that fit one line,
  // written in place: the name, the letter, blanks for every cell and the
  // text of each value that is not 0.0 over its cell.
  if (nvalues * kCell <= 15 * kPiece && name.size() == kName) {
    constexpr std::size_t kLineCells = 15 * kPiece;
    out.begin_line(' ');
    const std::size_t letter = type != nullptr ? 3 : 0;
    // Room for a whole line of cells, of which the row's own are kept: the
    // blanks go in as one piece of fixed length.
    char* at = out.room(kName + letter + kLineCells);
    out.give_back(kLineCells - nvalues * kCell);
    std::memcpy(at, name.data(), kName);
    at += kName;
    if (type != nullptr) {
      at[0] = ' ';
      at[1] = *type;
      at[2] = ' ';
      at += letter;
    }
    std::memset(at, ' ', kLineCells);
    if (!any_value) return;
    for (std::size_t k = 0; k < nvalues; ++k)
      if (values[k] != 0.0f) put_value_cell(at + k * kCell, values[k]);
    return;
  }
  put_row_pieces(out, name, type, values.first(nvalues));
}

void put_bound_line(ListingText& out, std::string_view letters, std::string_view column,
                    float value) {
  // (4X,A2,2X,A8,2X,F10.5/): the control character is the first blank of 4X.
  out.begin_line(' ');
  out.blanks(3);
  out.put_text(letters, 2);
  out.blanks(2);
  out.put_text(column, 8);
  out.blanks(2);
  lp::put_fixed_field(out.room(10), value, 10, 5);
  out.begin_line(' ');
}

void put_statistics(ListingText& out, const std::array<int, 6>& counts, float density) {
  // The texts in code page 866, turned once.
  static const std::string head = lp::to_cp866(msg::kStatisticsHead);
  static const std::string parts = lp::to_cp866(msg::kStatisticsParts);
  static const std::string bounds = lp::to_cp866(msg::kStatisticsBounds);
  // (//' ...' ,'сть',/16X,'части',12X,'чения',/ I6,5I8,4X,F6.4): two empty
  // lines; the heading, whose first blank is its control character; 16X,
  // whose first blank is.
  out.begin_line(' ');
  out.begin_line(' ');
  out.begin_line(head.front());
  out.append(std::string_view(head).substr(1));
  out.begin_line(' ');
  out.blanks(15);
  out.append(parts);
  out.blanks(12);
  out.append(bounds);
  // The numbers' line begins with the first character of I6.
  char first[6];
  lp::put_int_field(first, counts[0], 6);
  out.begin_line(first[0]);
  out.append(std::string_view(first + 1, 5));
  for (std::size_t k = 1; k < counts.size(); ++k) lp::put_int_field(out.room(8), counts[k], 8);
  out.blanks(4);
  lp::put_fixed_field(out.room(6), density, 6, 4);
}

void put_totals(ListingText& out, int entries, int zeros) {
  static const std::string entries_text = lp::to_cp866(msg::kTotalsEntries);
  static const std::string zeros_text = lp::to_cp866(msg::kTotalsZeros);
  // (1H0,I6,' ...',I4,'  ...')
  out.begin_line('0');
  lp::put_int_field(out.room(6), entries, 6);
  out.append(entries_text);
  lp::put_int_field(out.room(4), zeros, 4);
  out.append(zeros_text);
}

namespace {

// Lays out the frame of a page: its head, then every row with its cells
// blank, noting where each row's cells stand. A frame serves only pages
// whose rows take one line each; otherwise it is left invalid.
void build_frame(Translation& t, bool typed) {
  Translation::PageFrame& f = t.frame;
  const auto vectors = static_cast<std::size_t>(t.NBLK);
  f.valid = false;
  f.typed = typed;
  f.vectors = t.NBLK;
  f.rows = t.M;
  f.head_size = f.head.text().size();
  // One line per row: the row names of 8 characters and at most 15 pieces.
  bool one_line = vectors * 12 <= 15 * 4;
  for (int i = 0; i < t.M && one_line; ++i)
    one_line = t.ROWNAME[static_cast<std::size_t>(i)].size() == 8;
  if (!one_line) return;
  f.text.clear();
  f.text.append(f.head.text());
  for (int i = 0; i < t.M; ++i) {
    const auto row = static_cast<std::size_t>(i);
    put_block_row(f.text, t.ROWNAME[row], typed ? &t.ROWTYPE[row] : nullptr,
                  std::span<const float>(t.BLK[row].data(), vectors), false);
    f.cells[row] = static_cast<std::uint32_t>(f.text.text().size() - vectors * 12);
  }
  f.valid = true;
}

}  // namespace

void list_block(Translation& t) {
  if (!t.nolist()) {
    int first = t.BLKBASE + 1;
    int last = t.BLKBASE + t.NBLK;
    t.BLKBASE = last;
    const auto vectors = static_cast<std::size_t>(t.NBLK);
    const bool typed = t.SECT == kRhs || t.SECT == kRanges;
    Translation::PageFrame& f = t.frame;
    // The head, whose length is the same for as many vectors.
    f.head.clear();
    put_block_head(f.head, section_name(t.SECT), first, last,
                   std::span<const std::string>(t.BLKNAME.data(), vectors));
    if (!f.valid || f.typed != typed || f.vectors != t.NBLK || f.rows != t.M ||
        f.head_size != f.head.text().size())
      build_frame(t, typed);
    if (f.valid) {
      // The page in one piece: the frame with this page's head and values,
      // which are blanked again after the write.
      char* page = f.text.data();
      std::memcpy(page, f.head.text().data(), f.head_size);
      for (int i = 0; i < t.M; ++i) {
        const auto row = static_cast<std::size_t>(i);
        if (t.row_values[row] == 0) continue;
        for (std::size_t k = 0; k < vectors; ++k)
          if (t.BLK[row][k] != 0.0f) put_value_cell(page + f.cells[row] + k * 12, t.BLK[row][k]);
      }
      lp::write_line(kListing, f.text.text());
      for (int i = 0; i < t.M; ++i) {
        const auto row = static_cast<std::size_t>(i);
        if (t.row_values[row] != 0) std::memset(page + f.cells[row], ' ', vectors * 12);
      }
    } else {
      // Rows of more than one line: the page laid out whole, its head, then
      // one line per row; right-hand sides and ranges show the row type as read.
      f.text.clear();
      f.text.append(f.head.text());
      for (int i = 0; i < t.M; ++i) {
        const auto row = static_cast<std::size_t>(i);
        put_block_row(f.text, t.ROWNAME[row], typed ? &t.ROWTYPE[row] : nullptr,
                      std::span<const float>(t.BLK[row].data(), vectors), t.row_values[row] != 0);
      }
      lp::write_line(kListing, f.text.text());
    }
  }
  // Empty the block: only the rows defined so far can hold a value, and only
  // in the block's vectors, so that every cell of those rows is emptied in one
  // piece (the bytes of +0.0 are all zero).
  const std::size_t rows =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(t.M, 0)), t.BLK.size());
  if (rows != 0) {
    std::memset(t.BLK.data(), 0, rows * sizeof t.BLK[0]);
    std::memset(t.row_values.data(), 0, rows * sizeof t.row_values[0]);
  }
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

void note_stale_model(const Translation& t) {
  if (!model_name_ok(t.NAME) || model_name_reserved(t.NAME) || model_name_dots(t.NAME)) return;
  if (lp::file_exists(t.model_name) && !lp::same_file(t.model_name, t.mps_name) &&
      lp::is_model_file(t.model_name))
    lp::write(kListing, msg::kStaleModel, {t.model_name});
}

void end_of_reading(Translation& t) {
  // Statistics; the density is 0 when there is no row or no column.
  float density = 0.0f;
  if (t.M > 0 && t.N > 0)
    density = static_cast<float>(t.NCOEF) / static_cast<float>(t.M) / static_cast<float>(t.N);
  static ListingText text;
  text.clear();
  put_statistics(text, {t.M, t.N, t.NRHSV, t.NRNGV, t.NBNDV, t.NCOEF}, density);
  lp::write_line(kListing, text.text());
  // Errors: their count, and no model file.
  if (t.NERR != 0) {
    lp::write(kListing, msg::kErrorCount, {t.NERR});
    note_stale_model(t);
    finish("0");
    return;
  }
  // Totals, and the end marker of the store.
  text.clear();
  put_totals(text, t.NZ, t.NZERO);
  lp::write_line(kListing, text.text());
  t.NCOLST = t.N + t.NRHSV + t.NRNGV + t.NBNDV + 1;
  t.COLST[static_cast<std::size_t>(t.NCOLST - 1)] = static_cast<std::int16_t>(t.NZ + 1);
  // Row types into the letters of the model file.
  if (int bad = recode_row_types(t); bad != 0) {
    char letter = t.ROWTYPE[static_cast<std::size_t>(bad - 1)];
    lp::write(kListing, msg::kBadTypeLetter, {bad, 5, std::string(1, letter == 0 ? ' ' : letter)});
    note_stale_model(t);
    finish("999");
    return;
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
