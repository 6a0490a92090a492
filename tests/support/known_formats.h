// The formats of formatTable as the tests spell them out: their names in
// messages, joined as a message lists them, and their --emulator names. Made
// at compile time, so that a test that only runs quillorn-cli needs no link
// to the core; a new format's row changes every list below by itself.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "input/formats/save_state_formats.h"

namespace quillorn::test {

inline constexpr std::size_t formatCount = formats::formatTable.size();

// "Nestopia", "VirtuaNES", ... in the table's order.
inline constexpr std::array<std::string_view, formatCount> formatDisplayNames = [] {
    std::array<std::string_view, formatCount> names{};
    for (std::size_t i = 0; i < formatCount; ++i) names[i] = formats::formatTable[i].displayName;
    return names;
}();

// "nestopia", "virtuanes", ... in the table's order.
inline constexpr std::array<std::string_view, formatCount> formatEmulatorNames = [] {
    std::array<std::string_view, formatCount> names{};
    for (std::size_t i = 0; i < formatCount; ++i) names[i] = formats::formatTable[i].emulatorName;
    return names;
}();

// "Nestopia, VirtuaNES, ... or Mesen 2": the names as a message lists them.
inline std::string formatNameList() {
    std::string text;
    for (std::size_t i = 0; i < formatCount; ++i) {
        if (i > 0) text += i + 1 == formatCount ? " or " : ", ";
        text += formatDisplayNames[i];
    }
    return text;
}

// The reason for a file of no known signature, as the reader gives it.
inline std::string noSignatureReason() {
    return "has no known save-state signature (" + formatNameList() +
           ", bare or in RetroArch's containers)";
}

}  // namespace quillorn::test
