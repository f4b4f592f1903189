// The parametric core: RNUDEL's report points and end value, RLPLOG's lines
// byte for byte, RLDGUM and UPDGAM against a fresh FTRAN of -d, and PBTRAN's
// starting vectors and multipliers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "common/cp866.h"
#include "common/units.h"
#include "lpcore/core.h"
#include "lpcore/eta.h"
#include "lpcore/report.h"
#include "lpcore/storage.h"
#include "lpparam/param.h"
#include "tests/common/case_name.h"
#include "tests/common/test_util.h"
#include "tests/core/control.h"

namespace lp {
namespace {

using testing::run_with_input;
using testing::slurp;
using testing::TempDir;

// Serves as the unbounded value in the step cases: an advance or report step of this size never
// decides how far RNUDEL goes.
constexpr float kBig = 1.0e30F;

// A pool whose arrays are laid out one after the other by name.
class TinyPool {
 public:
  // Each call places its array right behind the previous one, so the order of the calls fixes the
  // layout. The position grows by words, not elements, because the element types differ in width.
  template <class T>
  PoolArray<T> take(int length) {
    PoolArray<T> a(pool, next_, length);
    next_ += length * kWordsOf<T>;
    return a;
  }
  int next() const { return next_; }
  Pool pool;

 private:
  // Pool positions count from 1, like the arrays laid over them.
  int next_ = 1;
};

// The default control block with the TOLZ of these tests, and PBLK cleared.
void default_ctl() {
  // CTL and PBLK are globals that outlive a test, so each test calls this before setting its own
  // values; a later call would wipe the PBLK values again.
  coretest::default_control(1.0e-8F);
  PBLK = Pblk{};
}

// ---------------------------------------------------------------- RNUDEL

struct StepCase {
  // The input is the parameter, its end value, the report step, the part of that step already
  // covered and the advance asked for. The want_ fields hold the state after the call, where theta
  // is the advance really made.
  const char* what;
  double pval, pend, pstep, pinc, theta;
  double want_pval, want_pinc, want_theta;
  int want_code;
};

class RnudelSteps : public ::testing::TestWithParam<StepCase> {};

// With PROW set and a count of 0 the basic values stay out of it, so empty arrays will do and only
// the step arithmetic is checked.
TEST_P(RnudelSteps, AdvancesToTheRightPoint) {
  const StepCase& c = GetParam();
  default_ctl();
  PBLK.PVAL = c.pval;
  PBLK.PEND = c.pend;
  PBLK.PSTEP = c.pstep;
  PBLK.PINC = c.pinc;
  PBLK.PROW = 1;  // no basic values to move
  CTL.THETA = c.theta;
  // A value that is none of the expected codes, so a call that left the code unset would fail.
  int16 code = -7;
  RNUDEL(0, R8Array(), R8Array(), code);
  EXPECT_EQ(code, c.want_code) << c.what;
  EXPECT_DOUBLE_EQ(PBLK.PVAL, c.want_pval) << c.what;
  EXPECT_DOUBLE_EQ(PBLK.PINC, c.want_pinc) << c.what;
  EXPECT_DOUBLE_EQ(CTL.THETA, c.want_theta) << c.what;
}

// Widened from the float, so the cases carry exactly the value a 4-byte BIG has, which is not the
// double 1e30.
const double big = static_cast<double>(kBig);

// The advance made is the least of theta, PSTEP - PINC and PEND - PVAL. For the rest of a step
// that is min(2, 4 - 3, 10 - 3) = 1, so PVAL becomes 4. The code is 0 when theta decides, 3 at a
// report point, where PINC starts again from 0, and 6 at the end value, which also wins a tie. The
// shortfalls 4e-9 and 1e-8 lie on either side of the epsilon that still counts as arrival.
INSTANTIATE_TEST_SUITE_P(
    Cases, RnudelSteps,
    ::testing::Values(
        StepCase{"report point reached first", 0, 10, 4, 0, 6, 4, 0, 4, 3},
        StepCase{"advance short of the report point", 0, 10, 4, 0, 3, 3, 3, 3, 0},
        StepCase{"rest of the step to the report point", 3, 10, 4, 3, 2, 4, 0, 1, 3},
        StepCase{"end value before the next report point", 8, 10, 4, 0, big, 10, 0, 2, 6},
        StepCase{"a long advance stops at the first report point", 0, 10, 4, 0, big, 4, 0, 4, 3},
        StepCase{"a report point at the end value is the end", 4, 8, 4, 0, 100, 8, 0, 4, 6},
        StepCase{"within epsilon below a report point", 0, 10, 4, 0, 4 - 4e-9, 4, 0, 4, 3},
        StepCase{"just beyond epsilon below a report point", 0, 10, 4, 0, 4 - 1e-8, 4 - 1e-8,
                 4 - 1e-8, 4 - 1e-8, 0},
        StepCase{"within epsilon below the end value", 8, 10, 4, 0, 2 - 4e-9, 10, 0, 2, 6},
        StepCase{"falling end value goes straight back", 5, 2, 4, 1, 0, 2, 0, -3, 6},
        StepCase{"step 0 typed (BIG): no report point", 0, 10, big, 0, 3, 3, 3, 3, 0},
        StepCase{"step 0 typed (BIG): straight to the end", 3, 10, big, 3, big, 10, 0, 7, 6},
        StepCase{"zero advance changes nothing", 2, 10, 4, 2, 0, 2, 2, 0, 0}),
    [](const auto& info) { return ::lp::testing::case_name(info.param.what); });

// Each basic value becomes beta - theta * gamma. With theta 2 the first is 1 - 2 * 0.5 = 0 and the
// fourth is 3 - 2 * (-1) = 5.
TEST(Rnudel, MovesBasicValuesAlongGammaAndZeroesWithinTolz) {
  default_ctl();
  TinyPool p;
  auto beta = p.take<double>(4);
  auto gamma = p.take<double>(4);
  const double b0[] = {1.0, 2.0, 5.0e-9 + 1.0, 3.0};
  const double g0[] = {0.5, 1.0, 0.5, -1.0};
  for (int i = 1; i <= 4; ++i) {
    beta.set(i, b0[i - 1]);
    gamma.set(i, g0[i - 1]);
  }
  // The fields are PVAL, PEND, PSTEP, PINC and PROW. PROW 0 is what lets the basic values move,
  // and theta 2 stays short of the report step 4, so the code is 0.
  PBLK = Pblk{0.0, 10.0, 4.0, 0.0, 0};
  CTL.THETA = 2.0;
  int16 code = -1;
  RNUDEL(4, beta, gamma, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(beta.get(1), 0.0);
  EXPECT_EQ(beta.get(2), 0.0);
  EXPECT_EQ(beta.get(3), 0.0);  // 1 + 5e-9 - 1 lies within TOLZ: exactly 0
  EXPECT_DOUBLE_EQ(beta.get(4), 5.0);
}

// PEND lies below PVAL, so the theta of 1 is replaced by 3 - 5 = -2 and the same formula runs
// backwards: 4 + 2 * 1 = 6 and 1 - 2 * 0.5 = 0.
TEST(Rnudel, FallingEndValueMovesTheValuesBack) {
  default_ctl();
  TinyPool p;
  auto beta = p.take<double>(2);
  auto gamma = p.take<double>(2);
  beta.set(1, 4.0);
  beta.set(2, 1.0);
  gamma.set(1, 1.0);
  gamma.set(2, -0.5);
  PBLK = Pblk{5.0, 3.0, 4.0, 0.0, 0};
  CTL.THETA = 1.0;
  int16 code = 0;
  RNUDEL(2, beta, gamma, code);
  EXPECT_EQ(code, 6);
  EXPECT_DOUBLE_EQ(CTL.THETA, -2.0);
  EXPECT_DOUBLE_EQ(beta.get(1), 6.0);
  EXPECT_DOUBLE_EQ(beta.get(2), 0.0);
}

// A nonzero PROW means the parameter acts on the objective. GAMMA is not needed then, and an empty
// array is passed for it.
TEST(Rnudel, ObjectiveRunLeavesBasicValuesAlone) {
  default_ctl();
  TinyPool p;
  auto beta = p.take<double>(2);
  beta.set(1, 4.0);
  beta.set(2, 1.0);
  PBLK = Pblk{0.0, 10.0, 4.0, 0.0, 2};
  CTL.THETA = 3.0;
  int16 code = 0;
  RNUDEL(2, beta, R8Array(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(beta.get(1), 4.0);
  EXPECT_EQ(beta.get(2), 1.0);
}

// ---------------------------------------------------------------- RLPLOG

std::string cp(std::string_view utf8) {
  // CP866 uses one byte per character, so size() of the converted text counts printed columns.
  return to_cp866(utf8);
}

const std::string kHeadingLine1 =
    cp(" итер   вв.  выв.      параметр   функционал недопустим. число,длина");
const std::string kHeadingLine2 =
    std::string(20, ' ') + std::string(25, ' ') + cp("прямые  дв. столб. файла");

// Both outputs of one RLPLOG call as raw bytes, line ends included.
struct LogRun {
  std::string console;
  std::string report;
};

// Runs RLPLOG once, with beta_values as beta(1), beta(2) and so on. The fixed argument 9 is the
// number that ends each expected log line.
LogRun log_with(int16 code, const std::vector<double>& beta_values) {
  TempDir dir;
  TinyPool p;
  auto beta = p.take<double>(static_cast<int>(beta_values.size()));
  for (std::size_t i = 0; i < beta_values.size(); ++i)
    beta.set(static_cast<int>(i + 1), beta_values[i]);
  auto run = run_with_input(
      [&] {
        // The report is opened by its bare name and read back through dir.path(), so the temporary
        // directory has to be the current one during the run and must live until slurp is done.
        open_new(kReportUnit, "RLPOUT.DAT", FileKind::text);
        RLPLOG(static_cast<int16>(beta_values.size()), beta, 9, code);
        // Closed before slurp reads the file, so that everything written is in it.
        close_unit(kReportUnit);
      },
      "");
  return {run.console, slurp(dir.path() / "RLPOUT.DAT")};
}

// The nonzero numbers all differ, so a value printed in the wrong column shows up in the expected
// line. Called after default_ctl, which would overwrite these settings.
void log_state() {
  CTL.ITER = 7;
  CTL.JIN = 3;
  CTL.JOUT = 12;
  CTL.NINF = 0;
  CTL.NDINF = 0;
  CTL.NETA = 2;
  PBLK.PVAL = 4.0;
}

// Code -1 asks for the heading without a log line, so the 99 put in OBJVAL must survive the call.
TEST(Rlplog, HeadingOnly) {
  default_ctl();
  log_state();
  CTL.OBJVAL = 99.0F;
  LogRun r = log_with(-1, {30.5});
  const std::string lines = "\r\n\r\n\r\n\n" + kHeadingLine1 + "\r\n\r\n" + kHeadingLine2;
  EXPECT_EQ(r.report, lines + "\r\n");
  // The console shows the same lines; nothing was written there before.
  EXPECT_EQ(r.console.substr(0, 2), "\r\n");
  EXPECT_NE(r.console.find(kHeadingLine1 + "\r\n\r\n" + kHeadingLine2), std::string::npos);
  EXPECT_EQ(CTL.OBJVAL, 99.0F);  // nothing computed
}

// A code from 1 to 6 puts its event text on a line of its own above the log line. With PROW 0 the
// functional is -beta(1), here -30.5.
TEST(Rlplog, EventTextThenLine) {
  default_ctl();
  log_state();
  LogRun r = log_with(4, {30.5});
  std::string text = cp("параметр достиг абс.мах.");
  ASSERT_EQ(text.size(), 24U);
  const std::string line = "    7    3   12        4.0000       -30.50000    0    0    2    9";
  EXPECT_EQ(r.report, "\r\n\n" + text + "\r\n" + line + "\r\n");
  EXPECT_EQ(r.console, "\r\n\n" + text + "\r\n" + line + "\r\n");
  EXPECT_FLOAT_EQ(CTL.OBJVAL, -30.5F);
}

// Code 0 has no event text, so the output begins directly with the line break before the log line.
TEST(Rlplog, ObjectiveMovedByTheParametricRow) {
  default_ctl();
  log_state();
  CTL.OBJSGN = -1.0F;
  PBLK.PROW = 2;
  PBLK.PVAL = 2.0;
  LogRun r = log_with(0, {30.5, -3.0});
  // (-30.5 - (-3.0) * 2.0) * -1 = 24.5
  EXPECT_FLOAT_EQ(CTL.OBJVAL, 24.5F);
  EXPECT_EQ(r.report, "\r\n    7    3   12        2.0000        24.50000    0    0    2    9\r\n");
}

// While NINF is above 0 the functional's column shows SINF: 1.25 is expected, not the -30.5 that
// beta(1) would give.
TEST(Rlplog, SumOfInfeasibilitiesWhileInfeasible) {
  default_ctl();
  log_state();
  CTL.NINF = 2;
  CTL.SINF = 1.25F;
  LogRun r = log_with(2, {30.5});
  const std::string text = cp("BASIS на BASIS   файл") + "   ";
  EXPECT_EQ(r.report,
            "\r\n\n" + text +
                "\r\n    7    3   12        4.0000         1.25000    2    0    2    9\r\n");
}

// The log tests above count on this fixed width, for which shorter texts are padded with blanks. A
// code outside 1 to 6 gives an empty text.
TEST(EventText, AllSixAreTwentyFourCharacters) {
  for (int code = 1; code <= 6; ++code) EXPECT_EQ(event_text(code).size(), 24U) << code;
  EXPECT_TRUE(event_text(0).empty());
  EXPECT_TRUE(event_text(7).empty());
}

// ---------------------------------------------------------------- RLDGUM, UPDGAM

TEST(Rldgum, SingleEntryMovesItsRow) {
  // RLDGUM adds PVAL * d to BETA and leaves -d in GAMMA. The entry 2 in row 3 gives beta(3) = 3 +
  // 1.5 * 2 = 6 and gamma(3) = -2; the 7s in the other rows must be cleared to 0.
  default_ctl();
  TinyPool p;
  auto beta = p.take<double>(4);
  auto gamma = p.take<double>(4);
  auto dval = p.take<float>(1);
  auto drow = p.take<std::int16_t>(1);
  for (int i = 1; i <= 4; ++i) {
    beta.set(i, static_cast<double>(i));
    gamma.set(i, 7.0);
  }
  dval.set(1, 2.0F);
  drow.set(1, 3);
  PBLK.PVAL = 1.5;
  RLDGUM(4, dval, drow, 1, gamma, beta);
  const double want_beta[] = {1, 2, 6, 4};
  const double want_gamma[] = {0, 0, -2, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(beta.get(i), want_beta[i - 1]) << i;
    EXPECT_EQ(gamma.get(i), want_gamma[i - 1]) << i;
  }
}

TEST(Rldgum, EmptyColumnOnlyClearsGamma) {
  default_ctl();
  TinyPool p;
  auto beta = p.take<double>(3);
  auto gamma = p.take<double>(3);
  for (int i = 1; i <= 3; ++i) {
    beta.set(i, 1.0);
    gamma.set(i, 5.0);
  }
  // The parameter is not 0, so BETA stays as it is only because the column has no entries.
  PBLK.PVAL = 3.0;
  RLDGUM(3, R4Array(), I16Array(), 0, gamma, beta);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(beta.get(i), 1.0);
    EXPECT_EQ(gamma.get(i), 0.0);
  }
}

// GAMMA changes by a multiple of gamma(IPIV) / alpha(IPIV). That is 0 / 0.5 = 0 here, so no
// component moves, while BETA at the pivot still takes the entering value.
TEST(Updgam, ZeroPivotComponentLeavesGamma) {
  default_ctl();
  TinyPool p;
  auto beta = p.take<double>(3);
  auto alpha = p.take<double>(3);
  auto gamma = p.take<double>(3);
  const double g[] = {1.5, 0.0, -2.0};
  for (int i = 1; i <= 3; ++i) {
    beta.set(i, 9.0);
    alpha.set(i, 0.25 * i);
    gamma.set(i, g[i - 1]);
  }
  CTL.IPIV = 2;
  CTL.INUP = 1;
  CTL.UBIN = 3.5F;
  UPDGAM(3, beta, alpha, gamma);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(gamma.get(i), g[i - 1]) << i;
  EXPECT_EQ(beta.get(2), 3.5);  // enters from its upper limit
  EXPECT_EQ(beta.get(1), 9.0);
}

// A model of three rows and three columns laid out as the solver keeps it.
struct Model {
  static constexpr int M = 3;
  static constexpr int N = 3;
  // Must stay the first member: the arrays below take their storage from it in their initializers,
  // which run in order of declaration.
  TinyPool p;
  I16Array MAP = p.take<std::int16_t>(M + N);
  I16Array BASIS = p.take<std::int16_t>(M);
  R4Array LIMIT = p.take<float>(M);
  R8Array PI = p.take<double>(M);
  R8Array BETA = p.take<double>(M);
  R8Array ALPHA = p.take<double>(M);
  R8Array GAMMA = p.take<double>(M);
  R8Array V = p.take<double>(M);
  // One start for each column and two closing entries, both one past the last element.
  I16Array COLST = p.take<std::int16_t>(N + 2);
  I16Array ROWNO = p.take<std::int16_t>(9);
  R4Array ELEM = p.take<float>(9);
  R4Array DVAL = p.take<float>(3);
  I16Array DROW = p.take<std::int16_t>(3);
  // ETAROW and ETAVAL are parallel, and their length must match MAXEL, the limit handed to INVERT
  // and UPDATE.
  I16Array ETAROW = p.take<std::int16_t>(60);
  R8Array ETAVAL = p.take<double>(60);
  int16 NETEL = 0;
  int16 MAXEL = 60;
  int16 NZ = 9;
  int16 NCOLST = N + 2;
  int16 MN = M + N;
  // Column j's entries (row, value).
  std::vector<std::vector<std::pair<int, float>>> cols;

  // Expects M row types and N columns with at most 9 entries in all, rows numbered from 1. The
  // columns are packed one behind the other: three columns of two entries give COLST = 1, 3, 5, 7,
  // 7 and NZ = 6.
  Model(const char* row_types, std::vector<std::vector<std::pair<int, float>>> columns)
      : cols(std::move(columns)) {
    TYP.assign("");
    // TYP is shared by all models; the columns sit at 1..N and the rows behind kTypRowBase.
    for (int i = 1; i <= M; ++i) TYP(kTypRowBase + i) = row_types[i - 1];
    for (int j = 1; j <= N; ++j) TYP(j) = 'P';
    int k = 1;
    for (int j = 1; j <= N; ++j) {
      COLST.set(j, static_cast<int16>(k));
      for (auto [r, v] : cols[static_cast<std::size_t>(j - 1)]) {
        ROWNO.set(k, static_cast<int16>(r));
        ELEM.set(k, v);
        ++k;
      }
    }
    COLST.set(N + 1, static_cast<int16>(k));
    COLST.set(N + 2, static_cast<int16>(k));
    NZ = static_cast<int16>(k - 1);
  }
  // The column of variable k (a unit vector for a logical).
  std::vector<double> column(int k) const {
    std::vector<double> c(M, 0.0);
    // Variables 1..M are the logicals and M+1..M+N the columns, so with M = 3 variable 6 is column
    // 3.
    if (k <= M) {
      c[static_cast<std::size_t>(k - 1)] = 1.0;
    } else {
      for (auto [r, v] : cols[static_cast<std::size_t>(k - M - 1)])
        c[static_cast<std::size_t>(r - 1)] = v;
    }
    return c;
  }
  // MAP must mark the wanted basis before this call. INVERT then fills BASIS, in an order of its
  // own, and writes the eta file.
  void invert() {
    // The three integer work arrays lie over the storage that starts at PI, M apart, so PI must
    // hold nothing that is still needed.
    I16Array rcnt(p.pool, PI.start(), M);
    I16Array ccnt(p.pool, PI.start() + M, M);
    I16Array clist(p.pool, PI.start() + 2 * M, M);
    INVERT(M, N, MN, ALPHA, BASIS, MAP, rcnt, ccnt, clist, ETAROW, ETAVAL, NETEL, MAXEL, ROWNO,
           ELEM, NZ, COLST, NCOLST);
    ASSERT_GE(CTL.NETA, 0);
  }
};

// The sum over the positions of column(BASIS(p)) * x(p): B x.
std::vector<double> times_basis(const Model& m, const R8Array& x) {
  // x(p) belongs to the variable in position p, not to row p, so the product is right in whatever
  // order INVERT left the basis.
  std::vector<double> r(Model::M, 0.0);
  for (int p = 1; p <= Model::M; ++p) {
    auto c = m.column(m.BASIS.get(p));
    for (int i = 0; i < Model::M; ++i)
      r[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)] * x.get(p);
  }
  return r;
}

TEST(Updgam, GammaFollowsBasisChangesAsAFreshFtranOfMinusD) {
  default_ctl();
  Model m("PPP", {{{1, 1.0F}, {2, 1.0F}}, {{1, 1.0F}, {3, 1.0F}}, {{2, 2.0F}, {3, 1.0F}}});
  // Basis: columns 1 and 2 and the logical of row 3... which INVERT may move.
  const int16 map0[] = {-1, -1, 0, 0, 0, -1};
  // In MAP, 0 marks a basic variable and -1 one outside the basis: here 3, 4 and 5 are basic.
  for (int k = 1; k <= 6; ++k) m.MAP.set(k, map0[k - 1]);
  m.invert();
  // d = (1, -2, 0.5)
  const float d[] = {1.0F, -2.0F, 0.5F};
  for (int k = 1; k <= 3; ++k) {
    m.DVAL.set(k, d[k - 1]);
    m.DROW.set(k, static_cast<int16>(k));
  }
  // BETA and the parameter start at 0, so RLDGUM adds nothing to BETA and only GAMMA carries d.
  for (int i = 1; i <= 3; ++i) m.BETA.set(i, 0.0);
  PBLK.PVAL = 0.0;
  RLDGUM(3, m.DVAL, m.DROW, 3, m.GAMMA, m.BETA);
  // RLDGUM leaves the bare -d, which FTRAN turns into the solution for the current basis: 2 for
  // column 1, -3 for column 2 and 2.5 for the logical of row 3. Row 1 then gives 2 - 3 = -1, which
  // is -d(1).
  FTRAN(3, m.GAMMA, m.ETAVAL, m.ETAROW, m.NETEL);
  // B * GAMMA = -d.
  auto bg = times_basis(m, m.GAMMA);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bg[static_cast<std::size_t>(i)], -d[i], 1e-12) << i;

  // Two basis changes in mode 2: column 3 enters, then the logical of row 1.
  for (int16 jin : {int16{6}, int16{1}}) {
    CTL.JIN = jin;
    CTL.INUP = 0;
    CTL.OUTUP = 0;
    CTL.UBIN = 0.0F;
    auto a = m.column(jin);
    // ALPHA must be the entering column passed through the eta file as it stands before the
    // change. For variable 6 that is 2, -2 and 3 for column 1, column 2 and the logical of row 3,
    // so the logical leaves.
    for (int i = 1; i <= 3; ++i) m.ALPHA.set(i, a[static_cast<std::size_t>(i - 1)]);
    FTRAN(3, m.ALPHA, m.ETAVAL, m.ETAROW, m.NETEL);
    // The pivot: the largest component.
    int ipiv = 1;
    for (int i = 2; i <= 3; ++i)
      if (std::fabs(m.ALPHA.get(i)) > std::fabs(m.ALPHA.get(ipiv))) ipiv = i;
    CTL.IPIV = static_cast<int16>(ipiv);
    // Read before UPDATE, which puts the entering variable in this position.
    CTL.JOUT = m.BASIS.get(ipiv);
    int16 mode = 2;
    UPDATE(3, m.BETA, m.ALPHA, m.BASIS, m.LIMIT, m.ETAVAL, m.ETAROW, m.NETEL, m.MAXEL, m.MAP, m.MN,
           mode);
    ASSERT_GT(CTL.NETA, 0);
    // UPDGAM works from the same ALPHA and IPIV as UPDATE, so neither may be set anew between the
    // two calls. In the first change the pivot component becomes 2.5 / 3.
    UPDGAM(3, m.BETA, m.ALPHA, m.GAMMA);
    // A fresh FTRAN of -d with the new eta file gives the same GAMMA.
    for (int i = 1; i <= 3; ++i) m.V.set(i, -static_cast<double>(d[i - 1]));
    FTRAN(3, m.V, m.ETAVAL, m.ETAROW, m.NETEL);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(m.GAMMA.get(i), m.V.get(i), 1e-12) << jin << " " << i;
    auto bg2 = times_basis(m, m.GAMMA);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(bg2[static_cast<std::size_t>(i)], -d[i], 1e-12);
    EXPECT_EQ(m.BETA.get(ipiv), 0.0);  // entered at its lower limit
  }
}

// ---------------------------------------------------------------- PBTRAN

TEST(Pbtran, AllLogicalBasisGivesTheStartingVectors) {
  default_ctl();
  TinyPool p;
  auto pi = p.take<double>(4);
  auto alpha = p.take<double>(4);
  auto etarow = p.take<std::int16_t>(4);
  auto etaval = p.take<double>(4);
  // Without eta vectors nothing transforms the starting vectors, so they can be read off directly:
  // OBJSGN in row 1, OBJSGN * PVAL = -2.5 in row PROW of PI, and -OBJSGN = 1 in row PROW of ALPHA.
  CTL.NETA = 0;
  CTL.OBJSGN = -1.0F;
  PBLK.PROW = 3;
  PBLK.PVAL = 2.5;
  for (int16 kind : {int16{1}, int16{2}}) {
    for (int i = 1; i <= 4; ++i) {
      pi.set(i, 9.0);
      alpha.set(i, 9.0);
    }
    int16 netel = 1;
    PBTRAN(4, pi, etaval, etarow, netel, kind, alpha);
    // PBTRAN counts its element argument down, which is why later tests that reuse a file pass a
    // copy of NETEL.
    EXPECT_EQ(netel, 0);
    const double want_pi[] = {-1.0, 0.0, -2.5, 0.0};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(pi.get(i), want_pi[i - 1]) << kind << i;
    const double want_alpha_2[] = {0.0, 0.0, 1.0, 0.0};
    // Kind 1 works on PI alone and leaves the 9s in ALPHA; kind 2 fills both.
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(alpha.get(i), kind == 1 ? 9.0 : want_alpha_2[i - 1]) << kind << i;
  }
}

// Objective row 1 and parametric row 2 free; row 3 a constraint.
Model priced_model() {
  Model m("FFP", {{{1, -3.0F}, {2, 1.0F}, {3, 1.0F}},
                  {{1, -2.0F}, {2, -1.0F}, {3, 1.0F}},
                  {{1, -4.0F}, {3, 2.0F}}});
  // The logicals of rows 1 and 2 and column 3 are basic.
  const int16 map0[] = {0, 0, -1, -1, -1, 0};
  for (int k = 1; k <= 6; ++k) m.MAP.set(k, map0[k - 1]);
  return m;
}

TEST(Pbtran, MultipliersOfTheCombinedObjectiveAndOfTheParametricRow) {
  default_ctl();
  Model m = priced_model();
  m.invert();
  ASSERT_GT(CTL.NETA, 0);
  PBLK.PROW = 2;
  PBLK.PVAL = 1.5;
  // Column 3 is (-4, 0, 2), so PI comes out as (1, 1.5, 2), since -4 * 1 + 2 * 2 = 0, and ALPHA as
  // (0, -1, 0).
  PBTRAN(3, m.PI, m.ETAVAL, m.ETAROW, m.NETEL, 2, m.ALPHA);
  // pi * column(BASIS(p)) equals the starting vector in position p.
  for (int p = 1; p <= 3; ++p) {
    auto c = m.column(m.BASIS.get(p));
    double s = 0.0;
    double t = 0.0;
    for (int i = 1; i <= 3; ++i) {
      s += m.PI.get(i) * c[static_cast<std::size_t>(i - 1)];
      t += m.ALPHA.get(i) * c[static_cast<std::size_t>(i - 1)];
    }
    // Relies on INVERT keeping the logicals of the two free rows in positions 1 and 2.
    EXPECT_NEAR(s, p == 1 ? 1.0 : p == 2 ? 1.5 : 0.0, 1e-12) << p;
    EXPECT_NEAR(t, p == 2 ? -1.0 : 0.0, 1e-12) << p;
  }
}

TEST(Pbtran, WithParameterZeroEqualsBtranInMode1) {
  default_ctl();
  Model m = priced_model();
  m.invert();
  PBLK.PROW = 2;
  PBLK.PVAL = 0.0;
  int16 netel = m.NETEL;
  PBTRAN(3, m.PI, m.ETAVAL, m.ETAROW, netel, 1, m.ALPHA);
  // Saved before BTRAN writes its own result over PI.
  std::vector<double> mine;
  for (int i = 1; i <= 3; ++i) mine.push_back(m.PI.get(i));
  TinyPool q;
  auto st = q.take<std::int16_t>(3);
  int16 netel2 = m.NETEL;
  BTRAN(3, m.PI, st, m.ETAVAL, m.ETAROW, netel2, 1, m.ALPHA);
  // Compared exactly: with parameter 0 the starting vector is that of the objective alone, and
  // both routines should do the same arithmetic on it.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(mine[static_cast<std::size_t>(i - 1)], m.PI.get(i)) << i;
}

TEST(Pbtran, SinglePassChecksTheEndMarkDoublePassDoesNot) {
  default_ctl();
  Model m = priced_model();
  m.invert();
  PBLK.PROW = 2;
  // Damage the end mark.
  m.ETAVAL.set(m.NETEL, 5.0);
  auto single = run_with_input(
      [&] {
        int16 netel = m.NETEL;
        PBTRAN(3, m.PI, m.ETAVAL, m.ETAROW, netel, 1, m.ALPHA);
      },
      "");
  // The stop shows as exit status 1 with its code 200 on the console.
  EXPECT_EQ(single.status, 1);
  EXPECT_NE(single.console.find("200"), std::string::npos);
  auto twice = run_with_input(
      [&] {
        int16 netel = m.NETEL;
        PBTRAN(3, m.PI, m.ETAVAL, m.ETAROW, netel, 2, m.ALPHA);
      },
      "");
  EXPECT_EQ(twice.status, 0);
}

// An eta file of random sparse vectors (M = 6) as ADDETA writes it, with
// its index.
struct RandomFile {
  static constexpr int M = 6;
  TinyPool p;
  R8Array PI = p.take<double>(M);
  R8Array ALPHA = p.take<double>(M);
  // A vector has at most four nonzeros, the pivot and three draws, so ten vectors need 40 places
  // plus their marks.
  I16Array ETAROW = p.take<std::int16_t>(120);
  R8Array ETAVAL = p.take<double>(120);
  int16 NETEL = 0;
  EtaIndex index;

  explicit RandomFile(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> row(1, M);
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    // The number of vectors is kept in the shared CTL, so it has to be 0 before the first ADDETA;
    // for the same reason only the file built last matches CTL.
    CTL.NETA = 0;
    for (int e = 0; e < count; ++e) {
      for (int i = 1; i <= M; ++i) ALPHA.set(i, 0.0);
      const int pivot = row(rng);
      // Draws may hit the same row or the pivot's. The pivot is set last, so it is at least 1
      // whatever was drawn.
      for (int n = 0; n < 3; ++n) ALPHA.set(row(rng), value(rng));
      ALPHA.set(pivot, 1.0 + std::abs(value(rng)));
      const int16 pp = static_cast<int16>(pivot);
      const int16 maxel = 120;
      EXPECT_EQ(ADDETA(M, ALPHA, ETAVAL, ETAROW, NETEL, maxel, pp, false), EtaResult::appended);
    }
    // Built after the last vector is added, so that it describes the finished file.
    EXPECT_TRUE(index.make(ETAVAL, ETAROW, NETEL));
  }
  // PI and ALPHA after PBTRAN of the kind, by the index or by the walk,
  // as bits; the console's stop code, if any, last.
  std::vector<std::uint64_t> run(int16 kind, bool by_index) {
    // Both ways start from the same contents, and an entry that only one of them writes shows as a
    // difference.
    for (int i = 1; i <= M; ++i) {
      PI.set(i, 9.0);
      ALPHA.set(i, 9.0);
    }
    int16 netel = NETEL;
    const auto r = run_with_input(
        [&] {
          if (by_index)
            PBTRAN(M, PI, ETAVAL, ETAROW, netel, kind, ALPHA, index);
          else
            PBTRAN(M, PI, ETAVAL, ETAROW, netel, kind, ALPHA);
        },
        "");
    std::vector<std::uint64_t> out;
    for (const R8Array* a : {&PI, &ALPHA}) {
      for (int i = 1; i <= M; ++i) {
        const double v = a->get(i);
        // Bits tell -0 from +0 and compare NaNs, which == on doubles would not.
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        out.push_back(u);
      }
    }
    // The tests pick these by position: the status is next to last and the 200 flag last.
    out.push_back(static_cast<std::uint64_t>(r.status));
    out.push_back(r.console.find("200") != std::string::npos ? 200 : 0);
    return out;
  }
};

// Files of 1 to 10 vectors, both kinds, several parameters and rows: PI
// and ALPHA by the index hold the bits of the walk.
TEST(Pbtran, ByTheIndexGivesTheBitsOfTheWalk) {
  for (int count = 1; count <= 10; ++count) {
    for (const unsigned seed : {1U, 7U, 42U}) {
      default_ctl();
      RandomFile f(seed, count);
      for (const int prow : {2, 5}) {
        for (const double pval : {0.0, 1.5, -3.25}) {
          PBLK.PROW = static_cast<int16>(prow);
          PBLK.PVAL = pval;
          for (const int16 kind : {int16{1}, int16{2}}) {
            SCOPED_TRACE(::testing::Message() << count << " vectors, seed " << seed << ", PROW "
                                              << prow << ", PVAL " << pval << ", kind " << kind);
            const auto walked = f.run(kind, false);
            EXPECT_EQ(f.run(kind, true), walked);
            // Two runs that failed alike would also be equal, so the walk must be seen to end
            // normally.
            EXPECT_EQ(walked[walked.size() - 2], 0U);
          }
        }
      }
    }
  }
}

// A row outside 1..M in a file whose index still agrees: both passes stop
// "200" by the index as by the walk.
TEST(Pbtran, RowOutsideStopsByTheIndexAsByTheWalk) {
  // The nearest rows below and above 1..6, a negative one and the largest 16-bit value.
  for (const int bad : {0, -1, 7, 32767}) {
    for (const int entry : {1, 2, 3}) {
      default_ctl();
      RandomFile f(3, 4);
      PBLK.PROW = 2;
      PBLK.PVAL = 1.0;
      f.ETAROW.set(entry, static_cast<int16>(bad));
      // The row is changed after the index was made. The index must still count as current, so
      // that the stop comes from the check of the row and not from a mismatch.
      ASSERT_TRUE(f.index.agrees(PoolSpan(f.ETAVAL), PoolSpan(f.ETAROW), f.NETEL));
      for (const int16 kind : {int16{1}, int16{2}}) {
        SCOPED_TRACE(::testing::Message()
                     << "row " << bad << " at entry " << entry << ", kind " << kind);
        const auto walked = f.run(kind, false);
        // Makes sure the walk did stop, so that the comparison below is between two stops. It also
        // covers what PI and ALPHA held at that moment.
        ASSERT_EQ(walked.back(), 200U);
        EXPECT_EQ(f.run(kind, true), walked);
      }
    }
  }
}

}  // namespace
}  // namespace lp
