// lpsolve's start-up dialogue and its texts.
#include "lpsolve/startup.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/layout.h"
#include "common/units.h"
#include "lpcore/report.h"
#include "translate/model_check.h"

namespace lp::lpsolve {
namespace {

constexpr std::string_view kConfirm = "(' PЕШАЕТСЯ ЗАДАЧА : ',8A1,'.  ПРОДОЛЖАТЬ? (DA/HET)')";
constexpr std::string_view kOldBasis = "(' ЕСЛИ ЕСТЬ СТАРЫЙ БАЗИС,ВВЕДИТЕ  ИМЯ ФАЙЛА')";
constexpr std::string_view kAskThreshold = "(' БУДЕТЕ ИЗМЕНЯТЬ ПОРОГ ТОЧНОСТИ? (DA/НЕТ)')";
constexpr std::string_view kEnterThreshold = "(' ВВЕДИТЕ ПОРОГ ТОЧНОСТИ (REAL)')";
constexpr std::string_view kBadValue = "(' Неверное значение ***')";
constexpr std::string_view kWrongBasis = "(' *** Базис не для этой модели ***')";

// Set by skip_next_model_check, taken by the next start_up.
bool skip_model_check = false;

// Reads one typed answer with "(A1)": yes exactly when it begins with D.
bool typed_yes() {
  std::string answer(1, ' ');
  read(kConsole, "(A1)", {answer});
  return answer[0] == 'D';
}

}  // namespace

void start_up(Session& s, DriverState& d) {
  // Load the model; the model file must still be the one it was made from.
  const bool check = !std::exchange(skip_model_check, false);
  load_start_file(s);
  if (check) translate::check_model_file(s);
  // Confirm the problem.
  OutList name;
  text_items(name, s.hdr.NAME, 1);
  write(kConsole, kConfirm, name);
  if (!typed_yes()) stop("222");
  // Refuse a faulty model.
  if (s.hdr.NERR != 0) stop("1");
  // Old basis, if a file name is typed.
  std::string buffer = ask_file_name(kOldBasis);
  if (buffer[0] != ' ') {
    std::size_t c = 0;
    for (char ch : buffer)
      if (ch != ' ') ++c;
    load_basis(s, buffer.substr(0, c), kWrongBasis);
  }
  // Accuracy threshold; a value that is not positive is refused.
  if (ask_yes_no(kAskThreshold)) {
    write(kConsole, kEnterThreshold);
    std::string line;
    read_line(kConsole, line);
    real4 tol = 0.0f;
    bool ok = true;
    try {
      parse_lines("(F6.5)", [&line]() { return line; }, {tol});
    } catch (const FieldError&) {
      ok = false;
    }
    if (!ok || !(tol > 0.0f)) {
      write(kConsole, kBadValue);
      stop("399");
    }
    CTL.TOLCHK = tol;
  }
  // Eta file behind the loaded words.
  lay_out_eta(s, s.dir(kDirETAROW));
  // Driver state; the dump window is taken from the loaded ITER.
  d.prepare();
  // The report file.
  open_new(kReportUnit, "LPOUT.DAT", FileKind::text);
}

void skip_next_model_check() {
  skip_model_check = true;
}

}  // namespace lp::lpsolve
