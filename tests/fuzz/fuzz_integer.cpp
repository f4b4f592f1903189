// Fuzz harness for the integer cards of ordinary MPS files (MARKER blocks,
// BV, LI, UI) and the search they lead to: any bytes in; a file that the
// converter takes and lpread translates, with integer columns, is searched
// for at most 60 nodes. The search must end with one of its outcomes, and
// an integer solution must have whole values within the columns' limits as
// read; the answer put back must not fault.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/modelfile.h"
#include "common/units.h"
#include "lpcore/session.h"
#include "lpmip/search.h"
#include "lpread/run.h"
#include "mpsread/convert.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"
#include "translate/translate.h"

namespace lp::fuzz {
namespace {

std::string pad8(std::string s) {
  s.resize(8, ' ');
  return s;
}

// The integer columns of the conversion, by the model file's order: the
// MARKER blocks and the cards of the first bound set.
std::vector<char> integer_columns(const mpsread::Conversion& conv, const ModelFile& model) {
  const mpsread::Model& m = conv.model;
  std::vector<char> integer(static_cast<std::size_t>(model.hdr.N), 0);
  for (std::size_t c = 0; c < m.cols.size(); ++c) {
    bool is = m.cols[c].integer;
    if (!m.sets.empty()) {
      const auto it = m.sets.front().cols.find(c);
      is = is || (it != m.sets.front().cols.end() && it->second.integer);
    }
    if (!is) continue;
    for (int j = 0; j < model.hdr.N; ++j)
      if (model.colnames[static_cast<std::size_t>(j)] ==
          pad8(conv.aliases.packaged(mpsread::NameKind::column, m.cols[c].name)))
        integer[static_cast<std::size_t>(j)] = 1;
  }
  return integer;
}

// The search's answer against the limits as read.
void check_answer(const mip::Search& search, const mip::Result& r,
                  const std::vector<char>& integer) {
  if (!r.has_solution) return;
  if (r.x.size() != integer.size()) fault("the answer has another number of columns");
  for (std::size_t j = 0; j < integer.size(); ++j) {
    if (!integer[j]) continue;
    const double v = r.x[j];
    if (v != std::round(v)) fault("an integer column's value is not whole");
    const mip::Box b = search.box_as_read(static_cast<int>(j) + 1);
    if (v < b.lo - 1.0E-6 * (1.0 + std::fabs(b.lo)) || v > b.hi + 1.0E-6 * (1.0 + std::fabs(b.hi)))
      fault("an integer column's value lies outside its limits");
  }
  if (!std::isfinite(r.objective)) fault("the answer's objective is not finite");
}

}  // namespace

int fuzz_integer(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mpsread::Conversion out;
  mpsread::ConvertError err;
  if (!mpsread::convert_mps(bytes, "fuzz.mps", out, err, true) || !out.ordinary) return 0;
  put_file("FUZZ.LPM", out.text);
  if (run_quiet(lpread::run_translator, "FUZZ.LPM\n80\n", {"30"}) != 0) {
    clear_dir();
    return 0;
  }
  const std::string model_file = model_file_name(out.model_name);
  ModelFile model;
  Session s;
  bool loaded = false;
  run_quiet(
      [&] {
        open_old(4, model_file, FileKind::record);
        model = read_model_file(4, false);
        close_unit(4, true);
        translate::Choices ch;
        for (int i = model.hdr.M; i >= 1; --i)
          if (model.rowtype[static_cast<std::size_t>(i - 1)] == 'F') ch.IOBJ = i;
        ch.irhs = model.hdr.NRHSV > 0 ? 1 : 0;
        ch.irng = model.hdr.NRNGV > 0 ? 1 : 0;
        ch.ibnd = model.hdr.NBNDV > 0 ? 1 : 0;
        try {
          load_start_records(s, translate::translate_model(model, ch));
        } catch (const translate::Refusal&) {
          return;
        }
        lay_out_eta(s, s.dir(kDirETAROW));
        loaded = true;
      },
      "", {});
  const std::vector<char> integer = loaded ? integer_columns(out, model) : std::vector<char>();
  bool any = false;
  for (char c : integer) any = any || c != 0;
  if (!any) {
    clear_dir();
    return 0;
  }
  mip::Settings set;
  set.nodes = 60;
  set.seconds = 2.0;
  mip::Search search(s, integer, set);
  std::string why;
  mip::Result r;
  const int status = run_quiet(
      [&] {
        if (!search.prepare(why)) return;
        open_new(3, "LPOUT.DAT", FileKind::text);
        r = search.run();
        if (r.has_solution) search.restore_answer(r);
        close_unit(3, false);
      },
      "", {});
  expect_clean_status(status);
  if (status == 0 && why.empty()) check_answer(search, r, integer);
  clear_dir();
  return 0;
}

}  // namespace lp::fuzz
