// The model file: writer, validating reader and recognition.
#include "common/modelfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/cp866.h"
#include "common/units.h"

namespace lp {
namespace {

Bytes words_bytes(const std::vector<int16>& v) {
  Bytes b(2 * v.size());
  for (std::size_t k = 0; k < v.size(); ++k) put_i16(b, 2 * k, v[k]);
  return b;
}

Bytes names_bytes(const std::vector<std::string>& names) {
  Bytes b;
  for (const auto& n : names) {
    // The reader cuts this record every eight bytes, so one name of another length would shift all
    // that follow.
    std::string n8 = name8(n);
    b.insert(b.end(), n8.begin(), n8.end());
  }
  return b;
}

// Never returns, so code after a failed check can rely on the condition it tested.
[[noreturn]] void bad(int unit, const std::string& what) {
  file_error("not a valid model file: " + what, unit_name(unit));
}

bool bound_code_ok(int code) {
  switch (code) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 12:
    case 13:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string model_file_name(const std::string& name) {
  // Cuts at the first blank, so "AB CD" gives "AB.DAT"; a name without a blank is taken whole.
  std::size_t blank = name.find(' ');
  return name.substr(0, blank == std::string::npos ? name.size() : blank) + ".DAT";
}

// The order of these writes is the file's layout. The reader computes the length of each later
// record from the header's counts, so the sizes of the vectors must agree with the header when
// this is called.
void write_model_file(int unit, const ModelFile& m) {
  write_record(unit, m.hdr.encode());
  std::string names = m.vecnames;
  // Pads or cuts the names to the fixed length the reader demands.
  names.resize(kVecNameBytes, ' ');
  write_record(unit, Bytes(names.begin(), names.end()));
  std::string types = m.rowtype;
  // Five rows take six bytes; the reader rounds M up the same way and drops the pad.
  if (types.size() % 2 != 0) types.push_back(' ');
  write_record(unit, Bytes(types.begin(), types.end()));
  write_record(unit, words_bytes(m.colst));
  write_record(unit, words_bytes(m.rowno));
  Bytes elem(4 * m.elem.size());
  for (std::size_t k = 0; k < m.elem.size(); ++k) put_r4(elem, 4 * k, m.elem[k]);
  write_record(unit, elem);
  write_record(unit, names_bytes(m.rownames));
  write_record(unit, names_bytes(m.colnames));
}

ModelFile read_model_file(int unit, bool names_only) {
  ModelFile m;
  // A model file begins with framed records of 52 and 96 bytes; any other
  // file (an MPS file, a listing, the start file) is named for what it is not.
  if (std::string f = record_fault(unit, {kProbHdrBytes, kVecNameBytes}); !f.empty())
    file_error("not a model file written by lpread (" + f + ")", unit_name(unit));
  // Record 1: the header and its counts.
  m.hdr = ProbHdr::decode(read_record_view(unit, kProbHdrBytes));
  const ProbHdr& h = m.hdr;
  // The counts are checked before anything is sized by them; a negative one would turn into a huge
  // size once converted to size_t below. A model needs at least one row but may have no columns.
  if (h.M < 1 || h.M > kMaxRows) bad(unit, "row count " + std::to_string(h.M));
  if (h.N < 0 || h.N > kMaxCols) bad(unit, "column count " + std::to_string(h.N));
  if (h.NRHSV < 0 || h.NRHSV > kMaxKind || h.NRNGV < 0 || h.NRNGV > kMaxKind || h.NBNDV < 0 ||
      h.NBNDV > kMaxKind)
    bad(unit, "vector counts");
  if (h.NZ < 0 || h.NZ > kMaxEntries) bad(unit, "entry count " + std::to_string(h.NZ));
  if (h.NCOEF < 0 || h.NCOEF > h.NZ) bad(unit, "coefficient count");
  // The store holds columns, right-hand sides, ranges and bound sets in that order, numbered
  // through from 1. There is one start position for each and one more that closes the last. With
  // N=3, one right-hand side, no range and one bound set, nvec is 5 and NCOLST must be 6.
  const int nvec = h.N + h.NRHSV + h.NRNGV + h.NBNDV;
  if (h.NCOLST != nvec + 1) bad(unit, "start position count");
  for (int k = 1; k <= kMaxKind; ++k) {
    auto slot = static_cast<std::size_t>(k - 1);
    // Used slots must carry the running vector numbers and unused ones 0. With the same counts,
    // RHSVEC begins with 4, RNGVEC with 0 and BNDVEC with 5.
    if (h.RHSVEC[slot] != (k <= h.NRHSV ? h.N + k : 0) ||
        h.RNGVEC[slot] != (k <= h.NRNGV ? h.N + h.NRHSV + k : 0) ||
        h.BNDVEC[slot] != (k <= h.NBNDV ? h.N + h.NRHSV + h.NRNGV + k : 0))
      bad(unit, "vector numbers");
  }
  const auto M = static_cast<std::size_t>(h.M);
  const auto N = static_cast<std::size_t>(h.N);
  const auto NZ = static_cast<std::size_t>(h.NZ);
  const auto NCOLST = static_cast<std::size_t>(h.NCOLST);

  // Record 2: the vector names.
  const auto r2 = read_record_view(unit, kVecNameBytes);
  m.vecnames.assign(text_of(r2));
  // Record 3: the row types, padded to an even length.
  const auto r3 = read_record_view(unit, (M + 1) / 2 * 2);
  m.rowtype.assign(text_of(r3).substr(0, M));
  // Records 4 to 6: the store.
  const auto r4 = read_record_view(unit, 2 * NCOLST);
  const auto r5 = read_record_view(unit, 2 * NZ);
  const auto r6 = read_record_view(unit, 4 * NZ);
  // The store's records are read in either case, because the row and column names come after them
  // in the file.
  if (!names_only) {
    m.colst.resize(NCOLST);
    for (std::size_t k = 0; k < NCOLST; ++k) m.colst[k] = get_i16(r4, 2 * k);
    m.rowno.resize(NZ);
    for (std::size_t k = 0; k < NZ; ++k) m.rowno[k] = get_i16(r5, 2 * k);
    m.elem.resize(NZ);
    for (std::size_t k = 0; k < NZ; ++k) m.elem[k] = get_r4(r6, 4 * k);
    for (char c : m.rowtype)
      if (c != 'P' && c != 'X' && c != 'M' && c != 'F') bad(unit, "row type letter");
    // First start 1, last start NZ+1 and no decrease between them keep every position inside
    // ROWNO, which the loop below indexes without a further check. Starts 1, 3, 3, 6 with NZ=5
    // give entries 1-2, an empty vector and entries 3-5.
    if (m.colst[0] != 1 || m.colst[NCOLST - 1] != h.NZ + 1) bad(unit, "vector start positions");
    for (std::size_t k = 1; k < NCOLST; ++k)
      if (m.colst[k] < m.colst[k - 1]) bad(unit, "vector start positions decrease");
    // Columns, right-hand sides and ranges hold row numbers; bound sets hold pairs.
    const int nrowvec = h.N + h.NRHSV + h.NRNGV;
    for (int v = 1; v <= nvec; ++v) {
      int first = m.colst[static_cast<std::size_t>(v - 1)];
      // An empty vector gives last = first - 1: its length 0 passes the parity test and the entry
      // loop does not run.
      int last = m.colst[static_cast<std::size_t>(v)] - 1;
      if (v > nrowvec && (last - first + 1) % 2 != 0) bad(unit, "bound set of odd length");
      for (int e = first; e <= last; ++e) {
        int r = m.rowno[static_cast<std::size_t>(e - 1)];
        if (v <= nrowvec) {
          if (r < 1 || r > h.M) bad(unit, "row number " + std::to_string(r));
        } else if ((e - first) % 2 == 0) {
          if (r < 1 || r > h.N) bad(unit, "bound column " + std::to_string(r));
        } else if (!bound_code_ok(r)) {
          bad(unit, "bound code " + std::to_string(r));
        }
      }
    }
  }
  // Records 7 and 8: the names.
  const auto r7 = read_record_view(unit, 8 * M);
  const auto r8 = read_record_view(unit, 8 * N);
  m.rownames.reserve(M);
  // Names lie end to end without separators: the third row's name is bytes 16 to 23.
  for (std::size_t i = 0; i < M; ++i) m.rownames.emplace_back(text_of(r7).substr(8 * i, 8));
  m.colnames.reserve(N);
  for (std::size_t j = 0; j < N; ++j) m.colnames.emplace_back(text_of(r8).substr(8 * j, 8));
  return m;
}

namespace {

// The first `size` bytes of a file (fewer when it is shorter): from memory
// for a file held there; false when the file cannot be opened.
bool file_head(std::string_view name, std::uint8_t* head, std::size_t size, std::size_t& got) {
  got = 0;
  // A name held in memory is answered from there alone; the disk is not tried when its bytes are
  // absent.
  if (held_in_memory(name)) {
    const std::string* bytes = memory_file(name);
    if (bytes == nullptr) return false;
    got = std::min(bytes->size(), size);
    std::memcpy(head, bytes->data(), got);
    return true;
  }
  const std::filesystem::path path(from_cp866(trim_name(name)));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One read may deliver less than was asked for, so it repeats until the head is full. End of
  // file or an error other than an interruption stops it with a smaller count, which the caller
  // must test.
  while (got < size) {
    const ssize_t n = ::read(fd, head + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return true;
}

}  // namespace

bool is_model_file(std::string_view name) {
  // Framed records of 52 and then 96 bytes: the first 164 bytes tell.
  constexpr std::size_t kHead = 4 + 52 + 4 + 4 + 96 + 4;
  std::uint8_t head[kHead];
  std::size_t got = 0;
  // The length test comes first because a short file leaves the rest of the array unset.
  if (!file_head(name, head, kHead, got) || got < kHead) return false;
  // Lengths are stored low byte first: 34 00 00 00 in hexadecimal is 52. The top byte is widened
  // to unsigned before the shift so that it cannot run into a sign bit.
  const auto length_at = [&head](std::size_t at) {
    return head[at] | (head[at + 1] << 8) | (head[at + 2] << 16) |
           (static_cast<std::uint32_t>(head[at + 3]) << 24);
  };
  std::size_t at = 0;
  for (std::uint32_t want : {52u, 96u}) {
    // Each record's length stands both before and after its data: 52 at offsets 0 and 56, then 96
    // at offsets 60 and 160.
    if (length_at(at) != want || length_at(at + 4 + want) != want) return false;
    at += 4 + want + 4;
  }
  return true;
}

}  // namespace lp
