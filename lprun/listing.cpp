// The warnings of lpread's listing.
#include "lprun/listing.h"

#include <algorithm>
#include <cstddef>

namespace lp::lprun {

std::vector<ListingWarning> listing_warnings(std::string_view all) {
  std::vector<ListingWarning> found;
  auto control = [](char c) { return c == ' ' || c == '\r' || c == '\f' || c == '\b'; };
  // Only the lines that hold "** " are looked at: the search goes from one
  // to the next, and the lines between are counted for the line number.
  long number = 1;  // the line that begins at `counted`
  std::size_t counted = 0;
  for (std::size_t pos = 0; pos < all.size();) {
    // The first "** " of the line that begins at `pos` or of a later one.
    const std::size_t hit = all.find("** ", pos);
    if (hit == std::string_view::npos) break;
    const std::size_t before = all.rfind('\n', hit);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t nl = all.find('\n', hit);
    const std::size_t end = nl == std::string_view::npos ? all.size() : nl;
    pos = nl == std::string_view::npos ? all.size() : nl + 1;
    std::size_t at = start;
    while (at < hit && control(all[at])) ++at;
    // Nothing before the mark but blanks and controls, and (since the mark
    // itself is "** ") no "***" but after it.
    const std::string_view rest = all.substr(hit + 3, end - hit - 3);
    if (at != hit || rest.find("***") != std::string_view::npos) continue;
    number += static_cast<long>(std::count(all.begin() + static_cast<std::ptrdiff_t>(counted),
                                           all.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    counted = start;
    ListingWarning w;
    w.line = number;
    for (char c : rest)
      if (c != '\r' && c != '\f' && c != '\b') w.text += c;
    while (!w.text.empty() && w.text.back() == ' ') w.text.pop_back();
    found.push_back(std::move(w));
  }
  return found;
}

}  // namespace lp::lprun
