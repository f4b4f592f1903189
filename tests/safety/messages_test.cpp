// File error reports that name their cause: what was typed, what the file
// is not, which program writes the missing file, the character set. Each
// case: the directory it starts from, the program and its typed answers, the
// report, the exit status, and the directory unchanged afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/safety/safety_fixture.h"

namespace lp::safety {
namespace {

class Messages;

struct MessageCase {
  const char* name;
  std::function<void(Messages&)> setup;
  const char* exe;
  std::vector<std::string> typed;
  std::string report;  // the whole line after "File error: "
};

class Messages : public Dir, public ::testing::WithParamInterface<MessageCase> {
 public:
  void plan() { copy_example("PLAN.MPS"); }
  // PLAN through lpread and lpstart (and lpsolve with `solve`).
  void prepared(bool solve) {
    plan();
    prepare("PLAN.MPS", "PLAN.DAT", 2);
    if (solve) {
      ASSERT_EQ(run(LPSOLVE_EXE, {"DA", "", "HET"}).status, 0);
    }
    fs::remove(path("INP.LOG"));
  }
  void remove(const std::string& name) { fs::remove(path(name)); }
  void copy(const std::string& from, const std::string& to) { put(to, get(from)); }
  using Dir::get;
  using Dir::path;
  using Dir::put;
};

TEST_P(Messages, ReportNamesTheCause) {
  const MessageCase& c = GetParam();
  c.setup(*this);
  Files before = files();
  Outcome o = run(c.exe, c.typed);
  EXPECT_EQ(o.status, 2) << o.console;
  EXPECT_NE(o.console.find("File error: " + c.report + "\r\n"), std::string::npos) << o.console;
  EXPECT_EQ(files(), before);
}

const MessageCase kCases[] = {
    {"TypedNameCutToThirteen",
     [](Messages& m) {
       fs::create_directory(m.path("MODELS.DIR"));
       m.put("MODELS.DIR/PLAN.MPS", slurp(fs::path(EXAMPLES_DIR) / "PLAN.MPS"));
     },
     LPREAD_EXE,
     {"MODELS.DIR/PLAN.MPS", "80"},
     "file does not exist (the typed name is longer than the 13 characters a name holds and "
     "was cut to \"MODELS.DIR/PL\") - MODELS.DIR/PL"},
    {"NameDiffersOnlyInCase",
     [](Messages& m) { m.plan(); },
     LPREAD_EXE,
     {"plan.mps", "80"},
     "file does not exist (PLAN.MPS, whose name differs only in case, does) - plan.mps"},
    {"MpsFileGivenToLpstart",
     [](Messages& m) { m.plan(); },
     LPSTART_EXE,
     {"PLAN.MPS"},
     "not a model file written by lpread (record file ends inside a record) - PLAN.MPS"},
    {"ListingGivenToLpstart",
     [](Messages& m) {
       m.prepared(false);
       m.remove("LPTEMP.DAT");
     },
     LPSTART_EXE,
     {"PLAN.LSS"},
     "not a model file written by lpread (record file ends inside a record) - PLAN.LSS"},
    {"StartFileGivenToLpstart",
     [](Messages& m) {
       m.prepared(false);
       m.copy("LPTEMP.DAT", "START.DAT");
     },
     LPSTART_EXE,
     {"START.DAT"},
     "not a model file written by lpread (record of 84 bytes where 96 were expected) - "
     "START.DAT"},
    {"ReportGivenAsOldBasis",
     [](Messages& m) { m.prepared(true); },
     LPSOLVE_EXE,
     {"DA", "LPOUT.DAT"},
     "not a basis file written by lpsolve (record file ends inside a record) - LPOUT.DAT"},
    {"ModelFileAsStartFile",
     [](Messages& m) {
       m.prepared(false);
       m.copy("PLAN.DAT", "LPTEMP.DAT");
     },
     LPSOLVE_EXE,
     {"DA"},
     "not a start file written by lpstart (record of 96 bytes where 84 were expected) - "
     "LPTEMP.DAT"},
    {"NoStartFileForLpsolve",
     [](Messages& m) { m.plan(); },
     LPSOLVE_EXE,
     {"DA"},
     "file does not exist (run lpstart first) - LPTEMP.DAT"},
    {"NoStartFileForLprhs",
     [](Messages& m) { m.plan(); },
     LPRHS_EXE,
     {"DELTA"},
     "file does not exist (run lpstart first) - LPTEMP.DAT"},
    {"NoStartFileForLpobj",
     [](Messages& m) { m.plan(); },
     LPOBJ_EXE,
     {"  2"},
     "file does not exist (run lpstart first) - LPTEMP.DAT"},
    {"NoBasisForLprhs",
     [](Messages& m) { m.prepared(false); },
     LPRHS_EXE,
     {"DELTA"},
     "file does not exist (run lpsolve first) - BASIS.DAT"},
    {"NoBasisForLpobj",
     [](Messages& m) { m.prepared(false); },
     LPOBJ_EXE,
     {"  2"},
     "file does not exist (run lpsolve first) - BASIS.DAT"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Messages, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

class Charset : public Dir {};

// An MPS file saved in UTF-8: the report says which character set the
// package reads and how to convert the file.
TEST_F(Charset, MpsFileInUtf8GetsTheIconvLine) {
  copy_example("PLAN.MPS");
  std::string mps = get("PLAN.MPS");
  mps.replace(mps.find("   -5."), 6, "ПЯТЬ");
  put("PLAN.MPS", mps);
  put("PLAN.LSS", "old listing");
  Files before = files();
  Outcome o = run(LPREAD_EXE, {"PLAN.MPS", "80"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.console.find("is not a number in line 11; the file looks like UTF-8, but the "
                           "package reads code page 866: iconv -f UTF-8 -t CP866 PLAN.MPS > "
                           "PLAN.MPS.866 - PLAN.MPS\r\n"),
            std::string::npos)
      << o.console;
  Files after = files();
  after.erase("INP.LOG");  // closed, whole, before the MPS file is read
  EXPECT_EQ(after, before);
}

// A field that is simply no number keeps the short report.
TEST_F(Charset, PlainNonNumberHasNoCharsetHint) {
  copy_example("PLAN.MPS");
  std::string mps = get("PLAN.MPS");
  mps.replace(mps.find("-5."), 3, "ABC");
  put("PLAN.MPS", mps);
  Outcome o = run(LPREAD_EXE, {"PLAN.MPS", "80"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.console.find("UTF-8"), std::string::npos) << o.console;
}

}  // namespace
}  // namespace lp::safety
