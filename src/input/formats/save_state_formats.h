// Save-state formats whose memory images Quillorn finds by walking the file:
// Nestopia .nst (chunks, raw or zlib blocks), VirtuaNES .st0-.st9 (blocks, with
// or without battery RAM) and FCEUX .fc0-.fc9 (sections, raw or zlib body).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/formats/byte_source.h"
#include "input/formats/memory_images.h"

namespace quillorn::formats {

enum class StateFormat { Nestopia, VirtuaNES, Fceux };

// Every format there is, in the order the user is shown them. A new format
// named here can be chosen on the command line and is listed in its help.
inline constexpr std::array knownFormats = {StateFormat::Nestopia, StateFormat::VirtuaNES,
                                            StateFormat::Fceux};

std::string_view formatName(StateFormat format);

// How many leading bytes detectFormat needs at most.
inline constexpr std::size_t signatureLength = 12;

// The format whose signature the file begins with: "NST" followed by 0x1A,
// "VirtuaNES ST" or "FCSX". Nothing for any other start (Nesticle files have
// no signature).
std::optional<StateFormat> detectFormat(std::span<const std::uint8_t> head);

struct ImageResult {
    std::optional<StateFormat> format;  // the format read, when known
    std::string reason;                 // empty on success, else what is wrong
    bool noSignature = false;           // the format was to be detected, and none was known
    bool ok() const { return reason.empty(); }
};

// Finds the three memory images in a save state. With no format given, the
// file's signature chooses. On failure images are unspecified and reason
// names what is wrong with the file. Memory stays bounded by the images and a
// few KiB of buffers, whatever the file's size or contents.
ImageResult readMemoryImages(ByteSource& source, std::optional<StateFormat> format,
                             MemoryImages& images);

// The same for bytes in memory (the entry point for fuzzing) and for a file.
ImageResult readMemoryImages(std::span<const std::uint8_t> bytes, std::optional<StateFormat> format,
                             MemoryImages& images);
ImageResult readMemoryImagesFromFile(const std::string& path, std::optional<StateFormat> format,
                                     MemoryImages& images);

}  // namespace quillorn::formats
