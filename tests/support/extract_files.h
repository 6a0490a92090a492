// Both files of a save state in memory, as a run that accepts both writes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "extract/extraction.h"
#include "input/save_state.h"
#include "input/source_profile.h"

namespace quillorn::test {

struct ExtractedFiles {
    std::string player;
    std::string team;
};

inline ExtractedFiles extractFiles(const SaveState& state, std::string_view path) {
    const Game game = readGame(state, path);
    GameFiles files = renderFiles(state, game, PlayerFile::Written);
    return {files.player(), files.team()};
}

// Both files of bytes read under choice; none when they cannot be read.
inline ExtractedFiles extractFiles(std::span<const std::uint8_t> bytes, std::string_view path,
                                   const SourceChoice& choice) {
    const Result<SaveState> state = openSaveState(bytes, choice);
    if (!state) return {};
    return extractFiles(*state, path);
}

inline ExtractedFiles extractFiles(std::string_view bytes, std::string_view path,
                                   const SourceChoice& choice) {
    return extractFiles(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path, choice);
}

// Both files of bytes read at a profile's fixed offsets, its size override
// settled, never walked: what the buttons read before they knew any format.
inline ExtractedFiles extractAtFixedOffsets(std::span<const std::uint8_t> bytes,
                                            std::string_view path, SourceProfile profile) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    return extractFiles(bytes, path, offsetsChoice(applySizeOverride(profile, size).offsets));
}

}  // namespace quillorn::test
