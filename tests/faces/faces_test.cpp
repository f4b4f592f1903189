// The typed faces of the programs: a whole run through them on the example
// model (its outcome, iterations, objective and parameter as the programs
// noted them, its files the dialogue's), and the refusals they tell apart
// without reading a console: a model larger than the working storage, a
// basis of another model, a missing file, a model with errors.
#include "faces/faces.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/startfile.h"
#include "common/units.h"
#include "lpparam/param.h"
#include "lpstart/dialogue.h"
#include "tests/common/test_util.h"

namespace {

namespace fs = std::filesystem;
using lp::Outcome;
using lp::testing::slurp;
using lp::testing::spit;
using lp::testing::TempDir;

// The example model translated and its start file made, with the choices
// of a minimum of PROFIT from RHS1 and the bound set.
lp::faces::StartChoices plan_choices() {
  lp::faces::StartChoices c;
  c.model_file = "PLAN.DAT";
  c.rhs_vectors = 2;
  c.bound_sets = 1;
  return c;
}

void plan_translated() {
  spit("PLAN.MPS", slurp(std::string(LP_EXAMPLES_DIR) + "/PLAN.MPS"));
  const lp::faces::ReadResult r = lp::faces::read_model({"PLAN.MPS", 80});
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_TRUE(r.translated);
  ASSERT_TRUE(fs::exists("PLAN.DAT"));
}

TEST(Faces, RunTheExampleFromTranslationToThePicture) {
  TempDir dir;
  plan_translated();
  const lp::faces::StartResult start = lp::faces::make_start(plan_choices());
  ASSERT_TRUE(start.made) << start.console;
  EXPECT_FALSE(start.does_not_fit);

  const lp::faces::SolveResult solve = lp::faces::solve({});
  ASSERT_EQ(solve.status, 0) << solve.console;
  EXPECT_EQ(solve.outcome, Outcome::optimal);
  EXPECT_EQ(solve.iterations, 3);
  EXPECT_DOUBLE_EQ(solve.objective, -13.0);
  EXPECT_FALSE(solve.other_basis);
  EXPECT_TRUE(fs::exists(lp::kBasisFileName));

  lp::faces::RhsChoices rhs;
  rhs.vector = "DELTA";
  rhs.from = "0";
  rhs.to = "10";
  rhs.step = "2";
  const lp::faces::ParamResult param = lp::faces::run_rhs(rhs);
  ASSERT_EQ(param.status, 0) << param.console;
  EXPECT_EQ(param.outcome, Outcome::none);
  EXPECT_EQ(param.event, lp::kEventEnd);
  EXPECT_DOUBLE_EQ(param.parameter, 10.0);
  EXPECT_EQ(param.iterations, 2);

  const lp::faces::PlotResult picture = lp::faces::plot({"RLPOUT.DAT"});
  EXPECT_EQ(picture.status, 0) << picture.console;
  EXPECT_TRUE(fs::exists("RLPOUT.SVG"));
}

// The face types what a user types: the start file is the dialogue's, byte
// for byte, for choices of every kind.
TEST(Faces, StartFileIsTheDialoguesForTheSameChoices) {
  struct Case {
    const char* name;
    void (*choose)(lp::faces::StartChoices&);
    const char* typed;  // the same choices typed into lpstart
  };
  const Case cases[] = {
      {"defaults", [](lp::faces::StartChoices&) {}, "PLAN.DAT\n\nHET\n\n\nHET\nHET\n"},
      {"named_maximum_dual",
       [](lp::faces::StartChoices& c) {
         c.objective = "COST2";
         c.maximize = true;
         c.rhs = "DELTA";
         c.bounds = "BND";
         c.dual = true;
       },
       "PLAN.DAT\nCOST2\nDA\nDELTA\nBND\nDA\nHET\n"},
      {"tolerances_and_log",
       [](lp::faces::StartChoices& c) {
         c.tolerances[0] = "1E-6";
         c.tolerances[2] = "2.5E-7";
         c.log = 5;
       },
       "PLAN.DAT\n\nHET\n\n\nHET\nDA\n      1.E-6                  2.5E-7\n    5\n"},
  };
  TempDir dir;
  plan_translated();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lp::faces::StartChoices choices = plan_choices();
    c.choose(choices);
    const lp::faces::StartResult r = lp::faces::make_start(choices);
    ASSERT_TRUE(r.made) << r.console;
    const std::string by_face = slurp(lp::kStartFileName);
    fs::remove(lp::kStartFileName);
    lp::set_normal_end({"20"});
    const lp::testing::Run typed = lp::testing::run_with_input(lp::lpstart::lpstart_body, c.typed);
    lp::set_normal_end({});
    ASSERT_EQ(typed.status, 0) << typed.console;
    EXPECT_EQ(by_face, slurp(lp::kStartFileName));
  }
}

// A model that lpread takes but whose start file does not fit the working
// storage of 7000 words: 98 rows, 248 columns with an upper bound each.
std::string wide_model() {
  std::string s = "WIDE\n\nROWS\n N  COST\n";
  char line[64];
  for (int i = 0; i < 98; ++i) {
    std::snprintf(line, sizeof line, " L  R%03d\n", i);
    s += line;
  }
  s += "COLUMNS\n";
  for (int j = 0; j < 248; ++j) {
    std::snprintf(line, sizeof line, "    X%03d      COST             1.\n", j);
    s += line;
    for (int k = 0; k < 3; ++k) {
      std::snprintf(line, sizeof line, "    X%03d      R%03d             1.\n", j,
                    (j * 3 + k) % 98);
      s += line;
    }
  }
  s += "RHS\n    RHS       R000            10.\nBOUNDS\n";
  for (int j = 0; j < 248; ++j) {
    std::snprintf(line, sizeof line, " UP BND       X%03d             5.\n", j);
    s += line;
  }
  return s + "ENDATA\n";
}

TEST(Faces, TellAModelLargerThanTheWorkingStorage) {
  TempDir dir;
  spit("WIDE.MPS", wide_model());
  const lp::faces::ReadResult read = lp::faces::read_model({"WIDE.MPS", 80});
  ASSERT_TRUE(read.translated) << read.console;
  lp::faces::StartChoices c;
  c.model_file = "WIDE.DAT";
  c.rhs_vectors = 1;
  c.bound_sets = 1;
  const lp::faces::StartResult r = lp::faces::make_start(c);
  EXPECT_FALSE(r.made);
  EXPECT_TRUE(r.does_not_fit);
  EXPECT_FALSE(fs::exists(lp::kStartFileName));
}

TEST(Faces, TellTheRefusalsApart) {
  TempDir dir;
  plan_translated();
  // A vector the model does not have is refused, but not for its size.
  lp::faces::StartChoices unknown = plan_choices();
  unknown.rhs = "NOSUCH";
  const lp::faces::StartResult refused = lp::faces::make_start(unknown);
  EXPECT_FALSE(refused.made);
  EXPECT_FALSE(refused.does_not_fit);
  ASSERT_TRUE(lp::faces::make_start(plan_choices()).made);

  // A basis file of a model of one row and one column.
  const std::uint32_t mark = 8;
  const std::int16_t words[4] = {1, 1, 0, -1};
  std::string other(reinterpret_cast<const char*>(&mark), 4);
  other.append(reinterpret_cast<const char*>(words), sizeof words);
  other.append(reinterpret_cast<const char*>(&mark), 4);
  spit("OTHER.BAS", other);
  struct Case {
    const char* basis;
    int status;
    bool other_basis;
  };
  const Case cases[] = {{"OTHER.BAS", 1, true}, {"NOFILE.BAS", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basis);
    lp::faces::SolveChoices s;
    s.basis = c.basis;
    const lp::faces::SolveResult r = lp::faces::solve(s);
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_EQ(r.other_basis, c.other_basis);
    EXPECT_NE(r.outcome, Outcome::optimal);
  }

  // A model with an error: no model file, the listing tells why.
  spit("BAD.MPS", "BAD\n\nROWZ\n N  COST\nENDATA\n");
  const lp::faces::ReadResult bad = lp::faces::read_model({"BAD.MPS", 80});
  EXPECT_FALSE(bad.translated);
  EXPECT_NE(bad.status, 2);
}

}  // namespace

// How a run ended, as the faces read it from the program's own steps: the
// stop code, and the last message, which is never a question (the
// question's line holds the typed answer's echo too).
TEST(Faces, TellTheStopCodeAndTheLastMessageNeverAQuestion) {
  struct Case {
    const char* title;
    std::function<void()> body;
    std::string answers;
    int status;
    const char* stop_code;
    const char* message;
  };
  const Case cases[] = {
      {"message after the answer",
       [] {
         lp::ask_file_name("(' ВВЕДИТЕ ИМЯ ФАЙЛА')");
         lp::write(lp::kConsole, "(' *** Базис не для этой модели ***')");
         lp::stop("399");
       },
       "LPOUT.DAT\n", 1, "399", "*** Базис не для этой модели ***"},
      {"nothing after the answer: the lines before the question",
       [] {
         lp::write(lp::kConsole, "(' Несуществующее имя ***')");
         lp::ask_file_name("(' ЕСЛИ ЕСТЬ СТАРЫЙ БАЗИС,ВВЕДИТЕ ИМЯ ФАЙЛА')");
         lp::stop("80");
       },
       "LPOUT.DAT\n", 1, "80", "Несуществующее имя ***"},
      {"a normal end", [] { lp::stop("2"); }, "", 0, "2", ""},
      {"a file error report is the message",
       [] {
         lp::ask_file_name("(' ВВЕДИТЕ ИМЯ ФАЙЛА')");
         lp::file_error("file does not exist", "NOFILE.DAT");
       },
       "NOFILE.DAT\n", 2, "", "File error: file does not exist - NOFILE.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const lp::faces::ProgramRun r = lp::faces::run_in_process({"2"}, c.body, c.answers);
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_EQ(r.stop_code, c.stop_code) << r.console;
    // The console speaks code page 866.
    EXPECT_EQ(r.message, lp::to_cp866(c.message)) << r.console;
  }
}

// The solver's 16-bit count taken in full with the 50-iteration questions
// it asked: at least 50 iterations before each question.
TEST(Faces, CountIterationsPastSixteenBits) {
  struct Case {
    int counted, questions;
    long full;
  };
  const Case cases[] = {
      {0, 0, 0},
      {3, 0, 3},
      {1001, 20, 1001},
      {32767, 655, 32767},
      {-32768, 655, 32768},
      {-1, 1310, 65535},
      {-25525, 800, 40011},
      {11, 1310, 65547},
      {0, 1310, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.counted) + " after " + std::to_string(c.questions));
    EXPECT_EQ(lp::faces::full_iterations(c.counted, c.questions), c.full);
  }
}

namespace {

// One solve of BLEND in a pool of `words` words (the model translated in
// the current directory), with the files it wrote.
struct PoolSolve {
  lp::faces::SolveResult r;
  std::string report, basis;
};
PoolSolve solve_blend_in(int words) {
  ::setenv(lp::kPoolWordsVariable, std::to_string(words).c_str(), 1);
  lp::faces::StartChoices c;
  c.model_file = "BLEND.DAT";
  c.rhs_vectors = 1;
  const lp::faces::StartResult start = lp::faces::make_start(c);
  EXPECT_TRUE(start.made) << words << " words: " << start.console;
  PoolSolve s{lp::faces::solve({}), slurp("LPOUT.DAT"), slurp(lp::kBasisFileName)};
  ::unsetenv(lp::kPoolWordsVariable);
  return s;
}

// A solve's log as another capacity would show it: a log line of an
// iteration whose vector found no room in the eta file (its count of
// vectors negative) shows the entries stored before the file was full,
// which depends on the capacity, and loses that length here. Text
// otherwise as it is.
std::string capacity_free(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    at = end;
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() == 9 && f[7].size() > 1 && f[7][0] == '-' && std::isdigit(f[7][1]) != 0)
      line = line.substr(0, line.rfind(f[8])) + "\r\n";
    out += line;
  }
  return out;
}

// The first line where two texts differ, for the message of a failure.
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(x, l));
    const bool more_b = static_cast<bool>(std::getline(y, m));
    if (!more_a && !more_b) return "none";
    if (!more_a || !more_b || l != m) return "line " + std::to_string(n) + ": " + l + " | " + m;
  }
}

}  // namespace

// The eta file's room that a solve notes: every pool whose eta-file
// capacity lies within it runs the same solve (the same console, log
// lines and eta-file lengths included, the same outcome and files), and
// a pool just outside it takes another decision. BLEND has no room for
// its inverse in the package's 7000 words; in larger pools the file
// fills at different iterations and is inverted anew, or the inversion
// finds no room.
TEST(Faces, EtaRoomTellsThePoolsThatRunTheSameSolve) {
  TempDir dir;
  spit("BLEND.MPS", slurp(std::string(LP_MODELS_DIR) + "/BLEND.MPS"));
  ASSERT_TRUE(lp::faces::read_model({"BLEND.MPS", 80}).translated);
  // Pools of the pool search's tries: no reinversion at all (32767), the
  // file filled and inverted anew, and no room for an inversion (9817,
  // 8610).
  for (const int words : {32767, 19883, 10220, 9917, 9817, 8610}) {
    SCOPED_TRACE(std::to_string(words) + " words");
    const PoolSolve here = solve_blend_in(words);
    const lp::EtaRoom& room = here.r.eta;
    ASSERT_TRUE(room.alone);
    ASSERT_EQ(room.capacity, lp::eta_layout(room.S, words).MAXEL);
    ASSERT_TRUE(room.same_run(room.capacity));
    EXPECT_EQ(here.r.outcome == Outcome::no_room, words < 9900);
    // The pools whose capacity lies within the room: from `first` to `last`.
    int first = 0, last = 0;
    for (int w = lp::kPoolWords; w <= lp::kMaxPoolWords; ++w) {
      if (!room.same_run(lp::eta_layout(room.S, w).MAXEL)) continue;
      if (first == 0) first = w;
      last = w;
    }
    ASSERT_LE(first, words);
    ASSERT_GE(last, words);
    for (const int w : {first, last}) {
      SCOPED_TRACE("within the room: " + std::to_string(w) + " words");
      const PoolSolve there = solve_blend_in(w);
      const std::string shown = capacity_free(here.r.console);
      EXPECT_TRUE(capacity_free(there.r.console) == shown)
          << first_difference(capacity_free(there.r.console), shown);
      EXPECT_EQ(there.r.outcome, here.r.outcome);
      EXPECT_EQ(there.r.iterations, here.r.iterations);
      EXPECT_EQ(there.r.objective, here.r.objective);
      EXPECT_TRUE(capacity_free(there.report) == capacity_free(here.report))
          << first_difference(capacity_free(there.report), capacity_free(here.report));
      EXPECT_TRUE(there.basis == here.basis);
      EXPECT_EQ(there.r.eta.fitted, room.fitted);
      EXPECT_EQ(there.r.eta.wanted, room.wanted);
    }
    // One word outside the room (when there is a pool there) takes another
    // decision: the log shows the eta file inverted elsewhere, or not. (Below
    // a solve that ends without room, the inversion that finds none may only
    // find none sooner: the room is on the safe side there.)
    const bool ends_short = here.r.outcome == Outcome::no_room;
    for (const int w : {ends_short ? 0 : first - 1, last + 1}) {
      if (w < lp::kPoolWords || w > lp::kMaxPoolWords) continue;
      SCOPED_TRACE("outside the room: " + std::to_string(w) + " words");
      EXPECT_FALSE(capacity_free(solve_blend_in(w).r.console) == capacity_free(here.r.console));
    }
  }
}
