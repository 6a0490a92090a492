/*
 * Converts template coordinates to pixels from the font's measured size, then lays out the buttons
 * so that captions wider than the template allows still fit. The layout groups the converted
 * rectangles into rows, derives shared columns from the rows with the most buttons, and settles
 * the dialog's width before placing anything, because centred rows depend on it. Horizontal
 * positions and widths may change on the way; tops and heights stay as converted.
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
    // Steers Qt to a sans serif face when the named family is missing.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average, so adding 1 before halving rounds it: a total of 338
    // pixels, 6.5 a letter, gives (13 + 1) / 2 = 7.
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

int dialogUnitsToPixels(int dialogUnits, int baseUnit, int unitsPerBase) {
    // Widened so that the product cannot overflow int. Half the divisor is added away from zero
    // because the division truncates: 15 units at base 6 give (90 + 2) / 4 = 23.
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

DialogPlacement placeButtons(DialogBaseUnits units,
                             const std::array<int, qtDialogButtons.size()>& neededWidths) {
    constexpr std::size_t count = qtDialogButtons.size();
    std::array<QRect, count> rects;
    for (std::size_t i = 0; i < count; ++i)
        rects[i] = dialogUnitsToPixels(buttonRect(qtDialogButtons[i]), units);
    const QRect dialog = dialogUnitsToPixels(QRect(0, 0, dialogWidth, qtDialogHeight), units);

    // The rows, top to bottom, each with its buttons from left to right.
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t i = 0; i < count; ++i) {
        // Buttons share a row when their converted tops are equal; a row gets its first index as
        // soon as it is inserted, so front() is valid here.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
            return rects[r.front()].y() == rects[i].y();
        });
        if (row == rows.end()) row = rows.insert(rows.end(), std::vector<std::size_t>{});
        row->push_back(i);
    }
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return rects[a.front()].y() < rects[b.front()].y();
    });
    std::size_t columns = 0;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(),
                  [&](std::size_t a, std::size_t b) { return rects[a].x() < rects[b].x(); });
        columns = std::max(columns, row.size());
    }

    // Each full row's buttons, column by column: one left edge and one width.
    std::vector<int> left(columns, dialog.width());
    std::vector<int> width(columns, 0);
    std::vector<int> gap(columns, dialog.width());  // to the column before
    // Each column's edges in dialog units, for the buttons that span columns.
    std::vector<int> templateLeft(columns, dialogWidth);
    std::vector<int> templateRightOf(columns, 0);
    int templateRight = 0;
    for (const auto& row : rows) {
        // Shorter rows have no say in the columns; they are fitted to them afterwards.
        if (row.size() != columns) continue;
        for (std::size_t c = 0; c < columns; ++c) {
            const QRect& r = rects[row[c]];
            left[c] = std::min(left[c], r.x());
            width[c] = std::max({width[c], r.width(), neededWidths[row[c]]});
            if (c > 0) gap[c] = std::min(gap[c], r.x() - (rects[row[c - 1]].right() + 1));
            const ButtonLayout& b = qtDialogButtons[row[c]];
            templateLeft[c] = std::min(templateLeft[c], b.x);
            templateRightOf[c] = std::max(templateRightOf[c], b.x + b.width);
            templateRight = std::max(templateRight, r.right() + 1);
        }
    }
    // Runs left to right, as each column needs the settled edge of the one before. At base 6 the
    // columns start at 15 and 143, with a smallest gap of 8; a caption needing 140 in the first
    // moves the second to 15 + 140 + 8 = 163.
    for (std::size_t c = 1; c < columns; ++c)
        left[c] = std::max(left[c], left[c - 1] + width[c - 1] + std::max(gap[c], 0));
    const int rightMargin = dialog.width() - templateRight;

    // The columns a button of a short row spans, first and last; nothing for
    // a button that does not begin and end with columns.
    using Span = std::pair<std::size_t, std::size_t>;
    const auto spanned = [&](std::size_t i) -> std::optional<Span> {
        const ButtonLayout& b = qtDialogButtons[i];
        // Compared in dialog units, where edges match exactly, free of pixel rounding. The season
        // book's button runs from 10 to 125 and so spans columns 0 to 1; the exit button's 40 is
        // no column's left edge.
        const auto first = std::find(templateLeft.begin(), templateLeft.end(), b.x);
        const auto last = std::find(templateRightOf.begin(), templateRightOf.end(), b.x + b.width);
        if (first == templateLeft.end() || last == templateRightOf.end()) return std::nullopt;
        const Span span(static_cast<std::size_t>(first - templateLeft.begin()),
                        static_cast<std::size_t>(last - templateRightOf.begin()));
        if (span.second <= span.first) return std::nullopt;
        return span;
    };
    const auto spanWidth = [&](std::pair<std::size_t, std::size_t> span, std::size_t i) {
        return std::max(left[span.second] + width[span.second] - left[span.first], neededWidths[i]);
    };

    // With no columns, back() would be undefined, so the template's width stands.
    int dialogPixels = columns == 0
                           ? dialog.width()
                           : std::max(dialog.width(), left.back() + width.back() + rightMargin);
    for (const auto& row : rows) {
        if (row.size() == columns) continue;
        for (const std::size_t i : row) {
            if (const auto span = spanned(i))
                dialogPixels =
                    std::max(dialogPixels, left[span->first] + spanWidth(*span, i) + rightMargin);
        }
    }

    DialogPlacement placement{QSize(dialogPixels, dialog.height()), {}};
    for (const auto& row : rows) {
        if (row.size() == columns) {
            for (std::size_t c = 0; c < columns; ++c) {
                const QRect& r = rects[row[c]];
                placement.buttons[row[c]] = QRect(left[c], r.y(), width[c], r.height());
            }
            continue;
        }
        if (row.size() == 1) {
            const std::size_t i = row.front();
            if (const auto span = spanned(i)) {
                placement.buttons[i] =
                    QRect(left[span->first], rects[i].y(), spanWidth(*span, i), rects[i].height());
                continue;
            }
        }
        // A short row: its buttons side by side, as a whole in the middle.
        int total = 0;
        // Adds up the same widths and gaps that the placing loop below steps through, so the group
        // ends up centred: 75 pixels in a dialog of 223 start at 74.
        for (std::size_t k = 0; k < row.size(); ++k) {
            total += std::max(rects[row[k]].width(), neededWidths[row[k]]);
            if (k > 0) total += rects[row[k]].x() - (rects[row[k - 1]].right() + 1);
        }
        int x = (dialogPixels - total) / 2;
        for (std::size_t k = 0; k < row.size(); ++k) {
            const QRect& r = rects[row[k]];
            if (k > 0) x += r.x() - (rects[row[k - 1]].right() + 1);
            const int w = std::max(r.width(), neededWidths[row[k]]);
            placement.buttons[row[k]] = QRect(x, r.y(), w, r.height());
            x += w;
        }
    }
    return placement;
}

}  // namespace quillorn::qt
