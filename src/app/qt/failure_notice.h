// What the user is told after a run: the files that could not be opened or
// written, and what looks wrong with the data of the save state, in the
// words of noticeText.
#pragma once

#include <QMessageBox>
#include <memory>

#include "run/notice_text.h"
#include "run/run_extraction.h"

namespace quillorn::qt {

// The one message box owned by owner that tells of the report's failures
// and then its warnings, configured but not shown; nothing when there is
// nothing to tell.
std::unique_ptr<QMessageBox> makeNoticeBox(QWidget* owner, const RunReport& report);

// Shows that box, modal to owner, when there is something to tell.
void showNotice(QWidget* owner, const RunReport& report);

}  // namespace quillorn::qt
