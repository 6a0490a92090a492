// What must hold for the two files of any extraction, whatever the bytes read.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extraction.h"
#include "extract/game_number.h"
#include "fuzz_input.h"
#include "input/save_state.h"
#include "input/source_profile.h"
#include "input/team_abbreviations.h"
#include "stats/injury_flags.h"

namespace quillorn::fuzz {

// Either output file of one game stays within this size, whatever the input.
inline constexpr std::size_t outputLimit = 16384;

struct ExtractedFiles {
    std::string player;
    std::string team;
};

inline std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 2);
    }
}

inline bool holdsAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

// Every CR is followed by an LF, and (when lfsAreLineEnds) every LF follows a CR.
inline bool lineEndsArePairs(std::string_view text, bool lfsAreLineEnds) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (lfsAreLineEnds && text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

// The invariants of one game's two files, for the abbreviations the run read.
inline void checkFiles(const ExtractedFiles& files, const TeamAbbreviations& teams,
                       int gameNumber) {
    for (const std::string& file : {files.player, files.team}) {
        require(!file.empty() && file.size() <= outputLimit);
        require(file.back() != '\r' && file.back() != '\n');
    }
    const std::string both = teams.team1 + teams.team2;
    if (!holdsAny(both, "\r")) {
        const bool noLf = !holdsAny(both, "\n");
        require(lineEndsArePairs(files.player, noLf));
        require(lineEndsArePairs(files.team, noLf));
    }
    if (holdsAny(both, ",\r\n")) return;

    const std::string game = "," + std::to_string(gameNumber) + ",";
    const std::vector<std::string_view> players = splitLines(files.player);
    require(players.size() == 50);
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::string_view line = players[i];
        require(std::count(line.begin(), line.end(), ',') == 32);
        const std::string& own = i < 25 ? teams.team1 : teams.team2;
        require(line.starts_with(own));
        require(line.find(game) != std::string_view::npos);
        const std::size_t slot = i % 25;
        if (slot < offensivePlayerCount) {
            require(line.substr(own.size()).starts_with(offensiveLabels[slot]));
            require(line.ends_with(",OK") || line.ends_with(",INJURED"));
        } else {
            require(line.ends_with(",OK"));
        }
    }
    const std::vector<std::string_view> teamLines = splitLines(files.team);
    require(teamLines.size() == 2);
    for (std::size_t t = 0; t < 2; ++t) {
        const std::string_view line = teamLines[t];
        require(std::count(line.begin(), line.end(), ',') == 22);
        require(line.starts_with((t == 0 ? teams.team1 : teams.team2) + game));
    }
}

// Both files of a state, checked, with its warnings; a team file without a
// player file is checked too.
inline ExtractedFiles extractAndCheck(const SaveState& state, std::string_view path) {
    const Game game = readGame(state, path);
    require(game.teams.team1.size() <= 3 && game.teams.team2.size() <= 3);
    GameFiles rendered = renderFiles(state, game, PlayerFile::Written);
    ExtractedFiles files{rendered.player(), rendered.team()};
    checkFiles(files, game.teams, game.number.gameNumber);
    const std::string alone = renderFiles(state, game, PlayerFile::Skipped).team();
    require(!alone.empty() && alone.size() <= outputLimit);
    for (const std::string& warning : dataWarnings(state, game)) require(!warning.empty());
    return files;
}

}  // namespace quillorn::fuzz
