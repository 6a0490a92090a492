#include "input/formats/save_state_formats.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "input/formats/containers.h"
#include "input/formats/walk_bytes.h"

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

// "an FCEUX", "a Mesen 2": the format's name after its article.
std::string withArticle(StateFormat format) {
    const std::string_view name = formatName(format);
    return (name.starts_with('F') ? "an " : "a ") + std::string(name);
}

const FormatInfo& formatInfo(StateFormat format) {
    return *std::find_if(formatTable.begin(), formatTable.end(),
                         [format](const FormatInfo& known) { return known.format == format; });
}

// Whether every image the format holds is as long as the NES's.
Status checkImages(std::string_view format, const MemoryImages& images) {
    struct Image {
        const char* name;
        std::size_t held;
        std::size_t size;
    };
    for (const Image& image : {Image{"CPU RAM", images.cpuRamHeld, cpuRamSize},
                               Image{"work RAM", images.workRamHeld, workRamSize},
                               Image{"name-table RAM", images.nameTableHeld, nameTableSize}}) {
        if (image.held == 0)
            return damaged(std::string(format) + " save state: its " + image.name + " is empty");
        if (image.held < image.size) {
            return damaged(std::string(format) + " save state: its " + image.name + " is " +
                           std::to_string(image.held) + " bytes long, shorter than the " +
                           std::to_string(image.size) + " bytes of the NES's " + image.name);
        }
    }
    return {};
}

}  // namespace

Failure fileTooLarge(std::int64_t size) {
    return tooLarge("is " + std::to_string(size) + " bytes long, more than any save state holds (" +
                    std::to_string(largestSaveState) + " bytes)");
}

std::string_view formatName(StateFormat format) {
    return formatInfo(format).displayName;
}

std::string_view emulatorName(StateFormat format) {
    return formatInfo(format).emulatorName;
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
    for (const FormatInfo& known : formatTable) {
        if (startsWith(head, known.signature)) return known.format;
    }
    return std::nullopt;
}

bool hasKnownSignature(std::span<const std::uint8_t> head) {
    return detectFormat(head).has_value() || detectContainer(head).has_value();
}

Result<WalkedState> walkSaveState(std::span<const std::uint8_t> bytes,
                                  std::optional<StateFormat> format) {
    // Where the core's data lies in bytes, while it is bytes' own and not
    // inflated from them: a failure's offset is told only then, as a byte of
    // bytes.
    std::int64_t base = 0;
    bool inBytes = true;
    const auto failed = [&base, &inBytes](Failure failure) {
        if (failure.offset) {
            failure.offset = inBytes ? std::optional(base + *failure.offset) : std::nullopt;
        }
        return failure;
    };
    const auto size = static_cast<std::int64_t>(bytes.size());
    // A file of a known signature but of no save state's size is refused
    // before anything in it is walked or inflated.
    if (hasKnownSignature(bytes) && size > largestSaveState) {
        return failed(fileTooLarge(size));
    }

    InflatedBytes inflated;  // the innermost RZIP level, once there is one
    std::span<const std::uint8_t> core = bytes;
    for (int depth = 0;; ++depth) {
        const std::optional<Container> container = detectContainer(core);
        if (!container) break;
        if (depth == deepestContainers) {
            return failed(damaged("is wrapped in more than " + std::to_string(deepestContainers) +
                                  " RetroArch containers"));
        }
        if (*container == Container::Rzip) {
            Result<InflatedBytes> inner = inflateRzip(core);
            if (!inner.ok()) return failed(inner.failure());
            inflated = *std::move(inner);  // the level around it is released
            core = inflated.bytes();
            inBytes = false;
        } else {
            const Result<std::span<const std::uint8_t>> data = findRastateCore(core);
            if (!data.ok()) return failed(data.failure());
            base += data->data() - core.data();
            core = *data;
        }
    }

    const std::optional<StateFormat> found = detectFormat(core);
    if (!format && !found) {
        Failure failure;
        failure.kind = Failure::Kind::NoSignature;
        failure.reason = "has no known save-state signature (" + knownSignatures() + ")";
        return failure;
    }
    if (format && found && *found != *format) {
        Failure failure;
        failure.kind = Failure::Kind::WrongFormat;
        failure.reason = "not " + withArticle(*format) + " save state: it is " +
                         withArticle(*found) + " save state";
        return failure;
    }
    WalkedState walked{format.value_or(*found), {}};
    Status read = formatInfo(walked.format).read(core, walked.images);
    if (read.ok()) read = checkImages(formatName(walked.format), walked.images);
    if (!read.ok()) return failed(read.failure());
    return walked;
}

}  // namespace quillorn::formats
