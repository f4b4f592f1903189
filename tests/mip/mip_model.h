// Helpers of the integer-program tests: an ordinary MPS file with MARKER
// lines made into a session in the current directory (lprun --check for
// the package's translation, then the start file made in-process), with
// the integrality of its columns read from the MARKER lines.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/modelfile.h"
#include "common/units.h"
#include "lpcore/session.h"
#include "translate/translate.h"

namespace lp::mip::testing {

// The integrality of the columns in the order of their first appearance in
// COLUMNS (the order of the model file).
inline std::vector<char> integer_columns(const std::string& mps) {
  std::istringstream in(mps);
  std::vector<std::string> names;
  std::vector<char> integer;
  bool columns = false, marked = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '*') continue;
    if (line[0] != ' ' && line[0] != '\t') {
      columns = line.rfind("COLUMNS", 0) == 0;
      continue;
    }
    if (!columns) continue;
    std::istringstream f(line);
    std::vector<std::string> w;
    for (std::string t; f >> t;) w.push_back(t);
    if (w.size() >= 3 && w[1] == "'MARKER'") {
      marked = w[2] == "'INTORG'";
      continue;
    }
    if (w.empty() || (!names.empty() && names.back() == w[0])) continue;
    names.push_back(w[0]);
    integer.push_back(marked ? 1 : 0);
  }
  return integer;
}

// The first free row of the model file (1-based).
inline int first_free_row(const ModelFile& m) {
  for (int i = 1; i <= m.hdr.M; ++i)
    if (m.rowtype[static_cast<std::size_t>(i - 1)] == 'F') return i;
  return 1;
}

// The session of the model file `model_file` (in the current directory)
// with the start file made in-process: the first free row, the first
// vector of each kind, minimised unless `maximize`.
inline bool session_of(const std::string& model_file, bool maximize, Session& s) {
  reset_units();
  ModelFile m;
  const int status = run_program([&] {
    open_old(4, model_file, FileKind::record);
    m = read_model_file(4, false);
    close_unit(4, true);
    translate::Choices ch;
    ch.IOBJ = first_free_row(m);
    ch.irhs = m.hdr.NRHSV > 0 ? 1 : 0;
    ch.irng = m.hdr.NRNGV > 0 ? 1 : 0;
    ch.ibnd = m.hdr.NBNDV > 0 ? 1 : 0;
    ch.maximize = maximize;
    load_start_records(s, translate::translate_model(m, ch));
    lay_out_eta(s, s.dir(kDirETAROW));
  });
  return status == 0;
}

}  // namespace lp::mip::testing
