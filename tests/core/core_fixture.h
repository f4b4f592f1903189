// A tiny solver pool laid out by name for the core routine tests: the model
// arrays in the order of the start file, then the eta file in the free tail
// of the pool with its capacity computed as the start-up computes it.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/pool.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/eta.h"
#include "lpcore/report.h"
#include "lpcore/storage.h"
#include "tests/common/test_util.h"
#include "tests/core/control.h"

namespace lp::coretest {

// One element of a column: row and value.
struct Entry {
  int row;
  float value;
};
// One bound pair: column, code, LO, UP.
struct Bound {
  int col, code;
  float lo, up;
};

// A model by name: matrix by columns, type letters, lists and a MAP.
struct Model {
  int M = 0, N = 0;
  std::vector<std::vector<Entry>> cols;  // cols[j-1]
  std::string rowtyp;                    // letter of row i at [i-1]
  std::string coltyp;                    // letter of column j at [j-1]
  std::vector<Entry> rhs;                // (row, value)
  std::vector<Entry> ranges;             // (row, range)
  std::vector<Bound> bounds;
  std::vector<int> map;  // M+N codes; empty: rows basic, columns at lower limit
};

// Resets the shared records to plain test values: the default control
// block and no type letters.
inline void reset_shared() {
  default_control();
  TYP.assign("");
}

// The working storage of one solve, laid out in a real pool.
struct Work {
  Pool pool;
  int16 M = 0, N = 0, MN = 0, NZ = 0, NCOLST = 0, NRHS = 0, NRNG = 0, NBND = 0;
  int16 NETEL = 0, MAXEL = 0, MODE = 0;
  R4Array LIMIT, ELEM, RHSVAL, RNGVAL, BNDVAL;
  I16Array MAP, BASIS, ST, COLST, ROWNO, RHSROW, RNGROW, BNDCOL, ETAROW;
  R8Array PI, BETA, ALPHA, ETAVAL;
  I16Array RCNT, CCNT, CLIST;  // INVERT's work arrays in the storage of PI
  int S = 0;                   // first word of the eta file

  explicit Work(const Model& m, int maxel_limit = 0) { lay_out(m, maxel_limit); }

  void lay_out(const Model& m, int maxel_limit) {
    M = static_cast<int16>(m.M);
    N = static_cast<int16>(m.N);
    MN = static_cast<int16>(m.M + m.N);
    int nz = 0;
    for (const auto& c : m.cols) nz += static_cast<int>(c.size());
    NZ = static_cast<int16>(nz);
    NCOLST = static_cast<int16>(N + 1);
    NRHS = static_cast<int16>(m.rhs.size());
    NRNG = static_cast<int16>(m.ranges.size());
    NBND = static_cast<int16>(2 * m.bounds.size());
    int at = 1;
    auto take = [&](int words) {
      int s = at;
      at += words;
      return s;
    };
    LIMIT = R4Array(pool, take(2 * M), M);
    MAP = I16Array(pool, take(MN), MN);
    BASIS = I16Array(pool, take(M), M);
    ST = I16Array(pool, take(M), M);
    int pi = take(4 * M);
    PI = R8Array(pool, pi, M);
    RCNT = I16Array(pool, pi, M);
    CCNT = I16Array(pool, pi + M, M);
    CLIST = I16Array(pool, pi + 2 * M, M);
    BETA = R8Array(pool, take(4 * M), M);
    ALPHA = R8Array(pool, take(4 * M), M);
    COLST = I16Array(pool, take(NCOLST), NCOLST);
    ROWNO = I16Array(pool, take(NZ), NZ);
    ELEM = R4Array(pool, take(2 * NZ), NZ);
    RHSROW = I16Array(pool, take(NRHS), NRHS);
    RHSVAL = R4Array(pool, take(2 * NRHS), NRHS);
    RNGVAL = R4Array(pool, take(2 * NRNG), NRNG);
    RNGROW = I16Array(pool, take(NRNG), NRNG);
    BNDVAL = R4Array(pool, take(2 * NBND), NBND);
    BNDCOL = I16Array(pool, take(NBND), NBND);
    // The eta file in the free tail, as the start-up lays it out.
    S = at;
    const EtaLayout eta = eta_layout(S, pool.size());
    int maxel = eta.MAXEL;
    if (maxel_limit > 0) maxel = std::min(maxel, maxel_limit);
    MAXEL = static_cast<int16>(maxel);
    ETAROW = I16Array(pool, S, MAXEL);
    ETAVAL = R8Array(pool, eta.V, MAXEL);
    // The model data.
    int e = 1;
    for (int j = 1; j <= N; ++j) {
      COLST(j) = static_cast<int16>(e);
      for (const Entry& en : m.cols[static_cast<std::size_t>(j - 1)]) {
        ROWNO(e) = static_cast<int16>(en.row);
        ELEM.set(e, en.value);
        ++e;
      }
    }
    COLST(N + 1) = static_cast<int16>(e);
    for (int k = 1; k <= NRHS; ++k) {
      RHSROW(k) = static_cast<int16>(m.rhs[static_cast<std::size_t>(k - 1)].row);
      RHSVAL.set(k, m.rhs[static_cast<std::size_t>(k - 1)].value);
    }
    for (int k = 1; k <= NRNG; ++k) {
      RNGROW(k) = static_cast<int16>(m.ranges[static_cast<std::size_t>(k - 1)].row);
      RNGVAL.set(k, m.ranges[static_cast<std::size_t>(k - 1)].value);
    }
    for (std::size_t p = 0; p < m.bounds.size(); ++p) {
      int w = static_cast<int>(2 * p + 1);
      BNDCOL(w) = static_cast<int16>(m.bounds[p].col);
      BNDCOL(w + 1) = static_cast<int16>(m.bounds[p].code);
      BNDVAL.set(w, m.bounds[p].lo);
      BNDVAL.set(w + 1, m.bounds[p].up);
    }
    for (int k = 1; k <= MN; ++k) {
      int code = m.map.empty() ? (k <= M ? 0 : -1) : m.map[static_cast<std::size_t>(k - 1)];
      MAP(k) = static_cast<int16>(code);
    }
    for (int i = 1; i <= M; ++i) BASIS(i) = static_cast<int16>(i);
    std::string letters(kTypLetters, ' ');
    for (int j = 1; j <= N; ++j)
      letters[static_cast<std::size_t>(j - 1)] =
          j <= static_cast<int>(m.coltyp.size()) ? m.coltyp[static_cast<std::size_t>(j - 1)] : 'P';
    for (int i = 1; i <= M; ++i)
      letters[static_cast<std::size_t>(kTypRowBase + i - 1)] =
          i <= static_cast<int>(m.rowtyp.size()) ? m.rowtyp[static_cast<std::size_t>(i - 1)] : 'P';
    TYP.assign(letters);
  }

  // The routines with the driver's argument lists.
  void invert() {
    INVERT(M, N, MN, ALPHA, BASIS, MAP, RCNT, CCNT, CLIST, ETAROW, ETAVAL, NETEL, MAXEL, ROWNO,
           ELEM, NZ, COLST, NCOLST);
  }
  void fixvec() {
    FIXVEC(M, N, MN, BETA, LIMIT, RHSVAL, RHSROW, NRHS, RNGVAL, RNGROW, NRNG, BNDVAL, BNDCOL, NBND,
           MAP, ELEM, ROWNO, NZ, COLST, NCOLST, BASIS);
  }
  void ftran(const R8Array& v) { FTRAN(M, v, ETAVAL, ETAROW, NETEL); }
  void btran(int16 mode) { BTRAN(M, PI, ST, ETAVAL, ETAROW, NETEL, mode, ALPHA); }
  void chkfez() { CHKFEZ(M, BETA, LIMIT, ST, BASIS); }
  void price() { PRICE(M, N, PI, ALPHA, ELEM, ROWNO, NZ, COLST, NCOLST, MAP, MN, MODE); }
  void ldcol() {
    LDCOL(M, ALPHA, CTL.JIN, ELEM, ROWNO, NZ, COLST, NCOLST, RNGVAL, RNGROW, NRNG, BNDVAL, BNDCOL,
          NBND);
  }
  void pivot() { PIVOT(M, BETA, ALPHA, BASIS, LIMIT, MODE); }
  void update() {
    UPDATE(M, BETA, ALPHA, BASIS, LIMIT, ETAVAL, ETAROW, NETEL, MAXEL, MAP, MN, MODE);
  }
  // PCHECK without a parametric direction; residuals in ALPHA, count in NERRCK.
  void pcheck() {
    const R4Array DVAL;
    const I16Array DROW;
    PCHECK(M, N, MN, BETA, ALPHA, RHSROW, RHSVAL, NRHS, MAP, BASIS, RNGROW, RNGVAL, NRNG, BNDCOL,
           BNDVAL, NBND, ROWNO, ELEM, NZ, COLST, MODE, DVAL, DROW, 0, 0.0);
  }

  // Helpers for setting and reading vectors.
  static void put(const R8Array& a, const std::vector<double>& v) {
    for (int i = 1; i <= a.length() && i <= static_cast<int>(v.size()); ++i)
      a.set(i, v[static_cast<std::size_t>(i - 1)]);
  }
  static std::vector<double> get(const R8Array& a) {
    std::vector<double> v;
    for (int i = 1; i <= a.length(); ++i) v.push_back(a.get(i));
    return v;
  }
  static std::vector<int> get(const I16Array& a) {
    std::vector<int> v;
    for (int i = 1; i <= a.length(); ++i) v.push_back(a(i));
    return v;
  }
  // The rows of the headers of the eta vectors, in file order.
  std::vector<int> eta_pivots() const {
    std::vector<int> p;
    for (int k = 1; k <= NETEL && k <= MAXEL; ++k)
      if (ETAVAL.get(k) == static_cast<double>(CTL.BIG)) p.push_back(ETAROW(k));
    return p;
  }
  // Column of variable k as a dense vector.
  std::vector<double> column(int k) const {
    std::vector<double> v(static_cast<std::size_t>(M), 0.0);
    if (k <= M) {
      v[static_cast<std::size_t>(k - 1)] = 1.0;
    } else {
      int j = k - M;
      for (int e = COLST(j); e < COLST(j + 1); ++e)
        if (ELEM.get(e) != 0.0f) v[static_cast<std::size_t>(ROWNO(e) - 1)] = ELEM.get(e);
    }
    return v;
  }
};

// The console and the report file of a test: unit 3 open on "LPOUT.DAT" in a
// temporary directory, the console captured; stop codes caught.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_shared();
    reset_units();
    set_console(&in_, &out_);
    open_new(3, "LPOUT.DAT", FileKind::text);
  }
  void TearDown() override {
    reset_units();
    set_console(nullptr, nullptr);
    reset_shared();
  }
  // What the report file holds (closes unit 3).
  std::string report() {
    close_unit(3);
    return lp::testing::slurp(dir_.path() / "LPOUT.DAT");
  }
  // Runs f and returns the stop code it printed ("" when it returned).
  template <class F>
  std::string stop_code(F&& f) {
    out_.str("");
    try {
      f();
    } catch (const Stop&) {
      std::string s = out_.str();
      while (!s.empty() && (s.front() == '\r' || s.front() == '\n')) s.erase(s.begin());
      return s;
    }
    return "";
  }
  lp::testing::TempDir dir_;
  std::istringstream in_;
  std::ostringstream out_;
};

}  // namespace lp::coretest
