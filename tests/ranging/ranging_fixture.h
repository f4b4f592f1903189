// Helpers of the ranging tests: fixed-column MPS cards, the pipeline of the
// real programs with typed answers, and the ranging library in-process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "common/modelfile.h"
#include "lppost/ranging.h"
#include "tests/common/mps_cards.h"
#include "tests/common/test_util.h"

namespace lp::ranging::testing {

using lp::testing::slurp;
using lp::testing::spit;
using lp::testing::TempDir;

struct Prog {
  int status;
  std::string console;
};

// Runs a program in the current directory with the typed lines.
inline Prog run(const std::string& exe, const std::string& typed) {
  spit("typed.txt", typed);
  const std::string cmd = exe + " < typed.txt > console.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp("console.txt")};
}

// The cards of the models (tests/common/mps_cards.h).
using lp::testing::bound;
using lp::testing::card;
using lp::testing::num12;

// lpread, lpstart and lpsolve on MODEL.MPS (written from mps) in the current
// directory: the objective row by name (blank: the first free row), the
// sense, the first vector of every kind. The model's name is its first line.
// told: a pricing tolerance to replace the start file's (0: keep it).
inline std::string solve(const std::string& mps, bool maximize, const std::string& obj = "",
                         double told = 0.0) {
  spit("MODEL.MPS", mps);
  const std::string name = mps.substr(0, mps.find_first_of(" \n"));
  Prog read = run(LPREAD_EXE, "MODEL.MPS\n80\n");
  EXPECT_EQ(read.status, 0) << read.console;
  // One blank answer for every vector question (only kinds the model has
  // are asked), no dual method, and the tolerances only when told is given.
  ModelFile model;
  lp::testing::run_with_input(
      [&] {
        open_old(4, name + ".DAT", FileKind::record);
        model = read_model_file(4, true);
      },
      "");
  std::string typed = name + ".DAT\n" + obj + "\n" + (maximize ? "D" : "N") + "\n";
  for (int count : {model.hdr.NRHSV, model.hdr.NRNGV, model.hdr.NBNDV})
    if (count > 0) typed += "\n";
  typed += "N\n";
  if (told > 0.0) {
    char field[16];
    std::snprintf(field, sizeof field, "%12.1E", told);
    typed += "D\n" + std::string(12, ' ') + field + "\n\n";
  } else {
    typed += "N\n";
  }
  Prog start = run(LPSTART_EXE, typed);
  EXPECT_EQ(start.status, 0) << start.console;
  std::string more;
  for (int k = 0; k < 40; ++k) more += "D\n";
  Prog sol = run(LPSOLVE_EXE, "D\n\nN\n" + more);
  EXPECT_EQ(sol.status, 0) << sol.console;
  return sol.console;
}

// The ranging library in-process on the files in the current directory.
struct Computed {
  int status = -1;
  Outcome outcome = Outcome::inconsistent;
  Ranging r;
  std::string console;
};
inline Computed compute(const std::string& report_file = "") {
  Computed c;
  auto run_result = lp::testing::run_with_input(
      [&] {
        c.outcome = report_file.empty() ? compute_ranges(c.r) : write_ranges(report_file, c.r);
      },
      "");
  c.status = run_result.status;
  c.console = run_result.console;
  return c;
}

// The name of a line without its trailing blanks.
inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline const RangeLine* find_line(const Ranging& r, const std::string& name) {
  for (const auto* v : {&r.rows, &r.columns})
    for (const RangeLine& l : *v)
      if (trimmed(l.name) == name) return &l;
  return nullptr;
}

// Relative closeness, with an absolute floor for values near zero.
inline bool close(double a, double b, double rel = 1e-5) {
  if (a == b) return true;
  return std::abs(a - b) <= rel * std::max({1.0, std::abs(a), std::abs(b)});
}

}  // namespace lp::ranging::testing
