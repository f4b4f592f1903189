// Test helpers for lpstart: models built by name, in-process runs with
// typed answers in a temporary directory, and the start file read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpstart/dialogue.h"
#include "tests/common/test_util.h"

namespace lpstart_test {

// A model described by names: rows with their model letters (P, X, M, F),
// columns and vectors with (row name, value) entries, bound sets with
// (column name, model code, first value, second value) pairs in store order.
struct Model {
  std::string name = "TEST";
  std::vector<std::pair<std::string, char>> rows;
  struct Vec {
    std::string name;
    std::vector<std::pair<std::string, float>> entries;
  };
  struct Pair {
    std::string col;
    int code;
    float first;
    float second;
  };
  struct Set {
    std::string name;
    std::vector<Pair> pairs;
  };
  std::vector<Vec> cols, rhs, rng;
  std::vector<Set> bnd;

  int row(const std::string& r) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].first == r) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no row " << r;
    return 1;
  }
  int col(const std::string& c) const {
    for (std::size_t j = 0; j < cols.size(); ++j)
      if (cols[j].name == c) return static_cast<int>(j) + 1;
    ADD_FAILURE() << "no column " << c;
    return 1;
  }

  lp::ModelFile build() const {
    lp::ModelFile m;
    lp::ProbHdr& h = m.hdr;
    h.NAME = lp::name8(name);
    h.M = static_cast<lp::int16>(rows.size());
    h.N = static_cast<lp::int16>(cols.size());
    h.NRHSV = static_cast<lp::int16>(rhs.size());
    h.NRNGV = static_cast<lp::int16>(rng.size());
    h.NBNDV = static_cast<lp::int16>(bnd.size());
    int v = h.N;
    for (std::size_t k = 0; k < rhs.size(); ++k) h.RHSVEC[k] = static_cast<lp::int16>(++v);
    for (std::size_t k = 0; k < rng.size(); ++k) h.RNGVEC[k] = static_cast<lp::int16>(++v);
    for (std::size_t k = 0; k < bnd.size(); ++k) h.BNDVEC[k] = static_cast<lp::int16>(++v);
    h.NCOLST = static_cast<lp::int16>(v + 1);
    for (const auto& r : rows) {
      m.rowtype.push_back(r.second);
      m.rownames.push_back(lp::name8(r.first));
    }
    auto add_vec = [&](const Vec& vec) {
      m.colst.push_back(static_cast<lp::int16>(m.rowno.size() + 1));
      for (const auto& [r, val] : vec.entries) {
        m.rowno.push_back(static_cast<lp::int16>(row(r)));
        m.elem.push_back(val);
      }
    };
    for (const auto& c : cols) {
      add_vec(c);
      m.colnames.push_back(lp::name8(c.name));
    }
    h.NCOEF = static_cast<lp::int16>(m.rowno.size());
    for (const auto& r : rhs) add_vec(r);
    for (const auto& r : rng) add_vec(r);
    for (const auto& s : bnd) {
      m.colst.push_back(static_cast<lp::int16>(m.rowno.size() + 1));
      for (const auto& p : s.pairs) {
        m.rowno.push_back(static_cast<lp::int16>(col(p.col)));
        m.elem.push_back(p.first);
        m.rowno.push_back(static_cast<lp::int16>(p.code));
        m.elem.push_back(p.second);
      }
    }
    m.colst.push_back(static_cast<lp::int16>(m.rowno.size() + 1));
    h.NZ = static_cast<lp::int16>(m.rowno.size());
    std::string names;
    for (const auto& r : rhs) names += lp::name8(r.name);
    names.resize(32, ' ');
    for (const auto& r : rng) names += lp::name8(r.name);
    names.resize(64, ' ');
    for (const auto& s : bnd) names += lp::name8(s.name);
    names.resize(96, ' ');
    m.vecnames = names;
    return m;
  }
};

// The result of one run: exit status and the console text in UTF-8.
struct Outcome {
  int status = -1;
  std::string console;  // decoded from code page 866
  std::string raw;      // the bytes as written
};

// Runs a body in-process with typed lines on the console.
inline Outcome run_body(const std::function<void()>& body, const std::string& typed) {
  lp::testing::Run r = lp::testing::run_with_input(body, typed);
  return {r.status, lp::from_cp866(r.console), r.console};
}

using lp::testing::slurp;
using lp::testing::spit;

// A test that runs in a fresh temporary directory.
class LpstartTest : public ::testing::Test {
 protected:
  void SetUp() override { lp::set_normal_end({"20"}); }

  // Writes the model file under its own name (or the given one).
  std::string write_model(const lp::ModelFile& m, std::string file = "") {
    if (file.empty()) file = lp::model_file_name(m.hdr.NAME);
    Outcome r = run_body(
        [&] {
          lp::open_new(1, file, lp::FileKind::record);
          lp::write_model_file(1, m);
          lp::close_unit(1, true);
        },
        "");
    EXPECT_EQ(r.status, 0) << r.console;
    return file;
  }

  Outcome run_lpstart(const std::string& typed) {
    return run_body(lp::lpstart::lpstart_body, typed);
  }

  // The start file read back with the solvers' reader; nullopt when absent
  // or invalid.
  std::optional<lp::StartFile> load_start() {
    if (!std::filesystem::exists(lp::kStartFileName)) return std::nullopt;
    auto s = std::make_unique<lp::StartFile>();
    Outcome r = run_body(
        [&] {
          lp::open_old(1, lp::kStartFileName, lp::FileKind::record);
          lp::read_start_file(1, *s);
          lp::close_unit(1, true);
        },
        "");
    EXPECT_EQ(r.status, 0) << r.console;
    if (r.status != 0) return std::nullopt;
    return *s;
  }

  // No file but the ones named is left in the directory.
  std::vector<std::string> files() const {
    std::vector<std::string> f;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      f.push_back(e.path().filename().string());
    std::sort(f.begin(), f.end());
    return f;
  }

  // The fresh temporary directory the test runs in.
  lp::testing::TempDir dir_;
};

// Typed-answer lines joined with line ends.
inline std::string lines(std::initializer_list<std::string> l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

// Views of the start file's arrays.
struct Arrays {
  lp::StartFile& s;
  int M, N;
  explicit Arrays(lp::StartFile& st) : s(st), M(st.hdr.M), N(st.hdr.N) {}
  lp::I16Array i16(int word, int len) { return lp::I16Array(s.kore, s.dir(word), len); }
  lp::R4Array r4(int word, int len) { return lp::R4Array(s.kore, s.dir(word), len); }
  lp::I16Array map() { return i16(lp::kDirMAP, M + N); }
  lp::I16Array basis() { return i16(lp::kDirBASIS, M); }
  lp::I16Array colst() { return i16(lp::kDirCOLST, s.hdr.NCOLST); }
  lp::I16Array rowno() { return i16(lp::kDirROWNO, s.hdr.NZ); }
  lp::R4Array elem() { return r4(lp::kDirELEM, s.hdr.NZ); }
  int NRHS() const { return s.dir(lp::kDirNRHS); }
  int NRNG() const { return s.dir(lp::kDirNRNG); }
  int NBND() const { return s.dir(lp::kDirNBND); }
  lp::I16Array rhsrow() { return i16(lp::kDirRHSROW, NRHS()); }
  lp::R4Array rhsval() { return r4(lp::kDirRHSVAL, NRHS()); }
  lp::I16Array rngrow() { return i16(lp::kDirRNGROW, NRNG()); }
  lp::R4Array rngval() { return r4(lp::kDirRNGVAL, NRNG()); }
  lp::I16Array bndcol() { return i16(lp::kDirBNDCOL, NBND()); }
  lp::R4Array bndval() { return r4(lp::kDirBNDVAL, NBND()); }

  char row_typ(int i) const { return s.typ[static_cast<std::size_t>(249 + i)]; }
  char col_typ(int j) const { return s.typ[static_cast<std::size_t>(j - 1)]; }
  // The right-hand-side entry of row i, if listed.
  std::optional<float> rhs(int i) {
    for (int k = 1; k <= NRHS(); ++k)
      if (rhsrow()(k) == i) return rhsval().get(k);
    return std::nullopt;
  }
  std::optional<float> range(int i) {
    for (int k = 1; k <= NRNG(); ++k)
      if (rngrow()(k) == i) return rngval().get(k);
    return std::nullopt;
  }
  // The bound entry of column j: code, LO, UP.
  struct Bound {
    int code;
    float lo, up;
  };
  std::optional<Bound> bound(int j) {
    for (int p = 1; p + 1 <= NBND(); p += 2)
      if (bndcol()(p) == j) return Bound{bndcol()(p + 1), bndval().get(p), bndval().get(p + 1)};
    return std::nullopt;
  }
  // Entry of vector v in row r (first match), as stored.
  std::optional<float> entry(int v, int r) {
    for (int e = colst()(v); e < colst()(v + 1); ++e)
      if (rowno()(e) == r) return elem().get(e);
    return std::nullopt;
  }
};

}  // namespace lpstart_test
