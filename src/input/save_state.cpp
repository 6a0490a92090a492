#include "input/save_state.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "input/formats/memory_images.h"
#include "input/game_sense.h"
#include "input/read_only_file.h"
#include "input/team_abbreviations.h"

namespace quillorn {
namespace {

std::string lowered(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Fills out with the bytes from offset that read(offset, buffer) gives, the
// rest with -1. A negative offset reads from the first byte.
template <typename Read>
void readStretch(std::span<GameByte> out, std::int64_t offset, Read& read) {
    std::array<std::uint8_t, teamStretchSize> buffer;  // the longest stretch
    const std::size_t got =
        read(std::max<std::int64_t>(offset, 0), std::span(buffer).first(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = i < got ? GameByte{buffer[i]} : GameByte{-1};
}

// The game's bytes at offsets, each stretch from read (the team names only
// where the offsets read them).
template <typename Read>
SaveState gather(const DataOffsets& offsets, Read read) {
    SaveState state;
    state.offsets = offsets;
    state.teamNames.fill(-1);
    if (readsTeamNames(state.offsets))
        readStretch(state.teamNames, state.offsets.teamNamesOffset, read);
    for (int team = 1; team <= 2; ++team)
        readStretch(state.teams[static_cast<std::size_t>(team - 1)],
                    teamBlockOffset(state.offsets, team), read);
    readStretch(state.sideTables, sideTableOffset(state.offsets, 1), read);
    readStretch(state.score, state.offsets.scoreOffset, read);
    readStretch(state.extra, state.offsets.extraOffset, read);
    return state;
}

// Reads bytes in memory.
auto memoryRead(std::span<const std::uint8_t> bytes) {
    return [bytes](std::int64_t offset, std::span<std::uint8_t> out) -> std::size_t {
        const auto size = static_cast<std::int64_t>(bytes.size());
        if (offset >= size) return 0;
        const auto count = static_cast<std::size_t>(
            std::min(static_cast<std::int64_t>(out.size()), size - offset));
        std::copy_n(bytes.begin() + offset, count, out.begin());
        return count;
    };
}

// The byte of the walked memory at a place of its layout, or -1 outside what
// the state held.
int layoutByte(const formats::MemoryImages& images, std::int64_t at) {
    const auto from = [at](std::int64_t start, std::span<const std::uint8_t> image,
                           std::size_t held) -> int {
        const std::int64_t i = at - start;
        if (i < 0 || i >= static_cast<std::int64_t>(std::min(held, image.size()))) return -1;
        return image[static_cast<std::size_t>(i)];
    };
    if (at < formats::cpuRamAt) return from(formats::workRamAt, images.workRam, images.workRamHeld);
    if (at < formats::nameTableAt) return from(formats::cpuRamAt, images.cpuRam, images.cpuRamHeld);
    return from(formats::nameTableAt, images.nameTable, images.nameTableHeld);
}

}  // namespace

SaveState walkedSaveState(const formats::WalkedState& walked, bool partial) {
    const DataOffsets layout = formats::imageLayoutOffsets;
    SaveState state = gather(partial ? withoutTeamNames(layout) : layout,
                             [&walked](std::int64_t offset, std::span<std::uint8_t> out) {
                                 std::size_t got = 0;
                                 for (; got < out.size(); ++got) {
                                     const int byte = layoutByte(
                                         walked.images, offset + static_cast<std::int64_t>(got));
                                     if (byte < 0) break;
                                     out[got] = static_cast<std::uint8_t>(byte);
                                 }
                                 return got;
                             });
    state.format = walked.format;
    return state;
}

namespace {

// The offsets of a file read at fixed offsets (partial ones read no names).
DataOffsets fixedOffsets(const SourceChoice& choice, std::int64_t fileSize) {
    return choice.way == SourceWay::Offsets ? choice.offsets
                                            : applySizeOverride(choice.profile, fileSize).offsets;
}

// What a file (read whole, as bytes) gives under a choice that walks it: the
// walked memory, the failure of a format asked for, or else the bytes at the
// profile's fixed offsets with why the walk failed.
Result<SaveState> walkOrFixed(std::span<const std::uint8_t> bytes, const SourceChoice& choice,
                              const std::string& path) {
    const bool format = choice.way == SourceWay::Format;
    Result<formats::WalkedState> walked =
        formats::walkSaveState(bytes, format ? choice.format : std::nullopt);
    SaveState state;
    if (walked) {
        state = walkedSaveState(*walked, isPartial(choice));
    } else if (format) {
        Failure failure = walked.failure();
        failure.path = path;
        return failure;
    } else {
        const auto size = static_cast<std::int64_t>(bytes.size());
        state = gather(fixedOffsets(choice, size), memoryRead(bytes));
        if (walked.failure().kind != Failure::Kind::NoSignature)
            state.walkFailure = walked.failure().reason;
    }
    state.fileSize = static_cast<std::int64_t>(bytes.size());
    return state;
}

// Bytes in memory, as a source of a save state's bytes.
struct MemorySource {
    std::span<const std::uint8_t> bytes;

    std::int64_t size() const { return static_cast<std::int64_t>(bytes.size()); }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> out) const {
        return memoryRead(bytes)(offset, out);
    }
    std::span<const std::uint8_t> whole() const { return bytes; }
    const Failure* failed() const { return nullptr; }
};

// An open file larger than smallFileSize, read where it is asked for. A
// read that fails ends the reading: nothing more is read, and its failure is
// the file's (failed()).
struct FileSource {
    ReadOnlyFile& file;
    std::vector<std::uint8_t> bytes{};  // once it has been read whole
    std::optional<Failure> failure{};

    std::int64_t size() const { return file.size(); }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> out) {
        if (failure) return 0;
        Result<std::size_t> got = file.readAt(offset, out);
        if (got) return *got;
        failure = got.failure();
        return 0;
    }
    // Read whole, once; a file that shrinks meanwhile is walked as it was read.
    std::span<const std::uint8_t> whole() {
        if (failure) return {};
        Result<std::vector<std::uint8_t>> read = file.readWhole();
        if (!read) {
            failure = read.failure();
            return {};
        }
        bytes = std::move(*read);
        return bytes;
    }
    const Failure* failed() const { return failure ? &*failure : nullptr; }
};

// What one emulator's fixed offsets make of a file of no signature.
struct LayoutTrial {
    SourceKind kind = SourceKind::Nesticle;
    SaveState state;
    std::string flaw;  // gameFlaw; empty: a game
};

// The names of the emulators, "Nesticle's and Nestopia's".
std::string possessives(const std::vector<const LayoutTrial*>& trials) {
    std::string text;
    for (std::size_t i = 0; i < trials.size(); ++i) {
        if (i > 0) text += i + 1 == trials.size() ? " and " : ", ";
        text += sourceName(trials[i]->kind);
        text += "'s";
    }
    return text;
}

// A file of no known signature under auto: read at the one emulator's fixed
// offsets (with the size override) where its game makes sense, or, where it
// does at several, at the one of them whose period scores add up; none or
// several: refused, naming them. The names are looked at even when the
// choice is Partial, which then writes AAA and BBB.
template <typename Source>
Result<SaveState> readUnsigned(Source& source, const SourceChoice& choice, const std::string& path,
                               std::span<const std::uint8_t> head) {
    const std::int64_t size = source.size();
    const auto read = [&source](std::int64_t offset, std::span<std::uint8_t> out) {
        return source.readAt(offset, out);
    };
    std::array<LayoutTrial, fixedProfiles.size()> trials;
    std::vector<const LayoutTrial*> games;
    for (std::size_t i = 0; i < fixedProfiles.size(); ++i) {
        LayoutTrial& trial = trials[i];
        trial.kind = fixedProfiles[i].kind;
        trial.state = gather(applySizeOverride(fixedProfiles[i], size).offsets, read);
        if (const Failure* failed = source.failed()) return *failed;
        trial.state.fileSize = size;
        trial.flaw = gameFlaw(trial.state);
        if (trial.flaw.empty()) games.push_back(&trial);
    }
    std::vector<const LayoutTrial*> addingUp;
    for (const LayoutTrial* game : games) {
        if (scoresAddUp(game->state)) addingUp.push_back(game);
    }
    const LayoutTrial* chosen = games.size() == 1      ? games.front()
                                : addingUp.size() == 1 ? addingUp.front()
                                                       : nullptr;
    if (chosen != nullptr) {
        SaveState state = chosen->state;
        state.guessedLayout = chosen->kind;
        state.guessedByScores = games.size() > 1;
        if (isPartial(choice)) {
            state.offsets = withoutTeamNames(state.offsets);
            state.teamNames.fill(-1);
        }
        return state;
    }
    // The walk of the first bytes says which signatures were looked for.
    std::string reason = formats::walkSaveState(head, std::nullopt).failure().reason;
    if (games.empty()) {
        reason += ", and its bytes make no game at any emulator's fixed offsets (";
        for (std::size_t i = 0; i < trials.size(); ++i) {
            if (i > 0) reason += "; ";
            reason += std::string(sourceName(trials[i].kind)) + "'s: " + trials[i].flaw;
        }
        reason += ")";
    } else {
        reason += ", and its bytes make a game at more than one emulator's fixed offsets (" +
                  possessives(games) + "), whose period scores " +
                  (addingUp.empty() ? "add up at none" : "add up at more than one");
    }
    return Failure{Failure::Kind::NoSignature, path, std::move(reason), std::nullopt};
}

// The one decision of how a save state is read, over its bytes in memory or
// in a file: the offsets of the user's own at once; a file that begins with a
// known signature, or any file under a format named, read whole and walked
// (unless it is larger than any save state: refused under a format, read at
// the fixed offsets under a button, saying why); any other under auto at the
// one emulator's fixed offsets where its game makes sense (readUnsigned), and
// under a button at its fixed offsets.
template <typename Source>
Result<SaveState> readFromSource(Source& source, const SourceChoice& choice,
                                 const std::string& path) {
    const std::int64_t size = source.size();
    const auto read = [&source](std::int64_t offset, std::span<std::uint8_t> out) {
        return source.readAt(offset, out);
    };
    std::string walkFailure;
    if (choice.way != SourceWay::Offsets) {
        std::array<std::uint8_t, formats::signatureLength> head{};
        const std::span<const std::uint8_t> first = std::span(head).first(source.readAt(0, head));
        if (const Failure* failed = source.failed()) return *failed;
        const bool signature = formats::hasKnownSignature(first);
        const bool format = choice.way == SourceWay::Format;
        if (signature && size > wholeFileLimit) {
            Failure failure = formats::fileTooLarge(size);
            if (format) {
                failure.path = path;
                return failure;
            }
            walkFailure = std::move(failure.reason);
        } else if (format && !signature && !choice.format) {
            return readUnsigned(source, choice, path, first);
        } else if (format && !signature && size > wholeFileLimit) {
            // Of no known signature under a format named, and too large to
            // be read whole: the walk of its first bytes says why it is no
            // save state of it.
            return walkOrFixed(first, choice, path);
        } else if (signature || format) {
            const std::span<const std::uint8_t> whole = source.whole();
            if (const Failure* failed = source.failed()) return *failed;
            return walkOrFixed(whole, choice, path);
        }
    }
    // Only the game's bytes, each where the offsets put it: a file of any
    // size costs a few small reads.
    SaveState state = gather(fixedOffsets(choice, size), read);
    if (const Failure* failed = source.failed()) return *failed;
    state.walkFailure = std::move(walkFailure);
    state.fileSize = size;
    return state;
}

}  // namespace

std::vector<NamedChoice> namedChoices() {
    std::vector<NamedChoice> names = {{"nesticle", profileChoice(nesticleProfile)},
                                      {"nestopia", profileChoice(nestopiaProfile)},
                                      {"virtuanes", profileChoice(virtuanesProfile)}};
    // An emulator's name stays its profile, which walks the emulator's format
    // all the same; a format of another emulator is named after it.
    for (const formats::StateFormat format : formats::knownFormats) {
        std::string name(formats::emulatorName(format));
        const bool taken = std::any_of(names.begin(), names.end(),
                                       [&name](const NamedChoice& n) { return n.name == name; });
        if (!taken) names.push_back({std::move(name), formatChoice(format)});
    }
    names.push_back({"auto", formatChoice(std::nullopt)});
    return names;
}

std::optional<SourceChoice> choiceNamed(std::string_view name) {
    const std::string wanted = lowered(name);
    for (const NamedChoice& named : namedChoices()) {
        if (named.name == wanted) return named.choice;
    }
    return std::nullopt;
}

std::optional<SourceChoice> readingChoice(std::string_view name, bool partial) {
    std::optional<SourceChoice> choice =
        name.empty() ? formatChoice(std::nullopt) : choiceNamed(name);
    if (choice && partial) choice = partialChoice(*choice);
    return choice;
}

Result<SaveState> openSaveState(std::span<const std::uint8_t> bytes, const SourceChoice& choice) {
    MemorySource source{bytes};
    return readFromSource(source, choice, {});
}

Result<StateFile> openStateFile(const std::string& path) {
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(path);
    if (!opened) return opened.failure();
    StateFile file{std::move(*opened), path, std::nullopt};
    if (file.file.size() <= smallFileSize) {
        Result<std::vector<std::uint8_t>> bytes = file.file.readWhole();
        if (!bytes) return bytes.failure();
        file.whole = std::move(*bytes);
    }
    return file;
}

Result<SaveState> readSaveState(StateFile& file, const SourceChoice& choice) {
    if (file.whole) {
        MemorySource source{*file.whole};
        return readFromSource(source, choice, file.path);
    }
    FileSource source{file.file};
    return readFromSource(source, choice, file.path);
}

Result<SaveState> openSaveState(const std::string& path, const SourceChoice& choice) {
    Result<StateFile> file = openStateFile(path);
    if (!file) return file.failure();
    return readSaveState(*file, choice);
}

std::string gameFlaw(const SaveState& state) {
    const std::string_view missing = firstRegionMissing(state);
    if (!missing.empty()) return "the file ends before the end of the " + std::string(missing);
    if (readsTeamNames(state.offsets)) {
        const TeamAbbreviations names = readTeamAbbreviations(state);
        const JunkNames junk = junkNames(names.team1, names.team2);
        const std::string team = "team " + std::to_string(junk.team) + "'s name";
        switch (junk.kind) {
            case JunkKind::Empty:
                return team + " is empty";
            case JunkKind::Unprintable:
                return team + " is not printable text";
            case JunkKind::Equal:
                return "both teams have the same name";
            case JunkKind::None:
                break;
        }
    }
    for (std::size_t i = 0; i < state.score.size(); ++i) {
        if (!bcdPoints(state.score[i]))
            return "score byte " + std::to_string(i + 1) + ", " + scoreByteText(state.score[i]) +
                   ", is not binary-coded decimal";
    }
    return {};
}

bool scoresAddUp(const SaveState& state) {
    // Each team's four period scores, then its total: team 1's, then team 2's.
    for (std::size_t team = 0; team < 2; ++team) {
        int sum = 0;
        for (std::size_t period = 0; period < 4; ++period) {
            const std::optional<int> points = bcdPoints(state.score[team * 5 + period]);
            if (!points) return false;
            sum += *points;
        }
        const std::optional<int> total = bcdPoints(state.score[team * 5 + 4]);
        if (!total || *total != sum) return false;
    }
    return true;
}

std::span<const GameByte> regionBytes(const SaveState& state, std::size_t region) {
    const auto team = [&state](std::size_t t) { return std::span<const GameByte>(state.teams[t]); };
    switch (region) {
        case 0:
            return readsTeamNames(state.offsets) ? std::span<const GameByte>(state.teamNames)
                                                 : std::span<const GameByte>();
        case 1:
            return team(0).first(teamBlockSize);
        case 2:
            return team(0).subspan(injuryFlagsDistance, injuryFlagsSize);
        case 3:
            return team(1).first(teamBlockSize);
        case 4:
            return team(1).subspan(injuryFlagsDistance, injuryFlagsSize);
        case 5:
            return state.sideTables;
        case 6:
            return state.score;
        default:
            return state.extra;
    }
}

std::string_view firstRegionMissing(const SaveState& state) {
    const auto regions = dataRegions(state.offsets);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const std::span<const GameByte> bytes = regionBytes(state, i);
        if (std::find(bytes.begin(), bytes.end(), GameByte{-1}) != bytes.end())
            return regions[i].name;
    }
    return {};
}

bool holdsNoGameData(const SaveState& state) {
    for (std::size_t i = 0; i < dataRegions(state.offsets).size(); ++i) {
        const std::span<const GameByte> bytes = regionBytes(state, i);
        if (!bytes.empty() && bytes.front() >= 0) return false;
    }
    return true;
}

}  // namespace quillorn
