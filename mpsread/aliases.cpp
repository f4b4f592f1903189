// Aliases of the long names of a model.
#include "mpsread/aliases.h"

#include <set>

namespace lp::mpsread {

AliasTable AliasTable::of(const Model& m) {
  // The long names wait for an alias; a model without one has none.
  AliasTable t;
  auto each_name = [&m](const auto& take) {
    for (const Row& r : m.rows) take(NameKind::row, r.name, r.line);
    for (const Column& c : m.cols) take(NameKind::column, c.name, c.line);
    for (const Vector& v : m.rhs) take(NameKind::rhs, v.name, v.line);
    for (const Vector& v : m.ranges) take(NameKind::range, v.name, v.line);
    for (const BoundSet& s : m.sets) take(NameKind::bounds, s.name, s.line);
  };
  each_name([&t](NameKind kind, const std::string& name, long line) {
    if (name.size() > kPackageNameWidth) t.entries_.push_back({kind, std::string(), name, line});
  });
  if (t.entries_.empty()) return t;
  // The short names are taken as they stand.
  std::set<std::string, std::less<>> taken;
  each_name([&taken](NameKind, const std::string& name, long) {
    if (name.size() <= kPackageNameWidth && !name.empty()) taken.insert(name);
  });

  // The first 8 characters stand for a name when they begin no other long
  // name and are no short name.
  std::map<std::string, int, std::less<>> beginnings;
  for (const Alias& a : t.entries_) ++beginnings[a.original.substr(0, kPackageNameWidth)];
  for (Alias& a : t.entries_) {
    std::string first = a.original.substr(0, kPackageNameWidth);
    if (beginnings[first] == 1 && !taken.contains(first)) a.alias = std::move(first);
  }
  for (const Alias& a : t.entries_)
    if (!a.alias.empty()) taken.insert(a.alias);
  // The others: their first characters, '~' and the first number that
  // gives a name not taken yet.
  for (Alias& a : t.entries_) {
    for (long n = 1; a.alias.empty(); ++n) {
      const std::string suffix = "~" + std::to_string(n);
      std::string candidate = a.original.substr(0, kPackageNameWidth - suffix.size()) + suffix;
      if (taken.insert(candidate).second) a.alias = std::move(candidate);
    }
  }
  for (std::size_t k = 0; k < t.entries_.size(); ++k) {
    t.by_alias_.emplace(t.entries_[k].alias, k);
    t.by_original_.emplace(std::make_pair(t.entries_[k].kind, t.entries_[k].original), k);
  }
  return t;
}

const std::string& AliasTable::packaged(NameKind kind, const std::string& original) const {
  if (original.size() <= kPackageNameWidth) return original;
  const auto it = by_original_.find({kind, original});
  return it == by_original_.end() ? original : entries_[it->second].alias;
}

std::string AliasTable::original(std::string_view packaged) const {
  while (!packaged.empty() && packaged.back() == ' ') packaged.remove_suffix(1);
  const auto it = by_alias_.find(packaged);
  return it == by_alias_.end() ? std::string(packaged) : entries_[it->second].original;
}

std::string AliasTable::text() const {
  std::string s;
  for (const Alias& a : entries_) s += a.alias + " " + a.original + "\n";
  return s;
}

std::string alias_file_name(std::string_view model_name) {
  return std::string(model_name) + ".ALS";
}

}  // namespace lp::mpsread
