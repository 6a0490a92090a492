// The main dialog's seven buttons as the user must find them, written out
// here apart from the program's own table (src/app/command_table.h): the one
// expectation of the Qt and the Windows tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillorn::test {

struct ExpectedButton {
    const char* name;  // what a test case is called
    std::uint16_t id;
    const char* caption;      // "&" marks the mnemonic
    int x, y, width, height;  // in dialog units
};

inline constexpr std::array<ExpectedButton, 7> expectedButtons = {{
    {"Nesticle", 1000, "Extract from &Nesticle", 15, 10, 72, 14},
    {"Nestopia", 1001, "Extract from Nes&topia", 15, 30, 72, 14},
    {"VirtuaNES", 1002, "Extract from &VirtuaNES", 10, 50, 80, 14},
    {"Nesticle partial", 1003, "Partial", 95, 10, 30, 14},
    {"Nestopia partial", 1004, "Partial", 95, 30, 30, 14},
    {"VirtuaNES partial", 1005, "Partial", 95, 50, 30, 14},
    {"Exit", 1006, "E&xit", 40, 70, 50, 14},
}};

// The buttons' ids and captions in tab order.
inline std::vector<std::pair<int, std::string>> expectedCaptions() {
    std::vector<std::pair<int, std::string>> captions;
    for (const ExpectedButton& b : expectedButtons) captions.emplace_back(b.id, b.caption);
    return captions;
}

}  // namespace quillorn::test
