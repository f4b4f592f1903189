// A tiny model described by name: rows and columns with their type letters,
// the matrix by columns, the right-hand side, range and bound lists and the
// starting basis. It becomes a start file "LPTEMP.DAT" (the pool laid out
// array after array from word 1) and a model file NAME.DAT with the names.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/modelfile.h"
#include "common/records.h"
#include "common/startfile.h"
#include "common/units.h"

namespace lp::testing {

// Both files come from the same fields, so they agree on size and matrix. Row and column numbers
// in the lists start at 1. In map and basis the variables are numbered through: 1 to M are the
// logicals, M + j is column j. Counts, numbers and pool positions must fit int16.
struct Tiny {
  std::string name = "TINY";
  std::string rowtyp;  // TYP letter of each row's logical (solver form)
  std::string coltyp;  // TYP letter of each column
  // May be shorter than the model: model() names the rest R1, R2 and so on, or C1, C2, by
  // position.
  std::vector<std::string> rownames, colnames;
  std::vector<std::vector<std::pair<int, float>>> cols;  // (row, value) per column
  std::vector<std::pair<int, float>> rhs, rng;           // (row, value)
  std::vector<std::tuple<int, int, float, float>> bnd;   // (column, code, LO, UP)
  int iobj = 1;
  float objsgn = 1.0F;
  int16 mode = 0;
  int16 logfrq = 1;
  int16 dmpfrom = 0, dmpto = 0;  // dump window (the loaded ITER is dmpto)
  int16 neta = 0;
  int16 nerr = 0;
  int pad_words = 0;              // extra words before the eta file (a smaller MAXEL)
  std::vector<int16> map, basis;  // empty: all logicals basic, columns at 0

  int M() const { return static_cast<int>(rowtyp.size()); }
  int N() const { return static_cast<int>(coltyp.size()); }

  // Builds the start file in memory: header, control block with its tolerances, type letters, then
  // the pool. LIMIT, ST, PI, BETA and ALPHA only get their room here; tests fill them after
  // loading.
  StartFile start() const {
    StartFile s;
    const int M = this->M(), N = this->N();
    int nz = 0;
    for (auto& c : cols) nz += static_cast<int>(c.size());
    s.hdr.NAME = name8(name);
    s.hdr.M = static_cast<int16>(M);
    s.hdr.N = static_cast<int16>(N);
    s.hdr.NZ = static_cast<int16>(nz);
    s.hdr.NCOEF = static_cast<int16>(nz);
    s.hdr.NCOLST = static_cast<int16>(N + 1);
    s.hdr.NERR = nerr;
    s.hdr.MODE = mode;
    Ctl& c = s.ctl;
    c.IOBJ = static_cast<int16>(iobj);
    c.IRHS = 1;
    c.OBJSGN = objsgn;
    c.ITER = dmpto;
    c.NETA = neta;
    c.TOLP = 1e-5F;
    c.TOLD = 1e-5F;
    c.TOLPIV = 1e-6F;
    c.TOLCHK = 1e-4F;
    c.TOLZ = 1e-8F;
    c.BIG = 1e30F;
    c.LOGFRQ = logfrq;
    c.DMPFROM = dmpfrom;
    for (int j = 0; j < N; ++j)
      s.typ[static_cast<std::size_t>(j)] = coltyp[static_cast<std::size_t>(j)];
    for (int i = 0; i < M; ++i)
      s.typ[static_cast<std::size_t>(kTypRowBase + i)] = rowtyp[static_cast<std::size_t>(i)];
    // The arrays one after the other from word 1.
    int w = 1;
    // Notes the current word as the array's start and moves on by its length. A word has 2 bytes,
    // so an int16 takes 1, a 4-byte real 2 and an 8-byte real 4. With M = N = 2, LIMIT starts at
    // word 1, MAP at 5, BASIS at 9 and ST at 11.
    auto place = [&w](int dirword, KoreDir& d, int words) {
      d(dirword) = static_cast<int16>(w);
      w += words;
    };
    KoreDir& d = s.dir;
    // Each bound pair fills two places in both BNDCOL and BNDVAL, so NBND is twice the number of
    // pairs.
    const int nr = static_cast<int>(rhs.size()), ng = static_cast<int>(rng.size()),
              nb = 2 * static_cast<int>(bnd.size());
    place(kDirLIMIT, d, 2 * M);
    place(kDirMAP, d, M + N);
    place(kDirBASIS, d, M);
    place(kDirST, d, M);
    place(kDirPI, d, 4 * M);
    place(kDirBETA, d, 4 * M);
    place(kDirALPHA, d, 4 * M);
    place(kDirCOLST, d, N + 1);
    place(kDirROWNO, d, nz);
    place(kDirELEM, d, 2 * nz);
    place(kDirRHSROW, d, nr);
    place(kDirRHSVAL, d, 2 * nr);
    place(kDirRNGVAL, d, 2 * ng);
    place(kDirRNGROW, d, ng);
    place(kDirBNDVAL, d, 2 * nb);
    place(kDirBNDCOL, d, nb);
    d(kDirNRHS) = static_cast<int16>(nr);
    d(kDirNRNG) = static_cast<int16>(ng);
    d(kDirNBND) = static_cast<int16>(nb);
    // The eta file starts behind the last array, at 17M + N + (N + 1) + 3(nz + nr + ng + nb) + 1
    // when nothing is padded. For M = N = 2 with 4 entries and one right-hand side that is word
    // 55.
    d(kDirETAROW) = static_cast<int16>(w + pad_words);
    // A reference, so that the arrays below write into the pool that is returned.
    Pool& k = s.kore;
    I16Array MAP(k, d(kDirMAP), M + N), BASIS(k, d(kDirBASIS), M);
    for (int i = 1; i <= M + N; ++i)
      MAP.set(i, map.empty() ? (i <= M ? 0 : -1) : map[static_cast<std::size_t>(i - 1)]);
    for (int i = 1; i <= M; ++i)
      BASIS.set(i, basis.empty() ? static_cast<int16>(i) : basis[static_cast<std::size_t>(i - 1)]);
    I16Array COLST(k, d(kDirCOLST), N + 1), ROWNO(k, d(kDirROWNO), nz);
    R4Array ELEM(k, d(kDirELEM), nz);
    int e = 1;
    for (int j = 0; j < N; ++j) {
      // Column j owns the entries from COLST(j) up to COLST(j + 1) - 1, so the end mark after the
      // loop is needed for the last column. Two columns of two entries give 1, 3, 5; an empty
      // column repeats its start.
      COLST.set(j + 1, static_cast<int16>(e));
      for (auto [r, v] : cols[static_cast<std::size_t>(j)]) {
        ROWNO.set(e, static_cast<int16>(r));
        ELEM.set(e, v);
        ++e;
      }
    }
    COLST.set(N + 1, static_cast<int16>(e));
    I16Array RHSROW(k, d(kDirRHSROW), nr), RNGROW(k, d(kDirRNGROW), ng),
        BNDCOL(k, d(kDirBNDCOL), nb);
    R4Array RHSVAL(k, d(kDirRHSVAL), nr), RNGVAL(k, d(kDirRNGVAL), ng),
        BNDVAL(k, d(kDirBNDVAL), nb);
    // Entries keep their order and duplicates stay, which lets a test give one row two right-hand
    // sides.
    for (int q = 0; q < nr; ++q) {
      RHSROW.set(q + 1, static_cast<int16>(rhs[static_cast<std::size_t>(q)].first));
      RHSVAL.set(q + 1, rhs[static_cast<std::size_t>(q)].second);
    }
    for (int q = 0; q < ng; ++q) {
      RNGROW.set(q + 1, static_cast<int16>(rng[static_cast<std::size_t>(q)].first));
      RNGVAL.set(q + 1, rng[static_cast<std::size_t>(q)].second);
    }
    for (int q = 0; q < nb / 2; ++q) {
      // The pair lies side by side: column and code in BNDCOL, LO and UP at the same two places in
      // BNDVAL.
      auto [col, code, lo, up] = bnd[static_cast<std::size_t>(q)];
      BNDCOL.set(2 * q + 1, static_cast<int16>(col));
      BNDCOL.set(2 * q + 2, static_cast<int16>(code));
      BNDVAL.set(2 * q + 1, lo);
      BNDVAL.set(2 * q + 2, up);
    }
    return s;
  }

  // Repeats only the matrix, the row types and the names; right-hand sides, ranges and bounds go
  // into the start file alone.
  ModelFile model() const {
    ModelFile m;
    const int M = this->M(), N = this->N();
    int nz = 0;
    for (auto& c : cols) nz += static_cast<int>(c.size());
    m.hdr.NAME = name8(name);
    m.hdr.M = static_cast<int16>(M);
    m.hdr.N = static_cast<int16>(N);
    m.hdr.NZ = static_cast<int16>(nz);
    m.hdr.NCOEF = static_cast<int16>(nz);
    m.hdr.NCOLST = static_cast<int16>(N + 1);
    // The letter L is kept for the start file; here such a row appears as P, and other letters
    // pass unchanged.
    for (char t : rowtyp) m.rowtype.push_back(t == 'L' ? 'P' : t);
    int e = 1;
    for (int j = 0; j < N; ++j) {
      m.colst.push_back(static_cast<int16>(e));
      for (auto [r, v] : cols[static_cast<std::size_t>(j)]) {
        m.rowno.push_back(static_cast<int16>(r));
        m.elem.push_back(v);
        ++e;
      }
    }
    m.colst.push_back(static_cast<int16>(e));
    for (int i = 0; i < M; ++i)
      m.rownames.push_back(name8(i < static_cast<int>(rownames.size())
                                     ? rownames[static_cast<std::size_t>(i)]
                                     : "R" + std::to_string(i + 1)));
    for (int j = 0; j < N; ++j)
      m.colnames.push_back(name8(j < static_cast<int>(colnames.size())
                                     ? colnames[static_cast<std::size_t>(j)]
                                     : "C" + std::to_string(j + 1)));
    return m;
  }

  // Writes LPTEMP.DAT and the model file into the current directory.
  void write_files() const {
    // Both files go through unit 1, so the first must be closed before the second is opened. The
    // default name gives TINY.DAT.
    StartFile s = start();
    open_new(1, kStartFileName, FileKind::record);
    write_start_file(1, s);
    close_unit(1, true);
    open_new(1, model_file_name(name8(name)), FileKind::record);
    write_model_file(1, model());
    close_unit(1, true);
  }
};

}  // namespace lp::testing
