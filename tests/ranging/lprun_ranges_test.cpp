// lprun --ranges FILE end to end: the real program in a temporary
// directory. After an optimal solve the report is the one the ranging
// library writes from the same files, byte for byte, the summary names it
// and the solution file carries the same figures; after any other end
// there is no report and the exit status is that of the outcome; a file
// name that would replace the input or a file of the run is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "tests/ranging/ranging_fixture.h"

namespace lp::ranging::testing {
namespace {

namespace fs = std::filesystem;

// With --max the optimum is DOORS 2, WINDOWS 6 and PROFIT 36: PLANT2 and PLANT3 are tight while
// PLANT1 has 2 to spare. The range figures the tests look for are worked from this point, so a
// changed coefficient here means new figures there. The blank second line is the command line of
// the package's model form.
std::string two_products() {
  return "TWO\n\nROWS\n N  PROFIT\n L  PLANT1\n L  PLANT2\n L  PLANT3\nCOLUMNS\n" +
         card("DOORS", "PROFIT", 3.0, "PLANT1", 1.0) + card("DOORS", "PLANT3", 3.0) +
         card("WINDOWS", "PROFIT", 5.0, "PLANT2", 2.0) + card("WINDOWS", "PLANT3", 2.0) + "RHS\n" +
         card("RHS", "PLANT1", 4.0, "PLANT2", 12.0) + card("RHS", "PLANT3", 18.0) + "ENDATA\n";
}

// The arguments go to the shell as they stand, so a caller can use quotes and $(pwd) in them. The
// redirection writes stderr.txt into the current directory, so the caller needs a TempDir alive
// before the call.
Prog lprun(const std::string& args) {
  // lprun follows the locale: its texts are read here in code page 866.
  const std::string cmd =
      "LP_CONSOLE_CHARSET=CP866 " + std::string(LPRUN_EXE) + " " + args + " 2> stderr.txt";
  Prog p = run(cmd, "");
  // Messages are looked for in one string, whichever of the two streams lprun wrote them to.
  p.console += slurp("stderr.txt");
  return p;
}

TEST(LprunRanges, ReportAfterAnOptimalSolve) {
  TempDir dir;
  spit("TWO.MPS", two_products());
  // Without --keep there would be no files of the run for compute() to range again below.
  Prog p = lprun("--keep --max --ranges ranges.txt --solution two.json TWO.MPS");
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_NE(p.console.find("ranges.txt"), std::string::npos) << p.console;
  const std::string written = slurp("ranges.txt");
  // The library on the files the run left (--keep) writes the same bytes.
  Computed again = compute("again.txt");
  ASSERT_EQ(again.outcome, Outcome::ranged);
  EXPECT_EQ(written, slurp("again.txt"));
  // The report is in code page 866, so the word sought is converted to it rather than the report
  // from it.
  EXPECT_NE(written.find(to_cp866("максимум")), std::string::npos);
  // The solution file carries the ends, the objective there and the names.
  const std::string json = slurp("two.json");
  // The number is 3 because the objective row counts as row 1 and PLANT1 as row 2.
  EXPECT_NE(json.find("\"name\": \"PLANT2\", \"number\": 3"), std::string::npos) << json;
  // PLANT2 with its right-hand side moved from 12: at 6, WINDOWS is 3 and DOORS rises to 4, which
  // uses up PLANT1, and the profit is 3*4 + 5*3 = 27. At 18, WINDOWS is 9 and DOORS falls to 0,
  // with a profit of 45. Hence PLANT1 and DOORS are the limits.
  EXPECT_NE(json.find("\"range_lower\": 6, \"objective_at_lower\": 27, \"range_upper\": 18, "
                      "\"objective_at_upper\": 45, \"degenerate_lower\": 0, "
                      "\"degenerate_upper\": 0, \"limit_lower\": \"PLANT1\", "
                      "\"limit_upper\": \"DOORS\"}"),
            std::string::npos)
      << json;
  // The cost of WINDOWS: the dual of PLANT2 is (cost - 2) / 2, so the basis stays optimal down to
  // a cost of 2, where the profit is 3*2 + 2*6 = 18. Nothing limits the cost from above, and an
  // infinite end is written as null together with its objective.
  EXPECT_NE(json.find("\"range_lower\": 2, \"objective_at_lower\": 18, \"range_upper\": null, "
                      "\"objective_at_upper\": null"),
            std::string::npos)
      << json;
}

// Both runs solve the same model in the same direction, so the --ranges option alone accounts for
// the extra columns.
TEST(LprunRanges, CsvSolutionHasTheColumnsOnlyWithRanges) {
  TempDir dir;
  spit("TWO.MPS", two_products());
  ASSERT_EQ(lprun("--max --solution plain.csv TWO.MPS").status, 0);
  ASSERT_EQ(lprun("--max --ranges r.txt --solution ranged.csv TWO.MPS").status, 0);
  const std::string plain = slurp("plain.csv"), ranged = slurp("ranged.csv");
  EXPECT_EQ(plain.find("range_lower"), std::string::npos);
  // The leading comma and the closing newline pin these names as the last columns of the header
  // line.
  EXPECT_NE(ranged.find(",range_lower,objective_at_lower,range_upper,objective_at_upper,"
                        "degenerate_lower,degenerate_upper,limit_lower,limit_upper\n"),
            std::string::npos)
      << ranged;
  // The same PLANT2 ends as in the JSON test, 6 to 18 with 27 and 45. An infinite limit is spelled
  // -inf here, where the JSON file has null.
  EXPECT_NE(ranged.find("row,3,PLANT2,upper,12,-inf,12,1.5,,6,27,18,45,0,0,PLANT1,DOORS\n"),
            std::string::npos)
      << ranged;
}

// An ordinary MPS file whose values 4-byte reals do not hold (0.1, 0.3,
// 2.2): the ranging is computed from the file's own digits, so the ends
// are the exact ones (CAP1 from 1 to 3, the objective from 3 to 7) where
// the package's model gives 1.0000000149 and 3.0000001192.
TEST(LprunRanges, OrdinaryFileRangedInItsOwnDigits) {
  // Both rows are tight at X = 4, Y = 6, so the objective is 0.3*4 + 0.7*6 = 5.4. The duals solve
  // 0.1u + v = 0.3 and 0.3u + v = 0.7, giving u = 2 for CAP1 and v = 0.1 for CAP2.
  TempDir dir;
  spit("SMALL.MPS",
       "NAME          SMALL\nOBJSENSE\n    MAX\nROWS\n N  PROFIT\n L  CAP1\n L  CAP2\nCOLUMNS\n"
       "    X         PROFIT    0.3          CAP1      0.1\n    X         CAP2      1\n"
       "    Y         PROFIT    0.7          CAP1      0.3\n    Y         CAP2      1\n"
       "RHS\n    RHS       CAP1      2.2          CAP2      10\nENDATA\n");
  // No --max is needed, since the OBJSENSE section of the file sets the direction.
  Prog p = lprun("-q --ranges ranges.txt --solution small.json SMALL.MPS");
  ASSERT_EQ(p.status, 0) << p.console;
  // Each ranged row or column takes two lines, the lower end first. For CAP1, X + Y = 10 gives 1 +
  // 0.2Y = right-hand side: at 1 Y reaches 0 and leaves, at 3 Y is 10 and X leaves. For the cost
  // of X, the dual of CAP2 is 1.5*cost - 0.35, zero at .23333, and the dual of CAP1 vanishes at
  // .70000, where the cost equals that of Y.
  const std::string expected =
      "\r\n"
      " Анализ чувствительности по окончательному базису\r\n"
      "\r\n"
      " Задача SMALL     целевая строка PROFIT    максимум      5.40000\r\n"
      "\r\n"
      " секция строк: правая часть, при которой базис остается допустимым, цф и уходящая "
      "переменная в концах\r\n"
      "\r\n"
      " строка      N сост  активность   дв. оценка  прав. часть        конец   цф в конце  "
      "уходит\r\n"
      "-------------------------------------------------------------------------------------------"
      "\r\n"
      " PROFIT      1 BS      5.40000       .      свободная строка: правая часть не ограничена\r\n"
      " CAP1        2 UL      2.20000      2.00000      2.20000      1.00000      3.00000  Y\r\n"
      "                                                              3.00000      7.00000  X\r\n"
      " CAP2        3 UL     10.00000       .10000     10.00000      7.33333      5.13333  X\r\n"
      "                                                             22.00000      6.60000  Y\r\n"
      "\r\n"
      " секция столбцов: цена, при которой базис остается оптимальным, цф и входящая переменная в "
      "концах\r\n"
      "\r\n"
      " столбец     N сост    значение  привед.цена         цена        конец   цф в конце  "
      "входит\r\n"
      "-------------------------------------------------------------------------------------------"
      "\r\n"
      " X           4 BS      4.00000       .            .30000       .23333      5.13333  CAP2\r\n"
      "                                                               .70000      7.00000  CAP1\r\n"
      " Y           5 BS      6.00000       .            .70000       .30000      3.00000  CAP1\r\n"
      "                                                               .90000      6.60000  CAP2\r\n"
      "\r\n"
      " * - вырожденный конец: ограничивающая переменная уже на своей границе\r\n"
      "     или несколько переменных достигают границы вместе; при другом\r\n"
      "     оптимальном базисе диапазон может быть шире\r\n"
      " Анализ завершен\r\n";
  // The whole report is compared, so a change of spacing, wording or line ends (CR LF) fails here
  // as well as a wrong figure.
  EXPECT_EQ(from_cp866(slurp("ranges.txt")), expected);
  const std::string json = slurp("small.json");
  // The first piece is the entry of CAP1 from its name on; the others are the ends of CAP2, X and
  // Y in that order. The JSON figures carry far more digits than the five decimals of the report,
  // so 0.29999999999999993 stands where the report shows .30000, and a different order of
  // arithmetic can change such a last digit.
  for (const char* figures :
       {"\"name\": \"CAP1\", \"number\": 2, \"state\": \"upper\", \"value\": 2.2, \"lower\": null, "
        "\"upper\": 2.2, \"dual\": 2, \"range_lower\": 1, \"objective_at_lower\": 3, "
        "\"range_upper\": 3, \"objective_at_upper\": 7, \"degenerate_lower\": 0, "
        "\"degenerate_upper\": 0, \"limit_lower\": \"Y\", \"limit_upper\": \"X\"}",
        "\"range_lower\": 7.333333333333334, \"objective_at_lower\": 5.133333333333334, "
        "\"range_upper\": 22, \"objective_at_upper\": 6.6, ",
        "\"range_lower\": 0.23333333333333334, \"objective_at_lower\": 5.133333333333334, "
        "\"range_upper\": 0.7, \"objective_at_upper\": 7, ",
        "\"range_lower\": 0.29999999999999993, \"objective_at_lower\": 3, "
        "\"range_upper\": 0.8999999999999999, \"objective_at_upper\": 6.6, "})
    EXPECT_NE(json.find(figures), std::string::npos) << figures << "\n" << json;
}

// No optimum, no report: the exit status of the outcome.
struct Ending {
  // Becomes the suffix of the test name, so it must be unique in the list and hold nothing but
  // letters and digits.
  const char* title;
  std::string mps;
  int status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Ending. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.title;
}

class LprunNoRanges : public ::testing::TestWithParam<Ending> {};

// The missing report is checked along with the message, so a run that explains itself but still
// leaves a file fails too.
TEST_P(LprunNoRanges, NoReportAndTheOutcomesStatus) {
  TempDir dir;
  spit("M.MPS", GetParam().mps);
  Prog p = lprun("--ranges ranges.txt M.MPS");
  EXPECT_EQ(p.status, GetParam().status) << p.console;
  EXPECT_FALSE(fs::exists("ranges.txt"));
  EXPECT_NE(from_cp866(p.console).find("анализ чувствительности не проводится"), std::string::npos)
      << p.console;
}

// The first model asks for X1 >= 5 and X1 <= 3 at once. The second minimizes -X1 with X1 >= 1 and
// no upper limit; it is unbounded in that direction alone, as maximizing would stop at X1 = 1, so
// the test passes no --max.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, LprunNoRanges,
    ::testing::Values(Ending{"Infeasible",
                             "INFEAS\n\nROWS\n N  OBJ\n G  LOW\n L  HIGH\nCOLUMNS\n" +
                                 card("X1", "OBJ", 1.0, "LOW", 1.0) + card("X1", "HIGH", 1.0) +
                                 "RHS\n" + card("RHS", "LOW", 5.0, "HIGH", 3.0) + "ENDATA\n",
                             10},
                      Ending{"Unbounded",
                             "UNBND\n\nROWS\n N  OBJ\n G  LOW\nCOLUMNS\n" +
                                 card("X1", "OBJ", -1.0, "LOW", 1.0) + "RHS\n" +
                                 card("RHS", "LOW", 1.0) + "ENDATA\n",
                             11}),
    [](const ::testing::TestParamInfo<Ending>& i) { return i.param.title; });

// Refused file names: nothing is run and nothing is written.
struct Refusal {
  const char* title;
  const char* args;
  // The default serves every entry but WithCheck, where the message has to name the other option
  // of the pair.
  const char* named = "--ranges";  // the option the message names
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.args;
}

class LprunRangesRefused : public ::testing::TestWithParam<Refusal> {};

// The input is compared in full afterwards, because several of the names point at it or at files
// the run itself uses. The absence of LPOUT.DAT shows that the refusal came before the run wrote
// its report.
TEST_P(LprunRangesRefused, StatusTwoAndNothingWritten) {
  TempDir dir;
  const std::string input = two_products();
  spit("TWO.MPS", input);
  Prog p = lprun(GetParam().args);
  EXPECT_EQ(p.status, 2) << p.console;
  EXPECT_NE(p.console.find(GetParam().named), std::string::npos) << p.console;
  EXPECT_EQ(slurp("TWO.MPS"), input);
  EXPECT_FALSE(fs::exists("LPOUT.DAT"));
}

// The same file is also named by other paths (./ and the full path from $(pwd)), so comparing the
// names as text would not be enough to pass. NoName puts --ranges last, since before TWO.MPS it
// would take that as its value. The quotes in EmptyName make the shell pass an empty argument
// instead of dropping it.
INSTANTIATE_TEST_SUITE_P(
    Names, LprunRangesRefused,
    ::testing::Values(Refusal{"TheInput", "--ranges TWO.MPS TWO.MPS"},
                      Refusal{"TheInputByAnotherPath", "--ranges ./TWO.MPS TWO.MPS"},
                      Refusal{"TheReportOfTheRun", "--ranges LPOUT.DAT TWO.MPS"},
                      Refusal{"TheBasisOfTheRun", "--ranges BASIS.DAT TWO.MPS"},
                      Refusal{"TheSolutionFile", "--ranges s.json --solution s.json TWO.MPS"},
                      Refusal{"TheSolutionFileByAnotherPath",
                              "--ranges ./s.json --solution s.json TWO.MPS"},
                      Refusal{"TheReportByItsFullPath", "--ranges \"$(pwd)/LPOUT.DAT\" TWO.MPS"},
                      Refusal{"WithCheck", "--check --ranges r.txt TWO.MPS", "--check"},
                      Refusal{"NoName", "TWO.MPS --ranges"},
                      Refusal{"EmptyName", "--ranges '' TWO.MPS"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return i.param.title; });

}  // namespace
}  // namespace lp::ranging::testing
