// The stop codes of the programs in words.
#include "lprun/stops.h"

#include <array>

namespace lp::lprun {
namespace {

// The views don't own their text. They point at string literals, which last for the whole run, so
// an entry must not be built from a temporary string.
struct StopText {
  std::string_view program;  // empty: every solver program
  std::string_view code;
  std::string_view text;
};

// The codes of the programs' ends other than the normal ones, as the first
// model's page lists them.
constexpr std::string_view kDamaged =
    "рабочая память противоречит себе: файл старта или базиса поврежден или не от этой "
    "модели";
// Each program and code pair occurs once, and the search takes the first match. The text for
// lpsolve's 399 stops after "или " on purpose, trailing space included, because stop_meaning
// appends kDamaged to it. The array size is written out, so a new entry needs a larger count.
constexpr std::array<StopText, 16> kStops = {{
    {"lpread", "0", "ошибки в файле MPS (строки *** в листинге)"},
    {"lpread", "Stop - Program terminated.", "нет ни одной строки перед COLUMNS"},
    {"lpread", "999", "тип строки не прошел окончательную проверку"},
    {"lpstart", "399", "ответ или модель отвергнуты (причина в сообщении)"},
    {"lpsolve", "222", "на вопрос о продолжении решения ответ не ДА"},
    {"lpsolve", "1", "файл старта построен по модели с ошибками"},
    {"lpsolve", "399", "старый базис не для этой модели, или "},
    {"lprhs", "1", "файл старта построен по модели с ошибками"},
    {"lpobj", "1", "файл старта построен по модели с ошибками"},
    {"lprhs", "399",
     "ответ отвергнут, BASIS.DAT не для этой модели, или базис недопустим или не оптимален "
     "в начальном значении"},
    {"lpobj", "399",
     "ответ отвергнут, BASIS.DAT не для этой модели, или базис недопустим или не оптимален "
     "в начальном значении"},
    {"lprhs", "390", "нет места для обратной матрицы в рабочей памяти"},
    {"lpobj", "390", "нет места для обратной матрицы в рабочей памяти"},
    {"lpplot", "399", "в файле нет строк журнала"},
    {"lprun", "399", "окончательный базис BASIS.DAT не восстанавливается по файлу старта"},
    {"lprun", "390", "нет места для обратной матрицы окончательного базиса"},
}};

// These codes are matched without regard to the program, but only after kStops has no entry for
// the pair. So 390 from lprhs means no room for the inverse, while 390 from lpsolve falls through
// to kDamaged.
constexpr std::array<std::string_view, 16> kDamagedCodes = {
    "299", "200", "300", "400", "401", "390", "391", "490",
    "491", "492", "493", "500", "501", "502", "503", "399"};

}  // namespace

std::string stop_meaning(std::string_view program, std::string_view code) {
  for (const StopText& s : kStops) {
    if (s.program != program || s.code != code) continue;
    // lpsolve's 399 is a basis of another model, or a damaged storage.
    if (program == "lpsolve" && code == "399") return std::string(s.text) + std::string(kDamaged);
    return std::string(s.text);
  }
  for (std::string_view c : kDamagedCodes)
    if (c == code) return std::string(kDamaged);
  return "непредусмотренный код остановки";
}

std::string end_in_words(std::string_view program, const faces::ProgramRun& r) {
  // Statuses 2 and 3 decide the wording alone, even if a stop code is set. Any other status is
  // described by its code, so lpplot with 399 gives "остановлен с кодом 399: в файле нет строк
  // журнала".
  switch (r.status) {
    case 2:
      return "остановлен сообщением об ошибке файла или настройки (выше)";
    case 3:
      return "внутренняя ошибка программы: сообщите о ней, приложив файлы прогона";
    default:
      break;
  }
  if (r.stop_code.empty()) return "остановлен";
  return "остановлен с кодом " + r.stop_code + ": " + stop_meaning(program, r.stop_code);
}

}  // namespace lp::lprun
