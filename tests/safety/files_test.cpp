// No lost file: a run that ends with the file error report replaces no file
// (every file it was writing is discarded, the older one stays), the report
// is printed once, and a run interrupted by a signal removes its temporary
// files and exits with 128 + the signal number.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/safety/safety_fixture.h"

namespace lp::safety {
namespace {

// Counts the occurrences of a text.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// ------------------------------------------------ a file error replaces no file

struct ErrorCase {
  const char* name;
  const char* exe;
  std::vector<std::string> typed;
  const char* message;             // part of the report
  std::vector<std::string> fresh;  // files that may be written before the error
};

class FileErrorReplacesNoFile : public Dir, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FileErrorReplacesNoFile, OldFilesStayAndNothingIsLeftBehind) {
  const ErrorCase& c = GetParam();
  copy_model("ADLITTLE.MPS");
  prepare("ADLITTLE.MPS", "ADLITTLE.DAT", 1);
  // Older files of every name the programs write.
  for (const char* n : {"ADLITTLE.LSS", "INP.LOG", "LPTEMP.DAT", "LPOUT.DAT", "BASIS.DAT"})
    if (!has(n)) put(n, std::string("old ") + n);
  put("ADLITTLE.LSS", "old listing");
  put("LPOUT.DAT", "old report");
  put("BASIS.DAT", get("BASIS.DAT"));
  Files before = files();
  Outcome o = run(c.exe, c.typed);
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find(std::string("File error: ") + c.message), std::string::npos)
      << o.console;
  EXPECT_EQ(count_of(o.console, "File error"), 1) << o.console;
  Files after = files();
  for (const auto& f : c.fresh) after.erase(f), before.erase(f);
  EXPECT_EQ(after, before);
}

const ErrorCase kErrorCases[] = {
    {"LpreadEndOfInputAtTheWidth", LPREAD_EXE, {"ADLITTLE.MPS"}, "end of input", {"INP.LOG"}},
    {"LpreadNonNumberAtTheWidth", LPREAD_EXE, {"ADLITTLE.MPS", "abc"}, "typed line", {"INP.LOG"}},
    {"LpstartEndOfInputAtAQuestion", LPSTART_EXE, {"ADLITTLE.DAT", ""}, "end of input", {}},
    {"LpsolveEndOfInputAtFiftyIterations", LPSOLVE_EXE, {"DA", "", "HET"}, "end of input", {}},
    {"LpsolveOldBasisMissing", LPSOLVE_EXE, {"DA", "NONE.BAS"}, "file does not exist", {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, FileErrorReplacesNoFile, ::testing::ValuesIn(kErrorCases),
                         [](const auto& i) { return std::string(i.param.name); });

class LostFiles : public Dir {};

// An error in the MPS file after the listing has begun leaves the old listing.
TEST_F(LostFiles, ErrorInTheMpsFileLeavesTheOldListing) {
  copy_example("PLAN.MPS");
  std::string mps = get("PLAN.MPS");
  mps.replace(mps.find("-5."), 3, "ABC");
  put("PLAN.MPS", mps);
  put("PLAN.LSS", "old listing");
  put("PLAN.DAT", "old model");
  Outcome o = run(LPREAD_EXE, {"PLAN.MPS", "80"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.console.find("is not a number in line 11 - PLAN.MPS"), std::string::npos)
      << o.console;
  EXPECT_EQ(get("PLAN.LSS"), "old listing");
  EXPECT_EQ(get("PLAN.DAT"), "old model");
  EXPECT_EQ(files().size(), 4U);  // PLAN.MPS, PLAN.LSS, PLAN.DAT, INP.LOG
}

// A stop code keeps the text files written so far, as always.
TEST_F(LostFiles, StopCodeKeepsTheTextFiles) {
  copy_model("ADLITTLE.MPS");
  prepare("ADLITTLE.MPS", "ADLITTLE.DAT", 1);
  put("LPOUT.DAT", "old report");
  Outcome o = run(LPSOLVE_EXE, {"DA", "", "HET", "HET"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(get("LPOUT.DAT"), "old report");
}

// A file that cannot be written (here: beyond the file size limit) is
// reported once, with status 2, and replaces nothing.
TEST_F(LostFiles, WriteFailureIsReportedOnceAndReplacesNothing) {
  copy_model("ADLITTLE.MPS");
  put("ADLITTLE.LSS", "old listing");
  Files before = files();
  Outcome o = run(LPREAD_EXE, {"ADLITTLE.MPS", "80"}, "trap '' XFSZ; ulimit -f 4;");
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_EQ(count_of(o.console, "File error"), 1) << o.console;
  EXPECT_NE(o.console.find("could not be written - ADLITTLE.LSS"), std::string::npos) << o.console;
  Files after = files();
  after.erase("INP.LOG");
  EXPECT_EQ(after, before);
}

// ------------------------------------------------ signals

struct SignalCase {
  const char* name;
  int sig;
};

class Interrupted : public Dir, public ::testing::WithParamInterface<SignalCase> {};

// lpread waits at the width question with its listing half written.
TEST_P(Interrupted, LpreadAtTheWidthQuestionRemovesItsListing) {
  copy_example("PLAN.MPS");
  put("PLAN.LSS", "old listing");
  put("INP.LOG", "old log");
  Files before = files();
  LiveRun r(dir_, LPREAD_EXE);
  r.type("PLAN.MPS");
  ASSERT_TRUE(r.wait_for("ВВЕДИТЕ МАХ ДЛИНУ")) << r.shown();
  // The listing is being written under its temporary name.
  int temps = 0;
  for (const auto& [n, b] : files()) temps += n.find(".tmp") != std::string::npos;
  EXPECT_EQ(temps, 1);
  EXPECT_EQ(r.signal_and_wait(GetParam().sig), 128 + GetParam().sig);
  Files after = files();
  after.erase("INP.LOG");  // complete before the question
  before.erase("INP.LOG");
  EXPECT_EQ(after, before);
}

// lpsolve waits at the question after 50 iterations with its report open.
TEST_P(Interrupted, LpsolveAtFiftyIterationsLeavesTheOldReport) {
  copy_model("ADLITTLE.MPS");
  prepare("ADLITTLE.MPS", "ADLITTLE.DAT", 1);
  put("LPOUT.DAT", "old report");
  put("BASIS.DAT", "old basis");
  Files before = files();
  LiveRun r(dir_, LPSOLVE_EXE);
  r.type("DA");
  r.type("");
  r.type("HET");
  ASSERT_TRUE(r.wait_for("50 ИТЕРАЦИЙ. ПРОДОЛЖАТЬ?")) << r.shown();
  EXPECT_EQ(r.signal_and_wait(GetParam().sig), 128 + GetParam().sig);
  EXPECT_EQ(files(), before);
}

const SignalCase kSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::ValuesIn(kSignals),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lp::safety
