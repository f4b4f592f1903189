// The reader of the LP format: a table of inputs, one for each feature with
// the whole model it reads written out, and one for each refusal with its
// line, column and text.
#include "lpformat/lp_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "lpformat/lp_writer.h"

namespace {

using lp::lpformat::LpError;
using lp::lpformat::LpModel;
using lp::lpformat::read_lp;
using lp::lpformat::Term;

// Prints a limit or a coefficient for the dumps. Seventeen significant digits tell any two
// different doubles apart, so a value off in its last bit fails the comparison. The price is that
// 0.3 would print as 0.29999999999999999, so numbers for the tables are best chosen to print
// short, like 8.5 or 2500.
std::string num(double v) {
  // The C library may spell infinity as "inf" or "infinity", so the spelling is fixed here.
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // The longest output of this format takes 24 characters (sign, 17 digits, point, exponent such
  // as e+308), so 40 leaves room.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The terms; without `zeros`, those of value 0 are left out (a writer adds
// one where an expression would be empty).
std::string terms(const LpModel& m, const std::vector<Term>& ts, bool zeros = true) {
  // A term holds an index into `m.columns`, and the name is looked up there. Each term brings its
  // own leading space, so an empty list adds nothing: an objective of just 7 prints as "obj: const
  // 7".
  std::string s;
  for (const Term& t : ts)
    if (zeros || t.value != 0.0) s += " " + num(t.value) + " " + m.columns[t.column].name;
  return s;
}

// The model as one text: the objective, each row, each column; with
// `places`, which names were made, the line of each row and the terms of
// value 0.
std::string dump(const LpModel& m, bool places = true) {
  // A made name is marked only with `places`. After a round trip the mark would differ, because
  // the writer puts the made name into the file and the reader then finds it as a given one.
  auto made = [&](bool named) { return places && !named ? " (made)" : ""; };
  // The constant is printed even when 0, so one that appears or gets lost shows up in the
  // comparison.
  std::string s = std::string(m.maximize ? "max " : "min ") + m.objective_name +
                  made(m.objective_named) + ":" + terms(m, m.objective, places) + " const " +
                  num(m.objective_constant) + "\n";
  // Prints the sense letter and both limits, so a row whose sense and limits disagree is caught:
  // "s R [1, 7]: 1 x @5" is a row bounded on both sides. The line after @ is the one where the row
  // begins, also when its expression runs on over the next lines.
  for (const auto& r : m.rows)
    s += r.name + made(r.named) + " " + r.sense + " [" + num(r.lo) + ", " + num(r.hi) +
         "]:" + terms(m, r.terms, places) + (places ? " @" + std::to_string(r.line) : "") + "\n";
  // Columns print in the model's own order, that of first appearance in the file, so the
  // comparison also checks the order.
  for (const auto& c : m.columns)
    s += c.name + " [" + num(c.lo) + ", " + num(c.hi) + "]" + (c.integer ? " int" : "") + "\n";
  return s;
}

// One input and the dump its model must give. Both are C strings, so an input cannot contain a
// zero byte: it would end there.
struct ReadCase {
  const char* name;
  const char* input;
  // Must match `dump` character for character, with the (made) marks, the line numbers and the
  // final line end.
  const char* model;
};

// Worked entries: in "x + 2 - 0.5 <= 10" the constant 1.5 moves over and leaves 8.5; "8 >= x + 1
// >= 2" becomes [1, 7]; the objective "x + 2 y - x + 3 + x" sums to 1 x. In the bounds, x <= 4, x
// <= 6, x FREE and x >= 2 end as [2, inf], since FREE removes the 6. A made row name takes the
// row's position, so the fourth row is R4; the first becomes R1_1 because R1 is given on a later
// line, so names can be made only once the given ones are known.
const ReadCase kReads[] = {
    {"first_model",
     "\\ a first model\nMaximize\n profit: 12 tables + 5 chairs\nSubject To\n"
     " hours: 3 tables + chairs <= 40\n tmin: tables >= 2\nBounds\n chairs <= 10\nGeneral\n"
     " tables\nEnd\n",
     "max profit: 12 tables 5 chairs const 0\n"
     "hours L [-inf, 40]: 3 tables 1 chairs @5\n"
     "tmin G [2, inf]: 1 tables @6\n"
     "tables [0, inf] int\n"
     "chairs [0, 10]\n"},
    {"minimize_short_forms_any_case", "MIN\n x + y\nst\n x + y >= 1\nend\n",
     "min OBJ (made): 1 x 1 y const 0\nR1 (made) G [1, inf]: 1 x 1 y @4\nx [0, inf]\ny [0, inf]\n"},
    {"keywords_long_forms", "minimum\n x\nsuch that\n c: x >= 1\nBOUND\n x <= 3\nINTEGERS\n x\n",
     "min OBJ (made): 1 x const 0\nc G [1, inf]: 1 x @4\nx [0, 3] int\n"},
    {"maximum_and_s_t", "Maximum\n obj: 2 a\nS.T.\n a <= 4\n",
     "max obj: 2 a const 0\nR1 (made) L [-inf, 4]: 1 a @4\na [0, inf]\n"},
    {"st_with_dot_and_first_constraint_on_its_line", "max z: x\nST. c1: x <= 5\n c2: x >= 1\n",
     "max z: 1 x const 0\nc1 L [-inf, 5]: 1 x @2\nc2 G [1, inf]: 1 x @3\nx [0, inf]\n"},
    {"every_sense_spelling",
     "min\n x\nsubject to\n a: x <= 1\n b: x =< 2\n c: x < 3\n d: x >= 4\n e: x => 5\n"
     " f: x > 6\n g: x = 7\n",
     "min OBJ (made): 1 x const 0\na L [-inf, 1]: 1 x @4\nb L [-inf, 2]: 1 x @5\n"
     "c L [-inf, 3]: 1 x @6\nd G [4, inf]: 1 x @7\ne G [5, inf]: 1 x @8\n"
     "f G [6, inf]: 1 x @9\ng E [7, 7]: 1 x @10\nx [0, inf]\n"},
    {"constant_on_the_left_side_moves_over", "min\n x\nsubject to\n c: x + 2 - 0.5 <= 10\n",
     "min OBJ (made): 1 x const 0\nc L [-inf, 8.5]: 1 x @4\nx [0, inf]\n"},
    {"rhs_written_first", "min\n x\nsubject to\n c: 3 <= x + y\n d: -2 >= x\n e: 4 = y\n",
     "min OBJ (made): 1 x const 0\nc G [3, inf]: 1 x 1 y @4\nd L [-inf, -2]: 1 x @5\n"
     "e E [4, 4]: 1 y @6\nx [0, inf]\ny [0, inf]\n"},
    {"double_bounded_row_keeps_both_limits",
     "min\n x\nsubject to\n r: -2 <= x - y <= 8\n s: 8 >= x + 1 >= 2\n",
     "min OBJ (made): 1 x const 0\nr R [-2, 8]: 1 x -1 y @4\ns R [1, 7]: 1 x @5\n"
     "x [0, inf]\ny [0, inf]\n"},
    {"double_bounded_row_with_an_infinite_limit",
     "min\n x\nsubject to\n r: -inf <= x <= 8\n s: 2 <= x <= +Infinity\n",
     "min OBJ (made): 1 x const 0\nr L [-inf, 8]: 1 x @4\ns G [2, inf]: 1 x @5\nx [0, inf]\n"},
    {"expression_across_lines_and_repeated_variable_summed",
     "min\n obj: x\n + 2 y\n - x + 3\n + x\nsubject to\n c: x + y\n + 2 x\n >= 1\n",
     "min obj: 1 x 2 y const 3\nc G [1, inf]: 3 x 1 y @7\nx [0, inf]\ny [0, inf]\n"},
    {"objective_constant_and_empty_objective_row", "max\n obj: 7\nsubject to\n c: x <= 1\n",
     "max obj: const 7\nc L [-inf, 1]: 1 x @4\nx [0, inf]\n"},
    {"empty_objective", "minimize\nsubject to\n x >= 1\n",
     "min OBJ (made): const 0\nR1 (made) G [1, inf]: 1 x @3\nx [0, inf]\n"},
    {"numbers_in_every_form",
     "min\n 2.5e3x + .5 y - 1E-2 z + 3. w\nsubject to\n c: x + y + z + w >= 1e+2\n",
     "min OBJ (made): 2500 x 0.5 y -0.01 z 3 w const 0\n"
     "c G [100, inf]: 1 x 1 y 1 z 1 w @4\n"
     "x [0, inf]\ny [0, inf]\nz [0, inf]\nw [0, inf]\n"},
    {"names_with_the_allowed_characters",
     "min\n x(1,2) + y_a.b + z{?}~\nsubject to\n c#1: x(1,2) + y_a.b >= 1\n",
     "min OBJ (made): 1 x(1,2) 1 y_a.b 1 z{?}~ const 0\n"
     "c#1 G [1, inf]: 1 x(1,2) 1 y_a.b @4\nx(1,2) [0, inf]\ny_a.b [0, inf]\nz{?}~ [0, inf]\n"},
    {"bounds_every_form",
     "min\n a + b + c + d + e + f + g + h\nsubject to\n a + b + c + d + e + f + g + h >= 1\n"
     "bounds\n a >= -5\n -3 <= b\n c <= 4\n 9 >= d\n -1 <= e <= 2\n 6 >= f >= 1\n g = 3.5\n"
     " h free\n",
     "min OBJ (made): 1 a 1 b 1 c 1 d 1 e 1 f 1 g 1 h const 0\n"
     "R1 (made) G [1, inf]: 1 a 1 b 1 c 1 d 1 e 1 f 1 g 1 h @4\n"
     "a [-5, inf]\nb [-3, inf]\nc [0, 4]\nd [0, 9]\ne [-1, 2]\nf [1, 6]\ng [3.5, 3.5]\n"
     "h [-inf, inf]\n"},
    {"bounds_infinity_spellings_and_several_on_a_line",
     "min\n a + b + c\nsubject to\n a + b + c >= 1\nbounds\n -inf <= a <= +inf b >= -Infinity\n"
     " c >= -INF c <= 1e30\n",
     "min OBJ (made): 1 a 1 b 1 c const 0\nR1 (made) G [1, inf]: 1 a 1 b 1 c @4\n"
     "a [-inf, inf]\nb [-inf, inf]\nc [-inf, 1e+30]\n"},
    {"later_bound_replaces_earlier_one",
     "min\n x\nsubject to\n x >= 1\nbounds\n x <= 4\n x <= 6\n x FREE\n x >= 2\n",
     "min OBJ (made): 1 x const 0\nR1 (made) G [1, inf]: 1 x @4\nx [2, inf]\n"},
    {"general_integer_binary_sections_several_names_a_line",
     "max\n a + b + c + d\nsubject to\n a + b + c + d <= 10\nbounds\n d <= 7\n c <= 5\n"
     "generals\n a\nint b\nbinaries\n c d\n",
     "max OBJ (made): 1 a 1 b 1 c 1 d const 0\nR1 (made) L [-inf, 10]: 1 a 1 b 1 c 1 d @4\n"
     "a [0, inf] int\nb [0, inf] int\nc [0, 1] int\nd [0, 1] int\n"},
    {"sections_after_constraints_in_any_order",
     "min\n x + y\nsubject to\n x + y >= 1\nbin\n x\nbounds\n y <= 2\ngen y\n",
     "min OBJ (made): 1 x 1 y const 0\nR1 (made) G [1, inf]: 1 x 1 y @4\nx [0, 1] int\n"
     "y [0, 2] int\n"},
    {"variables_only_in_bounds_and_sections",
     "min\n x\nsubject to\n x >= 1\nbounds\n y <= 3\ngeneral\n z\n",
     "min OBJ (made): 1 x const 0\nR1 (made) G [1, inf]: 1 x @4\nx [0, inf]\ny [0, 3]\n"
     "z [0, inf] int\n"},
    {"comments_of_both_kinds_and_line_ends",
     "\\* plan.lp *\\\r\nMinimize \\ the cost\r\n value: x \\ one\r\nSubject To\r"
     " c: x >= 1 \\* tail *\\\r\nEnd\r\n\\* eof *\\",
     "min value: 1 x const 0\nc G [1, inf]: 1 x @5\nx [0, inf]\n"},
    {"pulp_writes_this",
     "\\* demo *\\\nMinimize\nOBJ: 3 x_1 + 2.5 y\nSubject To\n_C1: x_1 + y >= 2\n"
     "_C2: - x_1 + y <= 1\n_dummy: __dummy = 0\nBounds\n x_1 <= 4\n -inf <= y <= 10\n"
     " __dummy = 0\nGenerals\nx_1\nEnd\n",
     "min OBJ: 3 x_1 2.5 y const 0\n_C1 G [2, inf]: 1 x_1 1 y @5\n"
     "_C2 L [-inf, 1]: -1 x_1 1 y @6\n_dummy E [0, 0]: 1 __dummy @7\n"
     "x_1 [0, 4] int\ny [-inf, 10]\n__dummy [0, 0]\n"},
    {"made_names_step_round_taken_ones",
     "min\n obj: x\nsubject to\n x >= 1\n R1: x >= 2\n R2_1: x <= 9\n x <= 8\n OBJ: x <= 7\n",
     "min obj: 1 x const 0\nR1_1 (made) G [1, inf]: 1 x @4\nR1 G [2, inf]: 1 x @5\n"
     "R2_1 L [-inf, 9]: 1 x @6\nR4 (made) L [-inf, 8]: 1 x @7\nOBJ L [-inf, 7]: 1 x @8\n"
     "x [0, inf]\n"},
    {"unnamed_objective_steps_round_a_row_named_OBJ", "max\n x\nsubject to\n OBJ: x <= 1\n",
     "max OBJ_1 (made): 1 x const 0\nOBJ L [-inf, 1]: 1 x @4\nx [0, inf]\n"},
    {"keyword_words_as_names_where_a_colon_or_sense_follows",
     "min\n x\nsubject to\n bounds: x >= 1\n end: x <= 5\nbounds\n free <= 3\n",
     "min OBJ (made): 1 x const 0\nbounds G [1, inf]: 1 x @4\nend L [-inf, 5]: 1 x @5\n"
     "x [0, inf]\nfree [0, 3]\n"},
    {"zero_coefficient_kept_and_utf8_name", "min\n 0 x + цена\nsubject to\n c: x + цена >= 1\n",
     "min OBJ (made): 0 x 1 цена const 0\nc G [1, inf]: 1 x 1 цена @4\n"
     "x [0, inf]\nцена [0, inf]\n"},
    {"byte_order_mark_and_no_end", "\xEF\xBB\xBFmax\n x\nsubject to\n x <= 1",
     "max OBJ (made): 1 x const 0\nR1 (made) L [-inf, 1]: 1 x @4\nx [0, inf]\n"},
};

// Both tests below run over the same table, so each new entry is checked as read and again after
// being written out. An entry therefore has to be a model that `write_lp` can express.
class LpRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LpRead, ReadsTheWholeModel) {
  LpModel m;
  LpError e;
  // Stops at a refusal, since the dump of a half-read model would only hide the reader's message.
  ASSERT_TRUE(read_lp(GetParam().input, m, e)) << e.line << ":" << e.column << ": " << e.text;
  // The whole text is compared, not picked fields, so an extra column, a lost integer mark or a
  // shifted line fails as well.
  EXPECT_EQ(dump(m), GetParam().model);
}

// The LP file written of the model reads back as the same model.
TEST_P(LpRead, WrittenBackReadsAsTheSameModel) {
  // The first reading is the reference and `again` comes from the written text. `e` serves both
  // readings, because the first one has to succeed before the second starts.
  LpModel m, again;
  LpError e;
  ASSERT_TRUE(read_lp(GetParam().input, m, e));
  std::string text, error;
  ASSERT_TRUE(lp::lpformat::write_lp(m, "TEST", text, error)) << error;
  ASSERT_TRUE(read_lp(text, again, e)) << e.line << ":" << e.column << ": " << e.text << "\n"
                                       << text;
  // Without places, since the written file has other line numbers, gives every row its name and
  // adds zero terms. Names, senses, limits, integer marks and the order of the columns must still
  // agree. The order holds only if the writer names the columns in their order, which is what its
  // zero terms in the objective are for. The written text is printed on failure.
  EXPECT_EQ(dump(again, false), dump(m, false)) << text;
}

// The entry's name is appended to the test name; googletest needs it unique and free of anything
// but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Features, LpRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// One input that must be refused, and the full error for it.
struct ErrorCase {
  const char* name;
  const char* input;
  // Both count from 1. The empty file has no place to point at and gives 0 and 0. Columns count
  // characters, not bytes: in " цена >= 1 ]" the bracket is at 12, though each Cyrillic letter
  // takes two bytes in UTF-8.
  long line, column;
  const char* text;
};

const ErrorCase kErrors[] = {
    {"empty_file", "", 0, 0, "файл пуст"},
    {"no_objective_keyword", "subject to\n x >= 1\n", 1, 1,
     "ожидается Minimize или Maximize в начале файла, найдено \"subject\""},
    {"only_comments", "\\ nothing\n\n", 2, 1,
     "ожидается Minimize или Maximize в начале файла, найдено конец файла"},
    {"missing_subject_to", "min\n x\nbounds\n x <= 1\n", 3, 1,
     "ожидается Subject To, найдено \"bounds\""},
    {"objective_without_signs", "min\n x y\nst\n x >= 1\n", 2, 4,
     "ожидается продолжение целевой функции (+ или -) или Subject To, найдено \"y\""},
    {"sense_in_objective", "max\n x <= 3\nst\n x >= 1\n", 2, 4,
     "в целевой функции нет знака сравнения"},
    {"missing_sense", "min\n x\nst\n c: x + y 3\n", 4, 11,
     "ожидается знак сравнения (<=, >=, =), найдено \"3\""},
    {"missing_rhs", "min\n x\nst\n c: x + y >=\nend\n", 5, 1,
     "ожидается правая часть (число), найдено \"end\""},
    {"rhs_at_end_of_file", "min\n x\nst\n c: x >= \n", 4, 10,
     "ожидается правая часть (число), найдено конец файла"},
    {"sign_without_term", "min\n x\nst\n c: x + <= 2\n", 4, 9,
     "ожидается число или имя переменной после знака, найдено \"<=\""},
    {"constraint_without_variable", "min\n x\nst\n c: 3 + 4 >= 2\n", 4, 11,
     "ожидается имя переменной в ограничении, найдено \">=\""},
    {"infinite_rhs", "min\n x\nst\n c: x <= inf\n", 4, 10,
     "правая часть ограничения должна быть конечной"},
    {"double_bounded_senses_differ", "min\n x\nst\n c: 1 <= x >= 4\n", 4, 12,
     "в ограничении с двумя границами оба знака должны быть <= или оба >="},
    {"double_bounded_lower_above_upper", "min\n x\nst\n c: 5 <= x <= 4\n", 4, 5,
     "нижняя граница ограничения больше верхней"},
    {"double_bounded_free", "min\n x\nst\n c: -inf <= x <= inf\n", 4, 5,
     "у ограничения нет ни одной конечной границы"},
    {"row_defined_twice", "min\n x\nst\n c: x >= 1\n c: x <= 4\n", 5, 2,
     "ограничение \"c\" уже определено в строке 4"},
    {"row_named_like_objective", "min\n cost: x\nst\n cost: x >= 1\n", 4, 2,
     "ограничение \"cost\" названо так же, как целевая функция"},
    {"quadratic_term", "min\n obj: x + [ x ^ 2 ] / 2\nst\n x >= 1\n", 2, 11,
     "квадратичные члены в этой программе не выражаются"},
    {"multiplication_sign", "min\n 3 * x\nst\n x >= 1\n", 2, 4,
     "знак умножения не нужен: коэффициент пишется перед переменной (3 x)"},
    {"unknown_character", "min\n x\nst\n c: x >= 1\n ] y\n", 5, 2,
     "ожидается ограничение (выражение, знак сравнения и правая часть), найдено \"]\""},
    {"number_out_of_range", "min\n 1e999 x\nst\n x >= 1\n", 2, 2,
     "число \"1e999\" вне диапазона 8-байтовых чисел"},
    {"control_character", "min\n x\x01 + y\nst\n", 2, 3,
     "управляющий символ (код 1): допустимы печатные символы и табуляция"},
    {"second_subject_to", "min\n x\nst\n x >= 1\nbounds\n x <= 2\nsubject to\n", 7, 1,
     "раздел ограничений встречается второй раз"},
    {"second_objective", "min\n x\nst\n x >= 1\nmax\n", 5, 1,
     "вторая целевая функция: в файле может быть только одна"},
    {"semi_continuous", "min\n x\nst\n x >= 1\nsemi-continuous\n x\n", 5, 1,
     "полунепрерывные переменные (раздел semi) в этой программе не выражаются"},
    {"sos", "min\n x\nst\n x >= 1\nSOS\n s1: S1:: x:1\n", 5, 1,
     "наборы SOS (раздел SOS) в этой программе не выражаются"},
    {"text_after_end", "min\n x\nst\n x >= 1\nend\n x\n", 6, 2,
     "ожидается конец файла после End (только комментарии), найдено \"x\""},
    {"bound_without_sense", "min\n x\nst\n x >= 1\nbounds\n x 4\n", 6, 4,
     "ожидается знак сравнения или free после имени, найдено \"4\""},
    {"bound_without_value", "min\n x\nst\n x >= 1\nbounds\n x <= y\n", 6, 7,
     "ожидается значение границы (число или inf), найдено \"y\""},
    {"bound_value_first_without_name", "min\n x\nst\n x >= 1\nbounds\n 3 <= 4\n", 6, 7,
     "ожидается имя переменной, найдено \"4\""},
    {"bound_fixed_at_infinity", "min\n x\nst\n x >= 1\nbounds\n x = inf\n", 6, 6,
     "закреплённое значение должно быть конечным"},
    {"bound_lower_infinite_upwards", "min\n x\nst\n x >= 1\nbounds\n x >= inf\n", 6, 7,
     "граница переменной \"x\" не оставляет ей ни одного значения"},
    {"bound_lower_above_upper", "min\n x\nst\n x >= 1\nbounds\n x >= 5\n x <= 3\n", 7, 7,
     "нижняя граница переменной \"x\" (5) больше верхней (3); без явной нижней границы она 0"},
    {"negative_upper_bound_under_default_lower", "min\n x\nst\n x >= -9\nbounds\n x <= -2\n", 6, 7,
     "нижняя граница переменной \"x\" (0) больше верхней (-2); без явной нижней границы она 0"},
    {"double_bound_senses_differ", "min\n x\nst\n x >= 1\nbounds\n 1 <= x >= 4\n", 6, 9,
     "в двойной границе оба знака должны быть <= или оба >="},
    {"number_in_general_section", "min\n x\nst\n x >= 1\ngeneral\n x 3\n", 6, 4,
     "ожидается имя переменной, найдено \"3\""},
    {"column_in_characters_of_utf8", "min\n цена\nst\n цена >= 1 ]\n", 4, 12,
     "ожидается ограничение (выражение, знак сравнения и правая часть), найдено \"]\""},
};

// A suite of its own, because its parameter type differs from that of `LpRead`.
class LpRefuse : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LpRefuse, NamesLineColumnAndWhatWasExpected) {
  LpModel m;
  LpError e;
  // If the reader accepts the input, the dump shows what it made of it.
  ASSERT_FALSE(read_lp(GetParam().input, m, e)) << dump(m);
  // Line, column and text are checked separately without stopping, so one run shows all that
  // differ.
  EXPECT_EQ(e.line, GetParam().line);
  EXPECT_EQ(e.column, GetParam().column);
  EXPECT_EQ(e.text, GetParam().text);
}

// The test name shows which entry failed, for example Errors/LpRefuse with missing_rhs at its end.
INSTANTIATE_TEST_SUITE_P(Errors, LpRefuse, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
