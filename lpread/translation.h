// The state of one translation: the run values of the dialogue, the tables
// and counters that the section reader fills, and the vector block that the
// matrix listing prints. Everything lives here for the whole run; nothing is
// allocated beyond the fixed capacities (100 rows, 250 vectors, 1500 entries)
// but the text of the listing's page, which grows to the size of one page.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/records.h"
#include "lpread/listing_text.h"

// POSIX <limits.h> defines NZERO (the default nice value) as a macro; the
// counter of zero coefficients keeps its own name here.
#ifdef NZERO
#undef NZERO
#endif

namespace lp::lpread {

// The limits of the store are the package's (common/records.h).
inline constexpr int kMaxBlk = 10;  // vectors of one listing block

// Section indexes, in their fixed order.
enum Section : int { kRows = 1, kColumns = 2, kRhs = 3, kRanges = 4, kBounds = 5, kEndata = 6 };

// The name of section s (1..6), padded with blanks to 8 characters.
std::string_view section_name(int s);

inline const std::string kBlank8(8, ' ');

struct Translation {
  // Run values of the dialogue.
  std::string mps_name;      // the MPS file, as opened
  std::string listing_name;  // the listing file
  std::string model_name;    // the model file: NAME without blanks, then ".DAT"
  std::string NAME = kBlank8;
  std::string CMD = kBlank8;
  int PERBLK = kMaxBlk;

  bool nolist() const { return CMD == "NOLIST  "; }
  bool list_only() const { return CMD == "LIST    "; }

  // Tables (index 0 holds entry 1).
  std::array<std::string, kMaxRows> ROWNAME{};
  std::array<char, kMaxRows> ROWTYPE{};
  std::array<std::string, kMaxStoreVectors> COLNAME{};
  std::array<std::string, kMaxKind> RHSNAME{kBlank8, kBlank8, kBlank8, kBlank8};
  std::array<std::string, kMaxKind> RNGNAME{kBlank8, kBlank8, kBlank8, kBlank8};
  std::array<std::string, kMaxKind> BNDNAME{kBlank8, kBlank8, kBlank8, kBlank8};
  std::array<std::int16_t, kMaxKind> RHSVEC{};
  std::array<std::int16_t, kMaxKind> RNGVEC{};
  std::array<std::int16_t, kMaxKind> BNDVEC{};
  std::array<std::int16_t, kMaxStoreVectors + 1> COLST{};
  std::array<std::int16_t, kMaxEntries> ROWNO{};
  std::array<float, kMaxEntries> ELEM{};
  std::array<std::array<float, kMaxBlk>, kMaxRows> BLK{};
  // How many values other than 0.0 each row of BLK holds (the rows that
  // hold none are listed without looking at their cells).
  std::array<std::uint8_t, kMaxRows> row_values{};
  std::array<std::string, kMaxBlk> BLKNAME{};

  // The last page of the block listing, kept as the frame of the next: a page
  // of the same shape (the same rows, as many vectors, the same section kind)
  // has the same lines but for its head and the cells that hold a value,
  // which are written over the frame.
  struct PageFrame {
    ListingText text;
    ListingText head;  // the head of the page being listed
    bool valid = false;
    bool typed = false;
    int vectors = 0;
    int rows = 0;
    std::size_t head_size = 0;
    std::array<std::uint32_t, kMaxRows> cells{};  // where each row's first cell stands
  };
  PageFrame frame;

  // Counters.
  int M = 0;
  int N = 0;
  int NRHSV = 0;
  int NRNGV = 0;
  int NBNDV = 0;
  int NZ = 0;
  int NCOEF = 0;
  int NERR = 0;  // kept wide so that no number of errors can wrap round to 0
  int NZERO = 0;
  int NBLK = 0;
  int NVEC = 0;
  int NCOLST = 0;

  // Reading and listing state.
  int SECT = kRows;
  int NEXTSECT = kRhs;
  int BLKBASE = 0;
};

}  // namespace lp::lpread
