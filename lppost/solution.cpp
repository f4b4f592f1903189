// The solution rebuilt in full precision from the final basis.
#include "lppost/solution.h"

#include <cmath>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/guard.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"
#include "lppost/final_basis.h"

namespace lp::post {
namespace {

constexpr const char* kNotThisModel = "(' *** Базис не для этой модели ***')";

std::string name_of(const std::string& name8) {
  std::size_t e = name8.find_last_not_of(' ');
  return from_cp866(e == std::string::npos ? std::string() : name8.substr(0, e + 1));
}

int position_of(const Session& s, int k) {
  return core::basis_position(s.BASIS, s.M, k, "492");
}

// A limit of the report's kind: BIG in magnitude means none.
std::optional<double> limit(double v, double big) {
  if (std::fabs(v) >= big) return std::nullopt;
  return v;
}

// The state in the words of glpsol's and clp's users.
std::string state_of(int16 code, const std::optional<double>& lo, const std::optional<double>& up,
                     bool at_upper_as_shown) {
  if (code == 0) return "basic";
  if (!lo && !up) return "free";
  if (lo && up && *lo == *up) return "fixed";
  if (code == 2) return "fixed";
  return at_upper_as_shown ? "upper" : "lower";
}

// The final basis inverted afresh, as after an inversion of the solver. A
// basis that no longer inverts to itself stops with "399".
void invert_final_basis(Session& s) {
  const FinalBasis how{kNotThisModel, false, 1, true};
  if (restore_final_basis(s, how) != Restored::inverted) stop("399");
}

// A row's logical, right-hand side minus activity in the solver's form:
// its range at the upper code, its value in the basis when basic, else 0.
double row_logical(const Session& s, int i) {
  const int16 code = s.MAP.get(i);
  if (code == 1) {
    for (int q = 1; q <= s.NRNG; ++q)
      if (s.RNGROW.get(q) == i) return static_cast<double>(s.RNGVAL.get(q));
    return 0.0;
  }
  if (code == 0) {
    int k = position_of(s, i);
    if (k == 0) stop("490");
    return s.BETA.get(k);
  }
  return 0.0;
}

// The objective row's value in the problem's sense: the negated logical.
double objective_of(const Session& s) {
  return -row_logical(s, CTL.IOBJ);
}

// The names: the model file, read into `read` unless the caller holds it
// already (names); either must be of this model's size.
const ModelFile& model_names(const Session& s, const ModelFile* names, ModelFile& read) {
  if (names == nullptr) {
    const std::string model_file = model_file_name(s.hdr.NAME);
    open_old(kBasisUnit, model_file, FileKind::record);
    read = read_model_file(kBasisUnit, true);
    close_unit(kBasisUnit, true);
    if (read.hdr.M != s.M || read.hdr.N != s.N)
      file_error("the model file does not belong to this model (other M or N)", model_file);
    return read;
  }
  if (names->hdr.M != s.M || names->hdr.N != s.N)
    file_error("the model file does not belong to this model (other M or N)",
               model_file_name(s.hdr.NAME));
  return *names;
}

// Right-hand side by row, as the report takes it.
std::vector<double> rhs_by_row(const Session& s) {
  std::vector<double> rhs(static_cast<std::size_t>(s.M + 1), 0.0);
  for (int k = 1; k <= s.NRHS; ++k) {
    int r = s.RHSROW.get(k);
    if (r >= 1 && r <= s.M) rhs[static_cast<std::size_t>(r)] = s.RHSVAL.get(k);
  }
  return rhs;
}

// The range of row i, none when it has none.
std::optional<double> range_of(const Session& s, int i) {
  for (int q = 1; q <= s.NRNG; ++q)
    if (s.RNGROW.get(q) == i) return static_cast<double>(s.RNGVAL.get(q));
  return std::nullopt;
}

// Row i in the problem's own terms; sign is -1 for a maximum.
SolutionEntry row_entry(const Session& s, const ModelFile& model, const std::vector<double>& rhs,
                        int i, double sign, bool values) {
  const double big = CTL.BIG;
  const char typ = TYP(kTypRowBase + i);
  const bool flip = typ == 'M';
  const int16 code = s.MAP.get(i);
  const double logical = values ? row_logical(s, i) : 0.0;
  double upper = rhs[static_cast<std::size_t>(i)];
  double lower = typ == 'X' ? upper : -big;
  if (typ == 'F') {
    upper = big;
  } else if (auto r = range_of(s, i)) {
    lower = upper - *r;
  }
  double activity = values ? rhs[static_cast<std::size_t>(i)] - logical : 0.0;
  double pi = values ? s.PI.get(i) : 0.0;
  if (flip) {
    double t = lower;
    lower = -upper;
    upper = -t;
    activity = -activity;
    pi = -pi;
  }
  SolutionEntry e;
  e.name = name_of(model.rownames[static_cast<std::size_t>(i - 1)]);
  e.number = i;
  e.value = activity;
  e.lower = limit(lower, big);
  e.upper = limit(upper, big);
  if (typ == 'F') e.lower = e.upper = std::nullopt;
  // The logical at 0 leaves the activity at the right-hand side (the
  // upper limit as shown unless the row is negated).
  const bool at_upper = (code == -1) != flip;
  e.state = state_of(code, e.lower, e.upper, at_upper);
  // The objective row is no constraint: its dual value is 0.
  e.marginal = i == CTL.IOBJ ? 0.0 : -sign * pi;
  if (e.marginal == 0.0) e.marginal = 0.0;
  return e;
}

// Column j in the problem's own terms; sign is -1 for a maximum.
SolutionEntry column_entry(const Session& s, const ModelFile& model, const core::Lists& lists,
                           int j, double sign, bool values) {
  const double big = CTL.BIG;
  const char typ = TYP(j);
  const bool flip = typ == 'M';
  const int16 code = s.MAP.get(s.M + j);
  double d = 0.0;
  for (int p = s.COLST.get(j); values && p < s.COLST.get(j + 1); ++p) {
    int r = s.ROWNO.get(p);
    if (r < 1 || r > s.M) stop("493");
    d += static_cast<double>(s.ELEM.get(p)) * s.PI.get(r);
  }
  // The limits and base value from the column's first bound pair, as the
  // report takes them.
  const core::ColumnLimits limits = core::column_limits(lists, big, j, "493");
  double lower = limits.lower;
  double upper = limits.upper;
  double x = limits.x0;
  if (!values) {
    x = 0.0;
  } else if (code == 1) {
    x = upper;
  } else if (code != -1 && code != 2) {
    int k = position_of(s, s.M + j);
    if (k == 0) stop("492");
    x = limits.x0 + s.BETA.get(k);
  }
  if (flip) {
    x = -x;
    double t = lower;
    lower = -upper;
    upper = -t;
    d = -d;
  }
  SolutionEntry e;
  e.name = name_of(model.colnames[static_cast<std::size_t>(j - 1)]);
  e.number = s.M + j;
  e.value = x == 0.0 ? 0.0 : x;
  e.lower = limit(lower, big);
  e.upper = limit(upper, big);
  e.state = state_of(code, e.lower, e.upper, (code == 1) != flip);
  e.marginal = sign * d;
  if (e.marginal == 0.0) e.marginal = 0.0;
  return e;
}

}  // namespace

double rebuild_objective() {
  Session s;
  invert_final_basis(s);
  return objective_of(s);
}

void rebuild_solution(Solution& out, const ModelFile* names, Rebuilt what) {
  Session s;
  invert_final_basis(s);
  ModelFile read;
  const ModelFile& model = model_names(s, names, read);
  solution_of_session(s, model, out, what);
}

void solution_of_session(Session& s, const ModelFile& model, Solution& out, Rebuilt what) {
  const bool values = what == Rebuilt::whole;
  // The prices of the objective row alone.
  if (values) call_BTRAN(s, 1);
  const double sign = CTL.OBJSGN < 0.0F ? -1.0 : 1.0;  // -1: maximised
  out.model = name_of(s.hdr.NAME);
  out.maximize = sign < 0.0;
  out.objective_row = name_of(model.rownames[static_cast<std::size_t>(CTL.IOBJ - 1)]);
  out.rows.clear();
  out.columns.clear();
  // Every row, the objective's value at its own.
  const std::vector<double> rhs = rhs_by_row(s);
  for (int i = 1; i <= s.M; ++i) {
    SolutionEntry e = row_entry(s, model, rhs, i, sign, values);
    if (i == CTL.IOBJ) out.objective = objective_of(s);
    out.rows.push_back(std::move(e));
  }
  // Every column.
  const core::Lists lists{s.RNGROW, s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND};
  for (int j = 1; j <= s.N; ++j)
    out.columns.push_back(column_entry(s, model, lists, j, sign, values));
}

}  // namespace lp::post
