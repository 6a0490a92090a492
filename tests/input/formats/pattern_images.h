// The game's memory of the pattern cartridge, as Nestopia 1.52 saved it
// (states/nestopia_game21.nst): the images the synthetic states are built around.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "input/formats/save_state_formats.h"

namespace quillorn::test {

inline formats::MemoryImages patternImages() {
    formats::MemoryImages images;
    const formats::ImageResult result = formats::readMemoryImagesFromFile(
        (std::filesystem::path(QUILLORN_FORMATS_DIR) / "states/nestopia_game21.nst").string(),
        std::nullopt, images);
    EXPECT_TRUE(result.ok()) << result.reason;
    return images;
}

}  // namespace quillorn::test
