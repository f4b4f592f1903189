// Every layout string of the translator: the dialogue, the messages of the
// listing file, the block listing, the statistics and the totals.
#pragma once

#include <string_view>

#include "common/limit_text.h"
#include "common/records.h"

namespace lp::lpread::msg {

// Dialogue on the console (and the name question also in "INP.LOG").
inline constexpr std::string_view kAskFile = "(' НАЗОВИТЕ ИМЯ ФАЙЛА ДАННЫХ'/)";
inline constexpr std::string_view kNameChars = "(13A1)";
inline constexpr std::string_view kModelEcho = "(8A1)";
inline constexpr std::string_view kCmdEcho = "(' CMD=',A6)";
inline constexpr std::string_view kCmdEchoText = " CMD=";  // its literal text
inline constexpr std::string_view kAskWidth = "( ' ВВЕДИТЕ МАХ ДЛИНУ CТРОКИ ЛИСТИНГА '/)";
inline constexpr std::string_view kWidth = "(I3)";
inline constexpr std::string_view kListingIsInput =
    "(' *** Имя листинга совпадает с именем входного файла ***')";
// The dialogue log INP.LOG would replace an MPS file of that name.
inline constexpr std::string_view kInputIsLog =
    "(' *** Файл данных не может называться INP.LOG ***')";

// Checks of the model name and of the model file name.
inline constexpr std::string_view kBadModelName = "('  *** Недопустимое имя модели: ',A8,' ***')";
inline constexpr std::string_view kModelIsInput =
    "('  *** Файл модели совпадает с входным файлом ***')";
inline constexpr std::string_view kModelNotWritable =
    "('  *** Файл модели ',A,' нельзя записать: ',A,' ***')";
// Why (the second item of kModelNotWritable).
inline constexpr std::string_view kOwnFile = "это файл самого пакета";
inline constexpr std::string_view kNotModelFile = "это не файл модели, записанный lpread";
inline constexpr std::string_view kDotsOnly = "имя из одних точек дало бы скрытый файл";
// The last line of a listing with errors when a model file of the model's
// name exists: it is an older translation's.
inline constexpr std::string_view kStaleModel =
    "('  *** Файл модели ',A,' остался от прежней трансляции: в нем не модель этого файла ***')";

// Sections and cards.
inline constexpr std::string_view kBadSection =
    "('  *** ',A8,' следует ->',A8,' Имя секции неправильно ***')";
inline constexpr std::string_view kBadRowType =
    "('  *** ',A1, 'для строки',A8,'-- неправильный тип *** ')";
inline constexpr std::string_view kDupRow =
    "('  *** ',A8,' -двойное имя строки. Игнорируется ***')";
// The row, column and vector past the package's limits, named by number.
inline constexpr auto kRow101Text =
    limit_text::join(limit_text::literal("('0  *** ',A8,' "), limit_text::number<kMaxRows + 1>(),
                     limit_text::literal("-ая строка ***')"));
inline constexpr std::string_view kRow101 = kRow101Text.view();
inline constexpr std::string_view kNoRow =
    "('  *** Определена не строка. редактирование закончено ***')";
inline constexpr auto kCol251Text = limit_text::join(
    limit_text::literal("('0  ***  ',A8,' в',A8,'  "), limit_text::number<kMaxStoreVectors + 1>(),
    limit_text::literal("-ый столбец ***')"));
inline constexpr std::string_view kCol251 = kCol251Text.view();
inline constexpr std::string_view kDupVector =
    "('  ***',A8,1X,A8,' двойное имя, раскалывающее столбец ***')";
inline constexpr auto kVector5Text =
    limit_text::join(limit_text::literal("('0  ***  ',A8,' - "), limit_text::number<kMaxKind + 1>(),
                     limit_text::literal("-ый вектор в ',A8,' ***')"));
inline constexpr std::string_view kVector5 = kVector5Text.view();
inline constexpr std::string_view kBlankVector = "('  *** Пустое имя вектора в секции ',A8,' ***')";
inline constexpr std::string_view kUndefinedRow =
    "('  *** ',A8,' в ',A8,1X,A8,'  - неопределенная строка ***')";
inline constexpr std::string_view kDupCoef =
    "(' (',A8,',',A8,')=',F8.4,' двойной коэф. Игнорируется *')";
inline constexpr std::string_view kStoreFull =
    "('0  ***Расширенная матрица помещается в',A8,' ***')";
inline constexpr std::string_view kBadBoundType =
    "('  *** Индикатор границы в следующей линии неверен')";
inline constexpr std::string_view kUndefinedColumn =
    "('  ***Имя столбца в следующей строке не определено ***')";
inline constexpr std::string_view kBadSecondBound =
    "('0  Индикатор границы для того же столбца неправилен **')";
inline constexpr std::string_view kBoundSet = "( ' Набор векторов ограничений:  ',A8/)";
inline constexpr std::string_view kBoundLine = "(4X,A2,2X,A8,2X,F10.5/)";
inline constexpr std::string_view kEarlyEnd =
    "('0 ***Преждеврeменный конец файла в секции ',A8,' ***')";
inline constexpr std::string_view kNoPoint = "('  ** Число без десятичной точки: ',A12,' =',F14.5)";
// A nonzero number that a 4-byte real holds only as 0 or as a subnormal number.
inline constexpr std::string_view kTooSmall =
    "('  ** Число ',A12,' слишком мало для 4-байтового числа: 0 или денормализованное')";
inline constexpr std::string_view kUpZero =
    "('  ** UP 0 для ',A8,' означает MI (x <= 0); x = 0: FX 0')";

// Block listing.
inline constexpr std::string_view kBlockHead = "(1H1,5X,A8,2X,I3,' TO',I4)";
inline constexpr std::string_view kBlockNames = "(1H0,11X,5(4X,A8))";
inline constexpr std::string_view kBlockRow = "(1X,A8,15A4)";
inline constexpr std::string_view kBlockRowTyped = "(1X,A8,1X,A1,1X,15A4)";

// End of the reading.
inline constexpr std::string_view kStatistics =
    "(//' строки столбцы правые диапазоны ограни- коефф.плотно-' ,'сть',/16X,'части',12X,"
    "'чения',/ I6,5I8,4X,F6.4)";
inline constexpr std::string_view kErrorCount = "(//'  *** О Ш И Б К И      - - ',I4)";
inline constexpr std::string_view kTotals =
    "(1H0,I6,' Общее число спецификаций,',I4,'  Коэфф.=0.0')";
// The literal texts of the statistics and the totals, as those layouts
// write them around their numbers.
inline constexpr std::string_view kStatisticsHead =
    " строки столбцы правые диапазоны ограни- коефф.плотно-сть";
inline constexpr std::string_view kStatisticsParts = "части";
inline constexpr std::string_view kStatisticsBounds = "чения";
inline constexpr std::string_view kTotalsEntries = " Общее число спецификаций,";
inline constexpr std::string_view kTotalsZeros = "  Коэфф.=0.0";
inline constexpr std::string_view kBadTypeLetter = "(2X,I2,2X,I2,2X,A1)";

}  // namespace lp::lpread::msg
