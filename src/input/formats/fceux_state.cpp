// FCEUX .fc0-.fc9: a 16-byte header ("FCSX", the body's length, the version,
// the compressed length or 0xFFFFFFFF for a raw body), then the body, walked
// as a stream: sections of a type byte and a 32-bit size, holding entries of
// a 4-byte name, a 32-bit length and the data.
//
// The FCEUmm libretro core writes the same sections after a header of its
// own ("FCS" 0xFF, the body's length, the version, 0), never compressed.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "input/formats/format_readers.h"
#include "input/formats/inflate_stream.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t headerSize = 16;
constexpr std::uint32_t rawBody = 0xFFFFFFFF;

// A zlib body of up to this size is inflated whole into memory, which is
// faster than piece by piece; real bodies are under 128 KiB.
constexpr std::uint64_t wholeBodyLimit = std::uint64_t{1} << 20;

// The body, read once from start to end: raw from the file, or through zlib,
// inflated whole or a piece at a time.
class Body {
  public:
    Body(ByteSource& source, std::int64_t begin, std::string label)
        : source_(source), next_(begin), label_(std::move(label)) {}
    Body(ByteSource& source, std::int64_t begin, std::int64_t end, std::uint64_t length,
         std::string label)
        : source_(source), label_(std::move(label)) {
        if (length > wholeBodyLimit) {
            inflated_.emplace(source, begin, end, length);
            return;
        }
        const auto size = static_cast<std::size_t>(length);
        whole_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
        const WholeInflate got = inflateWhole(source, begin, end, std::span(whole_.get(), size));
        held_ = got.produced;
        wholeError_ = got.error;
    }
    const std::string& label() const { return label_; }

    bool read(std::span<std::uint8_t> out) {
        if (inflated_) return inflated_->read(out);
        if (whole_) {
            if (!wholeHolds(out.size())) return false;
            std::copy_n(whole_.get() + next_, out.size(), out.data());
            next_ += static_cast<std::int64_t>(out.size());
            return true;
        }
        if (!source_.read(next_, out)) return false;
        next_ += static_cast<std::int64_t>(out.size());
        return true;
    }
    bool skip(std::uint64_t count) {
        if (inflated_) return inflated_->skip(count);
        if (whole_ && !wholeHolds(count)) return false;
        next_ += static_cast<std::int64_t>(count);
        return true;
    }
    bool endsHere() {
        if (inflated_) return inflated_->endsAtLimit();
        return wholeError_.empty();
    }
    std::string failure() const {
        if (inflated_) return label_ + " save state: the zlib body " + inflated_->error();
        if (whole_) return label_ + " save state: the zlib body " + wholeError_;
        return label_ + " save state: the file cannot be read";
    }

  private:
    // Whether the inflated bytes hold count more: short only where the
    // stream broke or ended early, which wholeError_ tells.
    bool wholeHolds(std::uint64_t count) const {
        return count <= held_ - static_cast<std::size_t>(next_);
    }

    ByteSource& source_;
    std::int64_t next_ = 0;
    std::string label_;
    std::optional<InflateStream> inflated_;
    std::unique_ptr<std::uint8_t[]> whole_;
    std::size_t held_ = 0;
    std::string wholeError_;
};

struct Wanted {
    std::uint8_t section;
    const char* entry;  // 4 bytes
    const char* imageName;
    std::span<std::uint8_t> image;
    std::size_t* held;
    bool found = false;
};

std::string entryName(std::span<const std::uint8_t> name) {
    std::string text;
    for (std::uint8_t c : name) {
        if (c != 0) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    return text;
}

// Walks the sections of a body of length bytes to the three images.
std::string readFceuxSections(Body& body, std::uint64_t length, MemoryImages& images) {
    const std::string& label = body.label();
    std::array<Wanted, 3> wanted{{
        {1, "RAM\0", "CPU RAM", images.cpuRam, &images.cpuRamHeld},
        {3, "NTAR", "name-table RAM", images.nameTable, &images.nameTableHeld},
        {0x10, "WRAM", "work RAM", images.workRam, &images.workRamHeld},
    }};

    std::uint64_t at = 0;
    while (at < length) {
        std::array<std::uint8_t, 5> section;
        if (length - at < section.size()) {
            return label + " save state: a section header at body byte " + std::to_string(at) +
                   " is cut short by the end of the body";
        }
        if (!body.read(section)) return body.failure();
        const std::uint64_t size = readU32(section, 1);
        at += section.size();
        if (size > length - at) {
            return label + " save state: section " + std::to_string(section[0]) + " at body byte " +
                   std::to_string(at - section.size()) + " is " + std::to_string(size) +
                   " bytes long, past the end of the body (" + std::to_string(length) + " bytes)";
        }
        const bool walked = std::any_of(wanted.begin(), wanted.end(),
                                        [&](const Wanted& w) { return w.section == section[0]; });
        if (!walked) {
            if (!body.skip(size)) return body.failure();
            at += size;
            continue;
        }
        std::uint64_t in = 0;  // within the section
        while (in < size) {
            std::array<std::uint8_t, 8> entry;
            if (size - in < entry.size()) {
                return label + " save state: an entry header in section " +
                       std::to_string(section[0]) + " is cut short by the end of the section";
            }
            if (!body.read(entry)) return body.failure();
            in += entry.size();
            const std::uint64_t entryLength = readU32(entry, 4);
            if (entryLength > size - in) {
                return label + " save state: entry " + entryName(std::span(entry).first(4)) +
                       " in section " + std::to_string(section[0]) + " is " +
                       std::to_string(entryLength) + " bytes long, past the end of its section";
            }
            std::uint64_t left = entryLength;
            for (Wanted& w : wanted) {
                if (w.found || w.section != section[0] ||
                    std::memcmp(entry.data(), w.entry, 4) != 0)
                    continue;
                const std::size_t held =
                    static_cast<std::size_t>(std::min<std::uint64_t>(left, w.image.size()));
                if (!body.read(w.image.first(held))) return body.failure();
                *w.held = held;
                w.found = true;
                left -= held;
            }
            if (!body.skip(left)) return body.failure();
            in += entryLength;
        }
        at += size;
    }
    if (!body.endsHere()) {
        return body.failure() + " (" + std::to_string(length) + " bytes)";
    }
    for (const Wanted& w : wanted) {
        if (!w.found) {
            return std::string(label + " save state: holds no ") + w.imageName + " (no entry " +
                   entryName(std::span(reinterpret_cast<const std::uint8_t*>(w.entry), 4)) +
                   " in section " + std::to_string(w.section) + ")";
        }
    }
    return {};
}

}  // namespace

std::string readFceuxImages(ByteSource& source, MemoryImages& images) {
    std::array<std::uint8_t, headerSize> header;
    if (!readSignedHeader(source, header, "FCSX")) {
        return "not an FCEUX save state: it does not begin with \"FCSX\"";
    }
    const std::uint64_t length = readU32(header, 4);
    const std::uint32_t compressed = readU32(header, 12);
    const std::int64_t available = source.size() - headerSize;
    if (compressed == rawBody) {
        if (static_cast<std::int64_t>(length) > available) {
            return "FCEUX save state: the body of " + std::to_string(length) +
                   " bytes runs past the end of the file (" + std::to_string(source.size()) +
                   " bytes)";
        }
        Body body(source, headerSize, "FCEUX");
        return readFceuxSections(body, length, images);
    }
    if (compressed > available) {
        return "FCEUX save state: the compressed body of " + std::to_string(compressed) +
               " bytes runs past the end of the file (" + std::to_string(source.size()) + " bytes)";
    }
    if (length > static_cast<std::uint64_t>(largestSaveState)) {
        return "FCEUX save state: it states a body of " + std::to_string(length) +
               " bytes, more than any save state holds (" + std::to_string(largestSaveState) +
               " bytes)";
    }
    Body body(source, headerSize, headerSize + compressed, length, "FCEUX");
    return readFceuxSections(body, length, images);
}

std::string readFceummImages(ByteSource& source, MemoryImages& images) {
    std::array<std::uint8_t, headerSize> header;
    if (!readSignedHeader(source, header, "FCS\xFF")) {
        return "not an FCEUmm save state: it does not begin with \"FCS\" and 0xFF";
    }
    const std::int64_t length = readU32(header, 4);
    if (length > source.size() - headerSize) {
        return "FCEUmm save state: the body of " + std::to_string(length) +
               " bytes runs past the end of the file (" + std::to_string(source.size()) + " bytes)";
    }
    Body body(source, headerSize, "FCEUmm");
    return readFceuxSections(body, static_cast<std::uint64_t>(length), images);
}

}  // namespace quillorn::formats
