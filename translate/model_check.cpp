// The model check: the translation of the model file is run again with the
// choices that the start file records, and its result is compared with the
// loaded start file word for word. A changed coefficient, right-hand side,
// range, bound, row type, vector name or size shows as a difference; so
// does a model that the translation now refuses.
#include "translate/model_check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/modelfile.h"
#include "common/units.h"
#include "lpcore/storage.h"
#include "translate/translate.h"

namespace lp::translate {
namespace {

constexpr int kCheckUnit = 4;

bool same_header(const ProbHdr& a, const ProbHdr& b) {
  // NERR and MODE are the solver's (errors found, the chosen method).
  ProbHdr x = a, y = b;
  x.NERR = y.NERR = 0;
  x.MODE = y.MODE = 0;
  return x.encode() == y.encode();
}

// The words of an array of `count` elements of `words` words at `start`.
bool same_words(const Pool& a, const Pool& b, int start, int count, int words) {
  if (count <= 0) return true;
  const int n = count * words;
  if (start < 1 || start + n - 1 > a.size() || start + n - 1 > b.size()) return false;
  return std::memcmp(a.bytes(start, n), b.bytes(start, n), static_cast<std::size_t>(2 * n)) == 0;
}

// The parts of a start file that the check compares, wherever they stand:
// in a StartFile or in the working storage of a solve.
struct StartParts {
  const ProbHdr& hdr;
  const Ctl& ctl;
  const KoreDir& dir;
  std::string_view typ;
  std::string_view vecnames;
  const Pool& kore;
};

bool parts_match(const StartParts& start, const ModelFile& model) {
  int irng = 0, ibnd = 0;
  if (!recorded_choices(start.ctl, irng, ibnd)) return true;
  const ProbHdr& h = model.hdr;
  const Ctl& c = start.ctl;
  // The choices must name vectors that the model has.
  if (c.IRHS < 0 || c.IRHS > h.NRHSV || irng > h.NRNGV || ibnd > h.NBNDV) return false;
  if (c.IOBJ < 1 || c.IOBJ > h.M) return false;
  Choices ch;
  ch.IOBJ = c.IOBJ;
  ch.irhs = c.IRHS;
  ch.irng = irng;
  ch.ibnd = ibnd;
  ch.maximize = c.OBJSGN < 0.0F;
  ch.dual = start.hdr.MODE == -1;
  ch.TOLP = c.TOLP;
  ch.TOLD = c.TOLD;
  ch.TOLPIV = c.TOLPIV;
  ch.TOLCHK = c.TOLCHK;
  ch.TOLZ = c.TOLZ;
  ch.BIG = c.BIG;
  ch.LOGFRQ = c.LOGFRQ;
  ch.DMPFROM = c.DMPFROM;
  ch.ITER = c.ITER;
  // The translation needs a pool no larger than the words the start file
  // loaded (S): one that needs more has another directory, a difference.
  const int S = std::clamp<int>(start.dir(kDirETAROW), 1, pool_words());
  std::optional<StartFile> translated;
  try {
    translated.emplace(translate_model(model, ch, S));
  } catch (const Refusal&) {
    return false;
  }
  const StartFile& t = *translated;
  if (!same_header(t.hdr, start.hdr) || t.dir.w != start.dir.w || t.typ != start.typ ||
      t.vecnames != start.vecnames)
    return false;
  const KoreDir& d = t.dir;
  const ProbHdr& th = t.hdr;
  const int NRHS = d(kDirNRHS), NRNG = d(kDirNRNG), NBND = d(kDirNBND);
  return same_words(t.kore, start.kore, d(kDirCOLST), th.NCOLST, 1) &&
         same_words(t.kore, start.kore, d(kDirROWNO), th.NZ, 1) &&
         same_words(t.kore, start.kore, d(kDirELEM), th.NZ, 2) &&
         same_words(t.kore, start.kore, d(kDirRHSROW), NRHS, 1) &&
         same_words(t.kore, start.kore, d(kDirRHSVAL), NRHS, 2) &&
         same_words(t.kore, start.kore, d(kDirRNGVAL), NRNG, 2) &&
         same_words(t.kore, start.kore, d(kDirRNGROW), NRNG, 1) &&
         same_words(t.kore, start.kore, d(kDirBNDVAL), NBND, 2) &&
         same_words(t.kore, start.kore, d(kDirBNDCOL), NBND, 1);
}

}  // namespace

bool start_file_matches(const StartFile& start, const ModelFile& model) {
  return parts_match({start.hdr, start.ctl, start.dir, start.typ, start.vecnames, start.kore},
                     model);
}

void check_model_file(const Session& s) {
  // The start file as it was loaded, compared where it stands.
  int irng = 0, ibnd = 0;
  if (!recorded_choices(CTL, irng, ibnd)) return;
  std::string typ(kTypLetters, ' ');
  for (int k = 1; k <= kTypLetters; ++k) typ[static_cast<std::size_t>(k - 1)] = TYP(k);
  // The model file it names, read whole and validated.
  const std::string name = model_file_name(s.hdr.NAME);
  open_old(kCheckUnit, name, FileKind::record);
  ModelFile model = read_model_file(kCheckUnit);
  close_unit(kCheckUnit, true);
  if (!parts_match({s.hdr, CTL, s.dir, typ, s.vecnames, s.kore}, model))
    file_error(std::string("the model file has changed since ") + kStartFileName +
                   " was made: run lpstart again",
               name);
}

}  // namespace lp::translate
