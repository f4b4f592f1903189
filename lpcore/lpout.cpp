// LPOUT: the solution report of a solve.
//
// One line per variable: first the logical of every row (its value, the
// row's lower and upper limit and its dual value, the price PI), then every
// structural column (its value, its lower and upper limit and its reduced
// cost), each with its name from the model file, its number, its state (at
// lower limit, basic, at upper limit, fixed, as the row activity or column
// value is printed) and a marker for a variable outside its limits (" ** ")
// or a zero-one column (" ZO "). Rows and columns of type M are held negated
// in the working storage and are shown back with their own signs.
//
// Reads BETA, PI, BASIS, MAP, the lists and the matrix; overwrites ALPHA
// with the right-hand side by row (moved by PVAL along DVAL/DROW when
// MODE = 2). Reads the model file on unit 4 and closes it; writes the report
// on unit 3. The model file of another size, or a short one, is the file
// error report. Stops: "490" a basic logical missing from BASIS, "491" a
// logical at its upper limit without a range, "492" a basic column missing
// from BASIS, "493" a row number in the lists outside the model, or a
// column start or list entry outside its array (damaged data).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/codes.h"
#include "common/layout.h"
#include "common/modelfile.h"
#include "common/units.h"
#include "lpcore/guard.h"
#include "lpcore/report.h"

namespace lp {
namespace {

constexpr std::string_view kPoint = "      .     ";
constexpr std::string_view kNone = "   (NONE)   ";
constexpr std::string_view kGap = "    ";

// A report line: 80 characters, in twenty groups of four, its first one
// the line control character. Every line of the report fills it whole; it
// is laid out blank first and its fields are written into the blanks.
constexpr std::size_t kLineLength = 80;
constexpr std::size_t kFieldWidth = 12;
constexpr std::array<char, kLineLength> kBlankLine = [] {
  std::array<char, kLineLength> blanks{};
  blanks.fill(' ');
  return blanks;
}();

// Copies a text of exactly its place's width into the line.
char* put_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A name of 8 characters: cut or padded with blanks (as name8 gives it).
char* put_name(char* out, std::string_view name) {
  const std::size_t n = std::min<std::size_t>(name.size(), kNameLen);
  std::memcpy(out, name.data(), n);
  std::memset(out + n, ' ', kNameLen - n);
  return out + kNameLen;
}

// A value's 12 characters with F12.5 or, from 100000 in magnitude on, D12.5
// (the characters format_field gives), in a field of blanks.
char* put_value(char* out, double v, double magnitude) {
  if (magnitude < 100000.0) {
    put_fixed_into_blanks(out, v, static_cast<int>(kFieldWidth), 5);
  } else {
    const std::string text = format_field("D12.5", v);
    std::memcpy(out, text.data(), kFieldWidth);
  }
  return out + kFieldWidth;
}

// A number field of 12 characters for a value rounded to real4.
char* put_number(char* out, real8 value) {
  real4 v = static_cast<real4>(value);
  real4 a = std::fabs(v);
  if (a == CTL.BIG) return put_text(out, kNone);
  if (a < CTL.TOLZ) return put_text(out, kPoint);
  return put_value(out, static_cast<double>(v), static_cast<double>(a));
}

// The value of a logical as real8 text (never "(NONE)").
char* put_logical(char* out, real8 v) {
  return put_value(out, v, std::fabs(v));
}

// The number of a variable, with I4, in a field of blanks.
char* put_number_i4(char* out, int k) {
  put_int_into_blanks(out, k, 4);
  return out + 4;
}

// The three number fields after a line's value: two limits and the dual
// value or reduced cost, each behind a gap.
char* put_limits_and_dual(char* out, real8 lower, real8 upper, real8 dual) {
  out = put_number(put_text(out, kGap), lower);
  out = put_number(put_text(out, kGap), upper);
  return put_number(put_text(out, kGap), dual);
}

constexpr const char* kBad = "493";

// The arguments of one report and the buffer of its lines.
struct Reporter {
  int M;
  const R8Array& BETA;
  const R8Array& ALPHA;
  const R8Array& PI;
  const I16Array& BASIS;
  const I16Array& MAP;
  core::Lists lists;
  core::Store store;
  // The first position of every variable 1..M+N in BASIS (0: none), found
  // in one pass before the lines are written.
  std::vector<int16> position = std::vector<int16>();

  void index_basis(int N);
  // The position of variable k in BASIS, as core::basis_position finds it
  // (0 when it is not there; BASIS shorter than M is damaged data).
  int basis_position(int k) const {
    const int p = position[static_cast<std::size_t>(k)];
    if (p == 0 && M > BASIS.length()) stop(kBad);
    return p;
  }
  int row_ok(int r) const {
    if (r < 1 || r > M) stop(kBad);
    return r;
  }
  void right_hand_side(const I16Array& RHSROW, const R4Array& RHSVAL, int NRHS, int MODE,
                       const R4Array& DVAL, const I16Array& DROW, int ND, real8 PVAL) const;
  void row_line(int i, std::string_view name);
  void column_line(int j, std::string_view name);
};

void Reporter::index_basis(int N) {
  position.assign(static_cast<std::size_t>(M + N + 1), 0);
  // From the last position to the first, so that the first one stays.
  for (int p = std::min(M, BASIS.length()); p >= 1; --p) {
    const int k = BASIS.get(p);
    if (k >= 1 && k <= M + N) position[static_cast<std::size_t>(k)] = static_cast<int16>(p);
  }
}

// ALPHA := the right-hand side by row (a row listed twice keeps the later
// value), moved by PVAL along DVAL/DROW when MODE = 2.
void Reporter::right_hand_side(const I16Array& RHSROW, const R4Array& RHSVAL, int NRHS, int MODE,
                               const R4Array& DVAL, const I16Array& DROW, int ND,
                               real8 PVAL) const {
  for (int i = 1; i <= M; ++i) ALPHA.set(i, 0.0);
  for (int k = 1; k <= NRHS; ++k) ALPHA.set(row_ok(RHSROW.get(k)), RHSVAL.get(k));
  if (MODE == 2) {
    for (int k = 1; k <= ND; ++k) {
      int r = row_ok(DROW.get(k));
      ALPHA.set(r, ALPHA.get(r) + static_cast<real8>(DVAL.get(k)) * PVAL);
    }
  }
}

// The line of the logical of row i.
void Reporter::row_line(int i, std::string_view name) {
  const real8 big = CTL.BIG;
  const real8 tolz = CTL.TOLZ;
  const real8 tolp = CTL.TOLP;
  // Start values; an equality row has both limits at its right-hand side.
  char typ = TYP(kTypRowBase + i);
  real8 s = 0.0;
  real8 lower = -big;
  real8 upper = ALPHA.get(i);
  real8 dual = PI.get(i);
  bool flip = typ == 'M';
  if (typ == 'X') lower = upper;
  int16 code = MAP.get(i);
  // The gap (or the marker, written last), the name, number and state.
  char line[kLineLength];
  std::memcpy(line, kBlankLine.data(), sizeof line);
  char* p = put_text(line, kGap);
  p = put_name(p, name);
  p = put_number_i4(p, i);
  p = put_text(p, state_text(code, true, flip));
  // Value of the logical by its state.
  if (code == kMapLower || code == kMapFixed) {
    p = put_text(p, kPoint);
  } else if (code == kMapUpper) {
    const int k = lists.range_entry(i, kBad);
    if (k == 0) stop("491");
    s = lists.RNGVAL.get(k);
    p = put_logical(p, flip ? -s : s);
  } else {
    const int k = basis_position(i);
    if (k == 0) stop("490");
    s = BETA.get(k);
    p = std::fabs(s) <= tolz ? put_text(p, kPoint) : put_logical(p, flip ? -s : s);
  }
  // Limits: a free row has none; a ranged row runs from rhs - range to rhs.
  if (typ == 'F') {
    upper = big;
  } else if (lists.NRNG != 0) {
    const int q = lists.range_entry(i, kBad);
    if (q != 0) lower = upper - static_cast<real8>(lists.RNGVAL.get(q));
  }
  if (flip) {
    real8 t = lower;
    lower = -upper;
    upper = -t;
    dual = -dual;
  }
  // Marker of a logical outside its range.
  if (typ != 'F' && (s <= -tolp || s > (upper - lower) + tolp)) put_text(line, " ** ");
  p = put_limits_and_dual(p, lower, upper, dual);
  write_line(kReportUnit, std::string_view(line, static_cast<std::size_t>(p - line)));
}

// The line of structural column j.
void Reporter::column_line(int j, std::string_view name) {
  char typ = TYP(j);
  bool flip = typ == 'M';
  int16 code = MAP.get(M + j);
  std::string_view marker = kGap;
  // The name, number and state follow the marker, written last.
  char line[kLineLength];
  std::memcpy(line, kBlankLine.data(), sizeof line);
  char* p = put_text(line, kGap);
  p = put_name(p, name);
  p = put_number_i4(p, M + j);
  p = put_text(p, state_text(code, false, flip));
  // Reduced cost from the prices.
  real8 d = 0.0;
  int first, last;
  store.range(j, first, last, kBad);
  for (int p = first; p <= last; ++p)
    d += static_cast<real8>(store.ELEM.get(p)) * PI.get(row_ok(store.ROWNO.get(p)));
  // The limits and the base value from the column's first bound pair.
  const core::ColumnLimits limits = core::column_limits(lists, CTL.BIG, j, kBad);
  real8 lower = limits.lower;
  real8 upper = limits.upper;
  const real8 x0 = limits.x0;
  if (limits.zero_one) marker = " ZO ";
  // Value by the column's state.
  real8 x = x0;
  if (code == kMapUpper) {
    x = upper;
  } else if (code != kMapLower && code != kMapFixed) {
    const int k = basis_position(M + j);
    if (k == 0) stop("492");
    x = x0 + BETA.get(k);
  }
  // Columns of type M are shown with their own sign.
  if (flip) {
    x = -x;
    real8 t = lower;
    lower = -upper;
    upper = -t;
    d = -d;
  }
  // Marker of a value outside its limits, in real4.
  real4 xv = static_cast<real4>(x);
  if (xv < static_cast<real4>(lower) - CTL.TOLP || xv > static_cast<real4>(upper) + CTL.TOLP)
    marker = " ** ";
  put_text(line, marker);
  p = put_number(p, x);
  p = put_limits_and_dual(p, lower, upper, d);
  write_line(kReportUnit, std::string_view(line, static_cast<std::size_t>(p - line)));
}

}  // namespace

// State text of a MAP code, as the row activity or the column value is
// printed: a row's logical is the right-hand side minus the activity, and
// rows and columns of type M are held negated, so the limit named for
// codes -1 and +1 is swapped for rows not of type M and for columns of
// type M; a fixed column of type M shows " LL ".
std::string_view state_text(int16 code, bool row, bool type_m) {
  switch (code) {
    case -1:
      return row != type_m ? " UL " : " LL ";
    case 1:
      return row != type_m ? " LL " : " UL ";
    case 2:
      return !row && type_m ? " LL " : " FX ";
    default:
      return " BS ";
  }
}

void LPOUT(const int16& M, const int16& N, const int16& /*MN*/, const R8Array& BETA,
           const R8Array& ALPHA, const R8Array& PI, const I16Array& BASIS, const I16Array& MAP,
           const I16Array& /*WORK*/, const int16& /*L4N*/, const I16Array& RNGROW,
           const R4Array& RNGVAL, const int16& NRNG, const I16Array& BNDCOL, const R4Array& BNDVAL,
           const int16& NBND, const I16Array& RHSROW, const R4Array& RHSVAL, const int16& NRHS,
           const I16Array& COLST, const int16& /*NCOLST*/, const I16Array& ROWNO,
           const R4Array& ELEM, const int16& /*NZ*/, const int16& MODE, const R4Array& DVAL,
           const I16Array& DROW, const int16& ND, const real8& PVAL) {
  Reporter r{M,
             BETA,
             ALPHA,
             PI,
             BASIS,
             MAP,
             {RNGROW, RNGVAL, NRNG, BNDCOL, BNDVAL, NBND},
             {COLST, ROWNO, ELEM}};
  // Row heading.
  write(kReportUnit,
        "('  секция строк'//'  строка       N тип доп.переменная'    ,' нижняя граница  "
        "верхняя граница   дв. оценка'/)");
  r.right_hand_side(RHSROW, RHSVAL, NRHS, MODE, DVAL, DROW, ND, PVAL);

  // Names from the model file, which must belong to this model.
  ModelFile model = read_model_file(kModelUnit, true);
  std::string model_name = unit_name(kModelUnit);
  close_unit(kModelUnit, true);
  if (model.hdr.M != M || model.hdr.N != N ||
      model.rownames.size() != static_cast<std::size_t>(M) ||
      model.colnames.size() != static_cast<std::size_t>(N))
    file_error("the model file does not belong to this model (other M or N)", model_name);

  // Row section.
  r.index_basis(N);
  for (int i = 1; i <= M; ++i) r.row_line(i, model.rownames[static_cast<std::size_t>(i - 1)]);

  // Column section.
  write(kReportUnit,
        "('  секция столбцов'//' столбец       N тип  переменная'    ,'   нижняя граница  "
        "верхняя граница   дв. оценка'/)");
  for (int j = 1; j <= N; ++j) r.column_line(j, model.colnames[static_cast<std::size_t>(j - 1)]);

  // End line.
  write(kReportUnit, "('  Вывод данных завершен')");
}

}  // namespace lp
