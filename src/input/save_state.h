// A save state read once into a value: the game's bytes that the rows read,
// found at fixed offsets or by walking the file's format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"
#include "input/formats/save_state_formats.h"
#include "input/game_bytes.h"
#include "input/read_only_file.h"
#include "input/source_profile.h"

namespace quillorn {

// How the user said the save state is to be read.
enum class SourceWay {
    // An emulator's button (or --emulator with its name): a file that begins
    // with a known signature and walks cleanly is read by its format; any
    // other file at the profile's fixed offsets, with the size override.
    Profile,
    // Offsets of the user's own: always these, never walked, no override.
    Offsets,
    // A save-state format (none named, auto: the one its signature shows); a
    // file that is not of it is refused. Under auto, a file of no known
    // signature is read at the one emulator's fixed offsets where its game
    // makes sense (see openSaveState).
    Format,
};

// A choice is Partial (AAA and BBB instead of the team names) when the
// offsets it names read no team names (isPartial): nothing else says so.
struct SourceChoice {
    SourceWay way = SourceWay::Profile;
    SourceProfile profile{};  // Profile
    // Offsets: the user's own. Format: where the walked memory holds the
    // game's data (formats::imageLayoutOffsets).
    DataOffsets offsets{};
    std::optional<formats::StateFormat> format;  // Format; empty: by signature

    friend bool operator==(const SourceChoice&, const SourceChoice&) = default;
};

// A button's profile; a profile without team names is a Partial one.
constexpr SourceChoice profileChoice(SourceProfile profile) {
    return {SourceWay::Profile, profile, {}, std::nullopt};
}
constexpr SourceChoice offsetsChoice(DataOffsets offsets) {
    return {SourceWay::Offsets, {}, offsets, std::nullopt};
}
constexpr SourceChoice formatChoice(std::optional<formats::StateFormat> format) {
    return {SourceWay::Format, {}, formats::imageLayoutOffsets, format};
}
// The same choice with the placeholders AAA and BBB.
constexpr SourceChoice partialChoice(SourceChoice choice) {
    choice.profile = partialProfile(choice.profile);
    choice.offsets = withoutTeamNames(choice.offsets);
    return choice;
}
// Whether the choice reads AAA and BBB instead of the team names.
constexpr bool isPartial(const SourceChoice& choice) {
    return !readsTeamNames(choice.way == SourceWay::Profile ? choice.profile.offsets
                                                            : choice.offsets);
}

// One name the user may give for a choice: the three emulators' profiles,
// each format the readers know, and "auto".
struct NamedChoice {
    std::string name;  // lower case
    SourceChoice choice;
};
std::vector<NamedChoice> namedChoices();
// The choice of a name in any case, or nothing.
std::optional<SourceChoice> choiceNamed(std::string_view name);
// The choice the user names: an emulator's or a format's name (any case;
// empty: auto), with the placeholders AAA and BBB when partial; nothing for a
// name that names none.
std::optional<SourceChoice> readingChoice(std::string_view name, bool partial);

// A file that begins with a known signature is read whole, up to this size;
// a larger one is refused as no save state (or, under a button, read at the
// fixed offsets, saying why). Any other file has only the game's bytes read.
inline constexpr std::int64_t wholeFileLimit = formats::largestSaveState;

// A file up to this size is read whole in one read, whatever its signature:
// fewer system calls than a read of each region.
inline constexpr std::int64_t smallFileSize = std::int64_t{1} << 20;

// The team names' stretch: team 1's three characters, and team 2's 32 bytes on.
inline constexpr std::int32_t teamNamesSize = secondTeamNameDistance + 3;

// Everything of a save state that the rows and the warnings need, each byte
// as the file gave it (-1 where it ended). A walked state holds the game's
// memory; a file read at fixed offsets the bytes at them.
struct SaveState {
    std::array<GameByte, teamNamesSize> teamNames{};  // all -1 when none are read
    // Each team's 261 bytes from its block: the block, then at 250 its injury flags.
    std::array<std::array<GameByte, teamStretchSize>, 2> teams{};
    std::array<GameByte, 2 * sideTableSize> sideTables{};  // team 1's, then team 2's
    std::array<GameByte, scoreBytesSize> score{};
    std::array<GameByte, extraBytesSize> extra{};

    // Where the bytes were read: in the file, or in the walked memory laid
    // out work RAM, CPU RAM, name tables. A partial one reads no team names
    // (readsTeamNames).
    DataOffsets offsets{};
    std::optional<formats::StateFormat> format;  // the format walked, if any
    // Why a file that begins with a known signature was read at fixed
    // offsets after all; empty otherwise.
    std::string walkFailure;
    // A file of no known signature read under auto: the emulator at whose
    // fixed offsets (with the size override) its game makes sense, and
    // whether that was told by its period scores adding up, another's game
    // making sense too; nothing for any other file.
    std::optional<SourceKind> guessedLayout;
    bool guessedByScores = false;
    // The file's size: as it was opened, for a file read region by region;
    // the bytes read, for one read whole (a file that shrank meanwhile is
    // taken as it was read).
    std::int64_t fileSize = 0;
};

// A file opened for its save state, as openSaveState opens it: one up to
// smallFileSize read whole at once (one read costs less than the reads of
// the regions one by one), a larger one kept open to be read where the
// decision asks. A caller that must look at a file's first bytes before it
// knows it is a save state (the season book: rows or a state) looks at
// whole, or reads the open file, and then reads the state of the same file.
struct StateFile {
    ReadOnlyFile file;
    std::string path;
    std::optional<std::vector<std::uint8_t>> whole;  // a small file's bytes
};
// Opens path as given (a relative one from the working folder); fails as Open
// or as the read of a small file fails.
Result<StateFile> openStateFile(const std::string& path);
// The game's bytes of an opened file under choice, as openSaveState reads them.
Result<SaveState> readSaveState(StateFile& file, const SourceChoice& choice);

// Opens path as given (a relative one from the working folder) and reads the
// game's bytes of it under choice: a file that begins with a known signature
// (or any file, under a format named) is read whole and walked, unless it is
// larger than any save state; any other at the choice's fixed offsets, a file
// up to smallFileSize in one read and a larger one region by region. Under
// auto, a file of no known signature is tried at each emulator's fixed
// offsets (Partial ones when the choice is Partial) and read at the one
// where its game makes sense (gameFlaw), or, where that is so at more
// than one, at the one of them whose period scores add up to the totals;
// none or several: it fails as NoSignature, the reason naming them. Fails
// as Open, as TooLarge, or (a format asked for) as the walk fails, with the
// path.
Result<SaveState> openSaveState(const std::string& path, const SourceChoice& choice);
// The same decision over bytes in memory, the path left empty.
Result<SaveState> openSaveState(std::span<const std::uint8_t> bytes, const SourceChoice& choice);

// Why the game a state read at fixed offsets holds is none a screen shows: a
// region the file ends before, a team name empty, unprintable or the same as
// the other's (junkNames), or a score byte that is not binary-coded decimal;
// empty when it makes a game. Names are looked at where the offsets read them.
std::string gameFlaw(const SaveState& state);

// Whether each team's four period scores add up to its total score.
bool scoresAddUp(const SaveState& state);

// The game's bytes of a walked state, in its memory's layout; a byte of an
// image the state did not hold reads -1.
SaveState walkedSaveState(const formats::WalkedState& walked, bool partial);

// The bytes of one region of dataRegions(state.offsets), by its index there.
std::span<const GameByte> regionBytes(const SaveState& state, std::size_t region);

// The name of the first region (in the order of dataRegions) that the file
// ended before the end of, or an empty name when it holds them all.
std::string_view firstRegionMissing(const SaveState& state);

// Whether the file held none of the game's data: it ended before every region.
bool holdsNoGameData(const SaveState& state);

}  // namespace quillorn
