// Start file from a model file.
//
// Turns the model of the translator into the solver's working storage:
//   - rows: the model letters P, X, M, F with the chosen range vector become
//     the type letters P, X, M, F or L (ranged row); a row of type M is held
//     negated (its entries in every column and every right-hand-side vector
//     change sign) so that its logical, like that of a P row, is not negative;
//   - columns: the pairs of the chosen bound set (model codes 1, 4, 5, 6, 12,
//     13, 14, 15; several pairs of one column are merged in store order)
//     become a type letter and one bound entry with a solver code 1, 2, 3, 5
//     or 6, a lower value LO and a width UP; a column that can only decrease
//     from its limit is negated (type M);
//   - the right-hand-side list holds the chosen vector in solver form, the
//     range list the range of every L row;
//   - the pool holds LIMIT, MAP, BASIS, ST, PI, BETA, ALPHA, COLST, ROWNO,
//     ELEM and the three lists one after the other from word 1; KOREDIR word
//     11 (S, the start of the eta file) follows the last of them;
//   - the starting basis is the slack basis: every logical basic in its own
//     position, every structural non-basic at its lower limit, NETA = 0;
//   - the control block records the chosen range vector and bound set in
//     its two unused words, so that a solver can run this translation again
//     and compare (model_check.h).
//
// Reads a validated ModelFile and the dialogue's Choices; returns the six
// records. Stop "399" (with its message) for bounds that do not combine, a
// lower bound above the upper bound, or a model that does not fit the pool.
#include "translate/translate.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/codes.h"
#include "common/outcome.h"
#include "common/units.h"

namespace lp::translate {
namespace {

// Model bound codes (the translator's record of the cards given).
constexpr int kMFree = 1;     // FR
constexpr int kMMinus = 4;    // MI, or UP with 0
constexpr int kMUp = 5;       // UP u
constexpr int kMZeroOne = 6;  // ZO
constexpr int kMFix = 12;     // FX f
constexpr int kMLo = 13;      // LO l
constexpr int kMMiUp = 14;    // x <= u, first value -u
constexpr int kMLoUp = 15;    // l <= x <= l + w

// One pair of a model bound set: the code and its two values.
struct ModelBound {
  int code = 0;
  real4 first = 0.0f;
  real4 second = 0.0f;
};

// What a row becomes.
struct RowForm {
  char typ = 'P';
  bool negate = false;  // type M: held negated
  real4 range = 0.0f;   // type L: the width of the logical
  double shift = 0.0;   // added to the right-hand side (ranged rows)
};

// What a column becomes.
struct ColForm {
  char typ = 'P';
  bool negate = false;
  bool bounded = false;  // has a bound entry
  int code = kBoundLower;
  real4 lo = 0.0f;
  real4 up = 0.0f;
};

// A value negated without producing -0.0, so that equal models give equal bytes.
real4 negated(real4 v) {
  return v == 0.0f ? 0.0f : -v;
}

// A model that the start file cannot hold: the message, raised as an
// exception so that the check of a model file against its start file can
// take it as a difference.
[[noreturn]] void refuse(const char* layout, const OutList& values = {}) {
  throw Refusal{layout, values};
}

// Entries first..last (1-based positions) of vector v of the store.
struct Span {
  int first = 1;
  int last = 0;
};
Span vector_span(const ModelFile& m, int v) {
  return {m.colst[static_cast<std::size_t>(v - 1)], m.colst[static_cast<std::size_t>(v)] - 1};
}
int rowno_at(const ModelFile& m, int e) {
  return m.rowno[static_cast<std::size_t>(e - 1)];
}
real4 elem_at(const ModelFile& m, int e) {
  return m.elem[static_cast<std::size_t>(e - 1)];
}

// Merges a later pair of the same column into the pair found so far, by the
// rules the translator applies to a second bound card: LO after UP u, UP
// after LO, UP after MI, MI after UP u. A stored code 4 stands for MI or for
// UP with 0; it is taken as whichever of the two the combination allows.
bool merge_bounds(ModelBound& cur, const ModelBound& next) {
  if (cur.code == kMUp && next.code == kMLo) {  // LO v after UP b
    cur = {kMLoUp, next.first, cur.second - next.first};
  } else if (cur.code == kMLo && (next.code == kMUp || next.code == kMMinus)) {  // UP v after LO a
    cur = {kMLoUp, cur.first, next.second - cur.first};
  } else if (cur.code == kMMinus && (next.code == kMUp || next.code == kMMinus)) {  // UP after MI
    cur = {kMMiUp, negated(next.second), cur.second};
  } else if (cur.code == kMUp && next.code == kMMinus) {  // MI after UP b
    cur = {kMMiUp, negated(cur.second), 0.0f};
  } else {
    return false;
  }
  return true;
}

// Translates a column's merged model pair into its type and solver entry.
ColForm column_form(const ModelBound& b, const std::string& name) {
  ColForm c;
  c.bounded = true;
  switch (b.code) {
    case kMFree:  // free
      c.typ = 'F', c.code = kBoundFree;
      break;
    case kMMinus:  // x <= 0: the negated column is >= 0
      c.typ = 'M', c.negate = true, c.code = kBoundLower;
      break;
    case kMUp:
      if (b.second > 0.0f) {  // 0 <= x <= u
        c.typ = 'L', c.code = kBoundUpper, c.up = b.second;
      } else {  // x <= u <= 0: the negated column is >= -u
        c.typ = 'M', c.negate = true, c.code = kBoundLower, c.lo = negated(b.second);
      }
      break;
    case kMZeroOne:  // 0 <= x <= 1
      c.typ = 'Z', c.code = kBoundZeroOne, c.up = 1.0f;
      break;
    case kMFix:  // x = f
      c.typ = 'X', c.code = kBoundFixed, c.lo = b.first;
      break;
    case kMLo:  // x >= l
      c.typ = 'P', c.code = kBoundLower, c.lo = b.first;
      break;
    case kMMiUp:  // x <= u, stored as -u: the negated column is >= -u
      c.typ = 'M', c.negate = true, c.code = kBoundLower, c.lo = b.first;
      break;
    case kMLoUp:  // l <= x <= l + w
      if (b.second < 0.0f) refuse(kLowerAboveUpper, {name});
      if (b.second == 0.0f) {
        c.typ = 'X', c.code = kBoundFixed, c.lo = b.first;
      } else {
        c.typ = 'L', c.code = kBoundUpper, c.lo = b.first, c.up = b.second;
      }
      break;
    default:
      refuse(kBoundsClash, {name});
  }
  return c;
}

// Row forms from the model letters and the chosen range vector (0: none).
std::vector<RowForm> row_forms(const ModelFile& m, int irng) {
  const int M = m.hdr.M;
  std::vector<double> range(static_cast<std::size_t>(M + 1), 0.0);
  std::vector<bool> ranged(static_cast<std::size_t>(M + 1), false);
  // Sum the range entries of each row (a row may be named twice, first with 0.0).
  if (irng > 0) {
    Span s = vector_span(m, m.hdr.RNGVEC[static_cast<std::size_t>(irng - 1)]);
    for (int e = s.first; e <= s.last; ++e) {
      auto i = static_cast<std::size_t>(rowno_at(m, e));
      range[i] += elem_at(m, e);
      ranged[i] = true;
    }
  }
  std::vector<RowForm> rows(static_cast<std::size_t>(M + 1));
  for (int i = 1; i <= M; ++i) {
    auto ui = static_cast<std::size_t>(i);
    char t = m.rowtype[ui - 1];
    RowForm& f = rows[ui];
    f.typ = t;
    // A free row ignores its range; an unranged row keeps its letter.
    if (t == 'F' || !ranged[ui]) {
      f.negate = (t == 'M');
      continue;
    }
    auto r = static_cast<real4>(range[ui]);
    // A range of 0.0 leaves only the right-hand side: an equality row.
    if (r == 0.0f) {
      f.typ = 'X';
      continue;
    }
    f.typ = 'L';
    f.range = std::fabs(r);
    if (t == 'M') f.shift = f.range;
    if (t == 'X' && r > 0.0f) f.shift = r;
  }
  return rows;
}

// Column forms from the chosen bound set (0: none).
std::vector<ColForm> column_forms(const ModelFile& m, int ibnd) {
  const int N = m.hdr.N;
  std::vector<ColForm> cols(static_cast<std::size_t>(N + 1));
  if (ibnd == 0) return cols;
  // Gather the pairs of each column in store order.
  std::vector<std::vector<ModelBound>> pairs(static_cast<std::size_t>(N + 1));
  Span s = vector_span(m, m.hdr.BNDVEC[static_cast<std::size_t>(ibnd - 1)]);
  for (int e = s.first; e + 1 <= s.last; e += 2) {
    auto j = static_cast<std::size_t>(rowno_at(m, e));
    pairs[j].push_back({rowno_at(m, e + 1), elem_at(m, e), elem_at(m, e + 1)});
  }
  // Merge each column's pairs and translate the result.
  for (int j = 1; j <= N; ++j) {
    const auto& p = pairs[static_cast<std::size_t>(j)];
    if (p.empty()) continue;
    const std::string& name = m.colnames[static_cast<std::size_t>(j - 1)];
    ModelBound b = p.front();
    for (std::size_t k = 1; k < p.size(); ++k)
      if (!merge_bounds(b, p[k])) refuse(kBoundsClash, {name});
    cols[static_cast<std::size_t>(j)] = column_form(b, name);
  }
  return cols;
}

// The pool's arrays, laid out one after the other.
struct Layout {
  KoreDir dir;
  long end = 1;  // first free word: S
  int take(long words) {
    long start = end;
    end += words;
    return static_cast<int>(start);
  }
};

}  // namespace

namespace {

// A start file of blank letters and names whose pool of `words` words is
// all zero (allocated and cleared once, at its size).
StartFile blank_start_file(int words) {
  return StartFile{
      ProbHdr{},  Ctl{}, KoreDir{}, std::string(kTypLetters, ' '), std::string(kVecNameBytes, ' '),
      Pool(words)};
}

// The pieces of one start file as they are built.
struct Builder {
  Builder(const ModelFile& model, const Choices& choices, int pool_size)
      : m(model), ch(choices), st(blank_start_file(pool_size)) {}
  const ModelFile& m;
  const Choices& ch;
  int M = m.hdr.M;
  int N = m.hdr.N;
  std::vector<RowForm> rows = row_forms(m, ch.irng);
  std::vector<ColForm> cols = column_forms(m, ch.ibnd);
  // Right-hand side by row in model form, and the rows that it names.
  std::vector<double> b = std::vector<double>(static_cast<std::size_t>(M + 1), 0.0);
  std::vector<bool> named = std::vector<bool>(static_cast<std::size_t>(M + 1), false);
  int NRHS = 0, NRNG = 0, NBND = 0;
  StartFile st;

  void right_hand_side();
  void directory();
  void control_block();
  void store();
  void lists();
};

// Right-hand side by row in model form (a row may be named twice) and the
// counts of the list entries: named or ranged rows, L rows, bounded columns.
void Builder::right_hand_side() {
  if (ch.irhs > 0) {
    Span s = vector_span(m, m.hdr.RHSVEC[static_cast<std::size_t>(ch.irhs - 1)]);
    for (int e = s.first; e <= s.last; ++e) {
      auto i = static_cast<std::size_t>(rowno_at(m, e));
      b[i] += elem_at(m, e);
      named[i] = true;
    }
  }
  for (int i = 1; i <= M; ++i) {
    const RowForm& f = rows[static_cast<std::size_t>(i)];
    if (named[static_cast<std::size_t>(i)] || f.typ == 'L') ++NRHS;
    if (f.typ == 'L') ++NRNG;
  }
  for (int j = 1; j <= N; ++j)
    if (cols[static_cast<std::size_t>(j)].bounded) NBND += 2;
}

// The arrays laid out from word 1 in the directory's order; the eta file
// must get room behind them.
void Builder::directory() {
  const ProbHdr& h = m.hdr;
  Layout L;
  KoreDir& d = L.dir;
  d(kDirLIMIT) = static_cast<int16>(L.take(2L * M));
  d(kDirMAP) = static_cast<int16>(L.take(M + N));
  d(kDirBASIS) = static_cast<int16>(L.take(M));
  d(kDirST) = static_cast<int16>(L.take(M));
  d(kDirPI) = static_cast<int16>(L.take(4L * M));
  d(kDirBETA) = static_cast<int16>(L.take(4L * M));
  d(kDirALPHA) = static_cast<int16>(L.take(4L * M));
  d(kDirCOLST) = static_cast<int16>(L.take(h.NCOLST));
  d(kDirROWNO) = static_cast<int16>(L.take(h.NZ));
  d(kDirELEM) = static_cast<int16>(L.take(2L * h.NZ));
  d(kDirRHSROW) = static_cast<int16>(L.take(NRHS));
  d(kDirRHSVAL) = static_cast<int16>(L.take(2L * NRHS));
  d(kDirNRHS) = static_cast<int16>(NRHS);
  d(kDirRNGVAL) = static_cast<int16>(L.take(2L * NRNG));
  d(kDirRNGROW) = static_cast<int16>(L.take(NRNG));
  d(kDirNRNG) = static_cast<int16>(NRNG);
  d(kDirBNDVAL) = static_cast<int16>(L.take(2L * NBND));
  d(kDirBNDCOL) = static_cast<int16>(L.take(NBND));
  d(kDirNBND) = static_cast<int16>(NBND);
  // (The report's work area from S on need not hold 4N words: the report
  // keeps the names in a buffer of its own.)
  const long S = L.end;
  if (S > pool_words() || eta_layout(static_cast<int>(S)).MAXEL < 1) refuse(kDoesNotFit);
  // A pool smaller than pool_words() (the model check's) holds the arrays
  // before S or the translation does not fit it.
  if (S > st.kore.size()) refuse(kDoesNotFit);
  d(kDirETAROW) = static_cast<int16>(S);
  st.dir = d;
}

// The header (the model's, with no errors and the chosen mode), the control
// block (objective, right-hand side, tolerances, log and dumps), the type
// letters and the vector names.
void Builder::control_block() {
  st.hdr = m.hdr;
  st.hdr.NERR = 0;
  st.hdr.MODE = ch.dual ? kModeDual : kModePrimal;
  Ctl& c = st.ctl;
  c.IOBJ = static_cast<int16>(ch.IOBJ);
  c.IRHS = static_cast<int16>(ch.irhs);
  c.OBJSGN = ch.maximize ? -1.0f : 1.0f;
  c.ITER = static_cast<int16>(ch.ITER);
  c.NETA = 0;
  c.TOLP = ch.TOLP;
  c.TOLD = ch.TOLD;
  c.TOLPIV = ch.TOLPIV;
  c.TOLCHK = ch.TOLCHK;
  c.TOLZ = ch.TOLZ;
  c.BIG = ch.BIG;
  c.LOGFRQ = static_cast<int16>(ch.LOGFRQ);
  c.DMPFROM = static_cast<int16>(ch.DMPFROM);
  // The chosen range vector and bound set, which nothing else records, in
  // the two words the solvers do not use: the model check reads them.
  record_choices(c, ch.irng, ch.ibnd);

  // Type letters: columns from 1, rows from 251.
  for (int j = 1; j <= N; ++j)
    st.typ[static_cast<std::size_t>(j - 1)] = cols[static_cast<std::size_t>(j)].typ;
  for (int i = 1; i <= M; ++i)
    st.typ[static_cast<std::size_t>(kTypRowBase + i - 1)] = rows[static_cast<std::size_t>(i)].typ;
  st.vecnames = m.vecnames;
}

// The starting basis and the whole vector store.
void Builder::store() {
  const ProbHdr& h = m.hdr;
  const KoreDir& d = st.dir;
  Pool& kore = st.kore;
  // Every logical basic in its own position, every structural at its lower
  // limit (FIXVEC fixes the fixed ones).
  I16Array map(kore, d(kDirMAP), M + N);
  I16Array basis(kore, d(kDirBASIS), M);
  for (int i = 1; i <= M; ++i) {
    map(i) = kMapBasic;
    basis(i) = static_cast<int16>(i);
  }
  for (int j = 1; j <= N; ++j) map(M + j) = kMapLower;
  // The store, with the sign changes of M rows and M columns: columns
  // change sign for both, right-hand-side vectors for M rows.
  I16Array colst(kore, d(kDirCOLST), h.NCOLST);
  I16Array rowno(kore, d(kDirROWNO), h.NZ);
  R4Array elem(kore, d(kDirELEM), h.NZ);
  for (int k = 1; k <= h.NCOLST; ++k) colst(k) = m.colst[static_cast<std::size_t>(k - 1)];
  for (int e = 1; e <= h.NZ; ++e) {
    rowno(e) = rowno_at(m, e);
    elem(e) = elem_at(m, e);
  }
  const int nrows_vec = N + h.NRHSV;  // vectors whose entries are rows of the matrix or rhs
  for (int v = 1; v <= nrows_vec; ++v) {
    Span s = vector_span(m, v);
    bool col_negated = v <= N && cols[static_cast<std::size_t>(v)].negate;
    for (int e = s.first; e <= s.last; ++e) {
      bool flip = rows[static_cast<std::size_t>(rowno_at(m, e))].negate != col_negated;
      if (flip) elem(e) = negated(elem_at(m, e));
    }
  }
}

// The right-hand-side list (named and ranged rows in row order, in solver
// form), the range list and the bound list (one pair per bounded column:
// column, code; LO, UP).
void Builder::lists() {
  const KoreDir& d = st.dir;
  Pool& kore = st.kore;
  I16Array rhsrow(kore, d(kDirRHSROW), NRHS);
  R4Array rhsval(kore, d(kDirRHSVAL), NRHS);
  I16Array rngrow(kore, d(kDirRNGROW), NRNG);
  R4Array rngval(kore, d(kDirRNGVAL), NRNG);
  int kr = 0, kg = 0;
  for (int i = 1; i <= M; ++i) {
    auto ui = static_cast<std::size_t>(i);
    const RowForm& f = rows[ui];
    if (named[ui] || f.typ == 'L') {
      ++kr;
      auto bi = static_cast<real4>(b[ui]);
      double v = (f.negate ? -static_cast<double>(bi) : static_cast<double>(bi)) + f.shift;
      rhsrow(kr) = static_cast<int16>(i);
      rhsval(kr) = v == 0.0 ? 0.0f : static_cast<real4>(v);
    }
    if (f.typ == 'L') {
      ++kg;
      rngrow(kg) = static_cast<int16>(i);
      rngval(kg) = f.range;
    }
  }
  I16Array bndcol(kore, d(kDirBNDCOL), NBND);
  R4Array bndval(kore, d(kDirBNDVAL), NBND);
  int p = 0;
  for (int j = 1; j <= N; ++j) {
    const ColForm& f = cols[static_cast<std::size_t>(j)];
    if (!f.bounded) continue;
    bndcol(p + 1) = static_cast<int16>(j);
    bndcol(p + 2) = static_cast<int16>(f.code);
    bndval(p + 1) = f.lo;
    bndval(p + 2) = f.up;
    p += 2;
  }
}

}  // namespace

StartFile translate_model(const ModelFile& m, const Choices& ch) {
  return translate_model(m, ch, pool_words());
}

StartFile translate_model(const ModelFile& m, const Choices& ch, int pool_size) {
  Builder b(m, ch, pool_size);
  b.right_hand_side();
  b.directory();
  b.control_block();
  b.store();
  b.lists();
  return std::move(b.st);
}

StartFile make_start_file(const ModelFile& m, const Choices& ch) {
  try {
    return translate_model(m, ch);
  } catch (const Refusal& r) {
    // A model too large for the working storage is told apart by callers
    // in-process: its remedy is a larger pool.
    if (r.layout == kDoesNotFit) last_outcome().outcome = Outcome::no_room;
    write(kConsole, r.layout, r.values);
    stop(kStopRefused);
  }
}

void record_choices(Ctl& c, int irng, int ibnd) {
  c.spare4 = static_cast<int16>(irng + 1);
  c.spare6 = static_cast<int16>(ibnd + 1);
}

bool recorded_choices(const Ctl& c, int& irng, int& ibnd) {
  if (c.spare4 < 1 || c.spare4 > kMaxKind + 1 || c.spare6 < 1 || c.spare6 > kMaxKind + 1)
    return false;
  irng = c.spare4 - 1;
  ibnd = c.spare6 - 1;
  return true;
}

}  // namespace lp::translate
