// The walks of the single formats over the core's data in memory. Each fills
// the images it finds, or tells why the data cannot be walked.
#pragma once

#include <cstdint>
#include <span>

#include "input/formats/memory_images.h"
#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

namespace quillorn::formats {

Status readNestopiaImages(std::span<const std::uint8_t> bytes, MemoryImages& images);
Status readVirtuaNesImages(std::span<const std::uint8_t> bytes, MemoryImages& images);
Status readFceuxImages(std::span<const std::uint8_t> bytes, MemoryImages& images);
Status readFceummImages(std::span<const std::uint8_t> bytes, MemoryImages& images);
Status readQuickNesImages(std::span<const std::uint8_t> bytes, MemoryImages& images);
Status readMesenImages(std::span<const std::uint8_t> bytes, MemoryImages& images);
Status readMesen2Images(std::span<const std::uint8_t> bytes, MemoryImages& images);

}  // namespace quillorn::formats
