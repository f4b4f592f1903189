// The index of the eta file's headers: FTRAN and BTRAN by the index give
// the bytes of the walk; the index holds only a file as ADDETA writes it,
// and FTRAN and BTRAN walk whenever it does not agree with their file.
#include <cstring>
#include <functional>
#include <random>

#include "tests/common/case_name.h"
#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

class EtaIndexTest : public CoreTest {
 protected:
  static Model model(int M) {
    Model m;
    m.M = M;
    m.N = 0;
    m.rowtyp = std::string(static_cast<std::size_t>(M), 'P');
    return m;
  }
  // Appends the eta vector of column v pivoted on p.
  static EtaResult add(Work& w, const std::vector<double>& v, int p) {
    Work::put(w.ALPHA, v);
    const int16 pp = static_cast<int16>(p);
    return ADDETA(w.M, w.ALPHA, w.ETAVAL, w.ETAROW, w.NETEL, w.MAXEL, pp, false);
  }
  // A file of `count` vectors of random sparse columns, each pivoted on
  // one of its non-zeros; some pivot components of later vectors are
  // small, so that FTRAN skips their vectors.
  static void random_file(Work& w, std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> row(1, w.M);
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    for (int e = 0; e < count; ++e) {
      std::vector<double> v(static_cast<std::size_t>(w.M), 0.0);
      const int p = row(rng);
      v[static_cast<std::size_t>(p - 1)] = 1.0 + std::abs(value(rng));
      for (int n = 0; n < 3; ++n) v[static_cast<std::size_t>(row(rng) - 1)] = value(rng);
      if (v[static_cast<std::size_t>(p - 1)] == 0.0) v[static_cast<std::size_t>(p - 1)] = 2.0;
      ASSERT_EQ(add(w, v, p), EtaResult::appended);
    }
  }
  // The bytes of a vector, so that equal values are equal to the last bit.
  static std::vector<std::uint64_t> bits(const R8Array& a) {
    std::vector<std::uint64_t> b;
    for (int i = 1; i <= a.length(); ++i) {
      const double v = a.get(i);
      std::uint64_t u;
      std::memcpy(&u, &v, sizeof u);
      b.push_back(u);
    }
    return b;
  }
};

// Files of 1 to 12 vectors: FTRAN of random vectors (with components far
// below TOLZ) and BTRAN in every mode give the same bits by the index as
// by the walk; the index carried on over every append is the index made
// afresh.
TEST_F(EtaIndexTest, CountedLoopsGiveTheBitsOfTheWalk) {
  std::mt19937 rng(20261220);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  for (int count = 1; count <= 12; ++count) {
    SCOPED_TRACE("vectors " + std::to_string(count));
    reset_shared();
    CTL.TOLZ = 1e-3f;
    Work w(model(9));
    EtaIndex carried;
    ASSERT_NO_FATAL_FAILURE(random_file(w, rng, 1));
    ASSERT_TRUE(carried.make(w.ETAVAL, w.ETAROW, w.NETEL));
    for (int e = 2; e <= count; ++e) {
      const int before = CTL.NETA;
      const int before_netel = w.NETEL;
      ASSERT_NO_FATAL_FAILURE(random_file(w, rng, 1));
      ASSERT_TRUE(carried.extend(w.ETAVAL, w.ETAROW, w.NETEL, before, before_netel));
    }
    EtaIndex made;
    ASSERT_TRUE(made.make(w.ETAVAL, w.ETAROW, w.NETEL));
    for (int e = 1; e <= count + 1; ++e) EXPECT_EQ(carried.header(e), made.header(e)) << e;
    EXPECT_EQ(made.header(count + 1), w.NETEL);
    for (int trial = 0; trial < 8; ++trial) {
      std::vector<double> v(9);
      for (double& x : v) x = trial % 3 == 0 ? 1e-6 * value(rng) : value(rng);
      Work::put(w.BETA, v);
      w.ftran(w.BETA);
      const auto walked = bits(w.BETA);
      Work::put(w.BETA, v);
      FTRAN(w.M, w.BETA, w.ETAVAL, w.ETAROW, w.NETEL, carried);
      EXPECT_EQ(bits(w.BETA), walked) << "FTRAN, trial " << trial;
    }
    for (const int mode : {0, 1, 2, -1}) {
      for (int i = 1; i <= w.M; ++i) w.ST(i) = static_cast<int16>(i % 3 - 1);
      CTL.NINF = static_cast<int16>(mode == 0 ? count % 2 : 0);
      CTL.IPIV = static_cast<int16>(1 + count % w.M);
      CTL.OUTUP = static_cast<int16>(count % 2);
      const Ctl before = CTL;
      int16 netel = w.NETEL;
      w.btran(static_cast<int16>(mode));
      const auto pi = bits(w.PI);
      const auto alpha = bits(w.ALPHA);
      const int16 outup = CTL.OUTUP;
      CTL = before;
      BTRAN(w.M, w.PI, w.ST, w.ETAVAL, w.ETAROW, netel, static_cast<int16>(mode), w.ALPHA, made);
      EXPECT_EQ(bits(w.PI), pi) << "BTRAN mode " << mode;
      if (mode < 0 || mode == 2) {
        EXPECT_EQ(bits(w.ALPHA), alpha) << "BTRAN mode " << mode;
      }
      EXPECT_EQ(CTL.OUTUP, outup) << "BTRAN mode " << mode;
      EXPECT_EQ(netel, w.NETEL);
    }
  }
}

// A file that is not as ADDETA writes it gets no index.
struct Damage {
  const char* what;
  std::function<void(Work&)> damage;
};

class NoIndex : public EtaIndexTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NoIndex, ForAFileNotAsAddetaWritesIt) {
  Work w(model(4));
  ASSERT_EQ(add(w, {1, 2, 0, 3}, 1), EtaResult::appended);  // entries 1-4
  ASSERT_EQ(add(w, {0, 4, 1, 0}, 2), EtaResult::appended);  // entries 5-7
  ASSERT_EQ(add(w, {2, 0, 0, 5}, 4), EtaResult::appended);  // entries 8-10, end mark 11
  ASSERT_EQ(w.NETEL, 11);
  EtaIndex index;
  ASSERT_TRUE(index.make(w.ETAVAL, w.ETAROW, w.NETEL));
  GetParam().damage(w);
  EXPECT_FALSE(index.make(w.ETAVAL, w.ETAROW, w.NETEL));
  // Whatever FTRAN and BTRAN then do, they do it as the walk does.
  const std::vector<double> v = {1, -2, 3, 0.5};
  Work::put(w.BETA, v);
  const std::string walked = stop_code([&] { w.ftran(w.BETA); });
  const auto walked_values = Work::get(w.BETA);
  Work::put(w.BETA, v);
  EXPECT_EQ(stop_code([&] { FTRAN(w.M, w.BETA, w.ETAVAL, w.ETAROW, w.NETEL, index); }), walked);
  EXPECT_EQ(Work::get(w.BETA), walked_values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoIndex,
    ::testing::Values(Damage{"element of the magnitude of BIG",
                             [](Work& w) { w.ETAVAL.set(6, -1e30f); }},
                      Damage{"header of minus BIG", [](Work& w) { w.ETAVAL.set(5, -1e30f); }},
                      Damage{"vector without an element",
                             [](Work& w) {
                               w.ETAVAL.set(6, 1e30f);
                               CTL.NETA = 4;
                             }},
                      Damage{"end mark's value", [](Work& w) { w.ETAVAL.set(11, 0.0); }},
                      Damage{"end mark's row", [](Work& w) { w.ETAROW(11) = 2; }},
                      Damage{"more vectors than the file holds", [](Work&) { CTL.NETA = 4; }},
                      Damage{"fewer vectors than the file holds", [](Work&) { CTL.NETA = 2; }},
                      Damage{"no vector", [](Work&) { CTL.NETA = 0; }},
                      Damage{"end mark beyond the file",
                             [](Work& w) { w.NETEL = static_cast<int16>(w.MAXEL + 1); }},
                      Damage{"BIG of 0", [](Work&) { CTL.BIG = 0.0f; }}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      return lp::testing::case_name(info.param.what);
    });

// An index made for the file as it was is not taken once the file, its
// count, its end or BIG has changed: FTRAN and BTRAN walk, with the same
// values and stops as without an index.
TEST_F(EtaIndexTest, NotTakenOnceItDisagrees) {
  struct Case {
    const char* what;
    std::function<void(Work&)> change;
  };
  const Case cases[] = {
      {"another vector appended",
       [](Work& w) {
         ASSERT_EQ(add(w, {1, 1, 1, 1}, 3), EtaResult::appended);
       }},
      {"one vector more than the file holds", [](Work&) { CTL.NETA = 4; }},
      {"one vector fewer", [](Work&) { CTL.NETA = 2; }},
      {"end mark's row damaged", [](Work& w) { w.ETAROW(w.NETEL) = 3; }},
      {"first header damaged", [](Work& w) { w.ETAVAL.set(1, 5.0); }},
      {"NETEL moved", [](Work& w) { w.NETEL = 10; }},
      {"BIG changed", [](Work&) { CTL.BIG = 1e20f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_shared();
    Work w(model(4));
    ASSERT_EQ(add(w, {1, 2, 0, 3}, 1), EtaResult::appended);
    ASSERT_EQ(add(w, {0, 4, 1, 0}, 2), EtaResult::appended);
    ASSERT_EQ(add(w, {2, 0, 0, 5}, 4), EtaResult::appended);
    EtaIndex index;
    ASSERT_TRUE(index.make(w.ETAVAL, w.ETAROW, w.NETEL));
    c.change(w);
    const std::vector<double> v = {1, -2, 3, 0.5};
    Work::put(w.BETA, v);
    const std::string f_walk = stop_code([&] { w.ftran(w.BETA); });
    const auto f_values = Work::get(w.BETA);
    Work::put(w.BETA, v);
    EXPECT_EQ(stop_code([&] { FTRAN(w.M, w.BETA, w.ETAVAL, w.ETAROW, w.NETEL, index); }), f_walk);
    EXPECT_EQ(Work::get(w.BETA), f_values);
    int16 netel = w.NETEL;
    const std::string b_walk = stop_code([&] { w.btran(1); });
    const auto b_values = Work::get(w.PI);
    w.NETEL = netel;
    EXPECT_EQ(
        stop_code([&] { BTRAN(w.M, w.PI, w.ST, w.ETAVAL, w.ETAROW, w.NETEL, 1, w.ALPHA, index); }),
        b_walk);
    EXPECT_EQ(Work::get(w.PI), b_values);
  }
}

// A row outside 1..M in a file the index still agrees with (its headers,
// count and end mark as they were): FTRAN stops "300" and BTRAN "200" in
// every mode by the index, where the walk stops, and before any element
// of the damaged row is reached.
struct BadRow {
  const char* what;
  int entry;  // 2-4, 6-7, 9-10 elements; 1, 5, 8 headers
  int row;
};

class RowOutside : public EtaIndexTest, public ::testing::WithParamInterface<BadRow> {};

TEST_P(RowOutside, StopsByTheIndexAsTheWalkDoes) {
  Work w(model(4));
  ASSERT_EQ(add(w, {1, 2, 0, 3}, 1), EtaResult::appended);  // entries 1-4
  ASSERT_EQ(add(w, {0, 4, 1, 0}, 2), EtaResult::appended);  // entries 5-7
  ASSERT_EQ(add(w, {2, 0, 0, 5}, 4), EtaResult::appended);  // entries 8-10, end mark 11
  EtaIndex index;
  ASSERT_TRUE(index.make(w.ETAVAL, w.ETAROW, w.NETEL));
  w.ETAROW(GetParam().entry) = static_cast<int16>(GetParam().row);
  ASSERT_TRUE(index.agrees(PoolSpan(w.ETAVAL), PoolSpan(w.ETAROW), w.NETEL));
  const std::vector<double> v = {1, -2, 3, 0.5};
  Work::put(w.BETA, v);
  ASSERT_EQ(stop_code([&] { w.ftran(w.BETA); }), "300");
  Work::put(w.BETA, v);
  EXPECT_EQ(stop_code([&] { FTRAN(w.M, w.BETA, w.ETAVAL, w.ETAROW, w.NETEL, index); }), "300");
  CTL.IPIV = 2;
  for (const int mode : {0, 1, 2, -1}) {
    SCOPED_TRACE(mode);
    const int16 netel = w.NETEL;
    ASSERT_EQ(stop_code([&] { w.btran(static_cast<int16>(mode)); }), "200");
    w.NETEL = netel;
    EXPECT_EQ(stop_code([&] {
                BTRAN(w.M, w.PI, w.ST, w.ETAVAL, w.ETAROW, w.NETEL, static_cast<int16>(mode),
                      w.ALPHA, index);
              }),
              "200");
    w.NETEL = netel;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowOutside,
    ::testing::Values(BadRow{"element row 0", 3, 0}, BadRow{"element row minus 1", 6, -1},
                      BadRow{"element row M plus 1", 10, 5}, BadRow{"element row 32767", 2, 32767},
                      BadRow{"element row minus 32768", 7, -32768},
                      BadRow{"first header row 0", 1, 0}, BadRow{"header row M plus 1", 5, 5},
                      BadRow{"last header row minus 1", 8, -1}),
    [](const ::testing::TestParamInfo<BadRow>& info) {
      return lp::testing::case_name(info.param.what);
    });

// The index is carried on only over a vector appended at the end mark it
// knew; after a restart of the file at entry 1, or for another file, it is
// made anew, and an overflow leaves no index.
TEST_F(EtaIndexTest, CarriedOnOnlyFromTheEndMarkItKnew) {
  Work w(model(4));
  ASSERT_EQ(add(w, {1, 2, 0, 3}, 1), EtaResult::appended);
  EtaIndex index;
  ASSERT_TRUE(index.make(w.ETAVAL, w.ETAROW, w.NETEL));
  // A restart: NETA 0 before the append, the vector at entry 1.
  CTL.NETA = 0;
  ASSERT_EQ(add(w, {0, 4, 1, 0}, 2), EtaResult::appended);
  ASSERT_TRUE(index.extend(w.ETAVAL, w.ETAROW, w.NETEL, 0, 5));
  EXPECT_EQ(index.header(1), 1);
  EXPECT_EQ(index.header(2), w.NETEL);
  // An end mark other than the one the index knew.
  const int before_netel = w.NETEL;
  ASSERT_EQ(add(w, {2, 0, 0, 5}, 4), EtaResult::appended);
  ASSERT_TRUE(index.extend(w.ETAVAL, w.ETAROW, w.NETEL, 1, before_netel + 1));
  EXPECT_EQ(index.header(2), before_netel);
  // No room: NETA negative, no index.
  Work small(model(4), 6);
  CTL.NETA = 0;
  ASSERT_EQ(add(small, {1, 2, 0, 3}, 1), EtaResult::appended);
  ASSERT_TRUE(index.make(small.ETAVAL, small.ETAROW, small.NETEL));
  const int before = CTL.NETA;
  const int netel = small.NETEL;
  ASSERT_EQ(add(small, {2, 1, 1, 5}, 4), EtaResult::overflow);
  EXPECT_FALSE(index.extend(small.ETAVAL, small.ETAROW, small.NETEL, before, netel));
  Work::put(small.BETA, {1, 1, 1, 1});
  CTL.NETA = 1;
  small.ftran(small.BETA);
  const auto walked = Work::get(small.BETA);
  Work::put(small.BETA, {1, 1, 1, 1});
  FTRAN(small.M, small.BETA, small.ETAVAL, small.ETAROW, small.NETEL, index);
  EXPECT_EQ(Work::get(small.BETA), walked);
}

}  // namespace
}  // namespace lp::coretest
