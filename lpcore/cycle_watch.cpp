// The cycle watch: sees a basis come back and switches Bland's rule on
// until the run has moved on (cycling.h).
//
// The code of a basis is the XOR of one 64-bit key per variable and MAP
// code, so that a basis change updates it by the two variables that UPDATE
// changed; after an inversion every variable is compared with the MAP the
// code was made of.
// The method and, in the primal method, the phase are folded in, so that
// the same MAP met in another method or phase is another basis.
//
// Reads MAP, BETA (the objective row's value) and CTL JIN, JOUT, NINF,
// SINF, IOBJ, OBJSGN and MODE of PROBHDR. No stop codes: an index outside
// its array only leaves that variable out of the code.
#include <algorithm>
#include <cmath>

#include "common/codes.h"
#include "lpcore/cycling.h"
#include "lpcore/storage.h"

namespace lp {
namespace {

// A well-mixed 64-bit value of x (the finaliser of splitmix64).
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

constexpr std::uint64_t kDualPhase = 0x6A09E667F3BCC909ULL;
constexpr std::uint64_t kInfeasiblePhase = 0xBB67AE8584CAA73BULL;

// A measure better than another by less than this share of its size is
// taken for rounding.
constexpr real8 kMargin = 1e-6;

// The table of recent bases, in static storage (zero from the program's
// start, so that a run neither clears nor allocates it): the codes, and the
// clock when each was recorded. The clock counts the iterations of every
// run of the process; each new watch moves it on by more than the window,
// so that no code of an earlier run is recent.
struct RecentBases {
  std::array<std::uint64_t, CycleWatch::kSlots> codes;
  std::array<std::int64_t, CycleWatch::kSlots> stamps;
  std::int64_t clock;
};
RecentBases recent;

}  // namespace

CycleWatch::CycleWatch() {
  recent.clock += kWindow + 1;
}

std::uint64_t CycleWatch::key(int k, int16 code) {
  // A basic variable adds nothing: a MAP of zeros has the code 0, as the
  // copy of a new watch does.
  if (code == 0) return 0;
  return mix((static_cast<std::uint64_t>(k) << 16) | static_cast<std::uint16_t>(code));
}

std::uint64_t CycleWatch::phase_key(const Session& s) {
  if (s.hdr.MODE == kModeDual) return kDualPhase;
  return CTL.NINF > 0 ? kInfeasiblePhase : 0;
}

real8 CycleWatch::measure(const Session& s) {
  if (s.hdr.MODE != kModeDual && CTL.NINF > 0) return CTL.SINF;
  if (CTL.IOBJ < 1 || CTL.IOBJ > s.BETA.length()) return 0.0;
  return -(static_cast<real8>(CTL.OBJSGN) * s.BETA.get(CTL.IOBJ));
}

bool CycleWatch::better(real8 m, real8 best, bool dual) {
  const real8 margin = kMargin * (1.0 + std::abs(best));
  return dual ? m > best + margin : m < best - margin;
}

void CycleWatch::restart(const Session& s) {
  // Only the codes that changed since the last basis recorded.
  const int n = variables(s);
  const PoolSpan<int16> map(s.MAP);
  for (int k = 1; k <= n; ++k) fold(k, map.get(k));
}

void CycleWatch::refresh(const Session& s, int k) {
  if (k >= 1 && k <= variables(s)) fold(k, s.MAP.get(k));
}

void CycleWatch::fold(int k, int16 now) {
  int16& seen = seen_[static_cast<std::size_t>(k)];
  if (now == seen) return;
  map_code_ ^= key(k, seen) ^ key(k, now);
  seen = now;
}

int CycleWatch::variables(const Session& s) {
  return std::max(0, std::min<int>(s.MN, std::min(kVariables, s.MAP.length())));
}

bool CycleWatch::same_as_copy(const Session& s) const {
  const int n = variables(s);
  for (int k = 1; k <= n; ++k)
    if (s.MAP.get(k) != copy_[static_cast<std::size_t>(k)]) return false;
  return true;
}

void CycleWatch::after_iteration(const Session& s) {
  const std::int64_t now = ++recent.clock;
  // The basis the iteration left.
  refresh(s, CTL.JIN);
  refresh(s, CTL.JOUT);
  const std::uint64_t phase = phase_key(s);
  const std::uint64_t code = map_code_ ^ phase;
  const real8 m = measure(s);
  const bool dual = s.hdr.MODE == kModeDual;

  // Bland's rule gives way once the run is past the ring, or in another
  // method or phase; the second ring met in one phase keeps it to the end
  // of that phase.
  if (active_ && (phase != active_phase_ || (!sticky_ && better(m, ring_best_, dual))))
    active_ = false;

  // A basis copied aside: the best measure on its ring, and whether it is
  // back now.
  if (pending_) {
    best_ = dual ? std::max(best_, m) : std::min(best_, m);
    if (code == pending_code_) {
      pending_ = false;
      if (!active_ && same_as_copy(s)) switch_on(phase);
    } else if (now - pending_since_ > kWindow) {
      pending_ = false;
    }
  }

  // Recorded; a code met within the window starts a copy.
  const std::size_t slot = static_cast<std::size_t>(code & (kSlots - 1));
  const bool met = recent.codes[slot] == code && now - recent.stamps[slot] <= kWindow;
  if (met && !pending_ && !active_) {
    pending_ = true;
    pending_code_ = code;
    pending_since_ = now;
    best_ = m;
    const int n = variables(s);
    for (int k = 1; k <= n; ++k) copy_[static_cast<std::size_t>(k)] = s.MAP.get(k);
  }
  recent.codes[slot] = code;
  recent.stamps[slot] = now;
}

void CycleWatch::switch_on(std::uint64_t phase) {
  active_ = true;
  ++engaged_;
  sticky_ = engaged_phase_ == phase && engaged_ > 1;
  engaged_phase_ = phase;
  active_phase_ = phase;
  ring_best_ = best_;
}

}  // namespace lp
