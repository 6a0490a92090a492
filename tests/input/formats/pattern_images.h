// The game's memory of the pattern cartridge, as Nestopia 1.52 saved it
// (states/nestopia_game21.nst): the images the synthetic states are built around.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "input/formats/save_state_formats.h"
#include "support/test_support.h"

namespace quillorn::test {

inline formats::MemoryImages patternImages() {
    const std::vector<std::uint8_t> bytes =
        readFileBytes(std::filesystem::path(QUILLORN_FORMATS_DIR) / "states/nestopia_game21.nst");
    const Result<formats::WalkedState> walked = formats::walkSaveState(bytes, std::nullopt);
    EXPECT_TRUE(walked.ok()) << (walked.ok() ? "" : walked.failure().reason);
    return walked.ok() ? walked->images : formats::MemoryImages{};
}

}  // namespace quillorn::test
