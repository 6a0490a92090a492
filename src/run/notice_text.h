// What the dialogs tell the user after a run, in the words both show.
#pragma once

#include <string>

#include "run/run_extraction.h"

namespace quillorn {

// Each file of the report that failed, with its path and the reason; empty
// when none failed (a cancelled dialog is no failure).
std::string failureText(const RunReport& report);

// The save state's path, what looks wrong with its data, that the files were
// written anyway (when any was), and the question whether it is the right
// emulator; empty when nothing looks wrong.
std::string warningText(const RunReport& report);

// What one message after the run tells: the failures, then the warnings.
std::string noticeText(const RunReport& report);

// Whether the run has anything to tell: a failure or a warning.
inline bool hasNotice(const RunReport& report) {
    return report.failed() || !report.warnings.empty();
}

}  // namespace quillorn
