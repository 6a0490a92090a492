#include "app/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace quillorn::qt {

QFont dialogFont() {
    QFont font(
        QString::fromLatin1(dialogFontName.data(), static_cast<qsizetype>(dialogFontName.size())),
        dialogFontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

int dialogUnitsToPixels(int dialogUnits, int baseUnit, int unitsPerBase) {
    const long long product = static_cast<long long>(dialogUnits) * baseUnit;
    const long long half = unitsPerBase / 2;
    return static_cast<int>(product >= 0 ? (product + half) / unitsPerBase
                                         : (product - half) / unitsPerBase);
}

QRect dialogUnitsToPixels(const QRect& dialogUnits, DialogBaseUnits units) {
    return {dialogUnitsToPixels(dialogUnits.x(), units.x, 4),
            dialogUnitsToPixels(dialogUnits.y(), units.y, 8),
            dialogUnitsToPixels(dialogUnits.width(), units.x, 4),
            dialogUnitsToPixels(dialogUnits.height(), units.y, 8)};
}

}  // namespace quillorn::qt
