// Times of INVERT, FTRAN and BTRAN on a basis of 100 rows (not a test).
#include <benchmark/benchmark.h>

#include <random>

#include "tests/core/core_fixture.h"

namespace lp::coretest {
namespace {

// 100 rows, 100 sparse columns: a diagonal element, a few below it and now
// and then one anywhere (a small bump); 80 columns basic with 20 logicals.
Model bench_model() {
  std::mt19937 rng(7);
  Model m;
  m.M = 100;
  m.N = 100;
  m.rowtyp = std::string(100, 'P');
  m.rowtyp[0] = 'F';
  m.cols.resize(100);
  for (int j = 1; j <= 100; ++j) {
    auto& c = m.cols[static_cast<std::size_t>(j - 1)];
    int diag = 1 + (j - 1) % 100;
    for (int r = 1; r <= 100; ++r)
      if (r == diag || (r > diag && rng() % 100 < 3) || rng() % 1000 < 3)
        c.push_back({r, static_cast<float>(r == diag ? 5 + rng() % 5 : 1 + rng() % 3)});
  }
  m.map.assign(200, -1);
  for (int i = 1; i <= 20; ++i) m.map[static_cast<std::size_t>(i - 1)] = 0;
  for (int j = 21; j <= 100; ++j) m.map[static_cast<std::size_t>(100 + j - 1)] = 0;
  return m;
}

void BM_Invert(benchmark::State& state) {
  reset_shared();
  Model m = bench_model();
  Work w(m);
  std::vector<int16> map(201);
  for (int k = 1; k <= w.MN; ++k) map[static_cast<std::size_t>(k)] = w.MAP(k);
  for (auto _ : state) {
    for (int k = 1; k <= w.MN; ++k) w.MAP(k) = map[static_cast<std::size_t>(k)];
    w.invert();
    benchmark::DoNotOptimize(CTL.NETA);
  }
  state.counters["eta_vectors"] = CTL.NETA;
  state.counters["eta_entries"] = w.NETEL;
}
BENCHMARK(BM_Invert);

void BM_FtranBtran(benchmark::State& state) {
  reset_shared();
  Model m = bench_model();
  Work w(m);
  w.invert();
  for (auto _ : state) {
    for (int i = 1; i <= w.M; ++i) w.BETA.set(i, static_cast<double>(i));
    w.ftran(w.BETA);
    w.btran(1);
    benchmark::DoNotOptimize(w.PI.get(1));
  }
}
BENCHMARK(BM_FtranBtran);

}  // namespace
}  // namespace lp::coretest

BENCHMARK_MAIN();
