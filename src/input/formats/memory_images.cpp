/*
 * Lists the held part of each image as segments in ascending layout order, leaving gaps where an
 * image is short.
 */
#include "input/formats/memory_images.h"

#include <algorithm>

namespace quillorn::formats {

std::vector<MemorySegment> layoutSegments(const MemoryImages& images) {
    std::vector<MemorySegment> segments;
    const auto add = [&segments](std::int32_t at, std::span<const std::uint8_t> image,
                                 std::size_t held) {
        // CPU RAM held to 0x700 covers 0x2000-0x26FF; min keeps first() within the image.
        if (held > 0) segments.push_back({at, image.first(std::min(held, image.size()))});
    };
    add(workRamAt, images.workRam, images.workRamHeld);
    add(cpuRamAt, images.cpuRam, images.cpuRamHeld);
    add(nameTableAt, images.nameTable, images.nameTableHeld);
    return segments;
}

}  // namespace quillorn::formats
