// The typed faces of the programs, for callers that run them in-process
// (lprun, and searches that solve many models one after another).
//
// A program takes its input only through its dialogue, so that every file
// it writes is the one an interactive run writes. Each face takes the
// program's choices as a struct, types the answers they imply into the
// dialogue itself, runs the program under run_program with its console
// kept in a string, and returns what the run ended with as a struct: the
// stop status, the outcome and figures the program noted, and the refusals
// a caller must tell apart (a model larger than the working storage, a
// basis of another model). Nothing needs to be read back from the console
// or a listing; the console is kept only to be shown.
//
// Names and numbers in the choices are as typed on the console, in the
// console's character set (a name of the model, in code page 866, is
// typed in UTF-8 on a UTF-8 console). Every run takes the files of the current
// directory, as the interactive programs do.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/outcome.h"

namespace lp::faces {

// How one in-process run ended: the status of run_program (0 the program's
// normal end, 2 a file error, 1 any other stop) and what its console
// showed, the typed answers echoed as a terminal shows them.
struct ProgramRun {
  int status = 0;
  std::string console;
  // The typed lines the program took.
  int answers_taken = 0;
  // How it ended, from what it wrote after its last question: the stop code
  // it printed (empty after a file or setting error, whose report is the
  // message), and its last message, the lines it wrote before the stop
  // code since it took its last answer, or, when it wrote none there, the
  // lines before the question it asked last. A question itself is never
  // the message. Both in the console's character set.
  std::string stop_code;
  std::string message;
};

// Runs `body` under run_program with the console fed from `answers` (lines
// ending in '\n') and kept; the stop codes of `normal_end` end it with
// status 0. The last outcome note is cleared first.
ProgramRun run_in_process(std::initializer_list<std::string_view> normal_end,
                          const std::function<void()>& body, const std::string& answers);

// A number as typed into a field of a dialogue: with a decimal point, so
// that a field with implied decimals reads it as written.
std::string typed_number(const std::string& text);

// The answers to the 50-iteration questions: yes while fewer than
// `iterations` iterations are done, then no (and no again, should a run go
// on).
std::string fifty_answers(int iterations);

// The iterations of a run in full from the solver's 16-bit count (which
// wraps modulo 65536) and the number of 50-iteration questions it asked:
// at least 50 iterations come before each question (the countdown starts
// again at some events, so a few more may), so the count is the smallest
// one from 50 per question on that the 16-bit count agrees with.
long full_iterations(int counted, int questions);

// ---- lpread: the MPS file translated into the model file and listing ----
struct ReadChoices {
  std::string input;         // the MPS file's name in the current directory (at most 13)
  std::optional<int> width;  // the listing width; none for a NOLIST command line
};
struct ReadResult : ProgramRun {
  bool translated = false;  // the normal end: no errors in the model
};
ReadResult read_model(const ReadChoices& choices);

// ---- lpstart: the start file from the model file ----
struct StartChoices {
  std::string model_file;  // the model file's name
  std::string objective;   // the objective row's name; empty: the first free row
  bool maximize = false;
  // The vectors of each kind the model has (the dialogue asks for a kind
  // only when there is one), and the chosen ones (empty: the first).
  int rhs_vectors = 0, range_vectors = 0, bound_sets = 0;
  std::string rhs, range, bounds;
  bool dual = false;
  // TOLP, TOLD, TOLPIV, TOLCHK, TOLZ (none: the default) and the log
  // frequency (none: every iteration); the parameters are changed only
  // when one is given.
  std::array<std::optional<std::string>, 5> tolerances;
  std::optional<int> log;
};
struct StartResult : ProgramRun {
  bool made = false;          // the start file is written
  bool does_not_fit = false;  // refused: the model is larger than the working storage
};
StartResult make_start(const StartChoices& choices);

// ---- lpsolve: the solve from the start file ----
struct SolveChoices {
  std::string basis;       // an old basis file's name (at most 13 characters); empty: none
  int iterations = 10000;  // the 50-iteration questions are answered yes up to this many
  // The start file was made just now from the model file it names, and
  // neither has changed since: the model check at the start is left out.
  bool skip_model_check = false;
};
struct SolveResult : ProgramRun {
  Outcome outcome = Outcome::none;  // as the solver noted it
  // The iterations in full: the solver's 16-bit count, which wraps past
  // 32767, taken with the 50-iteration questions it asked.
  long iterations = 0;
  double objective = 0.0;    // in the problem's own sense
  bool other_basis = false;  // refused: the old basis is of another model
  // The variable that was entering when the run ended (1..M the rows'
  // logicals, M+1.. the columns): after an unbounded end, the one along
  // which the objective is unbounded.
  int entering = 0;
  // The eta file's room: which other pools would run this solve unchanged.
  EtaRoom eta;
};
SolveResult solve(const SolveChoices& choices);

// ---- lprhs and lpobj: the parametric runs from the optimal basis ----
struct ParamChoices {
  // The values of the parameter as typed (a decimal point is added).
  std::string from, to, step;
  int iterations = 10000;
};
struct RhsChoices : ParamChoices {
  std::string vector;  // the right-hand-side vector that the right-hand side moves along
};
struct ObjChoices : ParamChoices {
  int row = 0;  // the free row that the objective moves along
};
struct ParamResult : ProgramRun {
  Outcome outcome = Outcome::none;  // no_room or declined when the run ended so
  int event = 0;                    // the event code of the last stretch
  double parameter = 0.0;           // the parameter's last value
  long iterations = 0;              // in full, as SolveResult::iterations
};
ParamResult run_rhs(const RhsChoices& choices);
ParamResult run_obj(const ObjChoices& choices);

// ---- lpplot: the picture of a parametric report ----
struct PlotChoices {
  std::string report;  // RLPOUT.DAT or PLPOUT.DAT
};
struct PlotResult : ProgramRun {};
PlotResult plot(const PlotChoices& choices);

}  // namespace lp::faces
