// The dialogue of lpstart: choices by name, the answers that set the control
// block, every refusal with its message and stop code, and model files that
// are missing, damaged or cut short.
#include "tests/lpstart/lpstart_fixture.h"

namespace lpstart_test {
namespace {

// A typed line of right-justified fields of the given width.
std::string fields(std::size_t width, std::initializer_list<std::string> values) {
  std::string line;
  for (const auto& v : values) line += std::string(width - v.size(), ' ') + v;
  return line;
}

// Two rows of each use, two vectors of each kind, two bound sets.
Model two_of_each() {
  Model md;
  md.rows = {{"LIM", 'P'}, {"COST", 'F'}, {"PROFIT", 'F'}, {"EQ", 'X'}};
  md.cols = {{"X1", {{"COST", 1.0F}, {"PROFIT", 2.0F}, {"LIM", 1.0F}, {"EQ", 1.0F}}},
             {"X2", {{"COST", 3.0F}, {"LIM", 1.0F}}}};
  md.rhs = {{"RHSA", {{"LIM", 4.0F}}}, {"RHSB", {{"LIM", 8.0F}, {"EQ", 1.0F}}}};
  md.rng = {{"RNGA", {{"LIM", 1.0F}}}, {"RNGB", {{"EQ", 2.0F}}}};
  md.bnd = {{"BNDA", {{"X1", 5, 0.0F, 3.0F}}}, {"BNDB", {{"X2", 6, 0.0F, 1.0F}}}};
  return md;
}

TEST_F(LpstartTest, NamedChoicesAndTypedParametersReachTheStartFile) {
  write_model(two_of_each().build());
  Outcome r = run_lpstart(
      lines({"TEST.DAT", "PROFIT", "DA", "RHSB", "RNGB", "BNDB", "D", "DA",
             fields(12, {"1.0E-3", ".002", "1.0E-7", "", "1.0E-9"}), fields(5, {"10", "3", "7"})}));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  const lp::Ctl& c = st->ctl;
  EXPECT_EQ(c.IOBJ, 3);
  EXPECT_EQ(c.OBJSGN, -1.0F);
  EXPECT_EQ(c.IRHS, 2);
  EXPECT_EQ(st->hdr.MODE, -1);
  EXPECT_EQ(c.TOLP, 1.0E-3F);
  EXPECT_EQ(c.TOLD, 0.002F);
  EXPECT_EQ(c.TOLPIV, 1.0E-7F);
  EXPECT_EQ(c.TOLCHK, 1.0E-4F);  // blank field: default kept
  EXPECT_EQ(c.TOLZ, 1.0E-9F);
  EXPECT_EQ(c.LOGFRQ, 10);
  EXPECT_EQ(c.DMPFROM, 3);
  EXPECT_EQ(c.ITER, 7);
  // RHSB with RNGB: LIM stays P with 8.0; EQ becomes L with range 2.0 and
  // right-hand side 1.0 + 2.0. BNDB makes X2 zero-one and leaves X1 alone.
  EXPECT_EQ(a.row_typ(1), 'P');
  EXPECT_EQ(a.rhs(1), 8.0F);
  EXPECT_EQ(a.row_typ(4), 'L');
  EXPECT_EQ(a.rhs(4), 3.0F);
  EXPECT_EQ(a.range(4), 2.0F);
  EXPECT_EQ(a.col_typ(1), 'P');
  EXPECT_EQ(a.col_typ(2), 'Z');
  EXPECT_FALSE(a.bound(1));
}

TEST_F(LpstartTest, AnswersOtherThanLatinDAreNo) {
  write_model(two_of_each().build());
  // "N", Cyrillic "НЕТ" (code page 866 bytes) and an empty line are all no.
  // (An answer that begins like a yes, "da" or a Cyrillic "ДА", is asked
  // again: tests/safety.)
  std::string cyr_net = lp::to_cp866("НЕТ");
  Outcome r = run_lpstart(lines({"TEST.DAT", "", "N", "", "", "", cyr_net, ""}));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);
  EXPECT_EQ(st->ctl.IOBJ, 2);
  EXPECT_EQ(st->ctl.OBJSGN, 1.0F);
  EXPECT_EQ(st->hdr.MODE, 0);
  EXPECT_EQ(st->ctl.IRHS, 1);
}

TEST_F(LpstartTest, BlankParameterLinesKeepEveryDefault) {
  write_model(two_of_each().build());
  ASSERT_EQ(run_lpstart(lines({"TEST.DAT", "", "", "", "", "", "", "DA", "", ""})).status, 0);
  auto st = load_start();
  ASSERT_TRUE(st);
  EXPECT_EQ(st->ctl.TOLP, 1.0E-5F);
  EXPECT_EQ(st->ctl.TOLZ, 1.0E-8F);
  EXPECT_EQ(st->ctl.LOGFRQ, 1);
  EXPECT_EQ(st->ctl.ITER, 0);
}

TEST_F(LpstartTest, ConsoleShowsTheDialogueExactly) {
  write_model(two_of_each().build());
  Outcome r = run_lpstart(lines({"TEST.DAT", "", "", "", "", "", "", ""}));
  ASSERT_EQ(r.status, 0) << r.console;
  // Each prompt ends its line; a prompt with '/' adds an empty line; a typed
  // answer leaves the console fresh, so the next blank-controlled line
  // starts without a line end of its own.
  std::string expected =
      "НАЗОВИТЕ ИМЯ ФАЙЛА МОДЕЛИ\r\n"
      "ЦЕЛЕВАЯ СТРОКА (ПУСТО - ПЕРВАЯ СВОБОДНАЯ)\r\n"
      "МАКСИМИЗИРОВАТЬ? (DA/НЕТ)"
      "ВЕКТОР ПРАВЫХ ЧАСТЕЙ (ПУСТО - ПЕРВЫЙ)\r\n"
      "ВЕКТОР ДИАПАЗОНОВ (ПУСТО - ПЕРВЫЙ)\r\n"
      "НАБОР ОГРАНИЧЕНИЙ (ПУСТО - ПЕРВЫЙ)\r\n"
      "ДВОЙСТВЕННЫЙ МЕТОД? (DA/НЕТ)"
      "ИЗМЕНИТЬ ПАРАМЕТРЫ? (DA/НЕТ)"
      "ЦЕЛЕВАЯ СТРОКА: COST, МИНИМИЗАЦИЯ\r\n"
      "ПРАВЫЕ ЧАСТИ: RHSA, ДИАПАЗОНЫ: RNGA, ОГРАНИЧЕНИЯ: BNDA\r\n"
      "МЕТОД: ПРЯМОЙ\r\n"
      "LPTEMP.DAT:    4 строк,   2 столбцов, память эта-файла 1372\r\n"
      "20\r\n";
  EXPECT_EQ(r.console, expected);
  EXPECT_EQ(r.raw, lp::to_cp866(expected));
}

// A refused answer: the typed lines, the message, the stop code.
struct Refusal {
  const char* what;
  std::vector<std::string> typed;
  const char* message;
};

const std::vector<Refusal> kRefusals = {
    {"unknown objective", {"TEST.DAT", "NOSUCH"}, "Несуществующее имя ***"},
    {"objective not free", {"TEST.DAT", "LIM"}, "Не свободный тип ***"},
    {"objective name cut short", {"TEST.DAT", "COS"}, "Несуществующее имя ***"},
    {"unknown rhs", {"TEST.DAT", "", "", "RHSC"}, "Несуществующее имя ***"},
    {"unknown range", {"TEST.DAT", "", "", "", "RNG"}, "Несуществующее имя ***"},
    {"unknown bound set", {"TEST.DAT", "", "", "", "", "BNDC"}, "Несуществующее имя ***"},
    {"range name as rhs", {"TEST.DAT", "", "", "RNGA"}, "Несуществующее имя ***"},
    {"zero tolerance",
     {"TEST.DAT", "", "", "", "", "", "", "DA", fields(12, {"0.0"})},
     "Неверное значение ***"},
    {"negative tolerance",
     {"TEST.DAT", "", "", "", "", "", "", "DA", fields(12, {"", "", "-1.0E-5"})},
     "Неверное значение ***"},
    {"tolerance beyond real4",
     {"TEST.DAT", "", "", "", "", "", "", "DA", fields(12, {"1.0E50"})},
     "Неверное значение ***"},
    {"tolerance not a number",
     {"TEST.DAT", "", "", "", "", "", "", "DA", fields(12, {"", "abc"})},
     "Неверное значение ***"},
    {"log frequency 0",
     {"TEST.DAT", "", "", "", "", "", "", "DA", "", fields(5, {"0"})},
     "Неверное значение ***"},
    {"negative dump start",
     {"TEST.DAT", "", "", "", "", "", "", "DA", "", fields(5, {"", "-1"})},
     "Неверное значение ***"},
    {"dump end beyond int16",
     {"TEST.DAT", "", "", "", "", "", "", "DA", "", fields(5, {"", "", "99999"})},
     "Неверное значение ***"},
    {"model file named LPTEMP.DAT",
     {"LPTEMP.DAT"},
     "Файл модели не может называться LPTEMP.DAT ***"},
};

TEST_F(LpstartTest, RefusalsShowTheirMessageStopWith399AndWriteNothing) {
  write_model(two_of_each().build());
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.what);
    std::string typed;
    for (const auto& t : c.typed) typed += t + "\n";
    Outcome r = run_lpstart(typed);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_EQ(r.console.substr(r.console.size() - 5), "399\r\n") << r.console;
    EXPECT_EQ(files(), std::vector<std::string>{"TEST.DAT"});
  }
}

TEST_F(LpstartTest, ModelWithoutFreeRowIsRefused) {
  Model md;
  md.rows = {{"LIM", 'P'}};
  md.cols = {{"X", {{"LIM", 1.0F}}}};
  write_model(md.build());
  Outcome r = run_lpstart(lines({"TEST.DAT", ""}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("Нет свободной строки ***"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.substr(r.console.size() - 5), "399\r\n");
}

TEST_F(LpstartTest, StartFileReachedUnderAnotherNameIsRefusedAndKept) {
  write_model(two_of_each().build(), "LPTEMP.DAT");
  std::filesystem::create_symlink("LPTEMP.DAT", "ALIAS.DAT");
  std::string before = slurp("LPTEMP.DAT");
  Outcome r = run_lpstart(lines({"ALIAS.DAT"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("Файл модели не может называться LPTEMP.DAT ***"), std::string::npos);
  EXPECT_EQ(slurp("LPTEMP.DAT"), before);
  // A blank name asks again; the start file typed then is refused as well.
  r = run_lpstart(lines({"", "./LPTEMP.DAT"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("File name missing or blank - Please enter name"), std::string::npos);
  EXPECT_NE(r.console.find("Файл модели не может называться LPTEMP.DAT ***"), std::string::npos);
  EXPECT_EQ(slurp("LPTEMP.DAT"), before);
}

// Bounds that cannot be combined, or a lower bound above the upper one.
struct BoundRefusal {
  const char* what;
  std::vector<Model::Pair> pairs;
  const char* message;
};

const std::vector<BoundRefusal> kBoundRefusals = {
    {"LO twice",
     {{"XB", 13, 1.0F, 0.0F}, {"XB", 13, 2.0F, 0.0F}},
     " *** Границы столбца XB       не сочетаются ***"},
    {"FX then LO",
     {{"XB", 12, 1.0F, 0.0F}, {"XB", 13, 2.0F, 0.0F}},
     " *** Границы столбца XB       не сочетаются ***"},
    {"ZO then UP",
     {{"XB", 6, 0.0F, 1.0F}, {"XB", 5, 0.0F, 2.0F}},
     " *** Границы столбца XB       не сочетаются ***"},
    {"three pairs",
     {{"XB", 5, 0.0F, 4.0F}, {"XB", 13, 1.0F, 0.0F}, {"XB", 5, 0.0F, 6.0F}},
     " *** Границы столбца XB       не сочетаются ***"},
    {"LO above UP in one pair",
     {{"XB", 15, 3.0F, -1.0F}},
     " *** Нижняя граница больше верхней: XB       ***"},
    {"LO above UP merged",
     {{"XB", 5, 0.0F, 1.0F}, {"XB", 13, 2.0F, 0.0F}},
     " *** Нижняя граница больше верхней: XB       ***"},
};

TEST_F(LpstartTest, BoundsThatDoNotCombineAreRefusedWithTheColumnName) {
  for (const BoundRefusal& c : kBoundRefusals) {
    SCOPED_TRACE(c.what);
    Model md;
    md.rows = {{"COST", 'F'}, {"LIM", 'P'}};
    md.cols = {{"XA", {{"COST", 1.0F}}}, {"XB", {{"LIM", 1.0F}}}};
    Model::Set set{"BND", {}};
    // The pairs of XB stand apart, with a pair of XA between them.
    for (std::size_t k = 0; k < c.pairs.size(); ++k) {
      set.pairs.push_back(c.pairs[k]);
      if (k == 0) set.pairs.push_back({"XA", 13, 1.0F, 0.0F});
    }
    md.bnd = {set};
    write_model(md.build());
    Outcome r = run_lpstart(lines({"TEST.DAT", "", "", "", "", ""}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_EQ(r.console.substr(r.console.size() - 5), "399\r\n");
    EXPECT_FALSE(std::filesystem::exists(lp::kStartFileName));
  }
}

// A model as large as a model file can be: 100 rows, 250 columns, 1500 entries.
Model largest_model(int nz) {
  Model md;
  for (int i = 1; i <= 100; ++i) md.rows.push_back({"R" + std::to_string(i), i == 1 ? 'F' : 'P'});
  for (int j = 1; j <= 250; ++j) md.cols.push_back({"C" + std::to_string(j), {}});
  for (int e = 0; e < nz; ++e)
    md.cols[static_cast<std::size_t>(e % 250)].entries.push_back(
        {"R" + std::to_string(e / 250 + 1), 1.0F});
  return md;
}

TEST_F(LpstartTest, ModelThatDoesNotFitThePoolIsRefused) {
  // 1000 entries and an upper bound on each of the 250 columns: S would be
  // 17*100 + 250 + 252 + 3*1500 + 3*500 + 1 = 8203.
  Model bounded = largest_model(1000);
  Model::Set set{"BND", {}};
  for (const auto& c : bounded.cols) set.pairs.push_back({c.name, 5, 0.0F, 2.0F});
  bounded.bnd.push_back(set);
  write_model(bounded.build());
  Outcome r = run_lpstart(lines({"TEST.DAT", "", "", "", "", ""}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("Модель не помещается в рабочую память ***"), std::string::npos)
      << r.console;
  EXPECT_FALSE(std::filesystem::exists(lp::kStartFileName));
  // 1000 entries leave S = 17*100 + 250 + 251 + 3*1000 + 1 = 5202 and room
  // for the report's 1000 words and the eta file.
  write_model(largest_model(1000).build());
  r = run_lpstart(lines({"TEST.DAT", "", "", "", ""}));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);
  EXPECT_EQ(st->dir(lp::kDirETAROW), 5202);
  EXPECT_NE(r.console.find("LPTEMP.DAT:  100 строк, 250 столбцов, память эта-файла  359"),
            std::string::npos)
      << r.console;
  // 1500 entries leave S = 6702: less than the 4N words of the report's work
  // area (the report keeps the names in a buffer of its own), but room for
  // 59 eta elements, so the model is taken.
  write_model(largest_model(1500).build());
  r = run_lpstart(lines({"TEST.DAT", "", "", "", ""}));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("LPTEMP.DAT:  100 строк, 250 столбцов, память эта-файла   59"),
            std::string::npos)
      << r.console;
}

TEST_F(LpstartTest, MissingModelFileGivesTheFileErrorReport) {
  Outcome r = run_lpstart(lines({"NOSUCH.DAT"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.console.find("NOSUCH.DAT"), std::string::npos) << r.console;
  EXPECT_TRUE(files().empty());
}

// Ways a model file can be damaged: cut short, or a count or an index that
// is out of range.
TEST_F(LpstartTest, DamagedOrTruncatedModelFileGivesFileErrorAndNoStartFile) {
  std::string file = write_model(two_of_each().build());
  const std::string good = slurp(file);
  std::vector<std::pair<std::string, std::string>> cases;
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{30}, std::size_t{60},
                          good.size() / 2, good.size() - 4, good.size() - 1})
    cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  // Byte 8 of the header (after the 4-byte frame) is M: 0 rows, then 101.
  std::string m0 = good;
  m0[4 + 8] = 0;
  cases.push_back({"M = 0", m0});
  std::string m101 = good;
  m101[4 + 8] = 101;
  cases.push_back({"M = 101", m101});
  // The first ROWNO entry (record 5) names row 99.
  lp::ModelFile bad = two_of_each().build();
  bad.rowno[0] = 99;
  write_model(bad, "BADROW.DAT");
  cases.push_back({"row number 99", slurp("BADROW.DAT")});
  bad = two_of_each().build();
  bad.rowno.back() = 7;  // a bound code that does not exist
  write_model(bad, "BADROW.DAT");
  cases.push_back({"bound code 7", slurp("BADROW.DAT")});
  std::filesystem::remove("BADROW.DAT");

  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    spit(file, bytes);
    Outcome r = run_lpstart(lines({file, "", "", "", "", "", "", ""}));
    EXPECT_EQ(r.status, 2) << r.console;
    EXPECT_NE(r.console.find("TEST.DAT"), std::string::npos) << r.console;
    EXPECT_EQ(files(), std::vector<std::string>{"TEST.DAT"});
  }
}

TEST_F(LpstartTest, AnswersEndingEarlyGiveTheFileErrorReport) {
  write_model(two_of_each().build());
  Outcome r = run_lpstart(lines({"TEST.DAT", ""}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(files(), std::vector<std::string>{"TEST.DAT"});
}

TEST_F(LpstartTest, StartFileIsReplacedWhole) {
  write_model(two_of_each().build());
  spit(lp::kStartFileName, "old contents");
  ASSERT_EQ(run_lpstart(lines({"TEST.DAT", "", "", "", "", "", "", ""})).status, 0);
  EXPECT_TRUE(load_start());
  EXPECT_EQ(files(), (std::vector<std::string>{"LPTEMP.DAT", "TEST.DAT"}));
  // A refused run leaves the earlier start file as it was.
  std::string before = slurp(lp::kStartFileName);
  ASSERT_EQ(run_lpstart(lines({"TEST.DAT", "NOSUCH"})).status, 1);
  EXPECT_EQ(slurp(lp::kStartFileName), before);
}

}  // namespace
}  // namespace lpstart_test
