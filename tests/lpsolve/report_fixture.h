// A fixture that loads a tiny model into a Session in a temporary
// directory, with the console captured and the report file open on unit 3.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "common/cp866.h"
#include "common/units.h"
#include "lpcore/report.h"
#include "lpcore/session.h"
#include "tests/common/test_util.h"
#include "tests/lpsolve/tiny.h"

namespace lp::testing {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    set_console(&in_, &console_);
  }
  void TearDown() override {
    reset_units();
    set_console(nullptr, nullptr);
  }
  // Writes the tiny model's files, loads them and opens the report file.
  void load(const Tiny& t) {
    t.write_files();
    s_ = std::make_unique<Session>();
    load_start_file(*s_);
    lay_out_eta(*s_, s_->dir(kDirETAROW));
    open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
  }
  // The report file's bytes (closing it), in UTF-8.
  std::string report() {
    close_unit(kReportUnit, true);
    return from_cp866(slurp("LPOUT.DAT"));
  }
  std::string console() const { return from_cp866(console_.str()); }
  // Runs a call that must stop; returns the code printed on the console.
  template <class F>
  std::string stop_code(F f) {
    std::size_t before = console_.str().size();
    try {
      f();
    } catch (const Stop&) {
      std::string c = console_.str().substr(before);
      std::size_t nl = c.find_last_of('\n');
      return nl == std::string::npos ? c : c.substr(nl + 1);
    }
    return "no stop";
  }
  Session& s() { return *s_; }

  TempDir dir_;
  std::istringstream in_;
  std::ostringstream console_;
  std::unique_ptr<Session> s_;
};

// A line as the report file holds it: the bytes of its control character,
// then the rest.
inline std::string line(char control, const std::string& rest) {
  switch (control) {
    case '0':
      return "\r\n\n" + rest;
    case '1':
      return "\r\n\f\b \r" + rest;
    default:
      return "\r\n" + rest;
  }
}

}  // namespace lp::testing
