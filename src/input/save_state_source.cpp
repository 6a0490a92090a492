#include "input/save_state_source.h"

#include <algorithm>
#include <cctype>

namespace quillorn {
namespace {

std::string lowered(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::vector<NamedChoice> namedChoices() {
    std::vector<NamedChoice> names = {{"nesticle", profileChoice(nesticleProfile)},
                                      {"nestopia", profileChoice(nestopiaProfile)},
                                      {"virtuanes", profileChoice(virtuanesProfile)}};
    // An emulator's name stays its profile, which walks the emulator's format
    // all the same; a format of another emulator is named after it.
    for (const formats::StateFormat format : formats::knownFormats) {
        std::string name(formats::emulatorName(format));
        const bool taken = std::any_of(names.begin(), names.end(),
                                       [&name](const NamedChoice& n) { return n.name == name; });
        if (!taken) names.push_back({std::move(name), formatChoice(format)});
    }
    names.push_back({"auto", formatChoice(std::nullopt)});
    return names;
}

std::optional<SourceChoice> choiceNamed(std::string_view name) {
    const std::string wanted = lowered(name);
    for (const NamedChoice& named : namedChoices()) {
        if (named.name == wanted) return named.choice;
    }
    return std::nullopt;
}

SaveStateSource::SaveStateSource(const std::string& path, const SourceChoice& choice) {
    partial_ = choice.partial;
    if (!file_.open(path, failure_)) {
        if (failure_.empty()) failure_ = "cannot be opened";
        return;
    }
    if (file_.size() > wholeFileLimit) {
        settleLarge(path, choice);
        return;
    }
    // One read for the whole file: the rows and the format walk both work
    // from memory afterwards.
    const auto size = static_cast<std::size_t>(file_.size());
    bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
    const std::size_t got = file_.readAt(0, std::span(bytes_.get(), size));
    settle(std::span<const std::uint8_t>(bytes_.get(), got), choice);
}

SaveStateSource::SaveStateSource(std::span<const std::uint8_t> bytes, const SourceChoice& choice) {
    partial_ = choice.partial;
    settle(bytes, choice);
}

void SaveStateSource::settle(std::span<const std::uint8_t> bytes, const SourceChoice& choice) {
    fileSize_ = static_cast<std::int64_t>(bytes.size());
    reader_.openBytes(bytes);
    if (choice.way == SourceWay::Offsets) {
        readAtFixedOffsets(choice);
        return;
    }
    formats::SpanSource source(bytes);
    if (walk(source, choice)) return;
    readAtFixedOffsets(choice);
}

void SaveStateSource::settleLarge(const std::string& path, const SourceChoice& choice) {
    fileSize_ = file_.size();
    if (choice.way != SourceWay::Offsets) {
        formats::FileSource source;
        std::string reason;
        if (!source.open(path, reason)) {
            failure_ = reason;
            return;
        }
        if (walk(source, choice)) return;
    }
    // A few small windows of the file, as the rows need them.
    std::string reason;
    if (!reader_.open(path, reason)) {
        failure_ = reason.empty() ? "cannot be opened" : reason;
        return;
    }
    readAtFixedOffsets(choice);
}

// Looks for the images by the file's format (by its signature, unless a
// format was asked for). True when that settles the file: the rows read the
// images found, or the format asked for refuses it; false when it is to be
// read at fixed offsets.
bool SaveStateSource::walk(formats::ByteSource& source, const SourceChoice& choice) {
    images_ = std::make_unique<formats::MemoryImages>();
    const formats::ImageResult found = formats::readMemoryImages(
        source, choice.way == SourceWay::Format ? choice.format : std::nullopt, *images_);
    if (found.ok()) {
        format_ = found.format;
        offsets_ = formats::imageLayoutOffsets;
        if (partial_) offsets_.teamNamesOffset = 0;
        reader_.openSegments(formats::layoutSegments(*images_), formats::layoutSize);
        return true;
    }
    if (choice.way == SourceWay::Format) {
        failure_ = found.reason;
        noSignature_ = found.noSignature;
        return true;
    }
    // A button's profile: a file of no known format is read at the fixed
    // offsets as it always was; one that looks like a format but does not
    // walk is read there too, and says why.
    if (!found.noSignature) walkFailure_ = found.reason;
    images_.reset();
    return false;
}

void SaveStateSource::readAtFixedOffsets(const SourceChoice& choice) {
    offsets_ = choice.way == SourceWay::Offsets
                   ? choice.offsets
                   : dataOffsets(applySizeOverride(choice.profile, fileSize_));
    if (partial_) offsets_.teamNamesOffset = 0;
}

}  // namespace quillorn
