// The start file and the model file beside a report, read only for the
// facts a picture shows. The files are read here record by record with
// every length checked against the file, not through the units (but from
// memory for a file held there, as lprun holds its start file): a file that
// is missing, short or damaged only makes the facts unknown.
#include "lpplot/context.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/records.h"
#include "common/startfile.h"
#include "common/units.h"

namespace lp::plot {
namespace {

namespace fs = std::filesystem;
using Record = std::vector<std::uint8_t>;

// The bytes of a file: from memory for a file held there (a name in the
// current directory), else from disk; nothing when it cannot be read.
std::optional<std::string> file_bytes(const fs::path& path) {
  if (!path.has_parent_path()) {
    const std::string name = to_cp866(path.string());
    if (held_in_memory(name)) {
      const std::string* bytes = memory_file(name);
      if (bytes == nullptr) return std::nullopt;
      return *bytes;
    }
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The first `count` records of a record file, each at most max_size bytes;
// nothing when the file cannot be read so far or a frame is damaged.
std::optional<std::vector<Record>> read_records(const fs::path& path, std::size_t count,
                                                std::size_t max_size) {
  const std::optional<std::string> file = file_bytes(path);
  if (!file) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->data());
  const std::uintmax_t size = file->size();
  auto length_at = [bytes](std::uintmax_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  };
  std::vector<Record> out;
  std::uintmax_t pos = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (pos + 4 > size) return std::nullopt;
    const std::uint32_t n = length_at(pos);
    if (n > max_size || pos + 8 + n > size) return std::nullopt;
    if (length_at(pos + 4 + n) != n) return std::nullopt;
    out.emplace_back(bytes + pos + 4, bytes + pos + 4 + n);
    pos += 8 + n;
  }
  return out;
}

std::string trimmed(std::string s) {
  const std::size_t e = s.find_last_not_of(' ');
  s.erase(e == std::string::npos ? 0 : e + 1);
  return s;
}

std::string text_of(const Record& r, std::size_t from, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(r.data()) + from, n);
}

}  // namespace

RunContext read_context(std::string_view report_name) {
  RunContext c;
  const fs::path dir = fs::path(from_cp866(report_name)).parent_path();
  // The start file: the problem header, the control block, the directory,
  // the type letters and the twelve vector names.
  const auto start = read_records(dir / kStartFileName, 5, 4096);
  if (!start || (*start)[0].size() != 52 || (*start)[1].size() < 84 ||
      (*start)[4].size() != static_cast<std::size_t>(kVecNameBytes))
    return c;
  const ProbHdr hdr = ProbHdr::decode((*start)[0]);
  const Ctl ctl = Ctl::decode((*start)[1]);
  if (!(std::fabs(ctl.OBJSGN) > 0.0F)) return c;  // neither sign: no sense
  c.maximize = ctl.OBJSGN < 0.0F;
  c.problem = trimmed(hdr.NAME);
  if (hdr.M >= 1 && hdr.M <= kMaxRows && ctl.IOBJ >= 1 && ctl.IOBJ <= hdr.M) c.iobj = ctl.IOBJ;
  if (ctl.IRHS >= 1 && ctl.IRHS <= 4)
    c.rhs_name = trimmed(text_of((*start)[4], static_cast<std::size_t>(ctl.IRHS - 1) * 8, 8));
  // The model file of the same name and size: its row names (record 7). A
  // name that would lead out of the directory is no model's name.
  if (c.problem.empty() || hdr.M < 1 || hdr.M > kMaxRows) return c;
  for (const char ch : c.problem)
    if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20) return c;
  const auto model = read_records(dir / from_cp866(model_file_name(hdr.NAME)), 7, 64 * 1024);
  if (!model || (*model)[0].size() != 52) return c;
  const ProbHdr mh = ProbHdr::decode((*model)[0]);
  const Record& names = (*model)[6];
  if (mh.NAME != hdr.NAME || mh.M != hdr.M || names.size() != static_cast<std::size_t>(hdr.M) * 8)
    return c;
  for (std::size_t i = 0; i < static_cast<std::size_t>(hdr.M); ++i)
    c.row_names.push_back(trimmed(text_of(names, i * 8, 8)));
  return c;
}

std::string row_name(const RunContext& c, long i) {
  if (i < 1 || i > static_cast<long>(c.row_names.size())) return {};
  return c.row_names[static_cast<std::size_t>(i - 1)];
}

}  // namespace lp::plot
