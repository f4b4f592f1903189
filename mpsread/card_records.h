// The model file that lpread writes for the cards the converter writes,
// made card by card while the converter writes them, so that a caller that
// needs only the model file does not have lpread read the text again.
//
// Each card is taken as lpread takes it: its names as the keys of their
// 8 columns, its value field by lpread's own field reader, a vector begun
// where a card's vector name differs from the previous card's, the bound
// pair of a column by lpread's rules for one card or two consecutive ones.
// The records are given up at the first card for which lpread would write
// a message into its listing (an error or a warning), and for names that
// its listing could show as such a message (a name holding "**"), so that
// a model file made here is always the one lpread writes and lpread's
// listing for the same cards then holds no message. When they are given
// up, only lpread itself can tell what it makes of the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/modelfile.h"

namespace lp::mpsread {

// The 4-byte value that lpread reads from a value field of 12 columns, and
// whether it reads it without a message (a number with a decimal point that
// a 4-byte real holds in full range).
struct FieldReal {
  float value = 0.0f;
  bool clean = false;
};
FieldReal field_real(std::string_view field12);

class CardRecords {
 public:
  enum class Section { rows, columns, rhs, ranges, bounds };

  // Room for the records of a model of this size.
  void reserve(std::size_t rows, std::size_t vectors, std::size_t entries);
  // A section header.
  void section(Section s);
  // A ROWS card: the type letter (N, L, G, E) and the row's name.
  void row(char type, std::string_view name);
  // A card of COLUMNS, RHS or RANGES with one pair: the vector's name, the
  // row (its index among the rows, from 0) and the field's value.
  void entry(std::string_view vector, std::size_t row, const FieldReal& value);
  // A BOUNDS card: its two type letters, the set's name, the column (its
  // index among the columns, from 0), and the value of its field (none for
  // a card without one).
  void bound(std::string_view letters, std::string_view set, std::size_t column,
             const FieldReal* value);
  // Something written that these records do not follow: lpread must read
  // the text.
  void give_up() { clean_ = false; }

  // The model file, given the model name of the text's first line and the
  // number of columns of the model; none when given up.
  std::optional<ModelFile> take(std::string_view model_name, std::size_t columns);

 private:
  // The 8 columns of a name and their key; false for a name that lpread
  // would not read as it is written here.
  bool key_of(std::string_view name, std::uint64_t& key, bool blank_allowed);
  void begin_vector(std::string_view name, std::uint64_t key);
  void begin_set(std::string_view name, std::uint64_t key);

  bool clean_ = true;
  Section section_ = Section::rows;
  std::string rowtype_;
  std::vector<std::string> rownames_, colnames_;
  std::vector<std::uint64_t> row_keys_, col_keys_;
  std::string rhs_names_, rng_names_, bnd_names_;
  std::vector<std::uint64_t> rhs_keys_, rng_keys_;
  std::vector<int16> colst_, rowno_;
  std::vector<real4> elem_;
  std::array<int16, 4> rhsvec_{}, rngvec_{}, bndvec_{};
  int nvec_ = 0;
  int ncoef_ = 0;
  // The vector of the previous card of the section, and the rows it holds
  // (a second entry of a row in one vector is lpread's error).
  bool have_vec_ = false;
  std::uint64_t vec_key_ = 0;
  std::vector<int> row_in_vector_;
  int vector_number_ = 0;
  // The current bound set, and the column of its previous card and where
  // that card's pair stands.
  bool have_set_ = false;
  std::uint64_t set_key_ = 0;
  bool have_prev_ = false;
  std::size_t prev_column_ = 0;
  std::size_t pair_at_ = 0;
};

}  // namespace lp::mpsread
