// Any save-state bytes through a whole extraction in memory. Input layout:
//   byte 0        choice: 0-5 the six buttons' profiles, 6-7 offsets of its own
//   [16 bytes]    with 6-7 only: four offsets T,P,S,E (low byte first, 31 bits)
//                 and, from T's top bit, a VirtuaNES profile with them (which
//                 has the size override) rather than offsets of the user's own
//   byte          path length L (0-31), then L bytes of path (the game number)
//   2 x byte      where the save state is cut into three segments
//   2 x byte      the gaps placed between them (in KiB) for a segmented reader
//   the rest      the save state
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "input/save_state_reader.h"
#include "input/save_state_source.h"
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
    return profileChoice(SourceProfile{SourceKind::VirtuaNES, own.teamNamesOffset,
                                       own.playerBlockOffset, own.scoreOffset, own.extraOffset});
}

// The byte a reader over pieces placed at their offsets must give at pos.
int modelByte(const std::vector<MemorySegment>& pieces, std::int64_t size, std::int64_t pos) {
    if (pos < 0 || pos >= size) return -1;
    for (const MemorySegment& piece : pieces) {
        if (pos >= piece.offset &&
            pos - piece.offset < static_cast<std::int64_t>(piece.bytes.size()))
            return piece.bytes[static_cast<std::size_t>(pos - piece.offset)];
    }
    return -1;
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
    const std::array<std::uint8_t, 2> cuts{in.byte(), in.byte()};
    const std::array<std::uint8_t, 2> gaps{in.byte(), in.byte()};
    const std::span<const std::uint8_t> state = in.rest();

    // The whole save state from memory, through the one way in.
    SaveStateSource source = openSaveState(state, choice);
    require(source.ok());  // a button's profile or offsets read any bytes
    const ExtractedFiles reference = extractAndCheck(source, path);
    // Bytes that walked as a format were not read at offsets: nothing more to compare.
    if (source.format()) return 0;
    const DataOffsets offsets = source.offsets();

    // The same bytes in three segments, given out of order: the same files.
    std::array<std::size_t, 2> at{state.size() * cuts[0] / 255, state.size() * cuts[1] / 255};
    std::sort(at.begin(), at.end());
    std::vector<MemorySegment> pieces = {
        {0, state.first(at[0])},
        {static_cast<std::int64_t>(at[0]), state.subspan(at[0], at[1] - at[0])},
        {static_cast<std::int64_t>(at[1]), state.subspan(at[1])}};
    {
        SaveStateReader segmented({pieces[2], pieces[0], pieces[1]},
                                  static_cast<std::int64_t>(state.size()));
        const ExtractedFiles files = extractAndCheck(segmented, offsets, path);
        require(files.player == reference.player && files.team == reference.team);
    }

    // With gaps between the segments: every byte outside them reads -1.
    pieces[1].offset += std::int64_t{gaps[0]} << 10;
    pieces[2].offset = pieces[1].offset + static_cast<std::int64_t>(pieces[1].bytes.size()) +
                       (std::int64_t{gaps[1]} << 10);
    const std::int64_t gappedSize =
        pieces[2].offset + static_cast<std::int64_t>(pieces[2].bytes.size());
    SaveStateReader gapped({pieces[1], pieces[2], pieces[0]}, gappedSize);
    std::vector<std::int64_t> probes = {-1,
                                        0,
                                        gappedSize - 1,
                                        gappedSize,
                                        offsets.teamNamesOffset,
                                        offsets.playerBlockOffset,
                                        offsets.scoreOffset,
                                        offsets.extraOffset};
    for (const MemorySegment& piece : pieces) {
        const std::int64_t end = piece.offset + static_cast<std::int64_t>(piece.bytes.size());
        for (const std::int64_t p : {piece.offset - 1, piece.offset, end - 1, end})
            probes.push_back(p);
    }
    for (const std::int64_t p : probes) {
        gapped.seek(p);
        require(gapped.readByte() == modelByte(pieces, gappedSize, p < 0 ? 0 : p));
    }
    extractAndCheck(gapped, offsets, path);
    return 0;
}
