// Translator run and commands.
//
// The frame of one translation: asks for the MPS file name (logged in
// "INP.LOG"), opens the MPS file on unit 3 and the listing on unit 2 (the
// MPS file name with "LS" before its last character), reads the model name
// (line 1) and the command (line 2: "LIST", "NOLIST" or anything else),
// forms and checks the model file name, asks for the listing width unless
// the command is "NOLIST", and hands over to the section reader and the end
// of the run.
//
// Stop codes: "0" when the listing would replace the MPS file; the end of
// the run stops with "0", "999" or "30"; a plain stop when no row is defined.
#include "lpread/run.h"

#include <algorithm>

#include "common/cp866.h"
#include "common/layout.h"
#include "common/modelfile.h"
#include "common/units.h"
#include "lpread/assembly.h"
#include "lpread/cards.h"
#include "lpread/messages.h"
#include "lpread/reader.h"
#include "lpread/translation.h"

namespace lp::lpread {
namespace {

constexpr int kConsole = lp::kConsole;
constexpr int kListing = 2;
constexpr int kInput = 3;
constexpr int kLog = 4;

// A text echoed with (nA1), one item per character: as one line when it has
// at most n characters, which is what the layout makes of it (the first
// character is the line's control character); a longer one the layout's way.
void echo_chars(int unit, std::string_view layout, std::size_t n, std::string_view text) {
  if (text.size() <= n) return lp::write_line(unit, text);
  lp::OutList list;
  lp::text_items(list, text, 1);
  lp::write(unit, layout, list);
}

void count_error(Translation& t, std::string_view layout, const lp::OutList& values = {}) {
  lp::write(kListing, layout, values);
  ++t.NERR;
}

}  // namespace

void run_translator() {
  Translation t;
  // 1. The file-name dialogue, logged in INP.LOG.
  lp::open_new(kLog, "INP.LOG", lp::FileKind::text);
  lp::write(kLog, msg::kAskFile);
  std::string fname = lp::ask_file_name(msg::kAskFile);
  echo_chars(kLog, msg::kNameChars, 13, fname);

  // 3. The MPS file; a blank name is asked for again and that name counts.
  // It is opened before the log is kept: the log, written whole at its
  // close, must not replace an MPS file that is itself called INP.LOG.
  lp::open_old(kInput, lp::trim_name(fname), lp::FileKind::text);
  t.mps_name = lp::unit_name(kInput);
  if (lp::same_file(t.mps_name, "INP.LOG")) {
    lp::close_unit(kLog, false);
    lp::write(kConsole, msg::kInputIsLog);
    lp::stop("0");
  }
  lp::close_unit(kLog, true);

  // 4. The listing, which must never replace the MPS file.
  t.listing_name = listing_name_for(t.mps_name);
  if (lp::same_file(t.listing_name, t.mps_name)) {
    lp::write(kConsole, msg::kListingIsInput);
    lp::stop("0");
  }
  lp::open_new(kListing, t.listing_name, lp::FileKind::text);

  // 5. Line 1: the model name, echoed on the console.
  std::string line;
  if (!lp::read_line(kInput, line))
    lp::file_error("end of file in the model name line", t.mps_name);
  t.NAME = card_field(line, 1, 8);
  echo_chars(kConsole, msg::kModelEcho, 8, t.NAME);

  // 6. The model file name; a name that cannot name a file, or a model file
  // that would replace the MPS file, is an error.
  t.model_name = model_file_for(t.NAME);
  bool model_ok = model_name_ok(t.NAME);
  if (!model_ok) {
    count_error(t, msg::kBadModelName, {t.NAME});
  } else if (lp::same_file(t.model_name, t.mps_name)) {
    count_error(t, msg::kModelIsInput);
    model_ok = false;
  }

  // 7. Line 2: the command, echoed on the console.
  if (!lp::read_line(kInput, line)) lp::file_error("end of file in the command line", t.mps_name);
  t.CMD = card_field(line, 1, 6) + "  ";
  // (' CMD=',A6) of the command's six characters.
  lp::write_line(kConsole, std::string(msg::kCmdEchoText) + t.CMD.substr(0, 6));

  // The model file must not replace a file that is no model file, nor one
  // of the package's own files.
  if (model_ok && !t.list_only()) {
    if (model_name_reserved(t.NAME))
      count_error(t, msg::kModelNotWritable, {t.model_name, lp::to_cp866(msg::kOwnFile)});
    else if (model_name_dots(t.NAME))
      count_error(t, msg::kModelNotWritable, {t.model_name, lp::to_cp866(msg::kDotsOnly)});
    else if (lp::file_exists(t.model_name) && !lp::is_model_file(t.model_name))
      count_error(t, msg::kModelNotWritable, {t.model_name, lp::to_cp866(msg::kNotModelFile)});
  }

  // 8. The listing width, brought into 1 to 10 vectors per block.
  if (!t.nolist()) {
    int width = 0;
    lp::write(kConsole, msg::kAskWidth);
    lp::read(kConsole, msg::kWidth, {width});
    t.PERBLK = std::clamp(width / 16, 1, kMaxBlk);
  } else {
    t.PERBLK = kMaxBlk;
  }

  // 9. The sections, then 10. the end of the run.
  read_sections(t);
  end_of_reading(t);
}

}  // namespace lp::lpread
