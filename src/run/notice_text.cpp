/*
 * Builds the text of the box shown after a run from its RunReport, which it only reads. Three
 * builders each return one part, or an empty string when they have nothing to tell, and noticeText
 * joins the parts that have words with a blank line. Nothing is kept between calls.
 */
#include "run/notice_text.h"

#include "run/messages.h"

namespace quillorn {
namespace {

// Adds the block of one failed file to text, after a blank line only when a block stands there
// already. An outcome other than Failed leaves text as it was.
void appendFailure(std::string& text, const FileResult& file, const char* what) {
    if (file.outcome != FileOutcome::Failed) return;
    if (!text.empty()) text += "\n\n";
    text += what;
    text += ":\n";
    text += shownName(file.path);
    text += "\n";
    text += file.reason;
}

}  // namespace

std::string failureText(const RunReport& report) {
    std::string text;
    appendFailure(text, report.saveState, "The save state could not be opened");
    appendFailure(text, report.playerFile, "The player file could not be written");
    appendFailure(text, report.teamFile, "The team file could not be written");
    return text;
}

std::string warningText(const RunReport& report) {
    if (report.warnings.empty()) return {};
    std::string text =
        "The data read from this save state look wrong:\n" + shownName(report.saveState.path);
    for (const std::string& warning : report.warnings) text += "\n- " + dataWarningWords(warning);
    // One file written is enough: with the player file Done and the team file Failed, this line
    // still follows.
    if (report.playerFile.outcome == FileOutcome::Done ||
        report.teamFile.outcome == FileOutcome::Done)
        text += "\nThe files were written anyway.";
    return text;
}

std::string numberNoteText(const RunReport& report) {
    if (report.numberNote.empty()) return {};
    return "The game number comes from the save state's name:\n" +
           shownName(report.saveState.path) + "\n- " + report.numberNote;
}

std::string noticeText(const RunReport& report) {
    std::string text;
    for (const std::string& part :
         {failureText(report), warningText(report), numberNoteText(report)}) {
        if (part.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text += part;
    }
    return text;
}

}  // namespace quillorn
