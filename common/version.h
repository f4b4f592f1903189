// The package's version: one string, set in the top CMakeLists and handed
// to every target as LP_VERSION.
#pragma once

#include <cstdio>
#include <cstring>
#include <string_view>

namespace lp {

inline constexpr std::string_view kPackageName = "lppack";
inline constexpr std::string_view kPackageVersion = LP_VERSION;

// "--version" as the only argument of one of the package's own programs
// (the dialogue programs take no arguments): prints "NAME (lppack) VERSION" on
// standard output and answers true, so that main ends with status 0.
inline bool version_asked(int argc, char** argv, const char* name) {
  if (argc != 2 || std::strcmp(argv[1], "--version") != 0) return false;
  std::printf("%s (%s) %s\n", name, kPackageName.data(), kPackageVersion.data());
  return true;
}

}  // namespace lp
