// What the dialogs tell the user after a run: the box both show, its paths
// and warnings in every front-end's words (run/messages.h).
#pragma once

#include <string>

#include "run/run_extraction.h"

namespace quillorn {

// Each file of the report that failed, with its path and the reason; empty
// when none failed (a cancelled dialog is no failure).
std::string failureText(const RunReport& report);

// The save state's path, what looks wrong with its data (each warning in
// its words, which ask whether it is the right emulator), and that the files
// were written anyway (when any was); empty when nothing looks wrong.
std::string warningText(const RunReport& report);

// The save state's path and how its game number was made from it; empty when
// its name ends in two digits.
std::string numberNoteText(const RunReport& report);

// What one message after the run tells: the failures, the warnings, then how
// the game number was made.
std::string noticeText(const RunReport& report);

// Whether the run has anything to tell: a failure, a warning or a note on
// the game number.
inline bool hasNotice(const RunReport& report) {
    return report.failed() || !report.warnings.empty() || !report.numberNote.empty();
}

}  // namespace quillorn
