// The main dialog's seven commands and buttons, shared by every front-end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "input/source_profile.h"

namespace quillorn {

enum class CommandAction { None, Run, EndDialog };

struct Command {
    CommandAction action = CommandAction::None;
    SourceProfile profile{};  // for Run: a fresh copy of the button's profile
    int dialogResult = 0;     // for EndDialog
};

inline constexpr std::uint16_t firstCommandId = 1000;

struct CommandEntry {
    std::uint16_t id;
    CommandAction action;
    SourceProfile profile;
};

inline constexpr std::array<CommandEntry, 7> commandTable = {{
    {1000, CommandAction::Run, nesticleProfile},
    {1001, CommandAction::Run, nestopiaProfile},
    {1002, CommandAction::Run, virtuanesProfile},
    {1003, CommandAction::Run, partialProfile(nesticleProfile)},
    {1004, CommandAction::Run, partialProfile(nestopiaProfile)},
    {1005, CommandAction::Run, partialProfile(virtuanesProfile)},
    {1006, CommandAction::EndDialog, {}},
}};

// What a command id does; ids outside 1000 to 1006 do nothing.
constexpr Command lookupCommand(std::uint16_t id) {
    const std::uint16_t index = static_cast<std::uint16_t>(id - firstCommandId);
    if (index >= commandTable.size()) return {};
    const CommandEntry& entry = commandTable[index];
    return {entry.action, entry.profile, 0};
}

// The dialog and its buttons in dialog units, in template (and tab) order.
struct ButtonLayout {
    std::uint16_t id;
    std::string_view caption;  // "&" marks the mnemonic
    int x, y, width, height;
};

inline constexpr std::string_view dialogCaption = "Quillorn";
inline constexpr int dialogWidth = 135;
inline constexpr int dialogHeight = 90;
inline constexpr std::string_view dialogFontName = "MS Sans Serif";
inline constexpr int dialogFontPoints = 8;

inline constexpr std::array<ButtonLayout, 7> dialogButtons = {{
    {1000, "Extract from &Nesticle", 15, 10, 72, 14},
    {1001, "Extract from Nes&topia", 15, 30, 72, 14},
    {1002, "Extract from &VirtuaNES", 10, 50, 80, 14},
    {1003, "Partial", 95, 10, 30, 14},
    {1004, "Partial", 95, 30, 30, 14},
    {1005, "Partial", 95, 50, 30, 14},
    {1006, "E&xit", 40, 70, 50, 14},
}};

}  // namespace quillorn
