// What the user is told after a run: the files that could not be opened or
// written, and what looks wrong with the data of the save state.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

#include "run/run_extraction.h"

namespace quillorn::qt {

// Each file of the report that failed, with its path and the reason; empty
// when none failed (a cancelled dialog is no failure).
QString failureText(const RunReport& report);

// The save state's path, what looks wrong with its data, and the question
// whether it is the right emulator; empty when nothing does.
QString warningText(const RunReport& report);

// Whether the run has anything to tell: a failure or a warning.
bool hasNotice(const RunReport& report);

// The one message box owned by owner that tells of the report's failures
// and then its warnings, configured but not shown; nothing when there is
// nothing to tell.
std::unique_ptr<QMessageBox> makeNoticeBox(QWidget* owner, const RunReport& report);

// Shows that box, modal to owner, when there is something to tell.
void showNotice(QWidget* owner, const RunReport& report);

}  // namespace quillorn::qt
