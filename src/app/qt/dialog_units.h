// Dialog units to pixels, the way the Win32 dialog manager lays out a template.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>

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

// The Qt dialog's own button, for a season book: a row of its own below the
// extraction buttons, from the left column's left edge to the right column's
// right one. "E&xit" goes down a row, and the dialog grows by one. (The
// Windows dialog keeps its template, and with it the seven buttons of the
// shared table.)
inline constexpr std::uint16_t seasonBookCommandId = 1007;
inline constexpr ButtonLayout seasonBookButton{
    seasonBookCommandId, "&Season book\u2026", 10, 70, 115, 14};
inline constexpr int rowPitch = 20;  // dialog units from one row's top to the next

// The Qt dialog's buttons in dialog units, in tab order: the shared ones,
// with the season book's before "E&xit".
inline constexpr int qtDialogHeight = dialogHeight + rowPitch;
inline constexpr std::array<ButtonLayout, dialogButtons.size() + 1> qtDialogButtons = [] {
    std::array<ButtonLayout, dialogButtons.size() + 1> buttons{};
    for (std::size_t i = 0; i + 1 < dialogButtons.size(); ++i) buttons[i] = dialogButtons[i];
    buttons[dialogButtons.size() - 1] = seasonBookButton;
    ButtonLayout exit = dialogButtons.back();
    exit.y += rowPitch;
    buttons.back() = exit;
    return buttons;
}();

inline QRect buttonRect(const ButtonLayout& button) {
    return {button.x, button.y, button.width, button.height};
}

// Where the Qt dialog puts its buttons, in pixels, and how big it is.
struct DialogPlacement {
    QSize size;
    std::array<QRect, qtDialogButtons.size()> buttons;
};

// The dialog's buttons in pixels, laid out from their dialog units: the
// buttons that share a row stand in columns, and the buttons of a column take
// one left edge (the column's leftmost) and one width (its widest, or what its
// widest caption needs, whichever is more). A column pushed to the right by
// a wider one keeps its gap to it; the dialog grows to keep its right margin.
// In a row with fewer buttons than the others, a button that spans columns
// in dialog units (from a column's left edge to another's right one, the
// season book's) spans them in pixels; the others of such a row, the exit
// button's, are centred. Each button keeps its row's top and its height.
// neededWidths[i] is the width in pixels that button i of qtDialogButtons
// needs for its caption, room around it included.
DialogPlacement placeButtons(DialogBaseUnits units,
                             const std::array<int, qtDialogButtons.size()>& neededWidths);

}  // namespace quillorn::qt
