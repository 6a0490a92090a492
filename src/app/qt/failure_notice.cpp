/*
 * Turns the outcome of a run or a season book into a modal message box. The make functions choose
 * the icon, text and buttons and return nullptr when there is nothing to say; the show functions
 * call them, run the box until it is closed and let the unique_ptr destroy it. For a book, the
 * button's object name carries the answer from makeBookBox to showBookNotice, which then calls the
 * opener.
 */
#include "app/qt/failure_notice.h"

#include <QPushButton>
#include <QString>
#include <algorithm>

#include "app/command_table.h"
#include "app/qt/qt_file_chooser.h"
#include "run/book_text.h"

namespace quillorn::qt {
namespace {

QString caption() {
    return QString::fromLatin1(dialogCaption.data(), static_cast<qsizetype>(dialogCaption.size()));
}

// The core's text holds the paths as the run was given them: local 8-bit.
QString fromRunText(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Joins the first count lines; count must not exceed lines.size(), as nothing here checks it.
QString joined(const std::vector<std::string>& lines, std::size_t count) {
    QStringList shown;
    for (std::size_t i = 0; i < count; ++i) shown << fromRunText(lines[i]);
    return shown.join(QLatin1Char('\n'));
}

}  // namespace

std::unique_ptr<QMessageBox> makeNoticeBox(QWidget* owner, const RunReport& report) {
    if (!hasNotice(report)) return nullptr;
    return std::make_unique<QMessageBox>(QMessageBox::Warning, caption(),
                                         fromRunText(noticeText(report)), QMessageBox::Ok, owner);
}

void showNotice(QWidget* owner, const RunReport& report) {
    if (const std::unique_ptr<QMessageBox> box = makeNoticeBox(owner, report)) box->exec();
}

std::unique_ptr<QMessageBox> makeBookBox(QWidget* owner, const BookRun& run) {
    if (run.cancelled) return nullptr;
    const std::vector<std::string> lines = bookMessageLines(run);
    const std::string& page = run.page;
    // The plain information icon needs all three: a page, no messages and every file Done. An
    // empty file list passes all_of, so the other two then decide.
    const bool whole = !page.empty() && lines.empty() &&
                       std::all_of(run.files.begin(), run.files.end(), [](const FileResult& f) {
                           return f.outcome == FileOutcome::Done;
                       });
    QString text = fromRunText(bookSummaryText(run));
    if (!lines.empty()) {
        // The list's heading lines count among the lines shown.
        const std::size_t shown = std::min(lines.size(), bookMessagesShown);
        text += QStringLiteral("\n\n") + joined(lines, shown);
        // With 14 lines, ten are shown, "(4 more: see the details)" follows, and the details below
        // hold all 14; with exactly ten there is neither.
        if (shown < lines.size())
            text += QStringLiteral("\n(%1 more: see the details)").arg(lines.size() - shown);
    }
    auto box =
        std::make_unique<QMessageBox>(whole ? QMessageBox::Information : QMessageBox::Warning,
                                      caption(), text, QMessageBox::NoButton, owner);
    if (lines.size() > bookMessagesShown) box->setDetailedText(joined(lines, lines.size()));
    if (!page.empty()) {
        QPushButton* open =
            box->addButton(QStringLiteral("&Open season.html"), QMessageBox::AcceptRole);
        open->setObjectName(QLatin1String(openPageButtonName));
        box->setDefaultButton(open);
    }
    box->addButton(QMessageBox::Close);
    return box;
}

void showBookNotice(QWidget* owner, const BookRun& run, const PageOpener& open) {
    const std::unique_ptr<QMessageBox> box = makeBookBox(owner, run);
    if (!box) return;
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    // The click is known by name, since Close or no button at all may have ended the box; an empty
    // opener would throw if called.
    if (clicked && clicked->objectName() == QLatin1String(openPageButtonName) && open)
        open(QUrl::fromLocalFile(fromRunPath(run.page)));
}

}  // namespace quillorn::qt
