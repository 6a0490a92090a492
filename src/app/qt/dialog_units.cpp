/*
 * Turns the button template from dialog units into pixels, then stretches it for captions that
 * need more room. placeButtons drives the work in a fixed order: gridOf converts the buttons and
 * sorts them into rows, columnsOf settles shared edges from the full rows, dialogWidthOf derives
 * the final width, and then the buttons are placed. Rectangles, needed widths and results share
 * the index of qtDialogButtons; rows hold these indices, so sorting a row keeps each button tied
 * to its caption width.
 */
#include "app/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace quillorn::qt {

QFont dialogFont() {
    QFont font(
        QString::fromLatin1(dialogFontName.data(), static_cast<qsizetype>(dialogFontName.size())),
        dialogFontPoints);
    // The hint counts when the named family is missing; Qt then looks for a sans serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding one before halving rounds to nearest: an alphabet 338 pixels wide gives 13 for a
    // letter pair, then 14 / 2 = 7.
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

int dialogUnitsToPixels(int dialogUnits, int baseUnit, int unitsPerBase) {
    const long long product = static_cast<long long>(dialogUnits) * baseUnit;
    // Division truncates toward zero, so the half takes the product's sign: 15 units at base 6
    // over 4 give (90 + 2) / 4 = 23, and -15 give -23.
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

namespace {

constexpr std::size_t buttonCount = qtDialogButtons.size();
using Widths = std::array<int, buttonCount>;

// The buttons in pixels at their dialog units, in rows top to bottom, each
// row's buttons from left to right; columns: the most buttons of a row.
struct ButtonGrid {
    std::array<QRect, buttonCount> rects;
    std::vector<std::vector<std::size_t>> rows;
    std::size_t columns = 0;
};

ButtonGrid gridOf(DialogBaseUnits units) {
    ButtonGrid grid;
    std::array<QRect, buttonCount>& rects = grid.rects;
    for (std::size_t i = 0; i < buttonCount; ++i)
        rects[i] = dialogUnitsToPixels(buttonRect(qtDialogButtons[i]), units);
    for (std::size_t i = 0; i < buttonCount; ++i) {
        // Equal pixel tops make a row. Calling front() is valid because a new row gets its first
        // index right after it is inserted.
        auto row = std::find_if(grid.rows.begin(), grid.rows.end(), [&](const auto& r) {
            return rects[r.front()].y() == rects[i].y();
        });
        if (row == grid.rows.end())
            row = grid.rows.insert(grid.rows.end(), std::vector<std::size_t>{});
        row->push_back(i);
    }
    std::sort(grid.rows.begin(), grid.rows.end(), [&](const auto& a, const auto& b) {
        return rects[a.front()].y() < rects[b.front()].y();
    });
    for (auto& row : grid.rows) {
        // Position k in a sorted full row is its column, so columnsOf can compare the k-th buttons
        // of different rows.
        std::sort(row.begin(), row.end(),
                  [&](std::size_t a, std::size_t b) { return rects[a].x() < rects[b].x(); });
        grid.columns = std::max(grid.columns, row.size());
    }
    return grid;
}

// The full rows' columns: each one's left edge and width in pixels, and its
// edges in dialog units (for the buttons that span columns); the margin
// right of the last column.
struct Columns {
    std::vector<int> left;
    std::vector<int> width;
    std::vector<int> templateLeft;
    std::vector<int> templateRightOf;
    int rightMargin = 0;
};

Columns columnsOf(const ButtonGrid& grid, const Widths& neededWidths, const QRect& dialog) {
    const std::size_t columns = grid.columns;
    Columns c{std::vector<int>(columns, dialog.width()), std::vector<int>(columns, 0),
              std::vector<int>(columns, dialogWidth), std::vector<int>(columns, 0), 0};
    std::vector<int> gap(columns, dialog.width());  // to the column before
    int templateRight = 0;
    for (const auto& row : grid.rows) {
        // The k-th button of a short row need not belong to column k: the season book's 115 units
        // would widen the left column.
        if (row.size() != columns) continue;
        for (std::size_t k = 0; k < columns; ++k) {
            const QRect& r = grid.rects[row[k]];
            c.left[k] = std::min(c.left[k], r.x());
            c.width[k] = std::max({c.width[k], r.width(), neededWidths[row[k]]});
            // QRect::right() is x + width - 1, hence the + 1. The narrowest gap is kept: at one
            // pixel per unit, 95 - 87 = 8 and 95 - 90 = 5 leave 5.
            if (k > 0) gap[k] = std::min(gap[k], r.x() - (grid.rects[row[k - 1]].right() + 1));
            const ButtonLayout& b = qtDialogButtons[row[k]];
            c.templateLeft[k] = std::min(c.templateLeft[k], b.x);
            c.templateRightOf[k] = std::max(c.templateRightOf[k], b.x + b.width);
            templateRight = std::max(templateRight, r.right() + 1);
        }
    }
    // Runs left to right because each edge builds on the settled one before it. At one pixel per
    // unit, a left caption needing 100 moves the second column from 95 to max(95, 10 + 100 + 5) =
    // 115.
    for (std::size_t k = 1; k < columns; ++k)
        c.left[k] = std::max(c.left[k], c.left[k - 1] + c.width[k - 1] + std::max(gap[k], 0));
    c.rightMargin = dialog.width() - templateRight;
    return c;
}

// The columns a button of a short row spans, first and last; nothing for
// a button that does not begin and end with columns.
using Span = std::pair<std::size_t, std::size_t>;
std::optional<Span> spanned(const Columns& c, std::size_t i) {
    const ButtonLayout& b = qtDialogButtons[i];
    // Edges are matched in dialog units, where they are exact; pixel positions and widths are
    // rounded separately. The season book's 10 to 125 meets left edge 10 and right edge 125,
    // giving columns 0 to 1, while the exit button's 40 meets no left edge.
    const auto first = std::find(c.templateLeft.begin(), c.templateLeft.end(), b.x);
    const auto last = std::find(c.templateRightOf.begin(), c.templateRightOf.end(), b.x + b.width);
    if (first == c.templateLeft.end() || last == c.templateRightOf.end()) return std::nullopt;
    const Span span(static_cast<std::size_t>(first - c.templateLeft.begin()),
                    static_cast<std::size_t>(last - c.templateRightOf.begin()));
    if (span.second <= span.first) return std::nullopt;
    return span;
}

// With the second column pushed to 115, columns 0 to 1 take 115 + 30 - 10 = 135 pixels; a caption
// needing more wins, and dialogWidthOf allows for it.
int spanWidth(const Columns& c, Span span, int neededWidth) {
    return std::max(c.left[span.second] + c.width[span.second] - c.left[span.first], neededWidth);
}

// The dialog's width: its own, or what its columns and spanning buttons need
// with the right margin kept.
int dialogWidthOf(const ButtonGrid& grid, const Columns& c, const Widths& neededWidths,
                  const QRect& dialog) {
    // Without columns the vectors are empty, and back() on them would be undefined.
    int pixels = grid.columns == 0
                     ? dialog.width()
                     : std::max(dialog.width(), c.left.back() + c.width.back() + c.rightMargin);
    for (const auto& row : grid.rows) {
        if (row.size() == grid.columns) continue;
        for (const std::size_t i : row) {
            if (const auto span = spanned(c, i))
                pixels = std::max(pixels, c.left[span->first] +
                                              spanWidth(c, *span, neededWidths[i]) + c.rightMargin);
        }
    }
    return pixels;
}

// A short row's buttons side by side, as a whole in the middle of the dialog.
void centreRow(const ButtonGrid& grid, const std::vector<std::size_t>& row,
               const Widths& neededWidths, DialogPlacement& placement) {
    const auto& rects = grid.rects;
    int total = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
        total += std::max(rects[row[k]].width(), neededWidths[row[k]]);
        if (k > 0) total += rects[row[k]].x() - (rects[row[k - 1]].right() + 1);
    }
    // At one pixel per unit the exit button starts at (135 - 50) / 2 = 42; the odd pixel falls to
    // its right.
    int x = (placement.size.width() - total) / 2;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const QRect& r = rects[row[k]];
        if (k > 0) x += r.x() - (rects[row[k - 1]].right() + 1);
        const int w = std::max(r.width(), neededWidths[row[k]]);
        placement.buttons[row[k]] = QRect(x, r.y(), w, r.height());
        x += w;
    }
}

}  // namespace

DialogPlacement placeButtons(DialogBaseUnits units, const Widths& neededWidths) {
    const ButtonGrid grid = gridOf(units);
    const QRect dialog = dialogUnitsToPixels(QRect(0, 0, dialogWidth, qtDialogHeight), units);
    const Columns c = columnsOf(grid, neededWidths, dialog);
    // The size must be set before the loop because centreRow reads its width.
    DialogPlacement placement{QSize(dialogWidthOf(grid, c, neededWidths, dialog), dialog.height()),
                              {}};
    for (const auto& row : grid.rows) {
        if (row.size() == grid.columns) {
            for (std::size_t k = 0; k < grid.columns; ++k) {
                const QRect& r = grid.rects[row[k]];
                placement.buttons[row[k]] = QRect(c.left[k], r.y(), c.width[k], r.height());
            }
            continue;
        }
        // A button spans here only when alone in its row; several in a short row are centred
        // together.
        const std::optional<Span> span = row.size() == 1 ? spanned(c, row.front()) : std::nullopt;
        if (span) {
            const std::size_t i = row.front();
            const QRect& r = grid.rects[i];
            placement.buttons[i] =
                QRect(c.left[span->first], r.y(), spanWidth(c, *span, neededWidths[i]), r.height());
            continue;
        }
        centreRow(grid, row, neededWidths, placement);
    }
    return placement;
}

}  // namespace quillorn::qt
