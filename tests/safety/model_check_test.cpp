// No silent wrong answer: lpsolve, lprhs and lpobj check at their start that
// the model file named in the start file is still the model the start file
// was made from; any change is refused with the file error report before a
// file is written, and an unchanged model gives the same bytes as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/safety/safety_fixture.h"

namespace lp::safety {
namespace {

const std::vector<std::string> kSolve = {"DA", "", "HET"};
const std::vector<std::string> kRhs = {"DELTA", "0", "10", "2"};
const std::vector<std::string> kObj = {"  2", "0.0", "3.0", "1.0"};
const char* const kChanged =
    "File error: the model file has changed since LPTEMP.DAT was made: run lpstart again - "
    "PLAN.DAT";

// Replaces every occurrence of a text.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

class ModelCheck : public Dir {
 protected:
  // PLAN through lpread, lpstart and lpsolve.
  void SetUp() override {
    Dir::SetUp();
    copy_example("PLAN.MPS");
    prepare("PLAN.MPS", "PLAN.DAT", 2);
    Outcome o = run(LPSOLVE_EXE, kSolve);
    ASSERT_EQ(o.status, 0) << o.console;
  }
  // The MPS file changed and translated again, without lpstart.
  void change(const std::string& from, const std::string& to) {
    std::string mps = get("PLAN.MPS");
    ASSERT_NE(mps.find(from), std::string::npos) << from;
    put("PLAN.MPS", replaced(mps, from, to));
    Outcome o = run(LPREAD_EXE, {"PLAN.MPS", "80"});
    ASSERT_EQ(o.status, 0) << o.console;
  }
};

struct Change {
  const char* name;
  const char* from;
  const char* to;
};

class ChangedModel : public ModelCheck,
                     public ::testing::WithParamInterface<std::tuple<Change, const char*>> {};

TEST_P(ChangedModel, IsRefusedBeforeAnyFileIsWritten) {
  const auto& [c, exe] = GetParam();
  change(c.from, c.to);
  const std::string prog = fs::path(exe).filename().string();
  const std::vector<std::string> answers = prog == "lpsolve" ? kSolve
                                           : prog == "lprhs" ? kRhs
                                                             : kObj;
  Files before = files();
  Outcome o = run(exe, answers);
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find(kChanged), std::string::npos) << o.console;
  // Refused at the start, before the first question.
  EXPECT_EQ(o.console.find("?"), std::string::npos) << o.console;
  EXPECT_EQ(files(), before);
}

const Change kChanges[] = {
    {"Coefficient", "X1        LABOUR              2.", "X1        LABOUR              3."},
    {"RightHandSide", "RHS1      LABOUR              5.", "RHS1      LABOUR              6."},
    {"Bound", " UP BND       X3                  4.", " UP BND       X3                  5."},
    {"RowType", " L  MATERIAL", " G  MATERIAL"},
    {"RenamedRhsVector", "RHS1", "RHSA"},
    {"RenamedBoundSet", " BND ", " BNX "},
    {"RangeAdded", "BOUNDS\n", "RANGES\n    RNG       LABOUR              2.\nBOUNDS\n"},
    {"ObjectiveCoefficient", "X2        PROFIT             -4.",
     "X2        PROFIT             -6."},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedModel,
                         ::testing::Combine(::testing::ValuesIn(kChanges),
                                            ::testing::Values(LPSOLVE_EXE, LPRHS_EXE, LPOBJ_EXE)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) + "_" +
                                  fs::path(std::get<1>(i.param)).filename().string();
                         });

// The case: a coefficient changed and a column renamed, same sizes.
TEST_F(ModelCheck, CoefficientChangedAndColumnRenamedIsRefused) {
  std::string mps = get("PLAN.MPS");
  mps = replaced(mps, "X1        LABOUR              2.", "X1        LABOUR              3.");
  mps = replaced(mps, "    X3  ", "    X9  ");
  put("PLAN.MPS", mps);
  ASSERT_EQ(run(LPREAD_EXE, {"PLAN.MPS", "80"}).status, 0);
  Files before = files();
  Outcome o = run(LPSOLVE_EXE, kSolve);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.console.find(kChanged), std::string::npos) << o.console;
  EXPECT_EQ(files(), before);
}

// The model translated again from the same MPS file: every program runs as
// before and writes the same bytes.
TEST_F(ModelCheck, UnchangedModelGivesTheSameBytes) {
  const std::string report = get("LPOUT.DAT");
  const std::string basis = get("BASIS.DAT");
  ASSERT_EQ(run(LPREAD_EXE, {"PLAN.MPS", "80"}).status, 0);
  Outcome o = run(LPSOLVE_EXE, kSolve);
  EXPECT_EQ(o.status, 0) << o.console;
  EXPECT_EQ(get("LPOUT.DAT"), report);
  EXPECT_EQ(get("BASIS.DAT"), basis);
  EXPECT_EQ(run(LPRHS_EXE, kRhs).status, 0);
  EXPECT_EQ(run(LPOBJ_EXE, kObj).status, 0);
}

// A model file that is gone, or is no model file, is named as such.
TEST_F(ModelCheck, MissingModelFileIsAFileErrorAtTheStart) {
  fs::remove(path("PLAN.DAT"));
  Files before = files();
  Outcome o = run(LPSOLVE_EXE, kSolve);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.console.find("file does not exist - PLAN.DAT"), std::string::npos) << o.console;
  EXPECT_EQ(o.console.find("?"), std::string::npos) << o.console;
  EXPECT_EQ(files(), before);
}

// A start file made otherwise (it records no choices) is not checked.
TEST_F(ModelCheck, StartFileWithoutRecordedChoicesIsNotChecked) {
  std::string start = get("LPTEMP.DAT");
  // Record 2 (the control block) starts after record 1 (4 + 52 + 4 bytes)
  // and its length word; its bytes 4 to 7 hold the choices.
  const std::size_t ctl = 4 + 52 + 4 + 4;
  start.replace(ctl + 4, 4, std::string(4, '\0'));
  put("LPTEMP.DAT", start);
  change("X1        LABOUR              2.", "X1        LABOUR              3.");
  Outcome o = run(LPSOLVE_EXE, kSolve);
  EXPECT_EQ(o.status, 0) << o.console;
}

}  // namespace
}  // namespace lp::safety
