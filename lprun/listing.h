// The warnings of lpread's listing: the lines it marks with "**" alone (a
// number without a decimal point, read with five implied decimals; UP 0
// read as x <= 0), which it writes only into the listing and not on the
// console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lp::lprun {

struct ListingWarning {
  long line = 0;     // from 1; a last line without its end counts
  std::string text;  // after "** ", without CR, FF and BS, trailing blanks dropped
};

// The warning lines of a listing, in order: a line whose first character
// other than a blank, CR, FF or BS begins "** " and that holds no "***"
// (the mark of an error). Lines end at LF.
std::vector<ListingWarning> listing_warnings(std::string_view listing);

}  // namespace lp::lprun
