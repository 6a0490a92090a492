#include "app/command_table.h"

#include <gtest/gtest.h>

namespace quillorn {
namespace {

TEST(CommandTable, EachIdAndWhatItDoes) {
    struct Case {
        std::uint16_t id;
        CommandAction action;
        SourceProfile profile;
    };
    const Case cases[] = {
        {1000, CommandAction::Run, nesticleProfile},
        {1001, CommandAction::Run, nestopiaProfile},
        {1002, CommandAction::Run, virtuanesProfile},
        {1003, CommandAction::Run, partialProfile(nesticleProfile)},
        {1004, CommandAction::Run, partialProfile(nestopiaProfile)},
        {1005, CommandAction::Run, partialProfile(virtuanesProfile)},
        {1006, CommandAction::EndDialog, {}},
        {999, CommandAction::None, {}},
        {1007, CommandAction::None, {}},
        {1, CommandAction::None, {}},
        {2, CommandAction::None, {}},
        {0xFFFF, CommandAction::None, {}},
    };
    for (const Case& c : cases) {
        const Command command = lookupCommand(c.id);
        EXPECT_EQ(command.action, c.action) << c.id;
        if (c.action == CommandAction::Run) {
            EXPECT_EQ(command.profile, c.profile) << c.id;
        }
        EXPECT_EQ(command.dialogResult, 0);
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
