#include "input/formats/save_state_formats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "input/formats/containers.h"
#include "input/formats/format_readers.h"

namespace quillorn::formats {
namespace {

// RetroArch puts at most two around a core's data; a few more are unwrapped
// before a file is refused, so that a wrapped file of another front-end works.
constexpr int deepestContainers = 4;

std::string knownSignatures() {
    std::string text;
    for (std::size_t i = 0; i < formatTable.size(); ++i) {
        if (i > 0) text += i + 1 == formatTable.size() ? " or " : ", ";
        text += formatTable[i].displayName;
    }
    return text + ", bare or in RetroArch's containers";
}

std::string readFormat(StateFormat format, ByteSource& source, MemoryImages& images) {
    switch (format) {
        case StateFormat::Nestopia:
            return readNestopiaImages(source, images);
        case StateFormat::VirtuaNES:
            return readVirtuaNesImages(source, images);
        case StateFormat::Fceux:
            return readFceuxImages(source, images);
        case StateFormat::Fceumm:
            return readFceummImages(source, images);
        case StateFormat::QuickNes:
            return readQuickNesImages(source, images);
        case StateFormat::Mesen:
            return readMesenImages(source, images);
        case StateFormat::Mesen2:
            return readMesen2Images(source, images);
    }
    return "unknown format";
}

// The reason an image the format holds is missing or shorter than the NES's.
std::string shortImage(std::string_view format, const MemoryImages& images) {
    struct Image {
        const char* name;
        std::size_t held;
        std::size_t size;
    };
    for (const Image& image : {Image{"CPU RAM", images.cpuRamHeld, cpuRamSize},
                               Image{"work RAM", images.workRamHeld, workRamSize},
                               Image{"name-table RAM", images.nameTableHeld, nameTableSize}}) {
        if (image.held == 0)
            return std::string(format) + " save state: its " + image.name + " is empty";
        if (image.held < image.size) {
            return std::string(format) + " save state: its " + image.name + " is " +
                   std::to_string(image.held) + " bytes long, shorter than the " +
                   std::to_string(image.size) + " bytes of the NES's " + image.name;
        }
    }
    return {};
}

}  // namespace

std::string_view formatName(StateFormat format) {
    for (const FormatInfo& known : formatTable) {
        if (known.format == format) return known.displayName;
    }
    return "unknown";
}

std::string_view emulatorName(StateFormat format) {
    for (const FormatInfo& known : formatTable) {
        if (known.format == format) return known.emulatorName;
    }
    return "unknown";
}

std::optional<StateFormat> formatNamed(std::string_view name) {
    for (const FormatInfo& known : formatTable) {
        if (name.size() == known.emulatorName.size() &&
            std::equal(name.begin(), name.end(), known.emulatorName.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
            })) {
            return known.format;
        }
    }
    return std::nullopt;
}

std::optional<StateFormat> detectFormat(std::span<const std::uint8_t> head) {
    if (startsWith(head, std::string_view("NST\x1A", 4))) return StateFormat::Nestopia;
    if (startsWith(head, "VirtuaNES ST")) return StateFormat::VirtuaNES;
    if (startsWith(head, "FCSX")) return StateFormat::Fceux;
    if (startsWith(head, "FCS\xFF")) return StateFormat::Fceumm;
    if (startsWith(head, "NESS")) return StateFormat::QuickNes;
    if (startsWith(head, "MST")) return StateFormat::Mesen;
    if (startsWith(head, "MSS")) return StateFormat::Mesen2;
    return std::nullopt;
}

ImageResult readMemoryImages(ByteSource& source, std::optional<StateFormat> format,
                             MemoryImages& images) {
    ImageResult result;
    result.format = format;
    // Only what an image holds is ever read: its bytes need no clearing.
    images.cpuRamHeld = images.workRamHeld = images.nameTableHeld = 0;

    // Each container unwrapped is a source over the one around it.
    std::vector<std::unique_ptr<ByteSource>> layers;
    ByteSource* core = &source;
    std::array<std::uint8_t, signatureLength> head{};
    std::span<const std::uint8_t> seen;
    for (int depth = 0;; ++depth) {
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(core->size(), static_cast<std::int64_t>(head.size())));
        seen = core->read(0, std::span(head).first(count)) ? std::span(head).first(count)
                                                           : std::span<const std::uint8_t>{};
        const std::optional<Container> container = detectContainer(seen);
        // A file of a known signature but of no save state's size is refused
        // before anything in it is walked or inflated.
        if (depth == 0 && (container || detectFormat(seen)) && source.size() > largestSaveState) {
            result.reason = "is " + std::to_string(source.size()) +
                            " bytes long, more than any save state holds (" +
                            std::to_string(largestSaveState) + " bytes)";
            return result;
        }
        if (!container) break;
        if (depth == deepestContainers) {
            result.reason = "is wrapped in more than " + std::to_string(deepestContainers) +
                            " RetroArch containers";
            return result;
        }
        if (*container == Container::Rzip) {
            auto inflated = std::make_unique<RzipSource>(*core);
            result.reason = inflated->open();
            if (!result.ok()) return result;
            layers.push_back(std::move(inflated));
        } else {
            std::int64_t begin = 0;
            std::int64_t size = 0;
            result.reason = findRastateCore(*core, begin, size);
            if (!result.ok()) return result;
            layers.push_back(std::make_unique<WindowSource>(*core, begin, size));
        }
        core = layers.back().get();
    }

    if (!format) {
        format = detectFormat(seen);
        if (!format) {
            result.reason = "has no known save-state signature (" + knownSignatures() + ")";
            result.noSignature = true;
            return result;
        }
    }
    result.format = format;
    result.reason = readFormat(*format, *core, images);
    if (result.ok()) result.reason = shortImage(formatName(*format), images);
    return result;
}

ImageResult readMemoryImages(std::span<const std::uint8_t> bytes, std::optional<StateFormat> format,
                             MemoryImages& images) {
    SpanSource source(bytes);
    return readMemoryImages(source, format, images);
}

ImageResult readMemoryImagesFromFile(const std::string& path, std::optional<StateFormat> format,
                                     MemoryImages& images) {
    FileSource source;
    std::string reason;
    if (!source.open(path, reason)) return {format, reason};
    ImageResult result = readMemoryImages(source, format, images);
    if (source.shrank()) {
        result.reason = "became shorter while it was read (it was " +
                        std::to_string(source.size()) + " bytes long when opened)";
    }
    return result;
}

bool hasKnownSignature(std::span<const std::uint8_t> head) {
    return detectFormat(head).has_value() || detectContainer(head).has_value();
}

Result<WalkedState> walkSaveState(std::span<const std::uint8_t> bytes,
                                  std::optional<StateFormat> format) {
    auto walked = std::make_unique<WalkedState>();
    const ImageResult found = readMemoryImages(bytes, format, walked->images);
    if (!found.ok()) {
        Failure failure;
        failure.kind = found.noSignature ? Failure::Kind::NoSignature : Failure::Kind::Damaged;
        failure.reason = found.reason;
        return failure;
    }
    walked->format = *found.format;
    return std::move(*walked);
}

}  // namespace quillorn::formats
