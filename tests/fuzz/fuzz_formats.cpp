// Any bytes through the save-state format readers, and what they find through
// a whole extraction. Byte 0 chooses the format: 0 by the file's signature,
// 1 Nestopia, 2 VirtuaNES, 3 FCEUX; the rest is the save state.
#include <cstdint>
#include <optional>

#include "fuzz_input.h"
#include "input/formats/save_state_formats.h"
#include "input/save_state_source.h"
#include "output_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillorn;
    using namespace quillorn::formats;
    fuzz::FuzzInput in({data, size});
    const std::uint8_t choice = in.byte() % 4;
    const std::optional<StateFormat> format =
        choice == 0 ? std::nullopt : std::optional(static_cast<StateFormat>(choice - 1));
    MemoryImages images;
    const ImageResult result = readMemoryImages(in.rest(), format, images);
    if (format) fuzz::require(result.format == format);
    if (!result.ok()) return 0;
    fuzz::require(images.cpuRamHeld > 0 && images.cpuRamHeld <= cpuRamSize);
    fuzz::require(images.workRamHeld > 0 && images.workRamHeld <= workRamSize);
    fuzz::require(images.nameTableHeld > 0 && images.nameTableHeld <= nameTableSize);
    SaveStateReader reader = layoutReader(images);
    const fuzz::ExtractedFiles files =
        fuzz::extractAndCheck(reader, imageLayoutOffsets, "game00.st0");

    // The one way in gives the same files for the same bytes.
    SaveStateSource source = openSaveState(in.rest(), formatChoice(format));
    fuzz::require(source.ok() && source.format() == result.format);
    const fuzz::ExtractedFiles opened = fuzz::extractAndCheck(source, "game00.st0");
    fuzz::require(opened.player == files.player && opened.team == files.team);
    return 0;
}
