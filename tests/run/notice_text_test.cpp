// The words both dialogs show after a run.
#include "run/notice_text.h"

#include <gtest/gtest.h>

namespace quillorn {
namespace {

// Both helpers build a FileResult, which the cases also use as {} for a file that was never tried.
FileResult failed(std::string path, std::string reason) {
    return {FileOutcome::Failed, std::move(path), std::move(reason)};
}
FileResult done(std::string path) {
    return {FileOutcome::Done, std::move(path), {}};
}

struct NoticeCase {
    const char* name;
    // Its members run in this order: the save state, the player file, the team file, the warnings
    // and the number note.
    RunReport report;
    std::string failures;   // failureText
    std::string warnings;   // warningText
    std::string note = {};  // numberNoteText
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string warnedHead = "The data read from this save state look wrong:\n";
// Added to each warning about the data, but not to the note on the game number.
const std::string asked = " (is it the right emulator?)";

// "The files were written anyway" appears only where a file was written and none failed: the cases
// with a failed player file or no output at all leave it out. A path with backslashes is shown as
// it is until a control character forces the quoted form, and then its backslashes are doubled.
const NoticeCase noticeCases[] = {
    {"nothing", {}, "", ""},
    {"all_written", {done("C:\\a.st0"), done("C:\\p.txt"), done("C:\\t.txt"), {}, {}}, "", ""},
    {"save_state_not_opened",
     {failed("C:\\a.st0", "No such file"), {}, {}, {}, {}},
     "The save state could not be opened:\nC:\\a.st0\nNo such file",
     ""},
    {"player_file_not_written",
     {done("C:\\a.st0"), failed("C:\\p.txt", "Permission denied"), done("C:\\t.txt"), {}, {}},
     "The player file could not be written:\nC:\\p.txt\nPermission denied",
     ""},
    {"team_file_not_written",
     {done("C:\\a.st0"), {}, failed("C:\\t.txt", "Disk full"), {}, {}},
     "The team file could not be written:\nC:\\t.txt\nDisk full",
     ""},
    {"both_not_written",
     {done("C:\\a.st0"), failed("C:\\p.txt", "one"), failed("C:\\t.txt", "two"), {}, {}},
     "The player file could not be written:\nC:\\p.txt\none\n\n"
     "The team file could not be written:\nC:\\t.txt\ntwo",
     ""},
    {"warned_and_written",
     {done("C:\\a.sta"), done("C:\\p.txt"), {}, {"team 1's abbreviation is empty"}, {}},
     "",
     warnedHead + "C:\\a.sta\n- team 1's abbreviation is empty" + asked +
         "\nThe files were written anyway."},
    {"warned_nothing_written",
     {done("C:\\b.nst"), {}, {}, {"the file ends before the end of the scores", "two"}, {}},
     "",
     warnedHead + "C:\\b.nst\n- the file ends before the end of the scores" + asked + "\n- two" +
         asked},
    {"warned_and_failed",
     {done("C:\\a.st0"),
      failed("C:\\p.txt", "Disk full"),
      {},
      {"team 2's abbreviation is empty"},
      {}},
     "The player file could not be written:\nC:\\p.txt\nDisk full",
     warnedHead + "C:\\a.st0\n- team 2's abbreviation is empty" + asked},
    {"game_number_made_from_a_letter",
     {done("C:\\week3a.st0"), done("C:\\p.txt"), {}, {}, "the game number 30 was made..."},
     "",
     "",
     "The game number comes from the save state's name:\nC:\\week3a.st0\n"
     "- the game number 30 was made..."},
    {"warned_and_game_number_made_from_letters",
     {done("C:\\game.nst"), {}, {}, {"two"}, "the game number 0 was made..."},
     "",
     warnedHead + "C:\\game.nst\n- two" + asked,
     "The game number comes from the save state's name:\nC:\\game.nst\n"
     "- the game number 0 was made..."},
    {"paths_shown_escaped",
     {failed("C:\\a\nb.st0", "No such file"), {}, failed("C:\\t\x1b[2J.txt", "Disk full"), {}, {}},
     "The save state could not be opened:\n$'C:\\\\a\\nb.st0'\nNo such file\n\n"
     "The team file could not be written:\n$'C:\\\\t\\033[2J.txt'\nDisk full",
     ""},
};

class NoticeTextTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeTextTest, TellsTheFailuresThenTheWarningsThenTheGameNumber) {
    const NoticeCase& c = GetParam();
    // Each of the three texts is checked alone first, so a mismatch in the joined notice can be
    // traced to its part.
    EXPECT_EQ(failureText(c.report), c.failures);
    EXPECT_EQ(warningText(c.report), c.warnings);
    EXPECT_EQ(numberNoteText(c.report), c.note);
    std::string all;
    for (const std::string* part : {&c.failures, &c.warnings, &c.note}) {
        // An empty part must add no separator: with only a warning and a note, one blank line
        // stands between them and none before.
        if (part->empty()) continue;
        all += (all.empty() ? "" : "\n\n") + *part;
    }
    EXPECT_EQ(noticeText(c.report), all);
    // hasNotice has to agree with the text in both directions, or a dialog could be raised empty
    // or a notice go unseen.
    EXPECT_EQ(hasNotice(c.report), !noticeText(c.report).empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, NoticeTextTest, ::testing::ValuesIn(noticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillorn
