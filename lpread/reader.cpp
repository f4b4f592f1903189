// MPS section reader.
//
// Reads the cards of the MPS file (unit 3) from the ROWS header to the
// ENDATA header and builds the model tables: the rows with their type
// letters, the columns, right-hand-side and range vectors with their entries
// in the sparse store (ROWNO, ELEM, COLST), and the bound sets as pairs of
// entries per bounded column. Every card is classified (comment, header,
// data card) before any of its numbers is read. The vectors of COLUMNS, RHS
// and RANGES also pass through the vector block, which finds duplicate
// coefficients and feeds the matrix listing.
//
// Every message goes to the listing (unit 2) and raises NERR; a fatal error
// ends the reading early. Ends the program itself only with a plain stop
// (no row before the COLUMNS header) or a file error report (end of file
// before the ROWS header, a value field that is not a number).
#include "lpread/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/layout.h"
#include "common/units.h"
#include "lpread/assembly.h"
#include "lpread/cards.h"
#include "lpread/messages.h"

namespace lp::lpread {
namespace {

constexpr int kListing = 2;
constexpr int kInput = 3;

// A fatal error: its message is written and counted; the reading ends.
struct Fatal {};

class Reader {
 public:
  explicit Reader(Translation& t) : t_(t) {}

  void run() {
    std::string card;
    bool rows_seen = false;
    for (;;) {
      // Next card; the end of the file is caught only after the ROWS header.
      if (!lp::read_line(kInput, card)) {
        if (!rows_seen) lp::file_error("end of file before the ROWS header", t_.mps_name);
        fatal(msg::kEarlyEnd, {sect_name()});
      }
      CardKind kind = card_kind(card);
      if (kind == CardKind::comment) continue;
      // Before the ROWS header every card is taken as a header, and only ROWS fits.
      if (!rows_seen) {
        if (card_field(card, 1, 8) != section_name(kRows))
          fatal(msg::kBadSection, {card_field(card, 1, 8), sect_name()});
        rows_seen = true;
        continue;
      }
      if (kind == CardKind::header) {
        if (header(card)) return;
        continue;
      }
      try {
        data_card(card);
      } catch (const lp::FieldError& e) {
        lp::file_error(std::string(e.what()) + " in line " +
                           std::to_string(lp::line_number(kInput)) +
                           lp::utf8_hint(e.what(), t_.mps_name),
                       t_.mps_name);
      }
    }
  }

 private:
  Translation& t_;
  // The vector of the previous data card of COLUMNS, RHS or RANGES, and its key.
  bool have_vec_ = false;
  std::string PREVVEC = kBlank8;
  std::uint64_t prev_key_ = 0;
  // The current bound set and the previous bound card of that set (keys).
  bool have_set_ = false;
  std::uint64_t set_key_ = 0;
  bool have_prev_ = false;
  std::uint64_t prev_col_ = 0;
  int prev_colno_ = 0;
  // The column names as keys, beside COLNAME, and the table that finds the
  // first column of a key (0: an empty slot).
  std::array<std::uint64_t, kMaxStoreVectors> col_keys_{};
  std::array<std::int16_t, 512> col_slots_{};
  // The lines of a bound card, kept for its room.
  ListingText bound_line_;
  int pair_pos_ = 0;  // store index (from 0) of the first entry of the previous card's pair
  // The row names as 64-bit keys, beside ROWNAME, and the table that
  // finds a key's row (0: an empty slot).
  std::array<std::uint64_t, kMaxRows> row_keys_{};
  std::array<std::int16_t, 256> row_slots_{};

  std::string sect_name() const { return std::string(section_name(t_.SECT)); }

  void error(std::string_view layout, const lp::OutList& values = {}) {
    lp::write(kListing, layout, values);
    ++t_.NERR;
  }
  [[noreturn]] void fatal(std::string_view layout, const lp::OutList& values = {}) {
    error(layout, values);
    throw Fatal{};
  }

  // A header card; true at ENDATA.
  bool header(const std::string& card) {
    std::string name = card_field(card, 1, 8);
    // No row defined: the translation cannot go on at all.
    if (t_.SECT == kRows && t_.M == 0) {
      lp::write(kListing, msg::kNoRow);
      note_stale_model(t_);
      lp::close_unit(kListing, true);
      lp::close_unit(kInput, true);
      lp::stop();
    }
    // A header ends the current vector block.
    if (t_.NBLK != 0) list_block(t_);
    // The section must come in its order: COLUMNS after ROWS, then any later one.
    int idx = 0;
    for (int s = kRows; s <= kEndata; ++s)
      if (name == section_name(s)) idx = s;
    bool in_order = t_.SECT == kRows ? idx == kColumns : idx >= t_.NEXTSECT;
    if (!in_order) fatal(msg::kBadSection, {name, sect_name()});
    t_.SECT = idx;
    if (idx > kColumns) t_.NEXTSECT = idx + 1;
    if (idx == kEndata) return true;
    // A new section: no previous vector, block pages counted from 1.
    have_vec_ = false;
    PREVVEC = kBlank8;
    t_.BLKBASE = 0;
    if (idx == kRhs) t_.NVEC = t_.N;
    if (idx == kRanges) t_.NVEC = t_.N + t_.NRHSV;
    if (idx == kBounds) {
      t_.NVEC = t_.N + t_.NRHSV + t_.NRNGV;
      have_set_ = false;
      have_prev_ = false;
    }
    return false;
  }

  void data_card(const std::string& card) {
    switch (t_.SECT) {
      case kRows:
        row_card(card);
        break;
      case kBounds:
        bound_card(card);
        break;
      default:
        vector_card(card);
        break;
    }
  }

  // ROWS: type letter in column 2 or 3, name in columns 5 to 12.
  void row_card(const std::string& card) {
    const char c2 = card.size() > 1 ? card[1] : ' ';
    const char c3 = card.size() > 2 ? card[2] : ' ';
    const Name8 field = name_field(card, 5);
    const std::string name = field.str();
    // Type: L, E, G, N in this order, column 2 before column 3.
    char type = 0;
    for (char letter : std::string_view("LEGN")) {
      if (c2 == letter || c3 == letter) {
        type = letter;
        break;
      }
    }
    if (type == 0) {
      error(msg::kBadRowType, {std::string(1, c2), name});
      type = c2;
    }
    // A duplicate name drops the card.
    if (find_row(field.key()) != 0) {
      error(msg::kDupRow, {name});
      return;
    }
    // Capacity, then the new row.
    if (t_.M == kMaxRows) fatal(msg::kRow101, {name});
    t_.ROWTYPE[static_cast<std::size_t>(t_.M)] = type;
    t_.ROWNAME[static_cast<std::size_t>(t_.M)] = name;
    ++t_.M;
    add_row_key(field.key(), t_.M);
  }

  // COLUMNS, RHS, RANGES: vector name and one or two (row, value) pairs.
  void vector_card(const std::string& card) {
    const Name8 vname = name_field(card, 5);
    // A column needs a name.
    if (t_.SECT == kColumns && vname.blank()) {
      error(msg::kBlankVector, {sect_name()});
      return;
    }
    // A new vector unless the card continues the previous one.
    if (!have_vec_ || vname.key() != prev_key_) new_vector(vname);
    // First pair, and the second when its row name is given.
    pair(name_field(card, 15), card, 25);
    const Name8 r2 = name_field(card, 40);
    if (!r2.blank()) pair(r2, card, 50);
  }

  void new_vector(const Name8& field) {
    const std::string vname = field.str();
    if (t_.SECT == kColumns) {
      // A column: at most 250, a repeated name splits a column.
      if (t_.N == kMaxStoreVectors) fatal(msg::kCol251, {vname, sect_name()});
      const std::uint64_t key = field.key();
      const bool repeated = find_column(key) != 0;
      if (repeated) error(msg::kDupVector, {sect_name(), vname});
      t_.COLNAME[static_cast<std::size_t>(t_.N)] = vname;
      col_keys_[static_cast<std::size_t>(t_.N)] = key;
      ++t_.N;
      // The table keeps the first column of a name.
      if (!repeated) add_column_key(key, t_.N);
      t_.COLST[static_cast<std::size_t>(t_.N - 1)] = static_cast<std::int16_t>(t_.NZ + 1);
    } else {
      // A right-hand-side or range vector: at most four of a kind, 250 vectors in all.
      bool rhs = t_.SECT == kRhs;
      int& count = rhs ? t_.NRHSV : t_.NRNGV;
      auto& names = rhs ? t_.RHSNAME : t_.RNGNAME;
      auto& vecs = rhs ? t_.RHSVEC : t_.RNGVEC;
      if (count == kMaxKind) fatal(msg::kVector5, {vname, sect_name()});
      for (int k = 0; k < count; ++k) {
        if (names[static_cast<std::size_t>(k)] == vname) {
          error(msg::kDupVector, {sect_name(), vname});
          break;
        }
      }
      names[static_cast<std::size_t>(count)] = vname;
      ++count;
      if (t_.NVEC == kMaxStoreVectors) fatal(msg::kCol251, {vname, sect_name()});
      ++t_.NVEC;
      vecs[static_cast<std::size_t>(count - 1)] = static_cast<std::int16_t>(t_.NVEC);
      t_.COLST[static_cast<std::size_t>(t_.NVEC - 1)] = static_cast<std::int16_t>(t_.NZ + 1);
    }
    // The block takes the vector, listed first when it is full.
    if (t_.NBLK >= t_.PERBLK || t_.NBLK >= kMaxBlk) list_block(t_);
    t_.BLKNAME[static_cast<std::size_t>(t_.NBLK)] = vname;
    ++t_.NBLK;
    PREVVEC = vname;
    prev_key_ = field.key();
    have_vec_ = true;
  }

  // A value field; a number written without a decimal point is reported.
  FieldValue value(const std::string& card, int col, bool warn) {
    const FieldValue fv = read_value_field(card, col);
    if (warn && fv.without_point)
      lp::write(kListing, msg::kNoPoint, {card_field(card, col, 12), fv.value});
    if (warn && fv.vanished) lp::write(kListing, msg::kTooSmall, {card_field(card, col, 12)});
    return fv;
  }

  // Pair steps: row look-up, duplicate test in the block, store.
  void pair(const Name8& r, const std::string& card, int col) {
    float v = value(card, col, true).value;
    int i = find_row(r.key());
    if (i == 0) {
      error(msg::kUndefinedRow, {r.str(), sect_name(), PREVVEC});
      return;
    }
    float& b = t_.BLK[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(t_.NBLK - 1)];
    if (b != 0.0f) {
      error(msg::kDupCoef, {r.str(), PREVVEC, v});
      return;
    }
    b = v;
    if (v == 0.0f) ++t_.NZERO;
    if (v != 0.0f) ++t_.row_values[static_cast<std::size_t>(i - 1)];
    if (t_.NZ == kMaxEntries) fatal(msg::kStoreFull, {sect_name()});
    t_.ROWNO[static_cast<std::size_t>(t_.NZ)] = static_cast<std::int16_t>(i);
    t_.ELEM[static_cast<std::size_t>(t_.NZ)] = v;
    ++t_.NZ;
    if (t_.SECT == kColumns) ++t_.NCOEF;
  }

  // The number (1..M) of the row of this name, or 0. Every name read from
  // a card has 8 characters, so that one 64-bit compare takes the place
  // of a string compare.
  // The keys stand in a small open-addressed table (at most 100 rows in
  // 256 slots); names are unique, as a duplicate row is dropped.
  int find_row(std::uint64_t key) const {
    for (std::size_t slot = slot_of(key);; slot = (slot + 1) % row_slots_.size()) {
      const int row = row_slots_[slot];
      if (row == 0) return 0;
      if (row_keys_[static_cast<std::size_t>(row - 1)] == key) return row;
    }
  }
  void add_row_key(std::uint64_t key, int row) {
    row_keys_[static_cast<std::size_t>(row - 1)] = key;
    std::size_t slot = slot_of(key);
    while (row_slots_[slot] != 0) slot = (slot + 1) % row_slots_.size();
    row_slots_[slot] = static_cast<std::int16_t>(row);
  }
  static std::size_t slot_of(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 56);
  }

  // The number (1..N) of the first column of this name, or 0; the same
  // kind of table (at most 250 names in 512 slots).
  int find_column(std::uint64_t key) const {
    for (std::size_t slot = column_slot_of(key);; slot = (slot + 1) % col_slots_.size()) {
      const int col = col_slots_[slot];
      if (col == 0) return 0;
      if (col_keys_[static_cast<std::size_t>(col - 1)] == key) return col;
    }
  }
  void add_column_key(std::uint64_t key, int col) {
    std::size_t slot = column_slot_of(key);
    while (col_slots_[slot] != 0) slot = (slot + 1) % col_slots_.size();
    col_slots_[slot] = static_cast<std::int16_t>(col);
  }
  static std::size_t column_slot_of(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 55);
  }

  // BOUNDS: type in columns 2 and 3, set name, column name, value.
  void bound_card(const std::string& card) {
    const char pair_letters[2] = {card.size() > 1 ? card[1] : ' ', card.size() > 2 ? card[2] : ' '};
    const std::string_view letters(pair_letters, 2);
    int type = bound_type(letters);
    // PL leaves no trace at all.
    if (type == kPL) return;
    // An unknown type goes on as the first LO card of its column.
    bool as_first = false;
    if (type == 0) {
      error(msg::kBadBoundType);
      type = kLO;
      as_first = true;
    }
    const Name8 set_field = name_field(card, 5);
    const Name8 col_field = name_field(card, 15);
    const std::string_view set = set_field.view();
    const std::string_view col = col_field.view();
    // A new bound set; its first card never combines with a card of the previous set.
    if (!have_set_ || set_field.key() != set_key_) {
      if (t_.NBNDV == kMaxKind) fatal(msg::kVector5, {set, sect_name()});
      t_.BNDNAME[static_cast<std::size_t>(t_.NBNDV)] = set;
      ++t_.NBNDV;
      if (t_.NVEC == kMaxStoreVectors) fatal(msg::kCol251, {set, sect_name()});
      ++t_.NVEC;
      t_.BNDVEC[static_cast<std::size_t>(t_.NBNDV - 1)] = static_cast<std::int16_t>(t_.NVEC);
      t_.COLST[static_cast<std::size_t>(t_.NVEC - 1)] = static_cast<std::int16_t>(t_.NZ + 1);
      if (!t_.nolist()) lp::write(kListing, msg::kBoundSet, {set});
      have_set_ = true;
      set_key_ = set_field.key();
      have_prev_ = false;
    }
    // The column: the previous card's, or looked up.
    const std::uint64_t col_key = col_field.key();
    bool second = !as_first && have_prev_ && col_key == prev_col_;
    int colno = prev_colno_;
    if (!second) {
      colno = find_column(col_key);
      if (colno == 0) {
        error(msg::kUndefinedColumn);
        colno = t_.N + 1;
      }
    }
    // The bound line, then the warnings about its value.
    const FieldValue fv = value(card, 25, false);
    float v = fv.value;
    if (!t_.nolist()) {
      bound_line_.clear();
      put_bound_line(bound_line_, letters, col, v);
      lp::write_line(kListing, bound_line_.text());
    }
    if (fv.without_point && (type == kLO || type == kUP || type == kFX))
      lp::write(kListing, msg::kNoPoint, {card_field(card, 25, 12), v});
    if (fv.vanished && (type == kLO || type == kUP || type == kFX))
      lp::write(kListing, msg::kTooSmall, {card_field(card, 25, 12)});
    // Room for the two entries of a new column.
    if (t_.NZ > kMaxEntries - 2) fatal(msg::kStoreFull, {sect_name()});
    prev_col_ = col_key;
    prev_colno_ = colno;
    have_prev_ = true;
    if (!second) {
      // First card: a new pair.
      BoundPair p = first_bound(type, v);
      if (type == kUP && v == 0.0f) lp::write(kListing, msg::kUpZero, {col});
      pair_pos_ = t_.NZ;
      auto at = static_cast<std::size_t>(t_.NZ);
      t_.ROWNO[at] = static_cast<std::int16_t>(colno);
      t_.ELEM[at] = p.first;
      t_.ROWNO[at + 1] = static_cast<std::int16_t>(p.code);
      t_.ELEM[at + 1] = p.second;
      t_.NZ += 2;
      return;
    }
    // Second card: the previous pair changes, or the card is dropped.
    auto at = static_cast<std::size_t>(pair_pos_);
    BoundPair p{t_.ELEM[at], t_.ROWNO[at + 1], t_.ELEM[at + 1]};
    if (!second_bound(type, v, p)) {
      error(msg::kBadSecondBound);
      return;
    }
    t_.ELEM[at] = p.first;
    t_.ROWNO[at + 1] = static_cast<std::int16_t>(p.code);
    t_.ELEM[at + 1] = p.second;
  }
};

}  // namespace

void read_sections(Translation& t) {
  Reader reader(t);
  try {
    reader.run();
  } catch (const Fatal&) {
    // The message is written and counted; the end of the run follows.
  }
}

}  // namespace lp::lpread
