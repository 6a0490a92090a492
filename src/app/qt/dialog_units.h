// Dialog units to pixels, the way the Win32 dialog manager lays out a template.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <array>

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

// Where the Qt dialog puts its buttons, in pixels, and how big it is.
struct DialogPlacement {
    QSize size;
    std::array<QRect, dialogButtons.size()> buttons;
};

// The dialog's buttons in pixels, laid out from their dialog units: the
// buttons that share a row stand in columns, and the buttons of a column take
// one left edge (the column's leftmost) and one width (its widest, or what its
// widest caption needs, whichever is more). A column pushed to the right by
// a wider one keeps its gap to it; the dialog grows to keep its right margin.
// A row with fewer buttons than the others, the exit button's, is centred.
// Each button keeps its row's top and its height. neededWidths[i] is the width
// in pixels that button i's caption needs, room around it included.
DialogPlacement placeButtons(DialogBaseUnits units,
                             const std::array<int, dialogButtons.size()>& neededWidths);

}  // namespace quillorn::qt
