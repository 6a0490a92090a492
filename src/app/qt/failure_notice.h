// What the user is told after a run or a season book: the files that could not be opened or
// written, and what looks wrong with the data of the save state, in the
// words of noticeText.
#pragma once

#include <QMessageBox>
#include <QUrl>
#include <functional>
#include <memory>

#include "run/notice_text.h"
#include "run/run_extraction.h"
#include "run/run_season.h"

namespace quillorn::qt {

// The one message box owned by owner that tells of the report's failures
// and then its warnings, configured but not shown; nothing when there is
// nothing to tell.
std::unique_ptr<QMessageBox> makeNoticeBox(QWidget* owner, const RunReport& report);

// Shows that box, modal to owner, when there is something to tell.
void showNotice(QWidget* owner, const RunReport& report);

// How the book's page is opened: QDesktopServices::openUrl, or a recorder.
using PageOpener = std::function<bool(const QUrl&)>;

// The most messages of a book the box lists itself; all of them are in its
// details when there are more.
inline constexpr std::size_t bookMessagesShown = 10;

// The name of the box's button that opens the book's page.
inline constexpr char openPageButtonName[] = "openPage";

// The one message box owned by owner that tells what a season book wrote, or
// why it wrote nothing, and then the book's messages, in the words of
// bookSummaryText and bookMessageLines; with a button "Open season.html"
// (named openPageButtonName) when the page was written. Configured but not
// shown; nothing when the run was cancelled.
std::unique_ptr<QMessageBox> makeBookBox(QWidget* owner, const BookRun& run);

// Shows that box, modal to owner, and opens the page with open when the
// user asks it to.
void showBookNotice(QWidget* owner, const BookRun& run, const PageOpener& open);

}  // namespace quillorn::qt
