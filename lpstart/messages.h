// The console texts of lpstart, as layout strings.
#pragma once

#include "translate/translate.h"

namespace lp::lpstart {

// Texts for one console run: the dialogue passes the parenthesised strings straight to write or
// read as layouts, so the order and width of their fields must match the items given there. The
// bare words are items for A fields and go through to_cp866 first.
inline constexpr const char* kAskModelFile = "(' НАЗОВИТЕ ИМЯ ФАЙЛА МОДЕЛИ'/)";
inline constexpr const char* kAskObjective = "(' ЦЕЛЕВАЯ СТРОКА (ПУСТО - ПЕРВАЯ СВОБОДНАЯ)'/)";
inline constexpr const char* kAskMaximize = "(' МАКСИМИЗИРОВАТЬ? (DA/НЕТ)')";
inline constexpr const char* kAskRhs = "(' ВЕКТОР ПРАВЫХ ЧАСТЕЙ (ПУСТО - ПЕРВЫЙ)'/)";
inline constexpr const char* kAskRange = "(' ВЕКТОР ДИАПАЗОНОВ (ПУСТО - ПЕРВЫЙ)'/)";
inline constexpr const char* kAskBounds = "(' НАБОР ОГРАНИЧЕНИЙ (ПУСТО - ПЕРВЫЙ)'/)";
inline constexpr const char* kAskDual = "(' ДВОЙСТВЕННЫЙ МЕТОД? (DA/НЕТ)')";
inline constexpr const char* kAskChange = "(' ИЗМЕНИТЬ ПАРАМЕТРЫ? (DA/НЕТ)')";
// The widths and order shown here mirror change_parameters: 12 columns per field, so a value
// starting in column 13 is TOLD. Typing "1E-6 1E-7" puts two values in the first field, so they
// are taken in order as TOLP and TOLD.
inline constexpr const char* kAskTolerances =
    "(' TOLP,TOLD,TOLPIV,TOLCHK,TOLZ (5F12.0), ПО УМОЛЧАНИЮ 1E-5 1E-5 1E-6 1E-4 1E-8'/)";
// Order LOGFRQ, DMPFROM, ITER; the first must be at least 1, the others at least 0.
inline constexpr const char* kAskLogDump =
    "(' ЧАСТОТА ЖУРНАЛА, ОТЛАДКА С, ПО (3I5), ПО УМОЛЧАНИЮ 1 0 0'/)";
inline constexpr const char* kReadName = "(A8)";

inline constexpr const char* kNoSuchName = "(' Несуществующее имя ***'/)";
inline constexpr const char* kNotFree = "(' Не свободный тип ***')";
inline constexpr const char* kNoFreeRow = "(' Нет свободной строки ***')";
inline constexpr const char* kBadValue = "(' Неверное значение ***')";
inline constexpr const char* kModelIsStartFile =
    "(' Файл модели не может называться LPTEMP.DAT ***')";
// A yes begins with the Latin capital D; an answer that looks like a yes
// in another alphabet or case is asked again.
inline constexpr const char* kYesIsLatinD =
    "(' Ответ ДА пишется латинской буквой D (DA или D) ***')";

// What was chosen, written before the last line.
inline constexpr const char* kChosenObjective = "(' ЦЕЛЕВАЯ СТРОКА: ',A,', ',A)";
inline constexpr const char* kMinimise = "МИНИМИЗАЦИЯ";
inline constexpr const char* kMaximise = "МАКСИМИЗАЦИЯ";
inline constexpr const char* kChosenVectors =
    "(' ПРАВЫЕ ЧАСТИ: ',A,', ДИАПАЗОНЫ: ',A,', ОГРАНИЧЕНИЯ: ',A)";
// Shown for vector index 0, when the model has no vector of that kind.
inline constexpr const char* kNone = "НЕТ";
inline constexpr const char* kChosenMethod = "(' МЕТОД: ',A)";
inline constexpr const char* kPrimal = "ПРЯМОЙ";
inline constexpr const char* kDual = "ДВОЙСТВЕННЫЙ";
inline constexpr const char* kChangedReal = "(' ИЗМЕНЕНО: ',A,' =',D12.5)";
// Counts stop at 32767, so five digits fit in I6.
inline constexpr const char* kChangedCount = "(' ИЗМЕНЕНО: ',A,' =',I6)";

inline constexpr const char* kWritten =
    "(' LPTEMP.DAT: ',I4,' строк,',I4,' столбцов, память эта-файла',I5)";

// Stop codes: a refused answer or model (translate::kStopRefused), and the
// normal end.
using translate::kStopRefused;
// Must equal the code main gives to set_normal_end.
inline constexpr const char* kStopDone = "20";

}  // namespace lp::lpstart
