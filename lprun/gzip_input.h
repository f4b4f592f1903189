// Inputs compressed with gzip: told by their first two bytes (whatever the
// file is named) and inflated in memory before they are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lp::lprun {

// True when the bytes begin as a gzip stream does (1F 8B).
bool is_gzip(std::string_view bytes);

// Inflates every gzip member of the bytes, one after the other, into `out`.
// Returns false with `why` set (UTF-8) when the stream is damaged or cut
// short, or when it would inflate to more than `limit` bytes.
bool gunzip(std::string_view bytes, std::size_t limit, std::string& out, std::string& why);

}  // namespace lp::lprun
