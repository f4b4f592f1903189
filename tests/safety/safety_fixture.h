// Runs of the real programs in a temporary directory with typed answers, and
// the directory's files (names and bytes) before and after.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "tests/common/test_util.h"

namespace lp::safety {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;

// The files of a directory: name -> bytes.
using Files = std::map<std::string, std::string>;

struct Outcome {
  int status = -1;
  std::string console;  // UTF-8
};

inline std::string typed(const std::vector<std::string>& lines) {
  std::string in;
  for (const auto& l : lines) in += to_cp866(l) + "\n";
  return in;
}

class Dir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "lpsafetyXXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    dir_ = ::mkdtemp(buf.data());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path path(const std::string& name) const { return dir_ / fs::path(name); }
  void put(const std::string& name, const std::string& bytes) const { spit(path(name), bytes); }
  std::string get(const std::string& name) const { return slurp(path(name)); }
  bool has(const std::string& name) const { return fs::exists(path(name)); }
  void copy_example(const std::string& name) const {
    put(name, slurp(fs::path(EXAMPLES_DIR) / name));
  }
  void copy_model(const std::string& name) const { put(name, slurp(fs::path(MODELS_DIR) / name)); }

  Files files() const {
    Files f;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "typed.in" && e.path().filename() != "console.out")
        f[e.path().filename().string()] = slurp(e.path());
    return f;
  }

  // Runs a program in the directory with the typed lines on standard input
  // (and arguments for the shell after its name). The console is read in
  // code page 866, which lprun is told to speak whatever the locale.
  Outcome run(const char* exe, const std::vector<std::string>& lines, const std::string& env = "",
              const std::string& args = "") const {
    spit(path("typed.in"), typed(lines));
    std::string cmd = "cd '" + dir_.string() + "' && " + env + " env LP_CONSOLE_CHARSET=CP866 '" +
                      exe + "' " + args + " < typed.in > console.out 2>&1";
    int rc = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    o.console = from_cp866(slurp(path("console.out")));
    fs::remove(path("typed.in"));
    fs::remove(path("console.out"));
    return o;
  }

  // lpread of an MPS file at width 80, then lpstart with the first free
  // row, minimise, the first of every vector and the primal method.
  void prepare(const std::string& mps, const std::string& model, int vectors) const {
    ASSERT_EQ(run(LPREAD_EXE, {mps, "80"}).status, 0) << mps;
    std::vector<std::string> answers = {model, "", "HET"};
    for (int k = 0; k < vectors; ++k) answers.push_back("");
    answers.push_back("HET");
    answers.push_back("HET");
    Outcome o = run(LPSTART_EXE, answers);
    ASSERT_EQ(o.status, 0) << o.console;
  }

  fs::path dir_;
};

// A run that waits at a question: standard input stays open so that the
// program blocks in its read; what it shows is read from standard output.
class LiveRun {
 public:
  LiveRun(const fs::path& dir, const char* exe) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(in[1]);
      ::close(out[0]);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execl(exe, exe, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~LiveRun() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(in_);
    ::close(out_);
  }
  void type(const std::string& line) {
    std::string b = to_cp866(line) + "\n";
    if (::write(in_, b.data(), b.size()) != static_cast<ssize_t>(b.size()))
      throw std::runtime_error("write");
  }
  // Reads the console until it shows the text (UTF-8); false after 20 s.
  bool wait_for(const std::string& text) {
    const std::string want = to_cp866(text);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown_.find(want) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char b[4096];
      ssize_t n = ::read(out_, b, sizeof b);
      if (n <= 0) return false;
      shown_.append(b, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Sends the signal and returns the exit status (-1 when killed by it).
  int signal_and_wait(int sig) {
    ::kill(pid_, sig);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    reaped_ = true;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string shown() const { return from_cp866(shown_); }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool reaped_ = false;
  std::string shown_;
};

// A name for a parameterised case: its letters and digits.
inline std::string case_name(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

}  // namespace lp::safety
