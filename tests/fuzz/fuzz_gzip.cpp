// Fuzz harness for the inflation of gzip inputs: any bytes in, a refusal
// with a reason or the inflated bytes within the limit; bytes compressed
// here (as one member and as two) inflate back to themselves.
#include <zlib.h>

#include <string>
#include <string_view>

#include "lprun/gzip_input.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

constexpr std::size_t kLimit = 1u << 20;

// The bytes as one gzip member.
std::string gzip_member(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    fault("zlib would not compress");
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) fault("zlib did not finish a member");
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

int fuzz_gzip(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out, why;
  if (lprun::gunzip(bytes, kLimit, out, why)) {
    if (out.size() > kLimit) fault("inflated beyond the limit");
  } else if (why.empty() || !out.empty()) {
    fault("a refusal without a reason, or with bytes left");
  }
  if (size > kLimit / 2) return 0;
  const std::string half(bytes.substr(0, size / 2)), rest(bytes.substr(size / 2));
  for (const std::string& packed : {gzip_member(bytes), gzip_member(half) + gzip_member(rest)}) {
    if (!lprun::is_gzip(packed)) fault("a gzip member not told by its first bytes");
    if (!lprun::gunzip(packed, kLimit, out, why) || out != bytes)
      fault("compressed bytes did not inflate back to themselves");
  }
  return 0;
}

}  // namespace lp::fuzz
