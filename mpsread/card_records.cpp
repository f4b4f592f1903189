// The model file of the converter's cards, by lpread's rules.
#include "mpsread/card_records.h"

#include <algorithm>
#include <cstring>

#include "common/layout.h"
#include "common/model_name.h"
#include "common/records.h"
#include "lpread/cards.h"

namespace lp::mpsread {

// A field that makes the reader throw FieldError is answered with value 0 and clean false instead
// of an exception, so the caller can pass the result on; entry() and bound() then give the records
// up.
FieldReal field_real(std::string_view field12) {
  FieldReal r;
  try {
    const lpread::FieldValue fv = lpread::read_value_field(field12, 1);
    r.value = fv.value;
    r.clean = !fv.without_point && !fv.vanished;
  } catch (const FieldError&) {
    // lpread stops at such a field with a file error.
    r.clean = false;
  }
  return r;
}

namespace {

// Eight blanks: the key of an empty name. All its bytes are equal, so it is the same in either
// byte order.
constexpr std::uint64_t kBlankKey = 0x2020202020202020ULL;

// True when two of the keys are equal (lpread's error of a name given twice).
bool repeated(std::vector<std::uint64_t> keys) {
  // The keys come by value: sorting this copy leaves the caller's in card order. An empty list has
  // no repeats.
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// The letter of the model file for a row type of the cards.
char model_letter(char type) {
  // The result 0 marks a type that is none of the four; row() gives the records up on it.
  switch (type) {
    case 'L':
      return 'P';
    case 'E':
      return 'X';
    case 'G':
      return 'M';
    case 'N':
      return 'F';
    default:
      return 0;
  }
}

std::string padded8(std::string_view name) {
  std::string s(name.substr(0, 8));
  s.resize(8, ' ');
  return s;
}

}  // namespace

bool CardRecords::key_of(std::string_view name, std::uint64_t& key, bool blank_allowed) {
  // A longer name would move the card's later fields; a control byte, or
  // "**", which a listing line that begins with the name shows as a
  // warning, is left to lpread.
  bool ok = name.size() <= 8 && name.find("**") == std::string_view::npos;
  // The cast keeps bytes from 0x80 up, such as Cyrillic letters of code page 866, from counting as
  // control bytes where char is signed.
  for (char c : name) ok = ok && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  char field[8];
  // Blanks fill the field first, so "X" and "X " get the same key. Keys are compared only with
  // each other, so their byte order does not matter.
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), sizeof field));
  std::memcpy(&key, field, sizeof key);
  if (!blank_allowed && key == kBlankKey) ok = false;
  // No method sets clean_ back to true: one refused name makes every later card a no-op and take()
  // return none.
  if (!ok) clean_ = false;
  return ok;
}

void CardRecords::reserve(std::size_t rows, std::size_t vectors, std::size_t entries) {
  // The sizes passed in may be estimates above the package's limits; no more than the limits is
  // worth reserving.
  rows = std::min(rows, std::size_t{kMaxRows});
  vectors = std::min(vectors, std::size_t{kMaxStoreVectors});
  entries = std::min(entries, std::size_t{kMaxEntries});
  rowtype_.reserve(rows);
  rownames_.reserve(rows);
  row_keys_.reserve(rows);
  colnames_.reserve(vectors);
  col_keys_.reserve(vectors);
  colst_.reserve(vectors + 1);
  rowno_.reserve(entries);
  elem_.reserve(entries);
}

void CardRecords::section(Section s) {
  section_ = s;
  // Without this reset, a first RHS card named like the last column would continue that column
  // instead of beginning a vector.
  have_vec_ = false;
  have_set_ = false;
  have_prev_ = false;
}

void CardRecords::row(char type, std::string_view name) {
  std::uint64_t key = 0;
  if (!clean_ || !key_of(name, key, false)) return;
  const char letter = model_letter(type);
  if (section_ != Section::rows || letter == 0 || rowtype_.size() == std::size_t{kMaxRows}) {
    clean_ = false;
    return;
  }
  rowtype_ += letter;
  rownames_.push_back(padded8(name));
  row_keys_.push_back(key);
}

void CardRecords::begin_vector(std::string_view name, std::uint64_t key) {
  if (section_ == Section::columns) {
    if (colnames_.size() == std::size_t{kMaxStoreVectors}) {
      clean_ = false;
      return;
    }
    colnames_.push_back(padded8(name));
    col_keys_.push_back(key);
  } else {
    const bool rhs = section_ == Section::rhs;
    std::vector<std::uint64_t>& keys = rhs ? rhs_keys_ : rng_keys_;
    // A right-hand side or range vector is held to two limits: those of its kind, and all vectors
    // of the store together, columns included.
    if (keys.size() == std::size_t{kMaxKind} || colst_.size() == std::size_t{kMaxStoreVectors}) {
      clean_ = false;
      return;
    }
    (rhs ? rhs_names_ : rng_names_) += padded8(name);
    (rhs ? rhsvec_ : rngvec_)[keys.size()] = static_cast<int16>(colst_.size() + 1);
    // The key is added last because keys.size() is the index of the new vector's slot just above.
    // The slot holds the vector's number in the store from 1: after 3 columns the first right-hand
    // side gets 4.
    keys.push_back(key);
  }
  // Where the vector's entries start in rowno_ and elem_, counted from 1; it must be taken before
  // the first entry is added.
  colst_.push_back(static_cast<int16>(rowno_.size() + 1));
  have_vec_ = true;
  vec_key_ = key;
  // A new number makes all marks in row_in_vector_ stale at once, so they need no clearing.
  // Numbers start at 1, so the initial 0 matches no vector.
  ++vector_number_;
}

void CardRecords::entry(std::string_view vector, std::size_t row, const FieldReal& value) {
  if (!clean_) return;
  // The name is looked at whole only where a vector begins: a card of the
  // same 8 columns as the previous one continues its vector.
  std::uint64_t key = kBlankKey;
  std::memcpy(&key, vector.data(), std::min<std::size_t>(vector.size(), 8));
  if (!have_vec_ || key != vec_key_) {
    // Only a column must have a name; right-hand side and range vectors may be blank.
    if (!key_of(vector, key, section_ != Section::columns)) return;
    const bool vectors =
        section_ == Section::columns || section_ == Section::rhs || section_ == Section::ranges;
    if (!vectors) clean_ = false;
    if (clean_) begin_vector(vector, key);
    if (row_in_vector_.size() < rowtype_.size()) row_in_vector_.resize(rowtype_.size(), 0);
  }
  // The range test of row comes before row_in_vector_ is indexed with it.
  if (!clean_ || !value.clean || row >= rowtype_.size() || row_in_vector_[row] == vector_number_ ||
      rowno_.size() == std::size_t{kMaxEntries}) {
    clean_ = false;
    return;
  }
  row_in_vector_[row] = vector_number_;
  rowno_.push_back(static_cast<int16>(row + 1));
  elem_.push_back(value.value);
  // NCOEF counts the COLUMNS entries alone, while NZ, the size of rowno_, also takes in right-hand
  // sides, ranges and bound pairs.
  if (section_ == Section::columns) ++ncoef_;
}

void CardRecords::begin_set(std::string_view name, std::uint64_t key) {
  const std::size_t sets = bnd_names_.size() / 8;
  if (sets == std::size_t{kMaxKind} || colst_.size() == std::size_t{kMaxStoreVectors}) {
    clean_ = false;
    return;
  }
  bnd_names_ += padded8(name);
  bndvec_[sets] = static_cast<int16>(colst_.size() + 1);
  // A bound set is a vector of the store too, with its own start in colst_.
  colst_.push_back(static_cast<int16>(rowno_.size() + 1));
  have_set_ = true;
  set_key_ = key;
  // A column bounded last in the previous set must start a new pair in this one.
  have_prev_ = false;
}

void CardRecords::bound(std::string_view letters, std::string_view set, std::size_t column,
                        const FieldReal* value) {
  std::uint64_t key = 0;
  if (!clean_ || !key_of(set, key, true)) return;
  const int type = lpread::bound_type(letters);
  if (section_ != Section::bounds || type == 0 || type == lpread::kPL ||
      column >= colnames_.size() || (value != nullptr && !value->clean)) {
    clean_ = false;
    return;
  }
  if (!have_set_ || key != set_key_) begin_set(set, key);
  // Each card needs room for a whole pair, even a second card that only rewrites its column's
  // pair.
  if (!clean_ || rowno_.size() > std::size_t{kMaxEntries} - 2) {
    clean_ = false;
    return;
  }
  const float v = value != nullptr ? value->value : 0.0f;
  // Evaluated after begin_set(), which clears have_prev_; only a consecutive card of the same
  // column and set counts as second.
  const bool second = have_prev_ && column == prev_column_;
  prev_column_ = column;
  have_prev_ = true;
  if (!second) {
    const lpread::BoundPair p = lpread::first_bound(type, v);
    // lpread warns of UP 0 read as x <= 0.
    if (type == lpread::kUP && v == 0.0f) clean_ = false;
    // A pair takes two places: the column's number with the first value, then the code with the
    // second. For column index 4 rowno_ gets 5 and then the code.
    pair_at_ = rowno_.size();
    rowno_.push_back(static_cast<int16>(column + 1));
    elem_.push_back(p.first);
    rowno_.push_back(static_cast<int16>(p.code));
    elem_.push_back(p.second);
    return;
  }
  // The stored pair is rebuilt, merged with this card and written back in place; the column's
  // number stays as it is.
  lpread::BoundPair p{elem_[pair_at_], rowno_[pair_at_ + 1], elem_[pair_at_ + 1]};
  if (!lpread::second_bound(type, v, p)) {
    clean_ = false;
    return;
  }
  elem_[pair_at_] = p.first;
  rowno_[pair_at_ + 1] = static_cast<int16>(p.code);
  elem_[pair_at_ + 1] = p.second;
}

std::optional<ModelFile> CardRecords::take(std::string_view model_name, std::size_t columns) {
  const std::string name8 = padded8(model_name);
  // What lpread refuses of the model as a whole: no row, a column without
  // a card, a name given twice, a model name that makes no model file.
  if (!clean_ || rowtype_.empty() || colnames_.size() != columns || repeated(row_keys_) ||
      repeated(col_keys_) || repeated(rhs_keys_) || repeated(rng_keys_) || !model_name_ok(name8) ||
      model_name_reserved(name8) || model_name_dots(name8))
    return std::nullopt;
  ModelFile m;
  m.hdr.NAME = name8;
  m.hdr.M = static_cast<int16>(rowtype_.size());
  m.hdr.N = static_cast<int16>(colnames_.size());
  m.hdr.NRHSV = static_cast<int16>(rhs_keys_.size());
  m.hdr.NRNGV = static_cast<int16>(rng_keys_.size());
  m.hdr.NBNDV = static_cast<int16>(bnd_names_.size() / 8);
  m.hdr.NZ = static_cast<int16>(rowno_.size());
  m.hdr.NCOEF = static_cast<int16>(ncoef_);
  m.hdr.RHSVEC = rhsvec_;
  m.hdr.RNGVEC = rngvec_;
  m.hdr.BNDVEC = bndvec_;
  // One more than the vectors, for the closing entry added to colst below.
  m.hdr.NCOLST = static_cast<int16>(colst_.size() + 1);
  m.hdr.NERR = 0;
  m.hdr.MODE = 0;
  // Each kind fills 4 names of 8 bytes, blank where unused. This must follow NBNDV, which is
  // counted from the unpadded length.
  for (std::string* names : {&rhs_names_, &rng_names_, &bnd_names_}) names->resize(32, ' ');
  m.vecnames = rhs_names_ + rng_names_ + bnd_names_;
  m.rowtype = std::move(rowtype_);
  m.colst = std::move(colst_);
  // The closing entry points just past the last one, so every vector ends where the next starts:
  // vectors of 2 and 3 entries give 1, 3, 6. It needs rowno_ before it is moved away.
  m.colst.push_back(static_cast<int16>(rowno_.size() + 1));
  m.rowno = std::move(rowno_);
  m.elem = std::move(elem_);
  m.rownames = std::move(rownames_);
  m.colnames = std::move(colnames_);
  clean_ = false;  // taken once
  return m;
}

}  // namespace lp::mpsread
