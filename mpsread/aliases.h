// Aliases of the long names of a model.
//
// The package's files hold names of at most 8 characters; files written by
// modelling tools carry longer ones. Each name longer than 8 characters
// gets an alias of 8 characters, which stands for it in the package's
// files (the file lpread reads, its listing, the model file and every
// report); the model keeps the original, and lprun shows the originals and
// takes them in its options.
//
// An alias is the name's first 8 characters when no other name of the
// model begins with them and no short name equals them; otherwise it is
// the name's first characters followed by '~' and a number, the first one
// that gives a name not yet taken ("workshop_hours" and "workshop_days"
// become "worksh~1" and "worksh~2"). Two names that differ only after the
// 8th character thus never share an alias, and no alias equals another
// name of the model, original or alias, of any kind (an alias has exactly
// 8 characters: only a short name of 8 can be in its way, and it is).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mpsread/model.h"

namespace lp::mpsread {

// The longest name the package keeps as it is.
inline constexpr std::size_t kPackageNameWidth = 8;

// What a name names.
enum class NameKind { row, column, rhs, range, bounds };

struct Alias {
  NameKind kind = NameKind::row;
  std::string alias;     // at most 8 bytes, code page 866
  std::string original;  // code page 866
  long line = 0;         // where the name was defined
};

class AliasTable {
 public:
  // The aliases of every long name of the model: rows, columns, then the
  // right-hand-side and range vectors and the bound sets.
  static AliasTable of(const Model& m);

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Alias>& entries() const { return entries_; }

  // The name as the package's files hold it: the alias of a long name of
  // that kind, else the name itself.
  const std::string& packaged(NameKind kind, const std::string& original) const;

  // The original of a name read from the package's files (trailing blanks
  // ignored): the original of an alias, else the name without its
  // trailing blanks.
  std::string original(std::string_view packaged) const;

  // The table as the alias file holds it: "alias original" a line, in the
  // order of entries(), code page 866, each line ended by LF.
  std::string text() const;

 private:
  std::vector<Alias> entries_;
  std::map<std::string, std::size_t, std::less<>> by_alias_;
  std::map<std::pair<NameKind, std::string>, std::size_t> by_original_;
};

// The alias file of a model: beside its model file (model name + ".DAT"),
// the model name + ".ALS".
std::string alias_file_name(std::string_view model_name);

}  // namespace lp::mpsread
