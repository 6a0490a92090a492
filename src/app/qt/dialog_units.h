// Dialog units to pixels, the way the Win32 dialog manager lays out a template.
#pragma once

#include <QFont>
#include <QRect>

#include "app/command_table.h"

namespace quillorn::qt {

// One horizontal base unit is 4 dialog units, one vertical base unit 8.
struct DialogBaseUnits {
    int x = 0;  // the dialog font's average character width, in pixels
    int y = 0;  // the dialog font's character height, in pixels

    friend constexpr bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// The main dialog's font: "MS Sans Serif" 8 point, or what the system offers
// in its place.
QFont dialogFont();

// The base units of a font, as Win32 measures them: the average width of the
// 52 letters A-Z and a-z, rounded to the nearest pixel, and the full height.
DialogBaseUnits dialogBaseUnits(const QFont& font);

// Win32's MulDiv(value, baseUnit, unitsPerBase), rounded to the nearest pixel.
int dialogUnitsToPixels(int dialogUnits, int baseUnit, int unitsPerBase);

// A rectangle in dialog units, in pixels; each of x, y, width and height is
// converted on its own, as the dialog manager does for a control.
QRect dialogUnitsToPixels(const QRect& dialogUnits, DialogBaseUnits units);

inline QRect buttonRect(const ButtonLayout& button) {
    return {button.x, button.y, button.width, button.height};
}

}  // namespace quillorn::qt
