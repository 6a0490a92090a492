// What each command of the main dialog does: each extraction button runs on
// its emulator's save state and writes the files that state must give (with
// the placeholders for a Partial one), Exit ends the dialog with 0, and any
// other id does nothing.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "run/run_extraction.h"
#include "support/scripted_chooser.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;

const fs::path golden = QUILLORN_GOLDEN_DIR;

struct RunCase {
    std::uint16_t id;
    const char* emulator;  // the folder of tests/golden/ that holds its save state
    const char* saveState;
    const char* variant;  // "full" or "partial"
};

const RunCase runCases[] = {
    {1000, "nesticle", "week03.sta", "full"},
    {1001, "nestopia", "week12.nst", "full"},
    {1002, "virtuanes", "game07.st0", "full"},
    {1003, "nesticle", "week03.sta", "partial"},
    {1004, "nestopia", "week12.nst", "partial"},
    {1005, "virtuanes", "game07.st0", "partial"},
    {1002, "virtuanes-17252", "game09.st1", "full"},
    {1005, "virtuanes-17252", "game09.st1", "partial"},
};

TEST(Commands, EachExtractionButtonWritesTheFilesOfItsEmulatorsSaveState) {
    for (const RunCase& c : runCases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.emulator);
        const Command command = lookupCommand(c.id);
        ASSERT_EQ(command.action, CommandAction::Run);
        test::TempDir dir;
        test::ScriptedChooser chooser;
        chooser.answers = {(golden / c.emulator / c.saveState).string(), (dir / "p.txt").string(),
                           (dir / "t.txt").string()};
        int owner = 0;
        const RunReport report = runExtraction(chooser, &owner, command.profile);
        EXPECT_FALSE(report.failed());
        EXPECT_EQ(report.warnings, std::vector<std::string>{});
        const fs::path expected = golden / c.emulator / c.variant;
        EXPECT_EQ(test::readFile(dir / "p.txt"), test::readFile(expected / "player.txt"));
        EXPECT_EQ(test::readFile(dir / "t.txt"), test::readFile(expected / "team.txt"));
        // A run keeps nothing: the command's profile is the button's again.
        EXPECT_EQ(lookupCommand(c.id).profile, command.profile);
    }
}

TEST(Commands, ExitEndsTheDialogWithZeroAndAnyOtherIdDoesNothing) {
    const Command exit = lookupCommand(1006);
    EXPECT_EQ(exit.action, CommandAction::EndDialog);
    EXPECT_EQ(exit.dialogResult, 0);
    for (const std::uint16_t id : {std::uint16_t{999}, std::uint16_t{1007}, std::uint16_t{1},
                                   std::uint16_t{2}, std::uint16_t{0xFFFF}}) {
        EXPECT_EQ(lookupCommand(id).action, CommandAction::None) << id;
    }
}

TEST(CommandTable, ButtonsMatchTheCommands) {
    for (std::size_t i = 0; i < dialogButtons.size(); ++i) {
        EXPECT_EQ(dialogButtons[i].id, commandTable[i].id);
        EXPECT_EQ(dialogButtons[i].id, firstCommandId + i);
    }
    EXPECT_EQ(dialogButtons[6].caption, "E&xit");
}

}  // namespace
}  // namespace quillorn
