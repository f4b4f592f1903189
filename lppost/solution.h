// The solution of a run in full precision: rebuilt from the start file
// "LPTEMP.DAT", the final basis "BASIS.DAT" and the model file (lprun
// writes it as CSV or JSON).
//
// The values are not read back from the report, whose figures carry five
// decimals: the final basis is inverted afresh with the solver's own
// routines and the values and prices are taken in full (8-byte) precision,
// then read as the report reads them (limits, signs of G rows and of
// negated columns).
//
// Signs are those of glpsol and clp: a row's dual value y is the change of
// the objective per unit of the row's right-hand side, a column's reduced
// cost d = c - A'y, both in the problem's own sense (a maximum too). The
// report's dual values are the solver's, which always minimises: for a
// minimum y = -(report), d = report; for a maximum y = report, d = -report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/modelfile.h"
#include "lpcore/session.h"

namespace lp::post {

struct SolutionEntry {
  std::string name;                    // UTF-8, trailing blanks dropped
  int number = 0;                      // 1..M for rows, M+1..M+N for columns
  std::string state;                   // basic, lower, upper, fixed, free
  double value = 0.0;                  // a row's activity, a column's value
  std::optional<double> lower, upper;  // none: no limit
  double marginal = 0.0;               // the row's dual value or the column's reduced cost
  // Further per-row or per-column figures (Solution::extra_fields) and
  // texts (Solution::text_fields, UTF-8).
  std::vector<std::optional<double>> extra;
  std::vector<std::string> text;
  bool integer = false;  // a column of an integer program that must be whole
};

// A further figure of the head of the file: a number when `number` holds
// one, else the text.
struct HeadField {
  std::string key;
  std::optional<double> number;
  std::string text;
};

// A name of the package's files that stands for a longer original name
// (UTF-8 both); kind is row, column, rhs, range or bounds.
struct SolutionAlias {
  std::string kind, alias, original;
};

struct Solution {
  std::string model;    // UTF-8
  std::string outcome;  // optimal, infeasible, unbounded, no_room, iteration_limit, ...
  bool maximize = false;
  std::string objective_row;
  double objective = 0.0;  // the objective row's value in the problem's sense
  long iterations = 0;
  std::vector<SolutionEntry> rows, columns;
  // An integer program's search: the head tells the nodes, the best bound
  // and the relative gap (none: no node solved, no integer solution), the
  // table each column's integrality; without an integer solution the
  // table is empty and the objective none.
  bool integer_program = false;
  bool has_solution = true;
  long nodes = 0;
  std::optional<double> bound, gap;
  // Names of further figures that each entry carries in `extra`, and of
  // further texts in `text`.
  std::vector<std::string> extra_fields;
  std::vector<std::string> text_fields;
  // Further figures of the head, after the iterations.
  std::vector<HeadField> head;
  // The aliases of the model's long names, whose originals the entries
  // carry (empty when every name has at most 8 characters).
  std::vector<SolutionAlias> aliases;
};

// Rebuilds the solution in the current directory (LPTEMP.DAT, BASIS.DAT
// and the model file the start file names, or the names of `model` when
// the caller has read that file already). Runs under run_program: a
// damaged or missing file ends with the file error report; a basis that no
// longer inverts to itself stops with "399".
// What a rebuild computes: everything, or the rows' and columns' names,
// limits and states alone (their values and prices left at 0; the
// objective as always), for a caller that computes the values itself.
enum class Rebuilt { whole, states };
void rebuild_solution(Solution& out, const ModelFile* model = nullptr,
                      Rebuilt what = Rebuilt::whole);

// The same from a session whose basis is inverted and whose values are
// in BETA (after FIXVEC and FTRAN), with the names of `model`.
void solution_of_session(Session& s, const ModelFile& model, Solution& out,
                         Rebuilt what = Rebuilt::whole);

// The objective alone, as rebuild_solution finds it (Solution::objective):
// from the same inversion of the final basis, without the names, the
// prices and the other rows and columns.
double rebuild_objective();

}  // namespace lp::post
