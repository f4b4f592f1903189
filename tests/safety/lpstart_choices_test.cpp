// lpstart takes no choice silently: it shows what it chose before its last
// line, asks again when a yes is typed in the wrong alphabet or case, reads
// parameters wherever they stand in their fields or separated by blanks,
// and finds the model file of a name typed without ".DAT".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/startfile.h"
#include "common/units.h"
#include "tests/safety/safety_fixture.h"

namespace lp::safety {
namespace {

// Each test starts after a successful lpread run on PLAN.MPS, so PLAN.DAT is there for lpstart to
// read. No start file exists yet: one found later was written by lpstart or put there by the test
// itself.
class LpstartChoices : public Dir {
 protected:
  void SetUp() override {
    Dir::SetUp();
    copy_example("PLAN.MPS");
    // A fatal failure in SetUp keeps the test body from running, so a failed lpread is not taken
    // for a fault of lpstart.
    ASSERT_EQ(run(LPREAD_EXE, {"PLAN.MPS", "80"}).status, 0);
  }
  // The start file read back, when there is one.
  std::optional<StartFile> start() const {
    if (!has("LPTEMP.DAT")) return std::nullopt;
    StartFile s;
    const fs::path old = fs::current_path();
    // The file is opened by its bare name, so the process must stand in the test's directory while
    // the reader runs.
    fs::current_path(dir_);
    int status = testing::run_with_input(
                     [&s] {
                       open_old(1, kStartFileName, FileKind::record);
                       read_start_file(1, s);
                       close_unit(1);
                     },
                     "")
                     .status;
    // The old directory comes back before the status is looked at, so both returns below leave the
    // process where it was.
    fs::current_path(old);
    if (status != 0) return std::nullopt;
    return s;
  }
};

const char* const kAgain = "Ответ ДА пишется латинской буквой D (DA или D) ***";

// The search goes on one byte after each hit, so overlapping occurrences would count too.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// ------------------------------------------------ yes and no

struct YesNoCase {
  const char* name;
  std::vector<std::string> typed;  // after the model file and the objective row
  int again;                       // how often lpstart asks again
  bool maximize;
  bool dual;
};

// The parameter comes in through WithParamInterface because LpstartChoices is already a test
// fixture; TestWithParam would add a second Test base.
class YesNo : public LpstartChoices, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNo, AnAnswerThatLooksLikeAYesIsAskedAgain) {
  const YesNoCase& c = GetParam();
  // The blank second answer leaves the choice of the objective row to lpstart; the summary must
  // then name PROFIT.
  std::vector<std::string> typed = {"PLAN.DAT", ""};
  typed.insert(typed.end(), c.typed.begin(), c.typed.end());
  Outcome o = run(LPSTART_EXE, typed);
  ASSERT_EQ(o.status, 0) << o.console;
  // The exact count catches a missing repeat as well as a needless one. In SmallLatinThenLatin,
  // "da" is refused once for the sense before "D"; "d" and "ДА" are refused for the method before
  // "D", which makes 3.
  EXPECT_EQ(count_of(o.console, kAgain), c.again) << o.console;
  EXPECT_NE(o.console.find(c.maximize ? "ЦЕЛЕВАЯ СТРОКА: PROFIT, МАКСИМИЗАЦИЯ\r\n"
                                      : "ЦЕЛЕВАЯ СТРОКА: PROFIT, МИНИМИЗАЦИЯ\r\n"),
            std::string::npos)
      << o.console;
  EXPECT_NE(o.console.find(c.dual ? "МЕТОД: ДВОЙСТВЕННЫЙ\r\n" : "МЕТОД: ПРЯМОЙ\r\n"),
            std::string::npos)
      << o.console;
  auto s = start();
  ASSERT_TRUE(s);
  // The start file must agree with the summary: a maximum is stored as the sign -1, a minimum as
  // 1.
  EXPECT_EQ(s->ctl.OBJSGN, c.maximize ? -1.0F : 1.0F);
  EXPECT_EQ(s->hdr.MODE, c.dual ? -1 : 0);
}

// The answers: sense, right-hand side, bounds, method, change of parameters.
const YesNoCase kYesNo[] = {
    {"LatinDA", {"DA", "", "", "DA", "HET"}, 0, true, true},
    {"CyrillicDAThenLatin", {"ДА", "DA", "", "", "HET", "HET"}, 1, true, false},
    {"SmallCyrillicThenNo", {"да", "HET", "", "", "HET", "HET"}, 1, false, false},
    {"SmallLatinThenLatin", {"da", "D", "", "", "d", "ДА", "D", "HET"}, 3, true, true},
    {"EmptyIsNo", {"", "", "", "", ""}, 0, false, false},
    {"CyrillicNetIsNo", {"НЕТ", "", "", "НЕТ", "НЕТ"}, 0, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, YesNo, ::testing::ValuesIn(kYesNo),
                         [](const auto& i) { return std::string(i.param.name); });

// The end of input where the answer is asked again: the file error report,
// and the older start file stays.
TEST_F(LpstartChoices, EndOfInputAfterACyrillicYesLeavesTheOldStartFile) {
  put("LPTEMP.DAT", "old start");
  // The snapshot holds the old start file, so the comparison at the end shows both that it is
  // unchanged and that no temporary file stays behind.
  Files before = files();
  Outcome o = run(LPSTART_EXE, {"PLAN.DAT", "", "ДА"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.console.find(kAgain), std::string::npos) << o.console;
  EXPECT_NE(o.console.find("File error: end of input"), std::string::npos) << o.console;
  EXPECT_EQ(files(), before);
}

// ------------------------------------------------ parameters

struct ParamCase {
  const char* name;
  std::string tolerances, log;
  // When set, the test ends after the refusal checks, and the zeros in the number fields of such a
  // row are never compared.
  bool refused;
  float TOLP, TOLD, TOLPIV, TOLCHK, TOLZ;
  int LOGFRQ, DMPFROM, ITER;
  std::vector<std::string> shown;  // lines of the summary
};

class Parameters : public LpstartChoices, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(Parameters, ValuesStandAnywhereInTheirFieldsOrSeparatedByBlanks) {
  const ParamCase& c = GetParam();
  put("LPTEMP.DAT", "old start");
  // The answers in order: model, objective row, sense, right-hand side, bounds, method, then DA to
  // change the parameters, which brings the two parameter lines.
  Outcome o = run(LPSTART_EXE, {"PLAN.DAT", "", "HET", "", "", "HET", "DA", c.tolerances, c.log});
  // The question shows the defaults.
  EXPECT_NE(o.console.find("TOLP,TOLD,TOLPIV,TOLCHK,TOLZ (5F12.0), ПО УМОЛЧАНИЮ 1E-5 1E-5 1E-6 "
                           "1E-4 1E-8\r\n"),
            std::string::npos)
      << o.console;
  // This branch returns before the check of the log question, because TooManyValues and NotANumber
  // already fail on the tolerances line.
  if (c.refused) {
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.console.find("Неверное значение ***\r\n399"), std::string::npos) << o.console;
    EXPECT_EQ(get("LPTEMP.DAT"), "old start");
    return;
  }
  ASSERT_EQ(o.status, 0) << o.console;
  EXPECT_NE(o.console.find("ЧАСТОТА ЖУРНАЛА, ОТЛАДКА С, ПО (3I5), ПО УМОЛЧАНИЮ 1 0 0\r\n"),
            std::string::npos)
      << o.console;
  auto s = start();
  ASSERT_TRUE(s);
  // These are exact comparisons with float literals. Parameters that were not typed are compared
  // too, so a value that slips into a neighbouring field is noticed.
  EXPECT_EQ(s->ctl.TOLP, c.TOLP);
  EXPECT_EQ(s->ctl.TOLD, c.TOLD);
  EXPECT_EQ(s->ctl.TOLPIV, c.TOLPIV);
  EXPECT_EQ(s->ctl.TOLCHK, c.TOLCHK);
  EXPECT_EQ(s->ctl.TOLZ, c.TOLZ);
  EXPECT_EQ(s->ctl.LOGFRQ, c.LOGFRQ);
  EXPECT_EQ(s->ctl.DMPFROM, c.DMPFROM);
  EXPECT_EQ(s->ctl.ITER, c.ITER);
  // The summary shows exactly the parameters that differ from the defaults.
  std::string summary = o.console.substr(o.console.find("МЕТОД: ПРЯМОЙ\r\n"));
  // The count together with the search for each line rules out extra lines. SeparatedByBlanks
  // expects 2: both tolerances change, while the typed "1 0 0" equals the defaults and shows
  // nothing.
  EXPECT_EQ(count_of(summary, "ИЗМЕНЕНО"), static_cast<int>(c.shown.size())) << summary;
  for (const auto& line : c.shown)
    EXPECT_NE(summary.find("ИЗМЕНЕНО: " + line + "\r\n"), std::string::npos) << summary;
}

// Fields are 12 columns wide for tolerances and 5 for the log line. "1E-6 1E-6" lies wholly within
// the first field, so only the blank separates its values; 24 blanks before "1E-7" skip two fields
// and set TOLPIV. "2    " must give 2, not 20000 as it would with blanks read as zeros. In the
// summary, .10000D-05 is 1E-6.
const ParamCase kParams[] = {
    {"SeparatedByBlanks",
     "1E-6 1E-6",
     "1 0 0",
     false,
     1E-6F,
     1E-6F,
     1E-6F,
     1E-4F,
     1E-8F,
     1,
     0,
     0,
     {"TOLP =  .10000D-05", "TOLD =  .10000D-05"}},
    {"RightJustifiedFields",
     "      1.0E-3        .002",
     "   10    3    7",
     false,
     1E-3F,
     0.002F,
     1E-6F,
     1E-4F,
     1E-8F,
     10,
     3,
     7,
     {"TOLP =  .10000D-02", "TOLD =  .20000D-02", "LOGFRQ =    10", "DMPFROM =     3",
      "ITER =     7"}},
    {"LeftInTheirFields",
     "1E-3        2E-3",
     "5    2",
     false,
     1E-3F,
     2E-3F,
     1E-6F,
     1E-4F,
     1E-8F,
     5,
     2,
     0,
     {"TOLP =  .10000D-02", "TOLD =  .20000D-02", "LOGFRQ =     5", "DMPFROM =     2"}},
    {"BlankFieldKeepsItsDefault",
     "                        1E-7",
     "",
     false,
     1E-5F,
     1E-5F,
     1E-7F,
     1E-4F,
     1E-8F,
     1,
     0,
     0,
     {"TOLPIV =  .10000D-06"}},
    {"OneDigitWithTrailingBlanks",
     "",
     "2    ",
     false,
     1E-5F,
     1E-5F,
     1E-6F,
     1E-4F,
     1E-8F,
     2,
     0,
     0,
     {"LOGFRQ =     2"}},
    {"TooManyValues", "1 2 3 4 5 6", "", true, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"NotANumber", "1E-6 abc", "", true, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"LogFrequencyZero", "", "0 0 0", true, 0, 0, 0, 0, 0, 0, 0, 0, {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Parameters, ::testing::ValuesIn(kParams),
                         [](const auto& i) { return std::string(i.param.name); });

// ------------------------------------------------ summary and model name

TEST_F(LpstartChoices, SummaryNamesEveryChoiceBeforeTheLastLine) {
  // There is no answer for ranges in this list, and the summary must show НЕТ for them; the blank
  // after DELTA answers for the bounds, shown as BND.
  Outcome o = run(LPSTART_EXE, {"PLAN.DAT", "COST2", "D", "DELTA", "", "HET", "HET"});
  ASSERT_EQ(o.status, 0) << o.console;
  // One search text spans all four lines, so their order and the absence of anything between them
  // are checked as well.
  EXPECT_NE(o.console.find("ЦЕЛЕВАЯ СТРОКА: COST2, МАКСИМИЗАЦИЯ\r\n"
                           "ПРАВЫЕ ЧАСТИ: DELTA, ДИАПАЗОНЫ: НЕТ, ОГРАНИЧЕНИЯ: BND\r\n"
                           "МЕТОД: ПРЯМОЙ\r\n"
                           "LPTEMP.DAT:    6 строк,   3 столбцов, память эта-файла"),
            std::string::npos)
      << o.console;
}

TEST_F(LpstartChoices, NameWithoutDatFindsTheModelFile) {
  Outcome o = run(LPSTART_EXE, {"PLAN", "", "", "", "", "", ""});
  EXPECT_EQ(o.status, 0) << o.console;
  // The start file must also read back without error, not merely exist.
  EXPECT_TRUE(start());
  // A file of the typed name itself comes first.
  put("PLAN", "not a model");
  // PLAN.DAT is still present and valid, so status 2 shows that lpstart does not fall back to it
  // once a file named PLAN exists.
  o = run(LPSTART_EXE, {"PLAN", "", "", "", "", "", ""});
  EXPECT_EQ(o.status, 2) << o.console;
  // The line end right after the name tells PLAN from PLAN.DAT in the report.
  EXPECT_NE(o.console.find("- PLAN\r\n"), std::string::npos) << o.console;
}

}  // namespace
}  // namespace lp::safety
