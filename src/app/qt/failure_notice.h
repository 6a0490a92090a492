// What the user is told when a run could not open or write a file.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

#include "run/run_extraction.h"

namespace quillorn::qt {

// Each file of the report that failed, with its path and the reason; empty
// when none failed (a cancelled dialog is no failure).
QString failureText(const RunReport& report);

// The message box owned by owner that tells of the report's failures,
// configured but not shown; nothing when none failed.
std::unique_ptr<QMessageBox> makeFailureBox(QWidget* owner, const RunReport& report);

// Shows that box, modal to owner, when the report has a failure.
void showFailure(QWidget* owner, const RunReport& report);

}  // namespace quillorn::qt
