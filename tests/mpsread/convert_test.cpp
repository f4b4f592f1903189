// The converter of ordinary MPS files: a table of inputs and the exact
// bytes of the package's form they become, with the warnings given; a table
// of inputs refused, with the line named; the package's own form passed
// through unchanged; the numbers of value fields.
#include "mpsread/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "common/units.h"
#include "lpread/run.h"
#include "mpsread/mps_value.h"
#include "tests/common/test_util.h"

namespace {

using lp::mpsread::Conversion;
using lp::mpsread::convert_mps;
using lp::mpsread::ConvertError;

// Lines joined with LF, one after the last.
std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (const char* l : ls) s += std::string(l) + "\n";
  return s;
}

struct Warning {
  long line;
  const char* text;  // a part of the warning's text
  long count = 1;
};

struct Case {
  const char* name;
  std::string input;
  const char* file_name;
  std::string output;
  std::vector<Warning> warnings;
  bool maximize = false;
  const char* model = "";
  const char* objective = "";
  // The alias table, as the alias file holds it.
  std::string aliases = "";
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The package's form of the small model most cases share: min or max of
// COST with one L row.
const Case kCases[] = {
    {"NameCardFixedFieldsTwoPairs",
     lines({"NAME          PLAN1", "ROWS", " N  COST", " L  LIM1", " G  LIM2", "COLUMNS",
            "    X1        COST         1.0   LIM1         1.0", "    X1        LIM2         1.0",
            "    X2        COST         2.0   LIM2         3.0", "RHS",
            "    RHS       LIM1         4.0   LIM2         1.0", "ENDATA"}),
     "plan.mps",
     lines({"PLAN1", "", "ROWS", " N  COST", " L  LIM1", " G  LIM2", "COLUMNS",
            "    X1        COST                1.", "    X1        LIM1                1.",
            "    X1        LIM2                1.", "    X2        COST                2.",
            "    X2        LIM2                3.", "RHS", "    RHS       LIM1                4.",
            "    RHS       LIM2                1.", "ENDATA"}),
     {},
     false,
     "PLAN1",
     "COST"},
    {"FreeFieldsTabsCrLfSmallLetters",
     "name\tfree1\r\nrows\r\n n\tcost\r\n l\tlim1\r\n g\tlim2\r\n e\tlim3\r\ncolumns\r\n"
     "\tx1\tcost\t1\tlim1\t1\r\n\tx1\tlim2\t2.5\r\n x2 cost -3 lim3 1e2\r\nrhs\r\n"
     "\trhs\tlim1\t30\r\n\trhs\tlim3\t-0.5\r\nranges\r\n\trng\tlim3\t4\r\n rng lim2 -2\r\n"
     "bounds\r\n up bnd x1 4\r\n fr bnd x2\r\nendata\r\n",
     "free1.mps",
     lines({"free1",
            "",
            "ROWS",
            " N  cost",
            " L  lim1",
            " G  lim2",
            " E  lim3",
            "COLUMNS",
            "    x1        cost                1.",
            "    x1        lim1                1.",
            "    x1        lim2               2.5",
            "    x2        cost               -3.",
            "    x2        lim3              100.",
            "RHS",
            "    rhs       lim1               30.",
            "    rhs       lim3               -.5",
            "RANGES",
            "    rng       lim3                4.",
            "    rng       lim2               -2.",
            "BOUNDS",
            " UP bnd       x1                  4.",
            " FR bnd       x2",
            "ENDATA"}),
     {},
     false,
     "free1",
     "cost"},
    {"NoNameCardModelNameFromFileName",
     lines({"ROWS", " N COST", " L LIM1", "COLUMNS", " X1 COST 1 LIM1 1", "ENDATA"}),
     "/some/dir/small.mps",
     lines({"small", "", "ROWS", " N  COST", " L  LIM1", "COLUMNS",
            "    X1        COST                1.", "    X1        LIM1                1.",
            "ENDATA"}),
     {},
     false,
     "small",
     "COST"},
    {"LongFileNameCutWithWarning",
     lines({"ROWS", " N COST", "COLUMNS", " X1 COST 1", "ENDATA"}),
     "transport_model.mps",
     lines({"transpor", "", "ROWS", " N  COST", "COLUMNS", "    X1        COST                1.",
            "ENDATA"}),
     {{0, "имя модели \"transpor\" образовано из имени файла"}},
     false,
     "transpor",
     "COST"},
    {"NameCardWithMoreWords",
     lines(
         {"NAME          AFIRO    (netlib)", "ROWS", " N COST", "COLUMNS", " X1 COST 1", "ENDATA"}),
     "t.mps",
     lines({"AFIRO", "", "ROWS", " N  COST", "COLUMNS", "    X1        COST                1.",
            "ENDATA"}),
     {{1, "карта NAME: имя модели \"AFIRO\", остальные слова не учтены"}},
     false,
     "AFIRO",
     "COST"},
    {"NameCardAndBlankCommandLineStayOrdinary",
     lines({"NAME T", "", "ROWS", " N COST", "COLUMNS", " X1 COST 1", "BOUNDS", " MI BND X1",
            "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    X1        COST                1.",
            "BOUNDS", " FR BND       X1", "ENDATA"}),
     {{8, "MI: нижняя граница"}},
     false,
     "T",
     "COST"},
    {"CommentsAndBlankLinesDropped",
     lines({"* a model", "NAME T", "", "ROWS", "* the rows", " N COST", "COLUMNS", " X1 COST 1",
            "ENDATA", "anything after ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    X1        COST                1.",
            "ENDATA"}),
     {},
     false,
     "T",
     "COST"},
    {"MarkerIntegerColumnsGetZeroOneInASetOfTheirOwn",
     lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS",
            "    MARKER                 'MARKER'                 'INTORG'", " X1 COST -1 LIM 1",
            " X2 COST -1 LIM 1", "    MARKER                 'MARKER'                 'INTEND'",
            " X3 COST -1 LIM 1", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " L  LIM", "COLUMNS",
            "    X1        COST               -1.", "    X1        LIM                 1.",
            "    X2        COST               -1.", "    X2        LIM                 1.",
            "    X3        COST               -1.", "    X3        LIM                 1.",
            "BOUNDS", " UP BND       X1                  1.",
            " UP BND       X2                  1.", "ENDATA"}),
     {{6, "карты MARKER отброшены: целочисленные столбцы (2)"},
      {7, "целочисленный столбец без границ получил границы 0 <= x <= 1", 2}},
     false,
     "T",
     "COST"},
    {"MarkerBoundReplacesTheDefault",
     lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS", " M1 'MARKER' 'INTORG'",
            " X1 COST -1 LIM 1", " X2 COST -1 LIM 1", " M2 'MARKER' 'INTEND'", "BOUNDS",
            " LO BND X1 2", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " L  LIM", "COLUMNS",
            "    X1        COST               -1.", "    X1        LIM                 1.",
            "    X2        COST               -1.", "    X2        LIM                 1.",
            "BOUNDS", " LO BND       X1                  2.",
            " UP BND       X2                  1.", "ENDATA"}),
     {{6, "карты MARKER отброшены"}, {8, "границы 0 <= x <= 1"}},
     false,
     "T",
     "COST"},
    {"ObjsenseMaxOnTheNextCard",
     lines({"NAME T", "OBJSENSE", "    MAX", "ROWS", " N COST", "COLUMNS", " X1 COST 1", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    X1        COST                1.",
            "ENDATA"}),
     {},
     true,
     "T",
     "COST"},
    {"ObjsenseMaximizeOnTheHeader",
     lines({"NAME T", "objsense maximize", "ROWS", " N COST", "COLUMNS", " X1 COST 1", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    X1        COST                1.",
            "ENDATA"}),
     {},
     true,
     "T",
     "COST"},
    {"ObjsenseMinAndObjnameChooseTheObjective",
     lines({"NAME T", "OBJSENSE", " MIN", "OBJNAME", " PROFIT", "ROWS", " N COST", " N PROFIT",
            "COLUMNS", " X1 COST 1 PROFIT 2", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " N  PROFIT", "COLUMNS",
            "    X1        COST                1.", "    X1        PROFIT              2.",
            "ENDATA"}),
     {},
     false,
     "T",
     "PROFIT"},
    {"BoundKinds",
     // MI alone: free (FR); MI then UP 3; UP negative without a lower bound;
     // UP 0 alone: fixed at 0; BV; LI and UI; PL; LO then UP; FX; UP 0 with
     // LO -2 before it.
     lines({"NAME T",      "ROWS",         " N COST",       "COLUMNS",      " A COST 1",
            " B COST 1",   " C COST 1",    " D COST 1",     " E COST 1",    " F COST 1",
            " G COST 1",   " H COST 1",    " I COST 1",     " J COST 1",    "BOUNDS",
            " MI BND A",   " MI BND B",    " UP BND B 3",   " UP BND C -2", " UP BND D 0",
            " BV BND E",   " LI BND F 1",  " UI BND F 4",   " UP BND G 5",  " PL BND G",
            " UP BND H 6", " LO BND H -1", " FX BND I 2.5", " LO BND J -2", " UP BND J 0",
            "ENDATA"}),
     "t.mps",
     lines({"T",
            "",
            "ROWS",
            " N  COST",
            "COLUMNS",
            "    A         COST                1.",
            "    B         COST                1.",
            "    C         COST                1.",
            "    D         COST                1.",
            "    E         COST                1.",
            "    F         COST                1.",
            "    G         COST                1.",
            "    H         COST                1.",
            "    I         COST                1.",
            "    J         COST                1.",
            "BOUNDS",
            " FR BND       A",
            " MI BND       B",
            " UP BND       B                   3.",
            " UP BND       C                  -2.",
            " FX BND       D                   0.",
            " UP BND       E                   1.",
            " LO BND       F                   1.",
            " UP BND       F                   4.",
            " LO BND       H                  -1.",
            " UP BND       H                   6.",
            " FX BND       I                  2.5",
            " LO BND       J                  -2.",
            " UP BND       J                   0.",
            "ENDATA"}),
     {{16, "MI: нижняя граница - минус бесконечность", 2},
      {19, "UP с отрицательным значением без нижней границы"},
      {20, "UP 0 без нижней границы: столбец закреплён в 0"},
      {21, "BV взята как 0 <= x <= 1: целочисленность отброшена"},
      {22, "LI/UI взяты как LO/UP", 2}},
     false,
     "T",
     "COST"},
    {"ObjectiveRhsKeptAsTheConstant",
     lines({"NAME T", "ROWS", " N COST", " G LIM", "COLUMNS", " X COST 1 LIM 1", "RHS",
            " RHS LIM 2 COST -5", " RHS2 COST 5", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " G  LIM", "COLUMNS",
            "    X         COST                1.", "    X         LIM                 1.", "RHS",
            "    RHS       LIM                 2.", "    RHS       COST               -5.",
            "    RHS2      COST                5.", "ENDATA"}),
     {{8, "правая часть целевой строки взята как постоянная целевой функции с обратным знаком", 2}},
     false,
     "T",
     "COST"},
    {"RangesOnEqualityRowsBothSigns",
     lines({"NAME T", "ROWS", " N COST", " E R1", " E R2", "COLUMNS", " X COST 1 R1 1", " X R2 1",
            "RHS", " RHS R1 2 R2 2", "RANGES", " RNG R1 4 R2 -4", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " E  R1", " E  R2", "COLUMNS",
            "    X         COST                1.", "    X         R1                  1.",
            "    X         R2                  1.", "RHS", "    RHS       R1                  2.",
            "    RHS       R2                  2.", "RANGES",
            "    RNG       R1                  4.", "    RNG       R2                 -4.",
            "ENDATA"}),
     {},
     false,
     "T",
     "COST"},
    {"RhsWithoutVectorNameAndSplitVectorsMerged",
     lines({"NAME T", "ROWS", " N COST", " L R1", " L R2", "COLUMNS", " X COST 1 R1 1", " X R2 1",
            "RHS", " R1 3", " B R1 1", " R2 4", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " L  R1", " L  R2", "COLUMNS",
            "    X         COST                1.", "    X         R1                  1.",
            "    X         R2                  1.", "RHS", "              R1                  3.",
            "              R2                  4.", "    B         R1                  1.",
            "ENDATA"}),
     {},
     false,
     "T",
     "COST"},
    {"ValuesWithThePointAndTheMostDigitsThatFit",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " A COST 30", " B COST 0.000012345",
            " C COST -1234567.125", " D COST 1e10", " E COST 3.14159265358979", " F COST -2.5E-20",
            " G COST 1D3", " H COST -0", " I COST 123456789012", " J COST -1.2345678901e-15",
            "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    A         COST               30.",
            "    B         COST        .000012345", "    C         COST      -1234567.125",
            "    D         COST      10000000000.", "    E         COST      3.1415926536",
            "    F         COST          -2.5E-20", "    G         COST             1000.",
            "    H         COST                0.", "    I         COST      1.2345679E11",
            "    J         COST      -1.23457E-15", "ENDATA"}),
     {{14, "потери цифр сверх точности 4-байтового числа"}},
     false,
     "T",
     "COST"},
    {"AValueLosingDigitsIsCountedAtEveryCard",
     lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS", " A COST -1.2345678901e-15",
            " A LIM 1", " B COST 1", " B LIM -1.2345678901e-15", "RHS",
            " RHS LIM -1.2345678901e-15", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " L  LIM", "COLUMNS",
            "    A         COST      -1.23457E-15", "    A         LIM                 1.",
            "    B         COST                1.", "    B         LIM       -1.23457E-15", "RHS",
            "    RHS       LIM       -1.23457E-15", "ENDATA"}),
     {{6, "потери цифр сверх точности 4-байтового числа", 3}},
     false,
     "T",
     "COST"},
    {"NamesWithBlanksReadInFixedColumns",
     lines({"NAME          T", "ROWS", " N  TOT COST", " L  LIM 1", "COLUMNS",
            "    X 1       TOT COST          1.0    LIM 1             1.0", "RHS",
            "    RHS       LIM 1             4.0", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  TOT COST", " L  LIM 1", "COLUMNS",
            "    X 1       TOT COST            1.", "    X 1       LIM 1               1.", "RHS",
            "    RHS       LIM 1               4.", "ENDATA"}),
     {},
     false,
     "T",
     "TOT COST"},
    {"Utf8NamesInCodePage866",
     "\xEF\xBB\xBFNAME \xD0\x9F\xD0\x9B\xD0\x90\xD0\x9D\nROWS\n N "
     "\xD0\xA6\xD0\x95\xD0\x9D\xD0\x90\n"
     "COLUMNS\n X1 \xD0\xA6\xD0\x95\xD0\x9D\xD0\x90 1\nENDATA\n",
     "t.mps",
     "\x8F\x8B\x80\x8D\n\nROWS\n N  \x96\x85\x8D\x80\nCOLUMNS\n    X1        \x96\x85\x8D\x80"
     "                1.\nENDATA\n",
     {},
     false,
     "\x8F\x8B\x80\x8D",
     "\x96\x85\x8D\x80"},
    // A coefficient that a 4-byte real holds only as 0 or subnormal is
    // taken as 0 (the entry stays), with a warning for the first and a count.
    {"CoefficientTooSmallForFourBytesIsZero",
     lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS", " X COST -1 LIM 1E-46",
            " Y COST 1e-39", " Z COST -1.4E-45 LIM 1.2E-38", "RHS", " RHS LIM 4", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " L  LIM", "COLUMNS",
            "    X         COST               -1.", "    X         LIM                 0.",
            "    Y         COST                0.", "    Z         COST                0.",
            "    Z         LIM            1.2E-38", "RHS", "    RHS       LIM                 4.",
            "ENDATA"}),
     {{6, "коэффициент меньше наименьшего нормального 4-байтового числа (1.2E-38) взят как 0", 3}},
     false,
     "T",
     "COST"},
    // Files of modelling tools: PuLP's sense comment, a long NAME, long
    // names of rows, columns, vectors and bound sets; two names equal in
    // their first 8 characters, and a short name equal to them.
    {"PulpLongNamesAndSenseComment",
     lines({"*SENSE:Maximize", "NAME          furniture_plan", "ROWS", " N  profit",
            " L  workshop_hours", " L  workshop_days", " L  workshop", " G  paint_capacity_1",
            "COLUMNS", "    chairs_made  profit  3.0  workshop_hours   1.000000000000e+00",
            "    chairs_made  workshop_days  1.0  workshop  1.0",
            "    tables_made  profit  5.0  workshop_hours   2.0",
            "    tables_made  paint_capacity_1 1.0", "RHS",
            "    RHS_long_vector  workshop_hours  10.0  workshop_days 8.0",
            "    RHS_long_vector  workshop  6.0", "BOUNDS", " UP BOUNDSET_LONG chairs_made 4",
            "ENDATA"}),
     "furniture.mps",
     lines({"furnitur",
            "",
            "ROWS",
            " N  profit",
            " L  worksh~1",
            " L  worksh~2",
            " L  workshop",
            " G  paint_ca",
            "COLUMNS",
            "    chairs_m  profit              3.",
            "    chairs_m  worksh~1            1.",
            "    chairs_m  worksh~2            1.",
            "    chairs_m  workshop            1.",
            "    tables_m  profit              5.",
            "    tables_m  worksh~1            2.",
            "    tables_m  paint_ca            1.",
            "RHS",
            "    RHS_long  worksh~1           10.",
            "    RHS_long  worksh~2            8.",
            "    RHS_long  workshop            6.",
            "BOUNDS",
            " UP BOUNDSET  chairs_m            4.",
            "ENDATA"}),
     {{2, "имя модели \"furniture_plan\" длиннее 8 символов: модель названа \"furnitur\""},
      {5, "псевдонимами из 8 символов, таблица псевдонимов - в файле furnitur.ALS", 7}},
     true,
     "furnitur",
     "profit",
     lines({"worksh~1 workshop_hours", "worksh~2 workshop_days", "paint_ca paint_capacity_1",
            "chairs_m chairs_made", "tables_m tables_made", "RHS_long RHS_long_vector",
            "BOUNDSET BOUNDSET_LONG"})},
    // An alias never equals another name: "abcdef~1" is a row of the file.
    {"AliasPassesANameOfTheFile",
     lines({"NAME T", "ROWS", " N COST", " L abcdefgh_1", " L abcdefgh_2", " G abcdef~1", "COLUMNS",
            " x COST 1 abcdefgh_1 1", " x abcdefgh_2 1 abcdef~1 1", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", " L  abcdef~2", " L  abcdef~3", " G  abcdef~1", "COLUMNS",
            "    x         COST                1.", "    x         abcdef~2            1.",
            "    x         abcdef~3            1.", "    x         abcdef~1            1.",
            "ENDATA"}),
     {{4, "таблица псевдонимов - в файле T.ALS", 2}},
     false,
     "T",
     "COST",
     lines({"abcdef~2 abcdefgh_1", "abcdef~3 abcdefgh_2"})},
    // The sense comment after the NAME card still counts; OBJNAME names a
    // long row, which the objective row is the alias of; an integer column
    // with a long name in the bound set the converter adds.
    {"LongObjnameAndIntegerColumn",
     lines({"NAME T", "*SENSE:Maximize", "OBJNAME", "    total_profit", "ROWS", " N other",
            " N total_profit", "COLUMNS", " MARKER 'MARKER' 'INTORG'",
            " long_integer_x total_profit 1 other 1", " MARKER 'MARKER' 'INTEND'", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  other", " N  total_pr", "COLUMNS",
            "    long_int  total_pr            1.", "    long_int  other               1.",
            "BOUNDS", " UP BND       long_int            1.", "ENDATA"}),
     {{7, "псевдонимами из 8 символов", 2},
      {9, "карты MARKER отброшены"},
      {10, "целочисленный столбец без границ"}},
     true,
     "T",
     "total_pr",
     lines({"total_pr total_profit", "long_int long_integer_x"})},
    // UTF-8 names are cut by their characters in code page 866.
    {"LongUtf8NamesCutByCharacters",
     "NAME \xD0\x9F\xD0\xBB\xD0\xB0\xD0\xBD_\xD0\xB7\xD0\xB0\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB0\n"
     "ROWS\n N \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C_\xD0\xB2\xD1\x81\xD0\xB5"
     "\xD0\xB3\xD0\xBE\nCOLUMNS\n x1 \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C_"
     "\xD0\xB2\xD1\x81\xD0\xB5\xD0\xB3\xD0\xBE 1\nENDATA\n",
     "t.mps",
     "\x8F\xAB\xA0\xAD_\xA7\xA0\xA2\n\nROWS\n N  \xAF\xE0\xA8\xA1\xEB\xAB\xEC_\nCOLUMNS\n"
     "    x1        \xAF\xE0\xA8\xA1\xEB\xAB\xEC_            1.\nENDATA\n",
     {{1, "длиннее 8 символов: модель названа"}, {3, "псевдонимами из 8 символов", 1}},
     false,
     "\x8F\xAB\xA0\xAD_\xA7\xA0\xA2",
     "\xAF\xE0\xA8\xA1\xEB\xAB\xEC_",
     "\xAF\xE0\xA8\xA1\xEB\xAB\xEC_ \xAF\xE0\xA8\xA1\xEB\xAB\xEC_\xA2\xE1\xA5\xA3\xAE\n"},
    // OBJSENSE says otherwise than the comment, and a comment after ROWS
    // is only a comment.
    {"ObjsenseOverSenseComment",
     lines({"*SENSE:Maximize", "NAME T", "OBJSENSE", "    MIN", "ROWS", " N COST", "COLUMNS",
            " x COST 1", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    x         COST                1.",
            "ENDATA"}),
     {},
     false,
     "T",
     "COST"},
    {"SenseCommentInsideRowsIgnored",
     lines({"NAME T", "ROWS", "*SENSE:Maximize", " N COST", "COLUMNS", " x COST 1", "ENDATA"}),
     "t.mps",
     lines({"T", "", "ROWS", " N  COST", "COLUMNS", "    x         COST                1.",
            "ENDATA"}),
     {},
     false,
     "T",
     "COST"},
};

// lpread on a converted text written as MODEL.LPM in the current directory,
// its normal end being stop "30".
lp::testing::Run lpread_in_place(const std::string& text) {
  lp::testing::spit("MODEL.LPM", text);
  lp::set_normal_end({"30"});
  lp::testing::Run r = lp::testing::run_with_input(lp::lpread::run_translator, "MODEL.LPM\n80\n");
  lp::set_normal_end({});
  return r;
}

class ConvertCase : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertCase, WritesThePackageForm) {
  const Case& c = GetParam();
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps(c.input, c.file_name, out, err)) << err.line << ": " << err.text;
  EXPECT_TRUE(out.ordinary);
  EXPECT_EQ(out.text, c.output);
  EXPECT_EQ(out.maximize, c.maximize);
  EXPECT_EQ(out.model_name, c.model);
  EXPECT_EQ(out.objective_row, c.objective);
  EXPECT_EQ(out.aliases.text(), c.aliases);
  ASSERT_EQ(out.warnings.size(), c.warnings.size());
  for (std::size_t k = 0; k < c.warnings.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out.warnings[k].line, c.warnings[k].line);
    EXPECT_NE(out.warnings[k].text.find(c.warnings[k].text), std::string::npos)
        << out.warnings[k].text;
    EXPECT_EQ(out.warnings[k].count, c.warnings[k].count);
    if (c.warnings[k].count > 1) {
      EXPECT_NE(out.warnings[k].text.find("(всего " + std::to_string(c.warnings[k].count) + ")"),
                std::string::npos);
    }
  }
}

// The converted text is what lpread reads: it translates it without an
// error (stop "30") into the model file named by the model, and finds no
// value without a point to warn about.
TEST_P(ConvertCase, LpreadTranslatesIt) {
  const Case& c = GetParam();
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps(c.input, c.file_name, out, err)) << err.text;
  lp::testing::TempDir dir;
  const lp::testing::Run r = lpread_in_place(out.text);
  EXPECT_EQ(r.status, 0) << lp::from_cp866(r.console);
  // File names are code page 866 inside the programs and UTF-8 on disk.
  EXPECT_TRUE(std::filesystem::exists(lp::from_cp866(out.model_name) + ".DAT"));
  const std::string listing = lp::from_cp866(lp::testing::slurp("MODEL.LSM"));
  EXPECT_EQ(listing.find("Число без десятичной точки"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("О Ш И Б К И"), std::string::npos) << listing;
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refusals ----

struct Refused {
  const char* name;
  std::string input;
  long line;
  const char* text;  // a part of the message
};

void PrintTo(const Refused& c, std::ostream* os) {
  *os << c.name;
}

std::string many_rows(int n) {
  std::string s = "NAME T\nROWS\n N COST\n";
  for (int i = 1; i < n; ++i) s += " L R" + std::to_string(i) + "\n";
  return s + "COLUMNS\n X COST 1\nENDATA\n";
}

std::string many_columns(int n, const std::string& tail = "ENDATA\n") {
  std::string s = "NAME T\nROWS\n N COST\nCOLUMNS\n";
  for (int j = 1; j <= n; ++j) s += " X" + std::to_string(j) + " COST 1\n";
  return s + tail;
}

// 1501 entries: 150 columns with 10 entries and one right-hand side.
std::string full_store() {
  std::string s = "NAME T\nROWS\n N COST\n";
  for (int i = 1; i <= 9; ++i) s += " L R" + std::to_string(i) + "\n";
  s += "COLUMNS\n";
  for (int j = 1; j <= 150; ++j) {
    s += " X" + std::to_string(j) + " COST 1\n";
    for (int i = 1; i <= 9; ++i) s += " X" + std::to_string(j) + " R" + std::to_string(i) + " 1\n";
  }
  return s + "RHS\n RHS R1 1\nENDATA\n";
}

// Exactly 1500 entries with a pair of bound cards at the end: lpread needs
// room for a whole pair at every bound card, so the last card does not fit.
std::string store_full_at_bounds(int extra_rhs) {
  std::string s = full_store();
  s = s.substr(0, s.find("RHS\n"));
  s += "RHS\n";
  for (int i = 1; i <= extra_rhs; ++i) s += " RHS R" + std::to_string(i) + " 1\n";
  return s + "BOUNDS\n LO BND X1 1\n UP BND X1 2\nENDATA\n";
}

const Refused kRefused[] = {
    {"EmptyFile", "", 0, "файл пуст"},
    {"ColumnNameOver255",
     "NAME T\nROWS\n N COST\nCOLUMNS\n " + std::string(256, 'x') + " COST 1\nENDATA\n", 5,
     "имя столбца \"xxxxxxxxxxxxxxxx\"... длиннее 255 символов (256)"},
    {"RowNameOver255InRows", "NAME T\nROWS\n N " + std::string(300, 'r') + "\nENDATA\n", 3,
     "имя строки \"rrrrrrrrrrrrrrrr\"... длиннее 255 символов (300)"},
    {"LongModelNameOfDotsOnly",
     lines({"NAME .........", "ROWS", " N COST", "COLUMNS", " X COST 1", "ENDATA"}), 1,
     "имя модели \".........\" не годится для имени файла"},
    {"LongModelNameOfSlashesOnly",
     lines({"NAME /////////", "ROWS", " N COST", "COLUMNS", " X COST 1", "ENDATA"}), 1,
     "имя модели \"/////////\" не годится для имени файла"},
    {"LongModelNameCutToAReservedName",
     lines({"NAME LPOUT/////", "ROWS", " N COST", "COLUMNS", " X COST 1", "ENDATA"}), 0,
     "имя модели \"LPOUT\" дало бы файл модели LPOUT.DAT"},
    {"DuplicateRow", lines({"NAME T", "ROWS", " N COST", " L R1", " G R1", "COLUMNS", "ENDATA"}), 5,
     "строка \"R1\" уже определена в строке 4"},
    {"SplitColumn",
     lines(
         {"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", " Y COST 1", " X COST 2", "ENDATA"}),
     7, "карты столбца \"X\" разделены другими столбцами (начало в строке 5)"},
    {"DuplicateEntry",
     lines(
         {"NAME T", "ROWS", " N COST", " L R1", "COLUMNS", " X COST 1 R1 2", " X R1 3", "ENDATA"}),
     7, "второе значение для строки \"R1\" в столбце \"X\" (первое в строке 6)"},
    {"DuplicateRhsEntry",
     lines({"NAME T", "ROWS", " N COST", " L R1", "COLUMNS", " X R1 1", "RHS", " RHS R1 2",
            " RHS R1 3", "ENDATA"}),
     9, "второе значение для строки \"R1\" в векторе \"RHS\""},
    {"SemiContinuous",
     lines(
         {"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "BOUNDS", " SC BND X 5", "ENDATA"}),
     7, "граница SC"},
    {"UnknownBoundType",
     lines(
         {"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "BOUNDS", " XX BND X 5", "ENDATA"}),
     7, "тип границы \"XX\" неизвестен"},
    {"UndefinedRow", lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1 R9 1", "ENDATA"}), 5,
     "строка \"R9\" не определена в секции ROWS"},
    {"UndefinedBoundColumn",
     lines(
         {"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "BOUNDS", " UP BND Y 1", "ENDATA"}),
     7, "столбец \"Y\" не определён"},
    {"LowerAboveUpper",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "BOUNDS", " LO BND X 5",
            " UP BND X 3", "ENDATA"}),
     8, "нижняя граница столбца \"X\" больше верхней"},
    {"MissingEndata", lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1"}), 5,
     "файл кончился без карты ENDATA (секция COLUMNS)"},
    {"UnknownSection",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "QUADOBJ", " X X 1", "ENDATA"}), 6,
     "секция \"QUADOBJ\" не поддерживается"},
    {"RepeatedSection",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "RHS", " RHS COST 1", "RHS",
            "ENDATA"}),
     8, "секция RHS встречается второй раз"},
    {"ValueNotANumber", lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1x", "ENDATA"}), 5,
     "не число"},
    {"InfiniteCoefficient",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1e30", "ENDATA"}), 5,
     "слишком велико"},
    {"NotUtf8ShownAsCodePage866", "NAME T\nROWS\n N COST\nCOLUMNS\n X COST 1\xA4\nENDATA\n", 5,
     "значение коэффициента \"1д\" не число"},
    {"ControlCharacter", "NAME T\nROWS\n N CO\x01ST\nCOLUMNS\nENDATA\n", 3, "управляющий символ"},
    {"BadObjsense",
     lines({"NAME T", "OBJSENSE", " UP", "ROWS", " N COST", "COLUMNS", " X COST 1", "ENDATA"}), 3,
     "направление оптимизации \"UP\" неизвестно"},
    {"ObjnameNotFree",
     lines({"NAME T", "OBJNAME R1", "ROWS", " N COST", " L R1", "COLUMNS", " X COST 1", "ENDATA"}),
     2, "целевая строка \"R1\" не типа N"},
    {"DataBeforeAnySection", lines({"NAME T", " N COST", "ROWS", "ENDATA"}), 2,
     "карта данных вне секции"},
    {"FifthRhsVector",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "RHS", " A COST 1", " B COST 1",
            " C COST 1", " D COST 1", " E COST 1", "ENDATA"}),
     11, "пятый вектор в секции RHS"},
    {"Row101", many_rows(101), 103, "больше 100 строк"},
    {"Vector251", many_columns(248, "RHS\n A COST 1\n B COST 1\nRANGES\n R COST 1\nENDATA\n"), 0,
     "больше 250 векторов"},
    {"Column251", many_columns(251), 255, "больше 250 столбцов"},
    {"StoreFull", full_store(), 0, "больше 1500 элементов"},
    {"StoreFullAtTheSecondBoundCard", store_full_at_bounds(0), 0, "больше 1500 элементов"},
    {"ModelNameOfAReportFile",
     lines({"NAME LPOUT", "ROWS", " N COST", "COLUMNS", " X COST 1", "ENDATA"}), 0,
     "дало бы файл модели LPOUT.DAT, который программы пишут сами"},
    {"NoColumns", lines({"NAME T", "ROWS", " N COST", "COLUMNS", "ENDATA"}), 0,
     "нет ни одного столбца"},
    {"NoRows", lines({"NAME T", "ROWS", "COLUMNS", "ENDATA"}), 3,
     "в секции ROWS нет ни одной строки"},
    {"NameNotInCodePage866", "NAME T\nROWS\n N \xE2\x82\xAC\nCOLUMNS\nENDATA\n", 3,
     "нет в кодовой странице 866"},
    // Values that a 4-byte real holds only as 0 or subnormal: refused.
    {"BoundTooSmallForFourBytes",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "BOUNDS", " UP BND X 1E-46",
            "ENDATA"}),
     7,
     "значение границы \"1E-46\" слишком мало: 4-байтовое число хранит его только как 0 или "
     "денормализованное число"},
    {"SubnormalBound",
     lines({"NAME T", "ROWS", " N COST", "COLUMNS", " X COST 1", "BOUNDS", " LO BND X -1e-39",
            "ENDATA"}),
     7, "значение границы \"-1e-39\" слишком мало"},
    {"RhsTooSmallForFourBytes",
     lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS", " X COST 1 LIM 1", "RHS",
            " RHS LIM 1E-40", "ENDATA"}),
     8, "значение \"1E-40\" в векторе \"RHS\" слишком мало: 4-байтовое число"},
    {"RangeTooSmallForFourBytes",
     lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS", " X COST 1 LIM 1", "RANGES",
            " RNG LIM 1E-300", "ENDATA"}),
     8, "значение \"1E-300\" в векторе \"RNG\" слишком мало"},
};

class ConvertRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(ConvertRefused, NamesTheLineAndTheCause) {
  const Refused& c = GetParam();
  Conversion out;
  ConvertError err;
  ASSERT_FALSE(convert_mps(c.input, "t.mps", out, err)) << out.text;
  EXPECT_EQ(err.line, c.line) << err.text;
  EXPECT_NE(err.text.find(c.text), std::string::npos) << err.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest models the package takes pass: 100 rows, 250 columns.
TEST(ConvertLimits, HundredRowsAndTwoHundredFiftyColumnsPass) {
  Conversion out;
  ConvertError err;
  EXPECT_TRUE(convert_mps(many_rows(100), "t.mps", out, err)) << err.text;
  EXPECT_TRUE(convert_mps(many_columns(250), "t.mps", out, err)) << err.text;
}

// A bound card fits while the store has room for a whole pair before it.
TEST(ConvertLimits, BoundCardsFitWhileThereIsRoomForAPair) {
  Conversion out;
  ConvertError err;
  std::string one = store_full_at_bounds(0);  // 1500 coefficients
  one.replace(one.find(" X150 R9 1\n"), 11, "");
  one.replace(one.find(" X150 R8 1\n"), 11, "");
  // 1498 entries and a column of one card: 1500.
  std::string single = one;
  single.replace(single.find(" LO BND X1 1\n"), 13, "");
  EXPECT_TRUE(convert_mps(single, "t.mps", out, err)) << err.text;
  // 1498 entries and a column of two cards: no room at the second.
  EXPECT_FALSE(convert_mps(one, "t.mps", out, err));
  // 1496 entries and a column of two cards.
  std::string two = one;
  two.replace(two.find(" X150 R7 1\n"), 11, "");
  two.replace(two.find(" X150 R6 1\n"), 11, "");
  EXPECT_TRUE(convert_mps(two, "t.mps", out, err)) << err.text;
}

// A model named by its file must not be named like the files the programs
// write either.
TEST(ConvertLimits, ModelNameFromTheFileOfTheStartFileRefused) {
  Conversion out;
  ConvertError err;
  EXPECT_FALSE(
      convert_mps("ROWS\n N COST\nCOLUMNS\n X COST 1\nENDATA\n", "dir/lptemp.mps", out, err));
  EXPECT_NE(err.text.find("lptemp.DAT"), std::string::npos) << err.text;
}

// ---- the package's own form ----

TEST(ConvertOwnForm, PassesThroughUnchanged) {
  // Its second line is the command; a value without a point keeps the
  // package's meaning, CR LF and all.
  const std::string own =
      "PLAN\r\nNOLIST\r\nROWS\r\n N  PROFIT\r\n L  LIM\r\nCOLUMNS\r\n    X1        PROFIT       "
      "     5\r\nENDATA\r\n";
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps(own, "plan.mps", out, err));
  EXPECT_FALSE(out.ordinary);
  EXPECT_EQ(out.text, own);
  EXPECT_EQ(out.model_name, "PLAN");
  EXPECT_EQ(out.objective_row, "PROFIT");
  EXPECT_TRUE(out.warnings.empty());
}

TEST(ConvertOwnForm, AModelNamedLikeASection) {
  const std::string own = lines({"ROWS", "", "ROWS", " N  COST", "COLUMNS", "ENDATA"});
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps(own, "rows.mps", out, err));
  EXPECT_FALSE(out.ordinary);
  EXPECT_EQ(out.text, own);
  EXPECT_EQ(out.model_name, "ROWS");
}

TEST(ConvertOwnForm, ASectionWordOnTheCommandLineIsNamed) {
  const std::string own = lines({"PLAN", "ROWS", " N  PROFIT", "COLUMNS", "ENDATA"});
  Conversion out;
  ConvertError err;
  ASSERT_TRUE(convert_mps(own, "plan.mps", out, err));
  EXPECT_FALSE(out.ordinary);
  EXPECT_EQ(out.text, own);
  ASSERT_EQ(out.warnings.size(), 1U);
  EXPECT_EQ(out.warnings[0].line, 2);
  EXPECT_NE(out.warnings[0].text.find("ROWS"), std::string::npos);
}

// ---- numbers ----

struct ValueCase {
  const char* name;
  double value;
  const char* text;
  bool lost;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

const ValueCase kValues[] = {
    {"Zero", 0.0, "0.", false},
    {"Integer", 30.0, "30.", false},
    {"Half", 0.5, ".5", false},
    {"NegativeHalf", -0.5, "-.5", false},
    {"ElevenDigits", 12345678901.0, "12345678901.", false},
    {"TwelveDigitsInExponentForm", 123456789012.0, "1.2345679E11", false},
    {"Large", 1e20, "1.E20", false},
    {"Small", 1.5e-7, ".00000015", false},
    {"SmallerInExponentForm", 1.5e-12, "1.5E-12", false},
    {"ManyDigitsFitAFloat", 3.14159265358979, "3.1415926536", false},
    {"ManyDigitsLost", -1.2345678901e-15, "-1.23457E-15", true},
};

class ValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueText, FitsTwelveColumnsWithAPoint) {
  const ValueCase& c = GetParam();
  bool lost = false;
  const std::string t = lp::mpsread::value_text(c.value, lost);
  EXPECT_EQ(t, c.text);
  EXPECT_EQ(lost, c.lost);
  EXPECT_LE(t.size(), 12U);
  EXPECT_NE(t.find('.'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, ValueText, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseNumber, ReadsWhatOtherToolsWrite) {
  double v = 0.0;
  EXPECT_TRUE(lp::mpsread::parse_mps_number("2", v));
  EXPECT_EQ(v, 2.0);
  EXPECT_TRUE(lp::mpsread::parse_mps_number("-.5e+2", v));
  EXPECT_EQ(v, -50.0);
  EXPECT_TRUE(lp::mpsread::parse_mps_number("1D3", v));
  EXPECT_EQ(v, 1000.0);
  EXPECT_TRUE(lp::mpsread::parse_mps_number("-Infinity", v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  for (const char* bad : {"", "-", ".", "1e", "0x10", "nan", "1.2.3", "1e+", "e5", "1 2"})
    EXPECT_FALSE(lp::mpsread::parse_mps_number(bad, v)) << bad;
}

}  // namespace

// Every piece of input a message shows is cut to a readable length, with
// "…" and its whole length: a word of a megabyte gives a short message.
TEST(ConvertEcho, LongPiecesOfInputAreCut) {
  struct Echo {
    const char* name;
    std::string input;
    std::string text;  // the message, whole
  };
  const std::string mega(1 << 20, 'Q');
  const std::string cut64 = std::string(64, 'Q') + "…\" (1048576 знаков)";
  const Echo cases[] = {
      {"SectionWord", "NAME T\nROWS\n N COST\n" + mega + "\nENDATA\n",
       "секция \"" + cut64 +
           " не поддерживается (известны NAME, OBJSENSE, OBJNAME, ROWS, COLUMNS, RHS, RANGES, "
           "BOUNDS, ENDATA)"},
      {"UndefinedRow",
       "NAME T\nROWS\n N COST\nCOLUMNS\n X " + std::string(200, 'R') + " 1\nENDATA\n",
       "строка \"" + std::string(64, 'R') + "…\" (200 знаков) не определена в секции ROWS"},
      {"SixtyFourCharactersStayWhole",
       "NAME T\nROWS\n N COST\n" + std::string(64, 'W') + "\nENDATA\n",
       "секция \"" + std::string(64, 'W') +
           "\" не поддерживается (известны NAME, OBJSENSE, OBJNAME, ROWS, COLUMNS, RHS, RANGES, "
           "BOUNDS, ENDATA)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion out;
    ConvertError err;
    ASSERT_FALSE(convert_mps(c.input, "t.mps", out, err));
    EXPECT_EQ(err.text.substr(0, c.text.size()), c.text);
    EXPECT_LT(err.text.size(), 400U);
  }
}

// An integer column whose limits are the default 0 <= x (PuLP writes LO 0
// for every integer variable without an upper bound): solved by the
// search, it gets an LO 0. card, for the bound entry the search writes its
// limits into; relaxed, the text is as for a continuous column. A
// continuous column with the same card gets none either way.
TEST(ConvertIntegerEntries, DefaultLimitsOfAnIntegerColumnGetACardForTheSearch) {
  const std::string input =
      lines({"NAME T", "ROWS", " N COST", " L LIM", "COLUMNS", " M1 'MARKER' 'INTORG'",
             " X1 COST -1 LIM 1", " X2 COST -1 LIM 1", " M2 'MARKER' 'INTEND'",
             " X3 COST -1 LIM 1", "BOUNDS", " LO BND X1 0", " UP BND X2 4", " LO BND X3 0",
             "ENDATA"});
  const std::string head = lines({"T", "", "ROWS", " N  COST", " L  LIM", "COLUMNS",
                                  "    X1        COST               -1.",
                                  "    X1        LIM                 1.",
                                  "    X2        COST               -1.",
                                  "    X2        LIM                 1.",
                                  "    X3        COST               -1.",
                                  "    X3        LIM                 1.", "BOUNDS"});
  const struct {
    bool integer_entries;
    std::string bounds;
  } cases[] = {
      {false, lines({" UP BND       X2                  4.", "ENDATA"})},
      {true, lines({" LO BND       X1                  0.", " UP BND       X2                  4.",
                    "ENDATA"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.integer_entries ? "searched" : "relaxed");
    Conversion out;
    ConvertError err;
    ASSERT_TRUE(convert_mps(input, "t.mps", out, err, c.integer_entries)) << err.text;
    EXPECT_EQ(out.text, head + c.bounds);
    // lpread translates it without an error.
    lp::testing::TempDir dir;
    const lp::testing::Run r = lpread_in_place(out.text);
    EXPECT_EQ(r.status, 0) << lp::from_cp866(r.console);
  }
}
