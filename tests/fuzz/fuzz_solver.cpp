// Fuzz harness for the solver: lpsolve runs in-process on a start file that
// is valid in its counts and positions but damaged in its values.
//
// The base start files come from small models (every row type, ranges,
// bounds of every kind, an infeasible, an unbounded and a cycling-prone
// model), each translated by lpread and prepared by lpstart once per
// process, with the primal and the dual method. The input picks a base and
// then holds a list of commands; each overlays chosen fields of the start
// file: tolerances and BIG as special or raw reals, the integers of CTL and
// MODE, MAP codes and BASIS entries, ELEM values and the list values, raw
// words of record 6 or the whole of it, or raw bytes of the file. The start
// file goes out through write_start_file (raw file bytes excepted), the
// model file beside it, and lpsolve answers "DA", a blank basis file name,
// "NET" to the threshold and "NET" to every 50-iteration question.
//
// A run must end with a stop code, a file error report or the normal end;
// an internal error (exit status 3) aborts, as do sanitizer reports.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/startfile.h"
#include "lpread/run.h"
#include "lpsolve/solver.h"
#include "lpstart/dialogue.h"
#include "tests/common/mps_cards.h"
#include "tests/fuzz/fuzz_harnesses.h"
#include "tests/fuzz/fuzz_support.h"

namespace lp::fuzz {
namespace {

// One line of an MPS section in the fixed fields, with its line end.
std::string card(std::string_view f1, std::string_view f2, std::string_view f3 = "",
                 std::string_view v4 = "", std::string_view f5 = "", std::string_view v6 = "") {
  return testing::fixed_card(f1, f2, f3, v4, f5, v6) + "\n";
}

struct Model {
  const char* name;
  std::string mps;
  int vectors;  // kinds of vector lpstart asks for (right-hand sides, ranges, bounds)
};

std::vector<Model> models() {
  std::vector<Model> m;
  // Every row type, ranges of both signs, bounds of every kind, a free row.
  m.push_back(
      {"MIXED",
       "MIXED\n\nROWS\n" + card("N", "COST") + card("E", "R1") + card("G", "R2") + card("L", "R3") +
           card("L", "R4") + card("N", "FREE2") + "COLUMNS\n" +
           card("", "X1", "COST", "1.0", "R1", "1.0") + card("", "X1", "R2", "1.0", "R3", "1.0") +
           card("", "X2", "COST", "-2.0", "R1", "1.0") + card("", "X2", "R4", "1.0") +
           card("", "X3", "COST", "3.0", "R2", "1.0") +
           card("", "X3", "R3", "-1.0", "FREE2", "1.0") +
           card("", "X4", "COST", "-1.0", "R3", "1.0") + card("", "X4", "R4", "1.0") +
           card("", "X5", "COST", "1.0", "R1", "-1.0") +
           card("", "X6", "COST", "0.5", "R2", "1.0") +
           card("", "X7", "COST", "-1.0", "R4", "1.0") + "RHS\n" +
           card("", "RHS1", "R1", "4.0", "R2", "1.0") + card("", "RHS1", "R3", "0.0", "R4", "6.0") +
           card("", "RHS2", "R1", "1.0", "R4", "-1.0") + "RANGES\n" +
           card("", "RNG1", "R1", "2.0", "R2", "3.0") + card("", "RNG1", "R3", "-1.0") +
           "BOUNDS\n" + card("UP", "BND", "X1", "5.0") + card("LO", "BND", "X2", "-1.0") +
           card("UP", "BND", "X2", "3.0") + card("FR", "BND", "X3") + card("MI", "BND", "X4") +
           card("UP", "BND", "X4", "2.0") + card("FX", "BND", "X5", "1.0") +
           card("ZO", "BND", "X6") + card("UP", "BND", "X7", "-1.0") + "ENDATA\n",
       3});
  // The production plan with a second objective and a second right-hand side.
  m.push_back(
      {"PLAN",
       "PLAN\n\nROWS\n" + card("N", "PROFIT") + card("L", "LABOUR") + card("L", "MACHINE") +
           card("G", "DEMAND") + "COLUMNS\n" + card("", "X1", "PROFIT", "-5.", "LABOUR", "2.") +
           card("", "X1", "MACHINE", "4.", "DEMAND", "1.") +
           card("", "X2", "PROFIT", "-4.", "LABOUR", "3.") +
           card("", "X2", "MACHINE", "1.", "DEMAND", "1.") +
           card("", "X3", "PROFIT", "-3.", "LABOUR", "1.") +
           card("", "X3", "MACHINE", "2.", "DEMAND", "1.") + "RHS\n" +
           card("", "RHS1", "LABOUR", "5.", "MACHINE", "11.") + card("", "RHS1", "DEMAND", "1.") +
           "BOUNDS\n" + card("UP", "BND", "X3", "4.") + "ENDATA\n",
       2});
  // Infeasible: x <= 1 and x >= 2.
  m.push_back({"INFEAS",
               "INFEAS\n\nROWS\n" + card("N", "OBJ") + card("L", "A") + card("G", "B") +
                   "COLUMNS\n" + card("", "X1", "OBJ", "1.", "A", "1.") +
                   card("", "X1", "B", "1.") + "RHS\n" + card("", "RHS", "A", "1.", "B", "2.") +
                   "ENDATA\n",
               1});
  // Unbounded: minimise -x with x >= 1.
  m.push_back({"UNBND",
               "UNBND\n\nROWS\n" + card("N", "OBJ") + card("G", "A") + "COLUMNS\n" +
                   card("", "X1", "OBJ", "-1.", "A", "1.") +
                   card("", "X2", "OBJ", "1.", "A", "1.") + "RHS\n" + card("", "RHS", "A", "1.") +
                   "ENDATA\n",
               1});
  // Beale's degenerate example, on which the first-candidate rules may cycle.
  m.push_back({"BEALE",
               "BEALE\n\nROWS\n" + card("N", "OBJ") + card("L", "C1") + card("L", "C2") +
                   card("L", "C3") + "COLUMNS\n" + card("", "X4", "OBJ", "-0.75", "C1", "0.25") +
                   card("", "X4", "C2", "0.5") + card("", "X5", "OBJ", "20.", "C1", "-8.") +
                   card("", "X5", "C2", "-12.") + card("", "X6", "OBJ", "-0.5", "C1", "-1.") +
                   card("", "X6", "C2", "-0.5", "C3", "1.") +
                   card("", "X7", "OBJ", "6.", "C1", "9.") + card("", "X7", "C2", "3.") + "RHS\n" +
                   card("", "RHS", "C3", "1.") + "ENDATA\n",
               1});
  return m;
}

struct Base {
  StartFile start;
  std::string model_name;   // the model file's name
  std::string model_bytes;  // the model file
};

// The base start files: every model with the primal and the dual method.
const std::vector<std::unique_ptr<Base>>& bases() {
  static const std::vector<std::unique_ptr<Base>> all = [] {
    std::vector<std::unique_ptr<Base>> v;
    clear_dir();
    for (const Model& m : models()) {
      const std::string dat = std::string(m.name) + ".DAT";
      put_file("MODEL.MPS", m.mps);
      if (run_quiet(lpread::run_translator, "MODEL.MPS\n80\n", {"30"}) != 0)
        fault("lpread refused a base model");
      // Minimise with the primal and the dual method, maximise with the primal.
      const std::pair<const char*, const char*> kRuns[] = {
          {"\n", "\n"}, {"\n", "DA\n"}, {"DA\n", "\n"}};
      for (const auto& [maximise, dual] : kRuns) {
        // File, objective, sense, the vectors asked for, method, no change of parameters.
        std::string typed = dat + "\n\n" + maximise;
        for (int k = 0; k < m.vectors; ++k) typed += "\n";
        typed += std::string(dual) + "\n";
        if (run_quiet(lpstart::lpstart_body, typed, {"20"}) != 0)
          fault("lpstart refused a base model");
        auto b = std::make_unique<Base>();
        b->model_name = dat;
        b->model_bytes = get_file(dat);
        if (run_quiet(
                [&] {
                  open_old(1, kStartFileName, FileKind::record);
                  read_start_file(1, b->start);
                  close_unit(1);
                },
                "") != 0)
          fault("a base start file does not pass the start-file reader");
        // The commands damage the model data on purpose; a base that records
        // no choices is not compared with its model file, so that every
        // damaged start file reaches the solver.
        b->start.ctl.spare4 = 0;
        b->start.ctl.spare6 = 0;
        v.push_back(std::move(b));
      }
      clear_dir();
    }
    return v;
  }();
  return all;
}

// Writes "LPTEMP.DAT" in the working directory.
void write_start(const StartFile& s) {
  int status = run_quiet(
      [&] {
        open_new(1, kStartFileName, FileKind::record);
        write_start_file(1, s);
        close_unit(1);
      },
      "");
  if (status != 0) fault("the start file could not be written");
}

// The input as a stream of bytes; zeros once it runs out.
struct Input {
  const std::uint8_t* p;
  std::size_t n;
  std::size_t at = 0;
  bool more() const { return at < n; }
  std::uint8_t byte() { return at < n ? p[at++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  int16 i16() { return static_cast<int16>(u16()); }
  real4 raw4() {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(byte()) << (8 * k);
    real4 f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  // A real of a chosen kind: the edges the routines must survive.
  real4 value(real4 old) {
    using L = std::numeric_limits<real4>;
    switch (byte() % 16) {
      case 0:
        return 0.0F;
      case 1:
        return -0.0F;
      case 2:
        return L::quiet_NaN();
      case 3:
        return L::infinity();
      case 4:
        return -L::infinity();
      case 5:
        return 1.0E30F;
      case 6:
        return -1.0E30F;
      case 7:
        return L::max();
      case 8:
        return 1.0E-30F;
      case 9:
        return L::denorm_min();
      case 10:
        return 1.0E-7F;
      case 11:
        return 1.0F;
      case 12:
        return -1.0F;
      case 13:
        return 1.0E10F;
      case 14:
        return raw4();
      default:
        return std::ldexp(old, static_cast<int8_t>(byte()) % 64);
    }
  }
};

real4* ctl_real(Ctl& c, int k) {
  real4* f[] = {&c.TOLP, &c.TOLD, &c.TOLPIV, &c.TOLCHK, &c.TOLZ, &c.BIG, &c.OBJSGN, &c.UBIN, &c.DJ};
  return f[k % 9];
}

int16* ctl_int(StartFile& s, int k) {
  Ctl& c = s.ctl;
  int16* f[] = {&c.LOGFRQ, &c.DMPFROM, &c.ITER,     &c.NETA,    &c.NINF, &c.JIN,
                &c.JOUT,   &c.IPIV,    &c.INUP,     &c.OUTUP,   &c.IRHS, &c.NERRCK,
                &c.NDINF,  &c.IOBJ,    &s.hdr.MODE, &s.hdr.NERR};
  return f[k % 16];
}

// The words of record 6 that hold a directory array of `count` elements of
// `words` words: a word position inside it, chosen by the input.
int word_in(Input& in, const StartFile& s, int word, int count, int size) {
  if (count <= 0) return 0;
  return s.dir(word) + size * (in.u16() % count);
}

// Applies the commands of the input to the start file; true when the file
// is to be written from the raw bytes kept in `raw` instead.
bool apply(Input& in, StartFile& s, std::string& raw) {
  const int M = s.hdr.M, N = s.hdr.N, S = s.dir(kDirETAROW);
  Pool& k = s.kore;
  auto r4 = [&k](int w) { return R4Array(k, w, 1); };
  while (in.more()) {
    switch (in.byte() % 10) {
      case 0: {  // A real of CTL.
        real4* f = ctl_real(s.ctl, in.byte());
        *f = in.value(*f);
        break;
      }
      case 1: {  // An integer of CTL or of the header (MODE, NERR).
        int16* f = ctl_int(s, in.byte());
        const std::uint8_t kind = in.byte();
        // A small value of either sign, or (kind a multiple of 4) any 16-bit value.
        *f = kind % 4 == 0 ? in.i16() : static_cast<int16>(static_cast<int8_t>(kind) >> 2);
        break;
      }
      case 2: {  // A MAP code among -1..2.
        if (int w = word_in(in, s, kDirMAP, M + N, 1))
          k.word(w) = static_cast<int16>(in.byte() % 4 - 1);
        break;
      }
      case 3: {  // A BASIS entry among 1..M+N.
        if (int w = word_in(in, s, kDirBASIS, M, 1))
          k.word(w) = static_cast<int16>(in.u16() % (M + N) + 1);
        break;
      }
      case 4: {  // An ELEM value.
        if (int w = word_in(in, s, kDirELEM, s.hdr.NZ, 2)) r4(w)(1) = in.value(r4(w)(1));
        break;
      }
      case 5: {  // A value of a right-hand side, a range or a bound list.
        static constexpr int kLists[][2] = {
            {kDirRHSVAL, kDirNRHS}, {kDirRNGVAL, kDirNRNG}, {kDirBNDVAL, kDirNBND}};
        const auto& l = kLists[in.byte() % 3];
        if (int w = word_in(in, s, l[0], s.dir(l[1]), 2)) r4(w)(1) = in.value(r4(w)(1));
        break;
      }
      case 6: {  // A bound code among 1..6.
        if (int w = word_in(in, s, kDirBNDCOL, s.dir(kDirNBND) / 2, 2))
          k.word(w + 1) = static_cast<int16>(in.byte() % 6 + 1);
        break;
      }
      case 7: {  // Raw words of record 6 at a chosen word.
        int w = in.u16() % S + 1;
        for (int n = in.byte() % 8 + 1; n > 0 && w <= S; --n, ++w) k.word(w) = in.i16();
        break;
      }
      case 8: {  // The whole of record 6 from its first word, as far as the input goes.
        for (int w = 1; w <= S && in.more(); ++w) k.word(w) = in.i16();
        break;
      }
      default: {  // Raw bytes of the file as written so far.
        clear_dir();
        write_start(s);
        raw = get_file(kStartFileName);
        if (raw.empty()) return false;
        std::size_t at = in.u16() % raw.size();
        while (in.more() && at < raw.size()) raw[at++] = static_cast<char>(in.byte());
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int fuzz_solver(const std::uint8_t* data, std::size_t size) {
  const auto& all = bases();
  Input in{data, size};
  const Base& base = *all[in.byte() % all.size()];
  auto start = std::make_unique<StartFile>(base.start);
  std::string raw;
  const bool use_raw = apply(in, *start, raw);
  clear_dir();
  put_file(base.model_name, base.model_bytes);
  if (use_raw)
    put_file(kStartFileName, raw);
  else
    write_start(*start);
  // Confirm, no old basis, keep the threshold, then no at every 50 iterations.
  std::string typed = "DA\n\nNET\n";
  for (int k = 0; k < 40; ++k) typed += "NET\n";
  std::istringstream answers(typed);
  std::ostringstream console;
  reset_units();
  set_console(&answers, &console);
  set_normal_end({"2"});
  const int status = run_program(lpsolve::run_solver);
  set_console(nullptr, nullptr);
  reset_units();
  // LP_FUZZ_SHOW=1 shows the console of each run (code page 866) and its status.
  if (std::getenv("LP_FUZZ_SHOW") != nullptr)
    std::fprintf(stderr, "%s\n[exit status %d]\n", console.str().c_str(), status);
  expect_clean_status(status);
  clear_dir();
  return 0;
}

}  // namespace lp::fuzz
