// The translation into the solver's form, checked on the start file as the
// solvers read it: row types with ranges, column bounds, the sign changes
// of the store, the lists, the pool layout and the starting basis.
#include "translate/translate.h"

#include <cstring>

#include "tests/lpstart/lpstart_fixture.h"

namespace lpstart_test {
namespace {

using lp::kDirETAROW;

// Answers for a model with one vector of each kind it has, all defaults.
std::string default_answers(const std::string& file, int kinds) {
  std::string s = lines({file, "", "NET"});
  for (int k = 0; k < kinds; ++k) s += "\n";
  return s + lines({"NET", "NET"});
}

// One row of the model with its model letter, right-hand side and range;
// what the start file must hold for it.
struct RowCase {
  const char* name;
  char letter;
  std::optional<float> range;  // entry in the range vector
  std::optional<float> b;      // entry in the right-hand-side vector
  char typ;                    // solver type letter
  std::optional<float> rhs;    // right-hand-side list entry
  std::optional<float> width;  // range list entry
  bool negated;                // the row's entries change sign
};

const std::vector<RowCase> kRowCases = {
    {"COST", 'F', std::nullopt, 10.0F, 'F', 10.0F, std::nullopt, false},
    {"RP", 'P', std::nullopt, 20.0F, 'P', 20.0F, std::nullopt, false},
    {"RM", 'M', std::nullopt, 30.0F, 'M', -30.0F, std::nullopt, true},
    {"RX", 'X', std::nullopt, 40.0F, 'X', 40.0F, std::nullopt, false},
    {"RPR", 'P', 3.0F, 50.0F, 'L', 50.0F, 3.0F, false},
    {"RPRN", 'P', -3.0F, 55.0F, 'L', 55.0F, 3.0F, false},
    {"RMR", 'M', -2.0F, 60.0F, 'L', 62.0F, 2.0F, false},
    {"RXP", 'X', 4.0F, std::nullopt, 'L', 4.0F, 4.0F, false},  // ranged, not named
    {"RXN", 'X', -5.0F, 80.0F, 'L', 80.0F, 5.0F, false},
    {"RFR", 'F', 7.0F, 90.0F, 'F', 90.0F, std::nullopt, false},  // range ignored
    {"RP0", 'P', 0.0F, 100.0F, 'X', 100.0F, std::nullopt, false},
    {"RM0", 'M', 0.0F, 110.0F, 'X', 110.0F, std::nullopt, false},
    {"RX0", 'X', 0.0F, 120.0F, 'X', 120.0F, std::nullopt, false},
    {"RNONE", 'P', std::nullopt, std::nullopt, 'P', std::nullopt, std::nullopt, false},
    {"RMNONE", 'M', std::nullopt, std::nullopt, 'M', std::nullopt, std::nullopt, true},
};

TEST_F(LpstartTest, EveryRowTypeAndRangeBecomesItsSolverForm) {
  Model md;
  Model::Vec x1{"X1", {}}, rhs1{"RHS1", {}}, rhs2{"RHS2", {}}, rng1{"RNG1", {}};
  for (std::size_t k = 0; k < kRowCases.size(); ++k) {
    const RowCase& c = kRowCases[k];
    md.rows.push_back({c.name, c.letter});
    x1.entries.push_back({c.name, static_cast<float>(k + 1)});
    rhs2.entries.push_back({c.name, 1.0F});
    if (c.range) rng1.entries.push_back({c.name, *c.range});
    if (c.b) rhs1.entries.push_back({c.name, *c.b});
  }
  // A vector may name a row twice, the first time with 0.0.
  rhs1.entries.insert(rhs1.entries.begin(), {"RP", 0.0F});
  md.cols = {x1};
  md.rhs = {rhs1, rhs2};
  md.rng = {rng1};
  std::string file = write_model(md.build());

  Outcome r = run_lpstart(lines({file, "", "NET", "", "", "NET", "NET"}));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  EXPECT_EQ(st->ctl.IRHS, 1);
  int nrhs = 0, nrng = 0;
  for (std::size_t k = 0; k < kRowCases.size(); ++k) {
    const RowCase& c = kRowCases[k];
    int i = static_cast<int>(k) + 1;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a.row_typ(i), c.typ);
    EXPECT_EQ(a.rhs(i), c.rhs);
    EXPECT_EQ(a.range(i), c.width);
    float sign = c.negated ? -1.0F : 1.0F;
    EXPECT_EQ(a.entry(1, i), sign * static_cast<float>(i));  // column X1
    EXPECT_EQ(a.entry(3, i), sign * 1.0F);                   // RHS2, not chosen
    nrhs += c.rhs ? 1 : 0;
    nrng += c.width ? 1 : 0;
  }
  EXPECT_EQ(a.NRHS(), nrhs);
  EXPECT_EQ(a.NRNG(), nrng);
  // Lists in row order; the store keeps its range vector unchanged.
  for (int k = 2; k <= a.NRHS(); ++k) EXPECT_LT(a.rhsrow()(k - 1), a.rhsrow()(k));
  EXPECT_EQ(a.entry(4, md.row("RMR")), -2.0F);
  EXPECT_EQ(a.NBND(), 0);
}

// One column with the pairs of the bound set that name it (in the order of
// the store), and what the start file must hold for it.
struct ColCase {
  const char* name;
  std::vector<Model::Pair> pairs;  // col field unused
  char typ;
  std::optional<std::array<float, 3>> entry;  // code, LO, UP of the bound entry
  bool negated;
};

const std::vector<ColCase> kColCases = {
    {"NONE", {}, 'P', std::nullopt, false},
    {"FR", {{"", 1, 0.0F, 0.0F}}, 'F', std::array<float, 3>{1, 0, 0}, false},
    {"MI", {{"", 4, 0.0F, 0.0F}}, 'M', std::array<float, 3>{3, 0, 0}, true},
    {"UP", {{"", 5, 0.0F, 3.0F}}, 'L', std::array<float, 3>{5, 0, 3}, false},
    {"UPNEG", {{"", 5, 0.0F, -2.0F}}, 'M', std::array<float, 3>{3, 2, 0}, true},
    {"ZO", {{"", 6, 0.0F, 1.0F}}, 'Z', std::array<float, 3>{6, 0, 1}, false},
    {"FX", {{"", 12, 2.5F, 0.0F}}, 'X', std::array<float, 3>{2, 2.5F, 0}, false},
    {"LO", {{"", 13, 1.5F, 0.0F}}, 'P', std::array<float, 3>{3, 1.5F, 0}, false},
    {"LONEG", {{"", 13, -1.5F, 0.0F}}, 'P', std::array<float, 3>{3, -1.5F, 0}, false},
    {"MIUP", {{"", 14, -4.0F, 0.0F}}, 'M', std::array<float, 3>{3, -4, 0}, true},
    {"LOUP", {{"", 15, 1.0F, 3.0F}}, 'L', std::array<float, 3>{5, 1, 3}, false},
    {"LOUP0", {{"", 15, 2.0F, 0.0F}}, 'X', std::array<float, 3>{2, 2, 0}, false},
    // Pairs of one column apart from each other in the set are merged.
    {"UP+LO",
     {{"", 5, 0.0F, 6.0F}, {"", 13, 2.0F, 0.0F}},
     'L',
     std::array<float, 3>{5, 2, 4},
     false},
    {"LO+UP",
     {{"", 13, 1.0F, 0.0F}, {"", 5, 0.0F, 5.0F}},
     'L',
     std::array<float, 3>{5, 1, 4},
     false},
    {"MI+UP",
     {{"", 4, 0.0F, 0.0F}, {"", 5, 0.0F, 7.0F}},
     'M',
     std::array<float, 3>{3, -7, 0},
     true},
    {"UP+MI",
     {{"", 5, 0.0F, 3.0F}, {"", 4, 0.0F, 0.0F}},
     'M',
     std::array<float, 3>{3, -3, 0},
     true},
    {"LO+UP0",
     {{"", 13, -5.0F, 0.0F}, {"", 4, 0.0F, 0.0F}},
     'L',
     std::array<float, 3>{5, -5, 5},
     false},
    {"LO+UPEQ",
     {{"", 13, 2.0F, 0.0F}, {"", 5, 0.0F, 2.0F}},
     'X',
     std::array<float, 3>{2, 2, 0},
     false},
};

// A model with the rows COST (F), LIMP (P), LIMM (M) and one column per case
// with the entries j, 10+j and 20+j; the bound set lists first every
// column's first pair, then the second pairs.
Model column_model(const std::vector<ColCase>& cases) {
  Model md;
  md.rows = {{"COST", 'F'}, {"LIMP", 'P'}, {"LIMM", 'M'}};
  Model::Set set{"BND1", {}};
  std::vector<Model::Pair> later;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    auto j = static_cast<float>(k + 1);
    md.cols.push_back({cases[k].name, {{"COST", j}, {"LIMP", 10 + j}, {"LIMM", 20 + j}}});
    for (std::size_t p = 0; p < cases[k].pairs.size(); ++p) {
      Model::Pair q = cases[k].pairs[p];
      q.col = cases[k].name;
      (p == 0 ? set.pairs : later).push_back(q);
    }
  }
  set.pairs.insert(set.pairs.end(), later.begin(), later.end());
  md.bnd = {set};
  return md;
}

TEST_F(LpstartTest, EveryBoundCodeBecomesItsTypeAndSolverEntry) {
  Model md = column_model(kColCases);
  std::string file = write_model(md.build());
  Outcome r = run_lpstart(default_answers(file, 1));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  int pairs = 0;
  for (std::size_t k = 0; k < kColCases.size(); ++k) {
    const ColCase& c = kColCases[k];
    int j = static_cast<int>(k) + 1;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a.col_typ(j), c.typ);
    auto b = a.bound(j);
    ASSERT_EQ(b.has_value(), c.entry.has_value());
    if (b) {
      ++pairs;
      EXPECT_EQ(b->code, static_cast<int>((*c.entry)[0]));
      EXPECT_EQ(b->lo, (*c.entry)[1]);
      EXPECT_EQ(b->up, (*c.entry)[2]);
    }
    // A negated column changes sign in every row, and once more in the M row.
    float s = c.negated ? -1.0F : 1.0F;
    auto fj = static_cast<float>(j);
    EXPECT_EQ(a.entry(j, 1), s * fj);
    EXPECT_EQ(a.entry(j, 2), s * (10 + fj));
    EXPECT_EQ(a.entry(j, 3), -s * (20 + fj));
  }
  // One pair per bounded column, in column order; the bound set of the
  // store stays as the model gave it.
  EXPECT_EQ(a.NBND(), 2 * pairs);
  for (int p = 3; p <= a.NBND(); p += 2) EXPECT_LT(a.bndcol()(p - 2), a.bndcol()(p));
  int nvec = a.N + 1;
  lp::ModelFile m = md.build();
  for (int e = a.colst()(nvec); e < a.colst()(nvec + 1); ++e) {
    EXPECT_EQ(a.rowno()(e), m.rowno[static_cast<std::size_t>(e - 1)]);
    EXPECT_EQ(a.elem().get(e), m.elem[static_cast<std::size_t>(e - 1)]);
  }
}

// The example model of the translator: rows COST (F) and LIM1 (P), column X1
// with 1.0 in both, RHS1 with 4.0 in LIM1, BND1 with UP 3.0 for X1.
Model example_model() {
  Model md;
  md.name = "EXAMPLE";
  md.rows = {{"COST", 'F'}, {"LIM1", 'P'}};
  md.cols = {{"X1", {{"COST", 1.0F}, {"LIM1", 1.0F}}}};
  md.rhs = {{"RHS1", {{"LIM1", 4.0F}}}};
  md.bnd = {{"BND1", {{"X1", 5, 0.0F, 3.0F}}}};
  return md;
}

TEST_F(LpstartTest, ExampleModelGivesThisPoolWordForWord) {
  std::string file = write_model(example_model().build());
  EXPECT_EQ(file, "EXAMPLE.DAT");
  Outcome r = run_lpstart(default_answers(file, 2));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);

  // Header: the model's counts, no errors, primal mode.
  const lp::ProbHdr& h = st->hdr;
  EXPECT_EQ(h.NAME, "EXAMPLE ");
  EXPECT_EQ(h.M, 2);
  EXPECT_EQ(h.N, 1);
  EXPECT_EQ(h.NRHSV, 1);
  EXPECT_EQ(h.NBNDV, 1);
  EXPECT_EQ(h.NZ, 5);
  EXPECT_EQ(h.NCOEF, 2);
  EXPECT_EQ(h.NCOLST, 4);
  EXPECT_EQ(h.RHSVEC[0], 2);
  EXPECT_EQ(h.BNDVEC[0], 3);
  EXPECT_EQ(h.NERR, 0);
  EXPECT_EQ(h.MODE, 0);

  // Directory: LIMIT 1, MAP 5, BASIS 8, ST 10, PI 12, BETA 20, ALPHA 28,
  // COLST 36, ROWNO 40, ELEM 45, RHSROW 55, RHSVAL 56, NRHS 1, RNGVAL 58,
  // RNGROW 58, NRNG 0, BNDVAL 58, BNDCOL 62, NBND 2; S = 64.
  std::array<lp::int16, 20> dir = {1,  5,  8,  10, 12, 20, 28, 36, 40, 45,
                                   64, 55, 56, 1,  58, 58, 0,  58, 62, 2};
  EXPECT_EQ(st->dir.w, dir);

  // Every loaded word: the starting basis, the store, the lists.
  std::vector<lp::int16> words(64, 0);
  words[7 - 1] = -1;  // MAP(3): X1 at its lower limit; MAP(1), MAP(2) basic
  words[8 - 1] = 1;   // BASIS = (1, 2)
  words[9 - 1] = 2;
  const std::vector<std::pair<int, lp::int16>> set = {
      {36, 1},     {37, 3},     {38, 4},     {39, 6},           // COLST
      {40, 1},     {41, 2},     {42, 2},     {43, 1}, {44, 5},  // ROWNO
      {46, 16256}, {48, 16256}, {50, 16512},                    // ELEM 1.0, 1.0, 4.0, 0.0, 3.0
      {54, 16448}, {55, 2},     {57, 16512},                    // RHSROW 2, RHSVAL 4.0
      {61, 16448}, {62, 1},     {63, 5}};                       // BNDVAL (0.0, 3.0), BNDCOL (1, 5)
  for (auto [w, v] : set) words[static_cast<std::size_t>(w - 1)] = v;
  for (int w = 1; w <= 64; ++w)
    EXPECT_EQ(st->kore.word(w), words[static_cast<std::size_t>(w - 1)]) << "word " << w;
  for (int w = 65; w <= lp::kPoolWords; ++w) ASSERT_EQ(st->kore.word(w), 0);

  // Type letters: X1 bounded above (L), rows F and P, blanks elsewhere.
  std::string typ(350, ' ');
  typ[0] = 'L';
  typ[250] = 'F';
  typ[251] = 'P';
  EXPECT_EQ(st->typ, typ);
  EXPECT_EQ(st->vecnames.substr(0, 8), "RHS1    ");
  EXPECT_EQ(st->vecnames.substr(64, 8), "BND1    ");

  // Control block: defaults.
  const lp::Ctl& c = st->ctl;
  EXPECT_EQ(c.IOBJ, 1);
  EXPECT_EQ(c.IRHS, 1);
  EXPECT_EQ(c.OBJSGN, 1.0F);
  EXPECT_EQ(c.ITER, 0);
  EXPECT_EQ(c.NETA, 0);
  EXPECT_EQ(c.TOLP, 1.0E-5F);
  EXPECT_EQ(c.TOLD, 1.0E-5F);
  EXPECT_EQ(c.TOLPIV, 1.0E-6F);
  EXPECT_EQ(c.TOLCHK, 1.0E-4F);
  EXPECT_EQ(c.TOLZ, 1.0E-8F);
  EXPECT_EQ(c.BIG, 1.0E30F);
  EXPECT_EQ(c.LOGFRQ, 1);
  EXPECT_EQ(c.DMPFROM, 0);

  // The last console line names the sizes and the eta file capacity.
  EXPECT_NE(r.console.find("LPTEMP.DAT:    2 строк,   1 столбцов, память эта-файла 1387"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(lp::eta_layout(64).MAXEL, 1387);
}

// The translation into a pool of a given size (the model check's): the same
// records and words when the pool reaches the translation's S, refused as a
// model that does not fit when it does not.
TEST(TranslateModel, IntoAGivenPoolIsTheSameTranslationOrRefused) {
  const lp::ModelFile m = example_model().build();
  lp::translate::Choices ch;
  ch.irhs = 1;
  ch.ibnd = 1;
  const lp::StartFile full = lp::translate::translate_model(m, ch);
  const int S = full.dir(kDirETAROW);
  ASSERT_GT(S, 1);
  for (int words : {S, S + 10, lp::pool_words()}) {
    SCOPED_TRACE(words);
    const lp::StartFile t = lp::translate::translate_model(m, ch, words);
    EXPECT_EQ(t.kore.size(), words);
    EXPECT_EQ(t.hdr.encode(), full.hdr.encode());
    EXPECT_EQ(t.ctl.encode(), full.ctl.encode());
    EXPECT_EQ(t.dir.w, full.dir.w);
    EXPECT_EQ(t.typ, full.typ);
    EXPECT_EQ(t.vecnames, full.vecnames);
    EXPECT_EQ(std::memcmp(t.kore.bytes(1, S), full.kore.bytes(1, S), 2 * std::size_t(S)), 0);
  }
  for (int words : {S - 1, 1}) {
    SCOPED_TRACE(words);
    EXPECT_THROW(lp::translate::translate_model(m, ch, words), lp::translate::Refusal);
  }
}

TEST_F(LpstartTest, StartingBasisIsEveryLogicalBasicEveryColumnAtLowerLimit) {
  Model md = column_model(kColCases);
  md.rows.push_back({"EQ", 'X'});
  write_model(md.build());
  ASSERT_EQ(run_lpstart(default_answers("TEST.DAT", 1)).status, 0);
  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  for (int i = 1; i <= a.M; ++i) {
    EXPECT_EQ(a.map()(i), 0);
    EXPECT_EQ(a.basis()(i), i);
  }
  for (int j = 1; j <= a.N; ++j) EXPECT_EQ(a.map()(a.M + j), -1);
  // LIMIT, ST, PI, BETA and ALPHA start empty.
  for (int w = st->dir(lp::kDirLIMIT); w < st->dir(lp::kDirMAP); ++w)
    EXPECT_EQ(st->kore.word(w), 0);
  for (int w = st->dir(lp::kDirST); w < st->dir(lp::kDirCOLST); ++w) ASSERT_EQ(st->kore.word(w), 0);
  EXPECT_EQ(st->ctl.NETA, 0);
}

TEST_F(LpstartTest, ModelWithoutVectorsAsksNoVectorQuestions) {
  Model md;
  md.rows = {{"LIM", 'P'}, {"COST", 'F'}};
  md.cols = {{"X", {{"COST", 1.0F}, {"LIM", 2.0F}}}};
  write_model(md.build());
  Outcome r = run_lpstart(lines({"TEST.DAT", "", "NET", "NET", "NET"}));
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.find("ВЕКТОР"), std::string::npos);
  EXPECT_EQ(r.console.find("НАБОР"), std::string::npos);
  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  EXPECT_EQ(st->ctl.IOBJ, 2);  // the first free row
  EXPECT_EQ(st->ctl.IRHS, 0);
  EXPECT_EQ(a.NRHS() + a.NRNG() + a.NBND(), 0);
}

TEST_F(LpstartTest, ModelWithoutColumnsStillGetsAStartFile) {
  Model md;
  md.rows = {{"COST", 'F'}, {"LIM", 'M'}};
  md.rhs = {{"RHS", {{"LIM", 2.0F}}}};
  write_model(md.build());
  Outcome r = run_lpstart(lines({"TEST.DAT", "", "", "", "", ""}));
  ASSERT_EQ(r.status, 0) << r.console;
  auto st = load_start();
  ASSERT_TRUE(st);
  Arrays a(*st);
  EXPECT_EQ(a.N, 0);
  EXPECT_EQ(a.rhs(2), -2.0F);
  EXPECT_EQ(a.row_typ(2), 'M');
}

}  // namespace
}  // namespace lpstart_test
