#include "input/formats/save_state_formats.h"

#include <array>
#include <cstring>

#include "input/formats/format_readers.h"

namespace quillorn::formats {

std::string_view formatName(StateFormat format) {
    switch (format) {
        case StateFormat::Nestopia:
            return "Nestopia";
        case StateFormat::VirtuaNES:
            return "VirtuaNES";
        case StateFormat::Fceux:
            return "FCEUX";
    }
    return "unknown";
}

std::optional<StateFormat> detectFormat(std::span<const std::uint8_t> head) {
    const auto startsWith = [head](std::string_view signature) {
        return head.size() >= signature.size() &&
               std::memcmp(head.data(), signature.data(), signature.size()) == 0;
    };
    if (startsWith(std::string_view("NST\x1A", 4))) return StateFormat::Nestopia;
    if (startsWith("VirtuaNES ST")) return StateFormat::VirtuaNES;
    if (startsWith("FCSX")) return StateFormat::Fceux;
    return std::nullopt;
}

ImageResult readMemoryImages(ByteSource& source, std::optional<StateFormat> format,
                             MemoryImages& images) {
    ImageResult result;
    images = MemoryImages{};
    if (!format) {
        std::array<std::uint8_t, signatureLength> head{};
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(source.size(), static_cast<std::int64_t>(head.size())));
        if (source.read(0, std::span(head).first(count)))
            format = detectFormat(std::span(head).first(count));
        if (!format) {
            result.reason = "has no known save-state signature (Nestopia, VirtuaNES or FCEUX)";
            result.noSignature = true;
            return result;
        }
    }
    result.format = format;
    switch (*format) {
        case StateFormat::Nestopia:
            result.reason = readNestopiaImages(source, images);
            break;
        case StateFormat::VirtuaNES:
            result.reason = readVirtuaNesImages(source, images);
            break;
        case StateFormat::Fceux:
            result.reason = readFceuxImages(source, images);
            break;
    }
    if (result.ok()) {
        const std::string name(formatName(*format));
        if (images.cpuRamHeld == 0) result.reason = name + " save state: its CPU RAM is empty";
        if (images.workRamHeld == 0) result.reason = name + " save state: its work RAM is empty";
        if (images.nameTableHeld == 0)
            result.reason = name + " save state: its name-table RAM is empty";
    }
    return result;
}

ImageResult readMemoryImages(std::span<const std::uint8_t> bytes, std::optional<StateFormat> format,
                             MemoryImages& images) {
    ByteSource source(bytes);
    return readMemoryImages(source, format, images);
}

ImageResult readMemoryImagesFromFile(const std::string& path, std::optional<StateFormat> format,
                                     MemoryImages& images) {
    ByteSource source;
    std::string reason;
    if (!source.open(path, reason)) return {format, reason};
    return readMemoryImages(source, format, images);
}

}  // namespace quillorn::formats
