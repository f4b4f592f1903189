// lprun's checks of an input in the package's own form (section words in
// small letters or with tabs, values without a decimal point), its words
// for the programs' stop codes, and the final basis's solution computed
// from an ordinary file's own values.
#include "lprun/own_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lprun/exact.h"
#include "lprun/stops.h"
#include "mpsread/convert.h"

namespace {

using lp::lprun::OwnFormNote;

struct FormCase {
  const char* title;
  std::string text;
  std::vector<long> word_lines, value_lines;
};

void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.title;
}

class OwnFormChecks : public ::testing::TestWithParam<FormCase> {};

std::vector<long> lines_of(const std::vector<OwnFormNote>& notes) {
  std::vector<long> l;
  for (const OwnFormNote& n : notes) l.push_back(n.line);
  return l;
}

TEST_P(OwnFormChecks, NameTheInputsLines) {
  const FormCase& c = GetParam();
  EXPECT_EQ(lines_of(lp::lprun::section_word_mistakes(c.text)), c.word_lines);
  EXPECT_EQ(lines_of(lp::lprun::values_without_point(c.text)), c.value_lines);
}

const std::string kHead = "M\n\nROWS\n N  C\n L  R\nCOLUMNS\n";

INSTANTIATE_TEST_SUITE_P(
    Table, OwnFormChecks,
    ::testing::Values(
        FormCase{"clean",
                 kHead + "    X         C                   1.   R                   2.\n"
                         "RHS\n    B         R                 5.\nENDATA\n",
                 {},
                 {}},
        FormCase{"both pairs without a point",
                 kHead + "    X         C                    1   R                    2\nENDATA\n",
                 {},
                 {7, 7}},
        FormCase{"rhs and ranges",
                 kHead + "    X         C                 1.\nRHS\n    B         R              5\n"
                         "RANGES\n    G         R              3\nENDATA\n",
                 {},
                 {9, 11}},
        FormCase{"bounds: LO, UP, FX take a value, FR none",
                 kHead +
                     "    X         C                 1.\nBOUNDS\n UP B         X              4\n"
                     " FR B         X              4\n FX B         X             4.\nENDATA\n",
                 {},
                 {9}},
        FormCase{"CR LF line ends",
                 "M\r\n\r\nROWS\r\n N  C\r\nCOLUMNS\r\n    X         C                  7\r\n",
                 {},
                 {6}},
        FormCase{"a comment and the first two lines are not read",
                 "5\n5\nROWS\n N  C\nCOLUMNS\n*   X         C                  7\nENDATA\n",
                 {},
                 {}},
        FormCase{"section words in small letters, with a tab",
                 "M\n\nrows\n N  C\nColumns\nRHS\t\nBOUNDS  \nendata\n",
                 {3, 5, 6, 8},
                 {}},
        FormCase{"a header that is no section word", "M\n\nROWS\nNAME\nROWS X\n", {}, {}},
        FormCase{"short cards", "M\n\nCOLUMNS\n    X\n\nRHS\n    B         R\n", {}, {}}));

TEST(OwnFormChecks, SayWhatTheValueWouldMean) {
  const auto notes =
      lp::lprun::values_without_point(kHead + "    X         C              12345\n");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text,
            "число \"12345\" без десятичной точки: в форме пакета оно читается с пятью "
            "подразумеваемыми десятичными знаками, как 0.12345; напишите \"12345.\", если "
            "имелось в виду целое, или дайте --implied-decimals");
}

TEST(StopWords, SayWhatEachEndMeans) {
  struct Case {
    const char* program;
    const char* code;
    const char* words;
  };
  const Case cases[] = {
      {"lpread", "0", "ошибки в файле MPS (строки *** в листинге)"},
      {"lpsolve", "222", "на вопрос о продолжении решения ответ не ДА"},
      {"lprhs", "390", "нет места для обратной матрицы в рабочей памяти"},
      {"lpsolve", "491",
       "рабочая память противоречит себе: файл старта или базиса поврежден или не от этой модели"},
      {"lprun", "399", "окончательный базис BASIS.DAT не восстанавливается по файлу старта"},
      {"lpplot", "77", "непредусмотренный код остановки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.code);
    EXPECT_EQ(lp::lprun::stop_meaning(c.program, c.code), c.words);
  }
  lp::faces::ProgramRun r;
  r.status = 1;
  r.stop_code = "222";
  EXPECT_EQ(lp::lprun::end_in_words("lpsolve", r),
            "остановлен с кодом 222: на вопрос о продолжении решения ответ не ДА");
  r.status = 2;
  EXPECT_EQ(lp::lprun::end_in_words("lpsolve", r),
            "остановлен сообщением об ошибке файла или настройки (выше)");
}

// min -x - y, 0.3x + 0.7y <= 21 (R), x - y = 0 (E), x <= 40: the file's
// digits give x = y = 21 and -42 exactly where 4-byte reals do not.
TEST(FileDigits, TheFinalBasisSolvedFromTheFilesValues) {
  const std::string mps =
      "NAME T\nROWS\n N C\n L R\n E E\nCOLUMNS\n X C -1 R 0.3\n X E 1\n Y C -1 R 0.7\n Y E -1\n"
      "RHS\n B R 21\nBOUNDS\n UP S X 40\nENDATA\n";
  lp::mpsread::Conversion conv;
  lp::mpsread::ConvertError err;
  ASSERT_TRUE(lp::mpsread::convert_mps(mps, "t.mps", conv, err)) << err.text;
  auto entry = [](const char* name, const char* state) {
    lp::post::SolutionEntry e;
    e.name = name;
    e.state = state;
    return e;
  };
  // The rebuild's states and limits as the package's model gives them.
  lp::post::Solution sol;
  sol.rows = {entry("C", "basic"), entry("R", "upper"), entry("E", "fixed")};
  sol.rows[1].upper = 21.0;
  sol.rows[2].lower = sol.rows[2].upper = 0.0;
  sol.columns = {entry("X", "basic"), entry("Y", "basic")};
  for (auto& c : sol.columns) c.lower = 0.0;
  sol.columns[0].upper = 40.0;
  lp::lprun::ExactChoices c;
  c.model = &conv.model;
  c.rhs = 0;
  c.bounds = 0;
  c.objective_row = 0;
  c.check_optimal = true;
  EXPECT_EQ(lp::lprun::recompute_in_file_digits(c, sol), lp::lprun::FileDigits::optimal);
  EXPECT_NEAR(sol.objective, -42.0, 1e-13);
  EXPECT_NEAR(sol.columns[0].value, 21.0, 1e-13);
  EXPECT_NEAR(sol.columns[1].value, 21.0, 1e-13);
  // y_R = -2 (the objective falls by 2 per unit of R's right-hand side),
  // y_E = -1 + 0.3 * 2 = -0.4 (the dual values make X's and Y's reduced costs 0).
  EXPECT_NEAR(sol.rows[1].marginal, -2.0, 1e-13);
  EXPECT_NEAR(sol.rows[2].marginal, -0.4, 1e-13);
  EXPECT_NEAR(sol.columns[0].marginal, 0.0, 1e-13);
  // The same basis with R's logical at its limit but X said to be at its
  // upper bound is not a basis of the file's model.
  lp::post::Solution wrong = sol;
  wrong.columns[0].state = "upper";
  EXPECT_EQ(lp::lprun::recompute_in_file_digits(c, wrong), lp::lprun::FileDigits::not_computed);
  // Another row's name: the file does not match.
  lp::post::Solution other = sol;
  other.rows[1].name = "Q";
  EXPECT_EQ(lp::lprun::recompute_in_file_digits(c, other), lp::lprun::FileDigits::not_computed);
}

}  // namespace
