// Any bytes through the save-state format walks and RetroArch's containers,
// and what they find through a whole extraction. run_fuzzers.sh runs it with
// a timeout of 1 s for inputs of up to 128 KiB, so that a walk that is not
// linear in the size of its input is a finding. Byte 0 chooses the format
// (modulo one more than the formats): 0 by the file's signature, then each
// row of formatTable by its place, 1 Nestopia, 2 VirtuaNES, 3 FCEUX, 4 FCEUmm,
// 5 QuickNES, 6 Mesen, 7 Mesen 2; the rest is the save state, bare or in any
// containers.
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
    const std::size_t choice = in.byte() % (knownFormats.size() + 1);
    const std::optional<StateFormat> format =
        choice == 0 ? std::nullopt : std::optional(knownFormats[choice - 1]);
    const Result<WalkedState> walked = walkSaveState(in.rest(), format);
    if (!walked.ok()) {
        const Failure& failure = walked.failure();
        fuzz::require(!failure.reason.empty() && failure.path.empty());
        fuzz::require(
            !failure.offset ||
            (*failure.offset >= 0 && static_cast<std::size_t>(*failure.offset) < in.rest().size()));
        // NoSignature only where a format was to be found; always for bytes
        // of no known signature then.
        fuzz::require(failure.kind != Failure::Kind::NoSignature || !format);
        fuzz::require(format || hasKnownSignature(in.rest()) ||
                      failure.kind == Failure::Kind::NoSignature);
        fuzz::require(failure.kind != Failure::Kind::WrongFormat || format);
        return 0;
    }
    if (format) fuzz::require(walked->format == *format);
    const MemoryImages& images = walked->images;
    // A file is read whole or refused: no image is shorter than the NES's.
    fuzz::require(images.cpuRamHeld == cpuRamSize);
    fuzz::require(images.workRamHeld == workRamSize);
    fuzz::require(images.nameTableHeld == nameTableSize);
    const fuzz::ExtractedFiles files =
        fuzz::extractAndCheck(walkedSaveState(*walked, false), "game00.st0");

    // The one way in gives the same files for the same bytes.
    const Result<SaveState> state = openSaveState(in.rest(), formatChoice(format));
    fuzz::require(state.ok() && state->format == walked->format);
    const fuzz::ExtractedFiles opened = fuzz::extractAndCheck(*state, "game00.st0");
    fuzz::require(opened.player == files.player && opened.team == files.team);
    return 0;
}
