// What every fuzz harness shares: a private working directory, the input
// written to a file there, a body run as a program with a typed console, and
// the directory emptied after each input.
//
// The programs write their files into the current directory, so each
// process works in a directory of its own under the temporary directory,
// made on first use and emptied after every input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "common/units.h"

namespace lp::fuzz {

namespace fs = std::filesystem;

// Makes the private directory the current directory (once per process).
inline const fs::path& work_dir() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "lpfuzzXXXXXX").string();
    std::string buf = tmpl;
    if (::mkdtemp(buf.data()) == nullptr) std::abort();
    fs::current_path(buf);
    // Removed when the process ends normally.
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(work_dir(), ec);
    });
    return fs::path(buf);
  }();
  return dir;
}

// Empties the private directory.
inline void clear_dir() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(work_dir(), ec)) fs::remove_all(e.path(), ec);
}

inline void put_file(std::string_view name, const std::uint8_t* data, std::size_t size) {
  work_dir();
  std::ofstream f(std::string(name), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void put_file(std::string_view name, std::string_view bytes) {
  put_file(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

inline std::string get_file(std::string_view name) {
  std::ifstream f(std::string(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs a body as a program would run it, with the typed lines on the console
// and the console output thrown away; returns the exit status.
inline int run_quiet(const std::function<void()>& body, const std::string& typed,
                     std::initializer_list<std::string_view> normal_end = {}) {
  work_dir();
  std::istringstream in(typed);
  std::ostringstream out;
  reset_units();
  set_console(&in, &out);
  set_normal_end(normal_end);
  int status = run_program(body);
  set_console(nullptr, nullptr);
  reset_units();
  return status;
}

// A fault the harness itself detects (a program refused what another wrote):
// reported as a crash so that the fuzzer keeps the input.
[[noreturn]] inline void fault(const char* what) {
  std::fprintf(stderr, "fuzz harness: %s\n", what);
  std::abort();
}

// Statuses a program may end with: 0 normal end, 1 other stop, 2 file error
// report. 3 is an internal error (an exception nobody expected), a fault.
inline void expect_clean_status(int status) {
  if (status < 0 || status > 2) fault("program ended with an internal error");
}

}  // namespace lp::fuzz
