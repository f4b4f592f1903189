// The writers of the LP file and the free MPS file of a model.
#include "lpformat/lp_writer.h"

#include <charconv>
#include <cmath>

namespace lp::lpformat {
namespace {

// Expressions are wrapped before this many characters; a continued line
// begins with a sign, which no keyword does.
constexpr std::size_t kLineWidth = 78;

std::string quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// The lines of one expression: its head ("name:" or "name: lo <="), then
// its terms with their signs, wrapped, then its tail.
class ExprLines {
 public:
  ExprLines(std::string& out, std::string head) : out_(out), line_(" " + std::move(head)) {}

  void add(std::string piece) {
    if (line_.size() + 1 + piece.size() > kLineWidth && line_.size() > 1) {
      out_ += line_ + "\n";
      line_.clear();
    }
    line_ += " " + piece;
  }

  // A term with its sign; the first of an expression needs none when it
  // is positive.
  void term(const Term& t, const std::string& name, bool first) {
    const std::string sign = std::signbit(t.value) ? "- " : first ? "" : "+ ";
    add(sign + number_text(std::fabs(t.value)) + " " + name);
  }

  void end() { out_ += line_ + "\n"; }

 private:
  std::string& out_;
  std::string line_;
};

bool check_lp_names(const LpModel& m, std::string& error) {
  auto bad = [&](const std::string& what, const std::string& name) {
    error = what + " " + quoted(name) +
            " не может стоять в файле формата LP (допустимы буквы, цифры и "
            "!\"#$%&()/,.;?@_`'{}|~, не цифра и не точка первой; переменная не Inf и не "
            "Infinity)";
    return false;
  };
  if (!lp_name_chars(m.objective_name)) return bad("имя целевой функции", m.objective_name);
  for (const LpRow& r : m.rows)
    if (!lp_name_chars(r.name)) return bad("имя ограничения", r.name);
  for (const LpColumn& c : m.columns)
    if (!lp_name_chars(c.name) || lp_infinity(c.name)) return bad("имя переменной", c.name);
  return true;
}

void lp_objective(const LpModel& m, std::string& out) {
  out += m.maximize ? "Maximize\n" : "Minimize\n";
  // Every column in the objective, those without a coefficient with 0, so
  // that the columns come back in their order (a reader numbers them as
  // they first appear).
  std::vector<double> c(m.columns.size(), 0.0);
  for (const Term& t : m.objective) c[t.column] = t.value;
  ExprLines e(out, m.objective_name + ":");
  for (std::size_t j = 0; j < m.columns.size(); ++j)
    e.term(Term{j, c[j]}, m.columns[j].name, j == 0);
  if (m.objective_constant != 0.0)
    e.add((std::signbit(m.objective_constant) ? "- " : "+ ") +
          number_text(std::fabs(m.objective_constant)));
  e.end();
}

void lp_rows(const LpModel& m, std::string& out) {
  out += "Subject To\n";
  for (const LpRow& r : m.rows) {
    std::string head = r.name + ":";
    if (r.sense == 'R') head += " " + number_text(r.lo) + " <=";
    ExprLines e(out, head);
    for (std::size_t k = 0; k < r.terms.size(); ++k)
      e.term(r.terms[k], m.columns[r.terms[k].column].name, k == 0);
    if (r.terms.empty() && !m.columns.empty()) e.add("0 " + m.columns[0].name);
    if (r.sense == 'E') e.add("= " + number_text(r.hi));
    if (r.sense == 'L' || r.sense == 'R') e.add("<= " + number_text(r.hi));
    if (r.sense == 'G') e.add(">= " + number_text(r.lo));
    e.end();
  }
}

// The bound line of a column, empty when its limits are the default ones
// (integer columns always get one, as some readers give them other
// defaults). A name that is a keyword never begins the line.
std::string lp_bound(const LpColumn& c) {
  const double lo = c.lo, hi = c.hi;
  if (lo == 0.0 && hi == INFINITY && !c.integer) return {};
  if (!lp_keyword(c.name)) {
    if (lo == -INFINITY && hi == INFINITY) return " " + c.name + " free\n";
    if (lo == hi) return " " + c.name + " = " + number_text(lo) + "\n";
    if (hi == INFINITY) return " " + c.name + " >= " + number_text(lo) + "\n";
  }
  return " " + number_text(lo) + " <= " + c.name + " <= " + number_text(hi) + "\n";
}

void lp_bounds(const LpModel& m, std::string& out) {
  std::string lines;
  for (const LpColumn& c : m.columns) lines += lp_bound(c);
  if (!lines.empty()) out += "Bounds\n" + lines;
  // The integer columns, a few to a line; a keyword goes on the line before.
  std::string line = "Generals";
  bool any = false;
  for (const LpColumn& c : m.columns) {
    if (!c.integer) continue;
    if (any && !lp_keyword(c.name) && line.size() + 1 + c.name.size() > kLineWidth) {
      out += line + "\n";
      line.clear();
    }
    line += " " + c.name;
    any = true;
  }
  if (any) out += line + "\n";
}

// ---- free MPS ----

bool mps_name_ok(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == ' ' || c == '\t') return false;
  return true;
}

bool check_mps_names(const LpModel& m, std::string& error) {
  auto bad = [&](const std::string& what, const std::string& name) {
    error = what + " " + quoted(name) + " не может стоять в свободном MPS (пусто или пробел)";
    return false;
  };
  if (!mps_name_ok(m.objective_name)) return bad("имя целевой функции", m.objective_name);
  for (const LpRow& r : m.rows)
    if (!mps_name_ok(r.name)) return bad("имя ограничения", r.name);
  for (const LpColumn& c : m.columns)
    if (!mps_name_ok(c.name)) return bad("имя переменной", c.name);
  return true;
}

// A card with its fields where the fixed layout has them (type in columns
// 2-3, names from columns 5, 15 and values from 25 or 40), so that a reader
// that takes a card as fixed when it fits finds the same fields; a field
// longer than its room is followed by one blank, and the card is then free
// only.
std::string card(std::string_view type, std::string_view a, std::string_view b, std::string_view c,
                 std::size_t c_column = 25) {
  std::string s = " " + std::string(type);
  auto field = [&s](std::string_view f, std::size_t column) {
    if (f.empty()) return;
    if (s.size() < column - 1) s.resize(column - 1, ' ');
    if (s.back() != ' ') s += ' ';
    s += f;
  };
  field(a, 5);
  field(b, 15);
  field(c, c_column);
  return s + "\n";
}

void mps_rows(const LpModel& m, std::string& out) {
  out += "ROWS\n" + card("N", m.objective_name, "", "");
  for (const LpRow& r : m.rows) out += card(std::string(1, mps_row_form(r).type), r.name, "", "");
}

// The entries column by column: the objective's, then the rows' in row order.
void mps_columns(const LpModel& m, std::string& out) {
  std::vector<std::vector<std::pair<const std::string*, double>>> by_col(m.columns.size());
  for (const Term& t : m.objective) by_col[t.column].push_back({&m.objective_name, t.value});
  for (const LpRow& r : m.rows)
    for (const Term& t : r.terms) by_col[t.column].push_back({&r.name, t.value});
  out += "COLUMNS\n";
  bool in_integer = false;
  long marker = 0;
  auto marker_card = [&](const char* word) {
    out += card("", "M" + std::to_string(++marker), "'MARKER'", word, 40);
  };
  for (std::size_t j = 0; j < m.columns.size(); ++j) {
    const LpColumn& c = m.columns[j];
    if (c.integer != in_integer) {
      marker_card(c.integer ? "'INTORG'" : "'INTEND'");
      in_integer = c.integer;
    }
    if (by_col[j].empty()) out += card("", c.name, m.objective_name, "0");
    for (const auto& [row, v] : by_col[j]) out += card("", c.name, *row, number_text(v));
  }
  if (in_integer) marker_card("'INTEND'");
}

void mps_rhs_ranges(const LpModel& m, std::string& out) {
  std::string rhs, ranges;
  if (m.objective_constant != 0.0)
    rhs += card("", "RHS", m.objective_name, number_text(-m.objective_constant));
  for (const LpRow& r : m.rows) {
    const MpsRowForm f = mps_row_form(r);
    if (f.rhs != 0.0) rhs += card("", "RHS", r.name, number_text(f.rhs));
    if (f.ranged) ranges += card("", "RNG", r.name, number_text(f.range));
  }
  // The section header even when empty: some readers want it before BOUNDS.
  out += "RHS\n" + rhs;
  if (!ranges.empty()) out += "RANGES\n" + ranges;
}

std::string mps_bound(const LpColumn& c) {
  const double lo = c.lo, hi = c.hi;
  if (lo == 0.0 && hi == INFINITY && !c.integer) return {};
  if (lo == -INFINITY && hi == INFINITY) return card("FR", "BND", c.name, "");
  if (lo == hi) return card("FX", "BND", c.name, number_text(lo));
  std::string s =
      lo == -INFINITY ? card("MI", "BND", c.name, "") : card("LO", "BND", c.name, number_text(lo));
  s += hi == INFINITY ? card("PL", "BND", c.name, "") : card("UP", "BND", c.name, number_text(hi));
  return s;
}

}  // namespace

MpsRowForm mps_row_form(const LpRow& r) {
  MpsRowForm f;
  f.type = r.sense;
  f.rhs = r.sense == 'G' ? r.lo : r.hi;
  if (r.sense != 'R') return f;
  // A reader finds the upper limit of a G row as lo + range; when that sum
  // misses it but hi - range gives the lower one, the L row keeps both.
  f.ranged = true;
  f.range = r.hi - r.lo;
  const bool from_upper = r.lo + f.range != r.hi && r.hi - f.range == r.lo;
  f.type = from_upper ? 'L' : 'G';
  f.rhs = from_upper ? r.hi : r.lo;
  return f;
}

std::string number_text(double v) {
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0.0) return "0";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool write_lp(const LpModel& m, std::string_view model_name, std::string& out, std::string& error) {
  out.clear();
  if (!check_lp_names(m, error)) return false;
  out += "\\* " + std::string(model_name) + " *\\\n";
  lp_objective(m, out);
  lp_rows(m, out);
  lp_bounds(m, out);
  out += "End\n";
  return true;
}

bool write_mps(const LpModel& m, std::string_view model_name, std::string& out,
               std::string& error) {
  out.clear();
  if (!check_mps_names(m, error)) return false;
  if (!model_name.empty() && !mps_name_ok(model_name)) {
    error = "имя модели " + quoted(model_name) + " не может стоять в свободном MPS";
    return false;
  }
  if (!model_name.empty()) out += "NAME " + std::string(model_name) + "\n";
  if (m.maximize) out += "OBJSENSE\n    MAX\n";
  mps_rows(m, out);
  mps_columns(m, out);
  mps_rhs_ranges(m, out);
  std::string bounds;
  for (const LpColumn& c : m.columns) bounds += mps_bound(c);
  if (!bounds.empty()) out += "BOUNDS\n" + bounds;
  out += "ENDATA\n";
  return true;
}

}  // namespace lp::lpformat
