// The inflation of gzip inputs through zlib.
#include "lprun/gzip_input.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace lp::lprun {

bool is_gzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

namespace {

// The inflation of the whole stream; members follow one another, each
// after the end of the one before (as "gzip -c a b > c" makes them).
bool inflate_members(z_stream& z, std::string_view bytes, std::size_t limit, std::string& out,
                     std::string& why) {
  if (bytes.size() > UINT_MAX) {
    why = "сжатый файл слишком велик";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  char chunk[16384];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = sizeof chunk - z.avail_out;
    if (out.size() + got > limit) {
      why = "сжатый файл разжимается больше чем в " + std::to_string(limit >> 20) + " МБ";
      return false;
    }
    out.append(chunk, got);
    if (rc == Z_STREAM_END) {
      const std::string_view rest = bytes.substr(bytes.size() - z.avail_in);
      // Zeros after the last member are padding.
      if (std::all_of(rest.begin(), rest.end(), [](char c) { return c == 0; })) return true;
      if (!is_gzip(rest)) {
        why = "после сжатых данных стоят посторонние байты";
        return false;
      }
      inflateReset(&z);
      continue;
    }
    const bool cut = (rc == Z_BUF_ERROR || rc == Z_OK) && z.avail_in == 0 && z.avail_out != 0;
    if (cut) {
      why = "сжатый файл обрывается";
      return false;
    }
    if (rc != Z_OK) {
      why = "сжатый файл повреждён (gzip)";
      return false;
    }
  }
}

}  // namespace

bool gunzip(std::string_view bytes, std::size_t limit, std::string& out, std::string& why) {
  out.clear();
  z_stream z{};
  // 16 + MAX_WBITS: a gzip header and trailer, whose check sum is verified.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    why = "zlib не готов к работе";
    return false;
  }
  const bool ok = inflate_members(z, bytes, limit, out, why);
  inflateEnd(&z);
  if (!ok) out.clear();
  return ok;
}

}  // namespace lp::lprun
