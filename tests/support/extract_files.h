// Both files of a save state in memory, as a run that accepts both writes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/save_state_source.h"
#include "input/source_profile.h"
#include "run/extraction.h"

namespace quillorn::test {

struct ExtractedFiles {
    std::string player;
    std::string team;
};

inline ExtractedFiles extractFiles(SaveStateSource& source, std::string_view path) {
    const Game game = readGame(source, path);
    const PlayerFile player = renderPlayerFile(source, game);
    return {player.bytes, renderTeamFile(source, game, &player)};
}

inline ExtractedFiles extractFiles(std::span<const std::uint8_t> bytes, std::string_view path,
                                   const SourceChoice& choice) {
    SaveStateSource source = openSaveState(bytes, choice);
    return extractFiles(source, path);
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
    return extractFiles(bytes, path, offsetsChoice(dataOffsets(applySizeOverride(profile, size))));
}

}  // namespace quillorn::test
