/*
 * Turns a source's bytes into memory images by way of walkSaveState, and its outcome into an
 * ImageResult. The source is read at its start first, then again from offset 0 for its full size
 * if that start and the size pass. Both read methods give every byte asked for or false, so a
 * short read is told as a failure.
 */
#include "input/formats/legacy_sources.h"

#include <algorithm>
#include <vector>

#include "input/formats/save_state_formats.h"

namespace quillorn::formats {

bool SpanSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    // Subtracting offset from size() cannot overflow, as offset + out.size() could; an empty read
    // at offset == size() succeeds.
    if (offset < 0 || offset > size() || static_cast<std::int64_t>(out.size()) > size() - offset)
        return false;
    std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
    return true;
}

bool FileSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    return file_.readAt(offset, out) == out.size();
}

ImageResult readMemoryImages(ByteSource& source, std::optional<StateFormat> format,
                             MemoryImages& images) {
    const std::int64_t size = source.size();
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::int64_t>(size, signatureLength)));
    // A file of no known signature is refused, or told so, by its start alone;
    // one that passes any save state's size, by its size alone.
    const bool whole =
        source.read(0, bytes) && hasKnownSignature(bytes) && size <= largestSaveState;
    if (whole) {
        bytes.resize(static_cast<std::size_t>(size));
        if (!source.read(0, bytes)) {
            return {format, "became shorter while it was read (it was " + std::to_string(size) +
                                " bytes long when opened)"};
        }
    }
    const auto tooLarge = [&] {
        return "is " + std::to_string(size) + " bytes long, more than any save state holds (" +
               std::to_string(largestSaveState) + " bytes)";
    };
    if (!whole && hasKnownSignature(bytes)) return {format, tooLarge()};
    // With no known signature, bytes still holds just the start, which is enough for the walk to
    // refuse it.
    Result<WalkedState> walked = walkSaveState(bytes, format);
    if (!walked.ok()) {
        return {format, walked.failure().reason,
                walked.failure().kind == Failure::Kind::NoSignature};
    }
    // Written on success alone, so a failed walk leaves the caller's images as they were.
    images = walked->images;
    return {walked->format, {}};
}

}  // namespace quillorn::formats
