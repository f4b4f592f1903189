// INVERT: builds the eta file from scratch for the basis that MAP marks.
//
// Every variable with MAP code 0 is meant to be basic. Logicals of basic
// rows and of free rows take their own positions first; they need no eta
// vector. The basic structural columns become candidates with counts of
// their non-zeros in the open rows (CCNT) and the rows get counts of their
// non-zeros in the candidate columns (RCNT). Column singletons reserve their
// row at once and are pivoted last (their eta vectors formed from the stored
// column, in reverse order of reservation); row singletons are pivoted next
// in a chain, straight from the stored column; what remains (the bump) is
// pivoted one column at a time after an FTRAN, on the row of smallest count
// if its transformed element passes TOLPIV, otherwise on the open row of
// largest magnitude above TOLPIV/5. Columns that find no pivot are
// dependent: a message on unit 3 and MAP code -1. Open rows get their
// logicals (MAP code 0).
//
// Reads MAP, the matrix (COLST, ROWNO, ELEM; exact zeros ignored), TYP,
// CTL TOLPIV, TOLZ, BIG. Returns BASIS, MAP, the eta file (NETEL), NETA:
// the number of eta vectors, or negative when the file had no room (then
// BASIS must not be used). RCNT, CCNT and CLIST are work arrays (the
// storage of PI); ALPHA is a work column. MN, NZ, NCOLST are not used.
// More than M structurals marked basic: the first M are candidates, the
// others are reported dependent.
//
// Stops: "500" a column singleton without a non-zero in an open row, "501"
// a row singleton without a candidate column, "502" the eta file does not
// end with its end mark, "503" an empty eta vector, "505" a row number,
// column start or size outside its array.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "common/codes.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/eta_walk.h"
#include "lpcore/guard.h"
#include "lpcore/storage.h"

namespace lp {

namespace {

using core::need;
using core::within;

constexpr const char* kBad = "505";

// Which rows the non-zeros of every candidate lie in: a fixed table for the
// largest model, so that nothing is allocated while the program runs. Each
// inversion clears and fills the part it uses; nothing in it outlives the
// call.
std::array<std::uint8_t, static_cast<std::size_t>(kMaxRows) * kMaxCols> covers_table;
std::array<std::uint8_t, kMaxCols> noted_table;
// Header position of every eta vector this inversion has written (at most
// one per row), so that the bump's transformation goes from one vector to
// the next without walking the elements of the vectors it leaves out.
std::array<int, static_cast<std::size_t>(kMaxRows) + 2> eta_start_table;

// The views of one inversion: the checked pool arrays, or, when no two of
// the arrays INVERT reads and writes share a byte of the pool, the same
// elements reached directly. Without a shared byte every index reaches its
// array: positions and rows are checked against M and column numbers
// against N where they are read from the matrix or the file, and the
// lists, the basis and the eta file's pivots and rows hold only what this
// inversion wrote there, already checked.
template <bool kChecked>
struct Views {
  template <class T>
  using View = std::conditional_t<kChecked, PoolArray<T>, PoolSpan<T>>;
  using I16 = View<int16>;
  using R8 = View<real8>;
  using R4 = View<real4>;
};

// The working state of one inversion. The views are copies, which the
// writes into the pool cannot change, so that they stay in registers.
template <bool kChecked>
struct Inverter {
  using I16 = typename Views<kChecked>::I16;
  using R8 = typename Views<kChecked>::R8;
  using R4 = typename Views<kChecked>::R4;
  int M, N;
  const R8Array& ALPHA_;  // for ADDETA, FTRAN and the clearing of a load
  const R8 ALPHA;
  const I16 BASIS;
  const I16 MAP;
  const I16 RCNT;
  const I16 CCNT;
  const I16 CLIST;
  const R8Array& ETAVAL_;
  const I16Array& ETAROW_;
  const I16 ETAROW;
  const R8 ETAVAL;
  int16& NETEL;
  const int16& MAXEL;
  const I16Array& ROWNO_;
  const R4Array& ELEM_;
  const I16Array& COLST;
  const I16 ROWNO;
  const R4 ELEM;
  int ncand = 0;   // candidates at CLIST(1..ncand)
  int nstack = 0;  // reserved rows at CLIST(M), CLIST(M-1), ...
  // Rows of the non-zeros of every candidate, noted when step 2 goes
  // through its column (and checks its row numbers): covers[(j-1)*M+r-1]
  // for column j and row r, once noted[j-1] is set.
  std::uint8_t* const covers = covers_table.data();
  std::uint8_t* const noted = noted_table.data();
  int* const eta_start = eta_start_table.data();
  // False once an eta element has the magnitude of BIG (FTRAN would take it
  // for a header): then the bump calls FTRAN itself.
  bool plain = true;

  // Element range of column j.
  void range(int j, int& first, int& last) const {
    core::column_range(COLST, ROWNO_, ELEM_, j, first, last, kBad);
  }
  // Row of element e, checked.
  int row(int e) const {
    const int r = ROWNO.get(e);
    need(within(r, 1, M), kBad);
    return r;
  }
  bool open(int r) const { return BASIS.get(r) == 0; }
  // One more (d = 1) or one fewer (d = -1) in the count at position i.
  static void add(const I16& a, int i, int d) { a.set(i, static_cast<int16>(a.get(i) + d)); }
  // True when column j has a non-zero in row r: from the table once the
  // column is noted there (every candidate is), from the column otherwise.
  bool has(int j, int r) const {
    if constexpr (!kChecked) {
      // Directly: j is a candidate (CLIST holds only what this inversion
      // wrote), so noted, and r a row.
      return covers[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(M) +
                    static_cast<std::size_t>(r - 1)] != 0;
    }
    const auto jj = static_cast<unsigned>(j - 1);
    const auto rr = static_cast<unsigned>(r - 1);
    if (jj < static_cast<unsigned>(N) && rr < static_cast<unsigned>(M) && noted[jj] != 0)
      return covers[static_cast<std::size_t>(jj) * static_cast<std::size_t>(M) + rr] != 0;
    return has_in_column(j, r);
  }
  [[gnu::noinline]] bool has_in_column(int j, int r) const {
    int first, last;
    range(j, first, last);
    for (int e = first; e <= last; ++e)
      if (core::nonzero(ELEM.get(e)) && row(e) == r) return true;
    return false;
  }
  // Reports column j dependent.
  void dependent(int j) const {
    write(3, "(1x,'СТР/СТЛБ ',I4,'лин--зависим. Удален из базиса')", {M + j});
    MAP.set(M + j, kMapLower);
  }
  // Removes list position l: the last candidate moves into it.
  void remove(int l) {
    CLIST.set(l, CLIST.get(ncand));
    CCNT.set(l, CCNT.get(ncand));
    --ncand;
  }
  // Copies the non-zeros of column j into a cleared ALPHA. An ALPHA of M
  // elements is cleared in one piece (every byte of +0.0 is zero).
  void load(int j) const {
    if (ALPHA_.length() >= M && M > 0) {
      std::memset(ALPHA_.first_word(), 0, static_cast<std::size_t>(M) * sizeof(real8));
    } else {
      for (int i = 1; i <= M; ++i) ALPHA.set(i, 0.0);
    }
    int first, last;
    range(j, first, last);
    for (int e = first; e <= last; ++e) {
      const real4 v = ELEM.get(e);
      if (core::nonzero(v)) ALPHA.set(row(e), v);
    }
  }
  // Appends the eta vector of ALPHA with pivot IPIV; false on overflow.
  bool append() {
    // The header goes over the end mark, or to entry 1 in an empty file.
    const int header = CTL.NETA <= 0 ? 1 : NETEL;
    switch (
        ADDETA(static_cast<int16>(M), ALPHA_, ETAVAL_, ETAROW_, NETEL, MAXEL, CTL.IPIV, false)) {
      case EtaResult::appended:
        note_eta(header);
        return true;
      case EtaResult::overflow:
        return false;
      case EtaResult::no_end_mark:
        stop("502");
      case EtaResult::empty:
        stop("503");
      case EtaResult::bad_index:
        stop(kBad);
    }
    return false;
  }
  // Notes the header of the eta vector just appended; its elements run up
  // to the new end mark at NETEL.
  void note_eta(int header) {
    const int e = CTL.NETA;
    if (!within(e, 1, kMaxRows)) {
      plain = false;
      return;
    }
    eta_start[e] = header;
    const real8 big = CTL.BIG;
    for (int k = header + 1; k < NETEL; ++k)
      if (std::abs(ETAVAL.get(k)) == big) plain = false;
  }
  // ALPHA := E_NETA ... E_1 ALPHA by FTRAN's pass (the same operations in
  // the same order), from the noted headers, so that a vector left out is
  // stepped over at once; its rows are this inversion's own.
  void transform() {
    const int neta = CTL.NETA;
    if (!plain || neta > kMaxRows) {
      FTRAN(static_cast<int16>(M), ALPHA_, ETAVAL_, ETAROW_, NETEL);
      return;
    }
    eta_start[neta + 1] = NETEL;
    core::forward_pass(ALPHA, ETAVAL, ETAROW, eta_start, neta, CTL.TOLZ, core::OwnRow{});
  }
  bool run();
  void logicals();
  int candidate_counts();
  void column_singletons(int single);
  bool row_singletons();
  int bump_column(int& r5) const;
  int bump_pivot_row(int r5) const;
  // Inlined into run, as the other steps are, so that the views stay in
  // registers through the transformation of every bump column.
  [[gnu::always_inline]] inline bool bump();
  bool deferred_singletons();
  void rows_left_to_logicals();
};

// The steps of the inversion; false when the eta file overflowed.
template <bool kChecked>
bool Inverter<kChecked>::run() {
  logicals();
  const int single = candidate_counts();
  column_singletons(single);
  if (ncand > 0) {
    if (!row_singletons()) return false;
    if (!bump()) return false;
  }
  if (!deferred_singletons()) return false;
  rows_left_to_logicals();
  return true;
}

// Step 1: logicals of basic rows and of free rows take their positions.
template <bool kChecked>
void Inverter<kChecked>::logicals() {
  CTL.NETA = 0;
  for (int i = 1; i <= M; ++i) {
    BASIS.set(i, 0);
    if (MAP.get(i) == 0 || TYP(kTypRowBase + i) == 'F') BASIS.set(i, static_cast<int16>(i));
  }
}

// Step 2: candidates and counts; a column with no non-zero in an open row
// is dependent. Returns the list position of the last column singleton
// found (0: none).
template <bool kChecked>
int Inverter<kChecked>::candidate_counts() {
  for (int i = 1; i <= M; ++i) RCNT.set(i, 0);
  std::fill_n(covers, static_cast<std::size_t>(M) * static_cast<std::size_t>(N), std::uint8_t{0});
  std::fill_n(noted, static_cast<std::size_t>(N), std::uint8_t{0});
  int single = 0;
  int marked = 0;  // structurals marked basic so far
  for (int j = 1; j <= N; ++j) {
    if (MAP.get(M + j) != 0) continue;
    // Beyond the first M structurals marked basic there is no room.
    if (++marked > M) {
      dependent(j);
      continue;
    }
    ++ncand;
    CLIST.set(ncand, static_cast<int16>(j));
    CCNT.set(ncand, 0);
    int first, last;
    range(j, first, last);
    for (int e = first; e <= last; ++e) {
      if (!core::nonzero(ELEM.get(e))) continue;
      const int r = row(e);
      covers[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(M) +
             static_cast<std::size_t>(r - 1)] = 1;
      if (!open(r)) continue;
      add(CCNT, ncand, 1);
      add(RCNT, r, 1);
    }
    noted[static_cast<std::size_t>(j - 1)] = 1;
    const int count = CCNT.get(ncand);
    if (count == 0) {
      dependent(j);
      --ncand;
    } else if (count == 1) {
      single = ncand;
    }
  }
  return single;
}

// Step 3: column singletons reserve their rows; their eta vectors wait.
template <bool kChecked>
void Inverter<kChecked>::column_singletons(int single) {
  while (ncand > 0 && single != 0) {
    // Its first non-zero in an open row.
    const int j = CLIST.get(single);
    int first, last, r = 0;
    range(j, first, last);
    for (int e = first; e <= last && r == 0; ++e)
      if (core::nonzero(ELEM.get(e)) && open(row(e))) r = row(e);
    need(r != 0, "500");
    // Reserve the row and push it on the stack.
    BASIS.set(r, static_cast<int16>(-j));
    RCNT.set(r, 0);
    remove(single);
    single = 0;
    ++nstack;
    CLIST.set(M - nstack + 1, static_cast<int16>(r));
    // One pass over the candidates: the reserved row no longer counts. A
    // column removed here is replaced by the last one, which is then looked
    // at in its new place, so that every column's count stays exact.
    int l = 1;
    while (l <= ncand) {
      if (has(CLIST.get(l), r)) add(CCNT, l, -1);
      const int count = CCNT.get(l);
      if (count == 0) {
        dependent(CLIST.get(l));
        remove(l);
        continue;
      }
      if (count == 1) single = l;
      ++l;
    }
  }
}

// Step 4: row singletons, in a chain, each pivoted straight from the
// stored column.
template <bool kChecked>
bool Inverter<kChecked>::row_singletons() {
  int r = 0;
  for (;;) {
    if (r == 0) {
      // The first row with a count of 1.
      for (int i = 1; i <= M && r == 0; ++i)
        if (RCNT.get(i) == 1) r = i;
      if (r == 0) return true;
    }
    CTL.IPIV = static_cast<int16>(r);
    // The candidate that covers the row.
    int l = 0;
    for (int q = 1; q <= ncand && l == 0; ++q)
      if (has(CLIST.get(q), r)) l = q;
    need(l != 0, "501");
    const int j = CLIST.get(l);
    remove(l);
    // Load the column; the rows it covers lose one count each.
    load(j);
    int next = 0;
    int first, last;
    range(j, first, last);
    for (int e = first; e <= last; ++e) {
      if (!core::nonzero(ELEM.get(e))) continue;
      const int q = row(e);
      if (!open(q)) continue;
      add(RCNT, q, -1);
      if (RCNT.get(q) == 1) next = q;
    }
    BASIS.set(r, static_cast<int16>(M + j));
    if (!append()) return false;
    r = next;
  }
}

// Step 5, the choice: the open row of smallest positive count (0: none)
// and the candidate of smallest count in it (list position 1 when there is
// no such row; 0 when nothing covers the row).
template <bool kChecked>
int Inverter<kChecked>::bump_column(int& r5) const {
  r5 = 0;
  int smallest = 0;  // RCNT(r5)
  for (int i = 1; i <= M; ++i) {
    if (!open(i)) continue;
    const int count = RCNT.get(i);
    if (count >= 1 && (r5 == 0 || count < smallest)) {
      r5 = i;
      smallest = count;
    }
  }
  if (r5 == 0) return 1;
  int l = 0;
  int fewest = 0;  // CCNT(l)
  for (int q = 1; q <= ncand; ++q) {
    const int count = CCNT.get(q);
    if (count >= 1 && has(CLIST.get(q), r5) && (l == 0 || count < fewest)) {
      l = q;
      fewest = count;
    }
  }
  return l;
}

// Step 5, the pivot test on the transformed column: row r5 when its
// element passes TOLPIV, else the open row of largest magnitude above
// TOLPIV/5; 0 when there is none.
template <bool kChecked>
int Inverter<kChecked>::bump_pivot_row(int r5) const {
  const real8 tolpiv = CTL.TOLPIV;
  if (r5 != 0 && std::abs(ALPHA.get(r5)) >= tolpiv) return r5;
  real8 t = CTL.TOLPIV / 5.0f;
  int best = 0;
  for (int i = 1; i <= M; ++i) {
    if (!open(i)) continue;
    const real8 a = std::abs(ALPHA.get(i));
    if (a > t) {
      t = a;
      best = i;
    }
  }
  return best;
}

// Step 5: the bump, one column at a time, each transformed by the eta
// vectors so far.
template <bool kChecked>
bool Inverter<kChecked>::bump() {
  while (ncand > 0) {
    int r5 = 0;
    const int l = bump_column(r5);
    if (l == 0) {
      // Nothing covers the row: every candidate left is dependent.
      for (int q = 1; q <= ncand; ++q) dependent(CLIST.get(q));
      ncand = 0;
      return true;
    }
    // Take the column out of the list and its counts out of the rows.
    const int j = CLIST.get(l);
    remove(l);
    load(j);
    int first, last;
    range(j, first, last);
    for (int e = first; e <= last; ++e) {
      if (!core::nonzero(ELEM.get(e))) continue;
      const int q = row(e);
      if (open(q)) add(RCNT, q, -1);
    }
    if (NETEL == 0) NETEL = 1;
    transform();
    const int p = bump_pivot_row(r5);
    if (p == 0) {
      dependent(j);
      continue;
    }
    CTL.IPIV = static_cast<int16>(p);
    // The pivot row no longer counts for the candidates left.
    for (int q = 1; q <= ncand; ++q)
      if (has(CLIST.get(q), p)) add(CCNT, q, -1);
    BASIS.set(p, static_cast<int16>(M + j));
    RCNT.set(p, 0);
    if (!append()) return false;
  }
  return true;
}

// Step 6: the deferred column singletons, last reserved first.
template <bool kChecked>
bool Inverter<kChecked>::deferred_singletons() {
  while (nstack > 0) {
    const int r = CLIST.get(M - nstack + 1);
    --nstack;
    need(within(r, 1, M), kBad);
    const int j = -BASIS.get(r);
    need(within(j, 1, N), kBad);
    BASIS.set(r, static_cast<int16>(M + j));
    CTL.IPIV = static_cast<int16>(r);
    load(j);
    if (!append()) return false;
  }
  return true;
}

// Step 7: open rows get their logicals.
template <bool kChecked>
void Inverter<kChecked>::rows_left_to_logicals() {
  for (int i = 1; i <= M; ++i) {
    if (BASIS.get(i) == 0) {
      BASIS.set(i, static_cast<int16>(i));
      MAP.set(i, kMapBasic);
    }
  }
}

// One inversion through the checked views or directly.
template <bool kChecked>
void run_inverter(int M, int N, const R8Array& ALPHA, const I16Array& BASIS, const I16Array& MAP,
                  const I16Array& RCNT, const I16Array& CCNT, const I16Array& CLIST,
                  const I16Array& ETAROW, const R8Array& ETAVAL, int16& NETEL, const int16& MAXEL,
                  const I16Array& ROWNO, const R4Array& ELEM, const I16Array& COLST) {
  using I16 = typename Views<kChecked>::I16;
  using R8 = typename Views<kChecked>::R8;
  using R4 = typename Views<kChecked>::R4;
  Inverter<kChecked> inv{M,        N,           ALPHA,      R8(ALPHA),  I16(BASIS),
                         I16(MAP), I16(RCNT),   I16(CCNT),  I16(CLIST), ETAVAL,
                         ETAROW,   I16(ETAROW), R8(ETAVAL), NETEL,      MAXEL,
                         ROWNO,    ELEM,        COLST,      I16(ROWNO), R4(ELEM)};
  inv.run();
}

}  // namespace

void INVERT(const int16& M, const int16& N, const int16& /*MN*/, const R8Array& ALPHA,
            const I16Array& BASIS, const I16Array& MAP, const I16Array& RCNT, const I16Array& CCNT,
            const I16Array& CLIST, const I16Array& ETAROW, const R8Array& ETAVAL, int16& NETEL,
            const int16& MAXEL, const I16Array& ROWNO, const R4Array& ELEM, const int16& /*NZ*/,
            const I16Array& COLST, const int16& /*NCOLST*/) {
  // Sizes: every array must hold what the row and column counts ask for.
  need(core::rows_ok(M) && within(N, 0, kMaxCols), kBad);
  need(ALPHA.length() >= M && BASIS.length() >= M && MAP.length() >= M + N && RCNT.length() >= M &&
           CCNT.length() >= M && CLIST.length() >= M && COLST.length() >= N + 1,
       kBad);
  // Reached directly when no two arrays share a byte; else every element
  // through its checked view, as any index may then have been changed by a
  // write into another array.
  const bool separate =
      core::apart(PoolSpan(ALPHA), PoolSpan(BASIS), PoolSpan(MAP), PoolSpan(RCNT), PoolSpan(CCNT),
                  PoolSpan(CLIST), PoolSpan(ETAROW), PoolSpan(ETAVAL), PoolSpan(ROWNO),
                  PoolSpan(ELEM), PoolSpan(COLST));
  if (separate) {
    run_inverter<false>(M, N, ALPHA, BASIS, MAP, RCNT, CCNT, CLIST, ETAROW, ETAVAL, NETEL, MAXEL,
                        ROWNO, ELEM, COLST);
  } else {
    run_inverter<true>(M, N, ALPHA, BASIS, MAP, RCNT, CCNT, CLIST, ETAROW, ETAVAL, NETEL, MAXEL,
                       ROWNO, ELEM, COLST);
  }
}

}  // namespace lp
