// Any save-state bytes through a whole extraction in memory. Input layout:
//   byte 0        choice: 0-5 the six buttons' profiles, 6-7 offsets of its own
//   [16 bytes]    with 6-7 only: four offsets T,P,S,E (low byte first, 31 bits)
//                 and, from T's top bit, a VirtuaNES profile with them (which
//                 has the size override) rather than offsets of the user's own
//   byte          path length L (0-31), then L bytes of path (the game number)
//   byte          where a copy of the save state is cut short
//   the rest      the save state
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "input/save_state.h"
#include "input/source_profile.h"
#include "output_invariants.h"

namespace quillorn::fuzz {
namespace {

constexpr std::array<SourceProfile, 6> builtInProfiles = {
    nesticleProfile,  partialProfile(nesticleProfile),
    nestopiaProfile,  partialProfile(nestopiaProfile),
    virtuanesProfile, partialProfile(virtuanesProfile)};

SourceChoice chooseSource(FuzzInput& in) {
    const std::uint8_t choice = in.byte() % 8;
    if (choice < builtInProfiles.size()) return profileChoice(builtInProfiles[choice]);
    const std::uint32_t names = in.u32();
    const auto offset = [](std::uint32_t v) { return static_cast<std::int32_t>(v & 0x7FFFFFFF); };
    const DataOffsets own{offset(names), offset(in.u32()), offset(in.u32()), offset(in.u32())};
    if ((names & 0x80000000u) == 0) return offsetsChoice(own);
    return profileChoice(SourceProfile{SourceKind::VirtuaNES, own});
}

// Each byte of a stretch is the file's byte at its offset, or -1 past the end.
void requireStretch(std::span<const GameByte> got, std::span<const std::uint8_t> file,
                    std::int64_t offset) {
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::int64_t at = offset + static_cast<std::int64_t>(i);
        const int want =
            at < static_cast<std::int64_t>(file.size()) ? file[static_cast<std::size_t>(at)] : -1;
        require(got[i] == want);
    }
}

}  // namespace
}  // namespace quillorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillorn;
    using namespace quillorn::fuzz;
    FuzzInput in({data, size});
    const SourceChoice choice = chooseSource(in);
    const std::size_t pathLength = in.byte() % 32;
    const std::span<const std::uint8_t> pathBytes = in.take(pathLength);
    const std::string path(pathBytes.begin(), pathBytes.end());
    const std::uint8_t cut = in.byte();
    const std::span<const std::uint8_t> bytes = in.rest();

    // The whole save state from memory, through the one way in.
    const Result<SaveState> state = openSaveState(bytes, choice);
    require(state.ok());  // a button's profile or offsets read any bytes
    const ExtractedFiles reference = extractAndCheck(*state, path);
    // Bytes that walked as a format were not read at offsets: nothing more to compare.
    if (state->format) return 0;
    const DataOffsets& o = state->offsets;
    if (o.teamNamesOffset != 0) requireStretch(state->teamNames, bytes, o.teamNamesOffset);
    for (int team = 1; team <= 2; ++team)
        requireStretch(state->teams[static_cast<std::size_t>(team - 1)], bytes,
                       teamBlockOffset(o, team));
    requireStretch(state->sideTables, bytes, sideTableOffset(o, 1));
    requireStretch(state->score, bytes, o.scoreOffset);
    requireStretch(state->extra, bytes, o.extraOffset);

    // The same offsets over a copy cut short: every byte the same or, past
    // the cut, -1, and the files still whole.
    const Result<SaveState> shorter =
        openSaveState(bytes.first(bytes.size() * cut / 255), offsetsChoice(o));
    require(shorter.ok());
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t i = 0; i < shorter->teams[t].size(); ++i)
            require(shorter->teams[t][i] == state->teams[t][i] || shorter->teams[t][i] == -1);
    }
    extractAndCheck(*shorter, path);
    if (cut == 255) {
        const ExtractedFiles same = extractAndCheck(*shorter, path);
        require(same.player == reference.player && same.team == reference.team);
    }
    return 0;
}
