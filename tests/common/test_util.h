// Helpers for tests that run the unit layer in-process.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.h"

namespace lp::testing {

// A fresh temporary directory that becomes the current directory for the
// life of the object.
class TempDir {
 public:
  TempDir() {
    old_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "lptestXXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_, path_;
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

// Runs a body with typed input; returns the exit status and what the
// console showed.
struct Run {
  int status;
  std::string console;
};
inline Run run_with_input(const std::function<void()>& body, const std::string& typed) {
  std::istringstream in(typed);
  std::ostringstream out;
  reset_units();
  set_console(&in, &out);
  int status = run_program(body);
  set_console(nullptr, nullptr);
  return {status, out.str()};
}

// Runs a real program in the current directory with the typed bytes on its
// standard input: its exit status (-1 when it did not exit) and the bytes
// of its console (standard output and standard error). `prefix` goes before
// the command (a setting of the environment, for example). The typed
// answers and the console stay behind in typed.txt and console.txt unless
// `tidy`.
inline Run run_executable(const std::string& exe, const std::string& typed,
                          const std::string& prefix = "", bool tidy = false) {
  spit("typed.txt", typed);
  const std::string cmd = prefix + "'" + exe + "' < typed.txt > console.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  Run r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp("console.txt")};
  if (tidy) {
    std::filesystem::remove("typed.txt");
    std::filesystem::remove("console.txt");
  }
  return r;
}

// Bytes from a hex string with optional blanks: "34 00 00 00".
inline std::string hex(std::string_view h) {
  std::string b;
  int nib = -1;
  for (char c : h) {
    int v = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                     : -1;
    if (v < 0) continue;
    if (nib < 0)
      nib = v;
    else {
      b.push_back(static_cast<char>(nib * 16 + v));
      nib = -1;
    }
  }
  return b;
}

}  // namespace lp::testing
