// The machine-readable solution.
#include "lprun/solution.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/cp866.h"
#include "common/modelfile.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpcore/guard.h"
#include "lpcore/session.h"
#include "lpcore/storage.h"

namespace lp::lprun {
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



std::string csv_limit(const std::optional<double>& v, bool lower) {
  if (!v) return lower ? "-inf" : "inf";
  return number(*v);
}


std::string json_number(const std::optional<double>& v) {
  return v ? number(*v) : std::string("null");
}

// The final basis inverted afresh: the start file and the basis file
// loaded, the values of the basic variables as after an inversion of the
// solver. A basis that no longer inverts to itself stops with "399".
void invert_final_basis(Session& s) {
  load_start_file(s);
  load_basis(s, kBasisFileName, kNotThisModel);
  std::vector<int16> saved;
  for (int k = 1; k <= s.MN; ++k) saved.push_back(s.MAP.get(k));
  lay_out_eta(s, s.dir(kDirETAROW));
  // The values of the basic variables as after an inversion of the solver.
  bool ok = invert(s);
  if (ok) {
    call_FIXVEC(s);
    ok = CTL.ITER != -1 && CTL.NETA >= 0;
  }
  if (ok) {
    if (CTL.NETA > 0) call_FTRAN(s, s.BETA);
    for (int k = 1; k <= s.MN; ++k)
      if (s.MAP.get(k) != saved[static_cast<std::size_t>(k - 1)]) ok = false;
  }
  if (!ok) {
    stop("399");
  }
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

}  // namespace

std::string number(double v) {
  if (v == 0.0) return "0";  // also for -0.0
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string json_string(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      q += buf;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

double rebuild_objective() {
  Session s;
  invert_final_basis(s);
  return objective_of(s);
}

void rebuild_solution(Solution& out, const ModelFile* names) {
  Session s;
  invert_final_basis(s);
  // The prices of the objective row alone.
  call_BTRAN(s, 1);

  // The names: the model file, unless the caller holds it already.
  ModelFile read;
  if (names == nullptr) {
    const std::string model_file = model_file_name(s.hdr.NAME);
    open_old(kBasisUnit, model_file, FileKind::record);
    read = read_model_file(kBasisUnit, true);
    close_unit(kBasisUnit, true);
    if (read.hdr.M != s.M || read.hdr.N != s.N)
      file_error("the model file does not belong to this model (other M or N)", model_file);
    names = &read;
  } else if (names->hdr.M != s.M || names->hdr.N != s.N) {
    file_error("the model file does not belong to this model (other M or N)",
               model_file_name(s.hdr.NAME));
  }
  const ModelFile& model = *names;

  const double big = CTL.BIG;
  const double sign = CTL.OBJSGN < 0.0F ? -1.0 : 1.0;  // -1: maximised
  const int IOBJ = CTL.IOBJ;
  out.model = name_of(s.hdr.NAME);
  out.maximize = sign < 0.0;
  out.objective_row = name_of(model.rownames[static_cast<std::size_t>(IOBJ - 1)]);
  out.rows.clear();
  out.columns.clear();

  // Right-hand side by row, as the report takes it.
  std::vector<double> rhs(static_cast<std::size_t>(s.M + 1), 0.0);
  for (int k = 1; k <= s.NRHS; ++k) {
    int r = s.RHSROW.get(k);
    if (r >= 1 && r <= s.M) rhs[static_cast<std::size_t>(r)] = s.RHSVAL.get(k);
  }
  auto range_of = [&](int i) -> std::optional<double> {
    for (int q = 1; q <= s.NRNG; ++q)
      if (s.RNGROW.get(q) == i) return static_cast<double>(s.RNGVAL.get(q));
    return std::nullopt;
  };

  for (int i = 1; i <= s.M; ++i) {
    const char typ = TYP(kTypRowBase + i);
    const bool flip = typ == 'M';
    const int16 code = s.MAP.get(i);
    const double logical = row_logical(s, i);
    double upper = rhs[static_cast<std::size_t>(i)];
    double lower = typ == 'X' ? upper : -big;
    if (typ == 'F') {
      upper = big;
    } else if (auto r = range_of(i)) {
      lower = upper - *r;
    }
    double activity = rhs[static_cast<std::size_t>(i)] - logical;
    double pi = s.PI.get(i);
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
    e.marginal = i == IOBJ ? 0.0 : -sign * pi;
    if (e.marginal == 0.0) e.marginal = 0.0;
    if (i == IOBJ) out.objective = objective_of(s);
    out.rows.push_back(std::move(e));
  }

  const core::Lists lists{s.RNGROW, s.RNGVAL, s.NRNG, s.BNDCOL, s.BNDVAL, s.NBND};
  for (int j = 1; j <= s.N; ++j) {
    const char typ = TYP(j);
    const bool flip = typ == 'M';
    const int16 code = s.MAP.get(s.M + j);
    double lower = 0.0, upper = big, x0 = 0.0;
    double d = 0.0;
    for (int p = s.COLST.get(j); p < s.COLST.get(j + 1); ++p) {
      int r = s.ROWNO.get(p);
      if (r < 1 || r > s.M) stop("493");
      d += static_cast<double>(s.ELEM.get(p)) * s.PI.get(r);
    }
    // The limits and base value from the column's first bound pair, as the
    // report takes them.
    const core::ColumnLimits limits = core::column_limits(lists, big, j, "493");
    lower = limits.lower;
    upper = limits.upper;
    x0 = limits.x0;
    double x = x0;
    if (code == 1) {
      x = upper;
    } else if (code != -1 && code != 2) {
      int k = position_of(s, s.M + j);
      if (k == 0) stop("492");
      x = x0 + s.BETA.get(k);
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
    out.columns.push_back(std::move(e));
  }
}

std::string solution_csv(const Solution& s) {
  std::string t = "model,outcome,sense,objective_row,objective,iterations\n";
  t += csv_field(s.model) + "," + s.outcome + "," + (s.maximize ? "max" : "min") + "," +
       csv_field(s.objective_row) + "," + number(s.objective) + "," + std::to_string(s.iterations) +
       "\n\n";
  t += "kind,number,name,state,value,lower,upper,dual,reduced_cost";
  for (const std::string& f : s.extra_fields) t += "," + csv_field(f);
  for (const std::string& f : s.text_fields) t += "," + csv_field(f);
  t += "\n";
  auto entries = [&](const std::vector<SolutionEntry>& list, bool row) {
    for (const SolutionEntry& e : list) {
      t += std::string(row ? "row" : "column") + "," + std::to_string(e.number) + "," +
           csv_field(e.name) + "," + e.state + "," + number(e.value) + "," +
           csv_limit(e.lower, true) + "," + csv_limit(e.upper, false) + ",";
      t += row ? number(e.marginal) + "," : "," + number(e.marginal);
      for (std::size_t k = 0; k < s.extra_fields.size(); ++k)
        t += "," + (k < e.extra.size() && e.extra[k] ? number(*e.extra[k]) : std::string());
      for (std::size_t k = 0; k < s.text_fields.size(); ++k)
        t += "," + csv_field(k < e.text.size() ? e.text[k] : std::string());
      t += "\n";
    }
  };
  entries(s.rows, true);
  entries(s.columns, false);
  return t;
}

std::string solution_json(const Solution& s) {
  std::string t = "{\n";
  t += "  \"model\": " + json_string(s.model) + ",\n";
  t += "  \"outcome\": " + json_string(s.outcome) + ",\n";
  t += std::string("  \"sense\": \"") + (s.maximize ? "max" : "min") + "\",\n";
  t += "  \"objective_row\": " + json_string(s.objective_row) + ",\n";
  t += "  \"objective\": " + number(s.objective) + ",\n";
  t += "  \"iterations\": " + std::to_string(s.iterations) + ",\n";
  auto entries = [&](const char* key, const std::vector<SolutionEntry>& list, bool row) {
    t += std::string("  \"") + key + "\": [";
    for (std::size_t n = 0; n < list.size(); ++n) {
      const SolutionEntry& e = list[n];
      t += n == 0 ? "\n" : ",\n";
      t += "    {\"name\": " + json_string(e.name) + ", \"number\": " + std::to_string(e.number) +
           ", \"state\": \"" + e.state + "\", \"value\": " + number(e.value) +
           ", \"lower\": " + json_number(e.lower) + ", \"upper\": " + json_number(e.upper) +
           (row ? ", \"dual\": " : ", \"reduced_cost\": ") + number(e.marginal);
      for (std::size_t k = 0; k < s.extra_fields.size(); ++k)
        t += ", " + json_string(s.extra_fields[k]) + ": " +
             json_number(k < e.extra.size() ? e.extra[k] : std::nullopt);
      for (std::size_t k = 0; k < s.text_fields.size(); ++k)
        t += ", " + json_string(s.text_fields[k]) + ": " +
             json_string(k < e.text.size() ? e.text[k] : std::string());
      t += "}";
    }
    t += list.empty() ? "]" : "\n  ]";
  };
  entries("rows", s.rows, true);
  t += ",\n";
  entries("columns", s.columns, false);
  t += "\n}\n";
  return t;
}

bool write_solution_file(const std::string& path, const Solution& s, std::string& why) {
  namespace fs = std::filesystem;
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return write_text_file(path, ext == ".json" ? solution_json(s) : solution_csv(s), why);
}

bool write_text_file(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  fs::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    f.flush();
    if (!f) {
      std::error_code ec;
      fs::remove(tmp, ec);
      why = "файл " + path + " не пишется";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    why = "файл " + path + " не пишется: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace lp::lprun
