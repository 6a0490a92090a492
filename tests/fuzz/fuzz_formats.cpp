// Any bytes through the save-state format readers and RetroArch's containers,
// and what they find through a whole extraction. Byte 0 chooses the format
// (modulo 8): 0 by the file's signature, 1 Nestopia, 2 VirtuaNES, 3 FCEUX,
// 4 FCEUmm, 5 QuickNES, 6 Mesen, 7 Mesen 2; the rest is the save state, bare
// or in any containers.
#include <cstdint>
#include <optional>

#include "fuzz_input.h"
#include "input/formats/save_state_formats.h"
#include "input/save_state.h"
#include "output_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillorn;
    using namespace quillorn::formats;
    fuzz::FuzzInput in({data, size});
    static_assert(knownFormats.size() == 7);
    const std::uint8_t choice = in.byte() % 8;
    const std::optional<StateFormat> format =
        choice == 0 ? std::nullopt : std::optional(static_cast<StateFormat>(choice - 1));
    MemoryImages images;
    const ImageResult result = readMemoryImages(in.rest(), format, images);
    if (format) fuzz::require(result.format == format);
    if (!result.ok()) return 0;
    // A file is read whole or refused: no image is shorter than the NES's.
    fuzz::require(images.cpuRamHeld == cpuRamSize);
    fuzz::require(images.workRamHeld == workRamSize);
    fuzz::require(images.nameTableHeld == nameTableSize);
    const fuzz::ExtractedFiles files =
        fuzz::extractAndCheck(walkedSaveState({*result.format, images}, false), "game00.st0");

    // The one way in gives the same files for the same bytes.
    const Result<SaveState> state = openSaveState(in.rest(), formatChoice(format));
    fuzz::require(state.ok() && state->format == result.format);
    const fuzz::ExtractedFiles opened = fuzz::extractAndCheck(*state, "game00.st0");
    fuzz::require(opened.player == files.player && opened.team == files.team);
    return 0;
}
