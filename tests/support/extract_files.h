// Both files of a save state in memory, as a run that accepts both writes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/save_state_source.h"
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

}  // namespace quillorn::test
