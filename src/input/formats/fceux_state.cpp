// FCEUX .fc0-.fc9: a 16-byte header ("FCSX", the body's length, the version,
// the compressed length or 0xFFFFFFFF for a raw body), then the body, walked
// from start to end in memory: sections of a type byte and a 32-bit size, holding entries of
// a 4-byte name, a 32-bit length and the data.
//
// The FCEUmm libretro core writes the same sections after a header of its
// own ("FCS" 0xFF, the body's length, the version, 0), never compressed.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "input/formats/inflate.h"
#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t headerSize = 16;
constexpr std::uint32_t rawBody = 0xFFFFFFFF;

// The body, read once from start to end: the file's own bytes, or those its
// zlib stream inflated to, up to where it broke.
class Body {
  public:
    Body(std::span<const std::uint8_t> raw, std::string label)
        : bytes_(raw), label_(std::move(label)) {}
    Body(std::span<const std::uint8_t> stream, std::uint64_t length, std::string label)
        : label_(std::move(label)), compressed_(true) {
        inflated_ = bufferForOverwrite(std::max<std::size_t>(static_cast<std::size_t>(length), 1));
        const Inflated got =
            inflateInto(stream, std::span(inflated_.get(), static_cast<std::size_t>(length)),
                        StreamEnd::AtSize);
        bytes_ = std::span(inflated_.get(), got.produced);
        stream_ = got.status;
    }
    const std::string& label() const { return label_; }

    // Short only where the stream broke or ended early, which stream_ tells.
    bool read(std::span<std::uint8_t> out) {
        // next_ never passes the end, so the subtraction cannot wrap. A refused read leaves next_
        // where it was.
        if (out.size() > bytes_.size() - next_) return false;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(next_), out.size(), out.begin());
        next_ += out.size();
        return true;
    }
    bool skip(std::uint64_t count) {
        if (count > bytes_.size() - next_) return false;
        next_ += static_cast<std::size_t>(count);
        return true;
    }
    // Tells whether the stream inflated soundly, not where next_ stands. A raw body keeps the
    // default Status, which is ok.
    bool endsHere() const { return stream_.ok(); }
    // Why the body could not be read, then more, where it was read to its end.
    Failure failure(std::string_view more = {}) const {
        // The parts join into, for example, "FCEUX save state: the zlib body is cut short (8192
        // bytes)".
        if (compressed_ && !stream_.ok()) {
            return damaged(label_ + " save state: the zlib body " + stream_.failure().reason +
                           std::string(more));
        }
        return damaged(label_ + " save state: the file cannot be read" + std::string(more));
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
    std::string label_;
    bool compressed_ = false;
    // Owns what bytes_ views when the body was compressed; null for a raw body.
    std::unique_ptr<std::uint8_t[]> inflated_;
    Status stream_;  // how the zlib stream inflated
};

// One memory image to look for: the section and entry name that mark it, where its bytes go, and
// where to note how many arrived.
struct Wanted {
    std::uint8_t section;
    const char* entry;  // 4 bytes
    const char* imageName;
    std::span<std::uint8_t> image;
    std::size_t* held;
    bool found = false;
};

// Makes an entry name fit for a message: NULs are dropped and other unprintable bytes become '?',
// so "RAM\0" reads as RAM.
std::string entryName(std::span<const std::uint8_t> name) {
    std::string text;
    for (std::uint8_t c : name) {
        if (c != 0) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    return text;
}

// The images FCEUX's sections hold: CPU RAM, name tables and work RAM.
using WantedImages = std::array<Wanted, 3>;

// Walks the entries of a section of size bytes, whose header was the last
// thing read from body, into the wanted images it holds.
Status readSectionEntries(Body& body, std::uint8_t section, std::uint64_t size,
                          WantedImages& wanted) {
    const std::string& label = body.label();
    std::uint64_t in = 0;  // within the section
    while (in < size) {
        std::array<std::uint8_t, 8> entry;
        if (size - in < entry.size()) {
            return damaged(label + " save state: an entry header in section " +
                           std::to_string(section) + " is cut short by the end of the section");
        }
        if (!body.read(entry)) return body.failure();
        in += entry.size();
        const std::uint64_t entryLength = readU32(entry, 4);
        if (entryLength > size - in) {
            return damaged(label + " save state: entry " + entryName(std::span(entry).first(4)) +
                           " in section " + std::to_string(section) + " is " +
                           std::to_string(entryLength) +
                           " bytes long, past the end of its section");
        }
        std::uint64_t left = entryLength;
        for (Wanted& w : wanted) {
            if (w.found || w.section != section || std::memcmp(entry.data(), w.entry, 4) != 0)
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
    return {};
}

// Walks the sections of a body of length bytes to the three images.
Status readFceuxSections(Body& body, std::uint64_t length, MemoryImages& images) {
    const std::string& label = body.label();
    WantedImages wanted{{
        {1, "RAM\0", "CPU RAM", images.cpuRam, &images.cpuRamHeld},
        {3, "NTAR", "name-table RAM", images.nameTable, &images.nameTableHeld},
        {0x10, "WRAM", "work RAM", images.workRam, &images.workRamHeld},
    }};

    std::uint64_t at = 0;
    while (at < length) {
        std::array<std::uint8_t, 5> section;
        if (length - at < section.size()) {
            return damaged(label + " save state: a section header at body byte " +
                           std::to_string(at) + " is cut short by the end of the body");
        }
        if (!body.read(section)) return body.failure();
        const std::uint64_t size = readU32(section, 1);
        at += section.size();
        if (size > length - at) {
            return damaged(label + " save state: section " + std::to_string(section[0]) +
                           " at body byte " + std::to_string(at - section.size()) + " is " +
                           std::to_string(size) + " bytes long, past the end of the body (" +
                           std::to_string(length) + " bytes)");
        }
        const bool walked = std::any_of(wanted.begin(), wanted.end(),
                                        [&](const Wanted& w) { return w.section == section[0]; });
        if (!walked) {
            if (!body.skip(size)) return body.failure();
            at += size;
            continue;
        }
        if (Status read = readSectionEntries(body, section[0], size, wanted); !read) return read;
        at += size;
    }
    if (!body.endsHere()) {
        return body.failure(" (" + std::to_string(length) + " bytes)");
    }
    for (const Wanted& w : wanted) {
        if (!w.found) {
            return damaged(std::string(label + " save state: holds no ") + w.imageName +
                           " (no entry " +
                           entryName(std::span(reinterpret_cast<const std::uint8_t*>(w.entry), 4)) +
                           " in section " + std::to_string(w.section) + ")");
        }
    }
    return {};
}

}  // namespace

Status readFceuxImages(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    // The size is tested up front because readU32 does not check its range, and the header is read
    // as far as byte 15.
    if (size < headerSize || !startsWith(bytes, "FCSX")) {
        return damaged("not an FCEUX save state: it does not begin with \"FCSX\"");
    }
    const std::uint64_t length = readU32(bytes, 4);
    const std::uint32_t compressed = readU32(bytes, 12);
    const std::int64_t available = size - headerSize;
    if (compressed == rawBody) {
        // A raw body must lie in the file, which bounds its length. Bytes after the stated body
        // are ignored.
        if (static_cast<std::int64_t>(length) > available) {
            return damaged("FCEUX save state: the body of " + std::to_string(length) +
                           " bytes runs past the end of the file (" + std::to_string(size) +
                           " bytes)");
        }
        Body body(bytes.subspan(headerSize, static_cast<std::size_t>(length)), "FCEUX");
        return readFceuxSections(body, length, images);
    }
    if (compressed > available) {
        return damaged("FCEUX save state: the compressed body of " + std::to_string(compressed) +
                       " bytes runs past the end of the file (" + std::to_string(size) + " bytes)");
    }
    // The file's size does not bound what a stream inflates to, and Body allocates the stated
    // length at once, so the limit of 64 MiB has to be applied before it is built.
    if (length > static_cast<std::uint64_t>(largestSaveState)) {
        return tooLarge("FCEUX save state: it states a body of " + std::to_string(length) +
                        " bytes, more than any save state holds (" +
                        std::to_string(largestSaveState) + " bytes)");
    }
    Body body(bytes.subspan(headerSize, compressed), length, "FCEUX");
    return readFceuxSections(body, length, images);
}

// Takes the same walk as a raw FCEUX body. The header's last field is not read, as the body is
// never compressed.
Status readFceummImages(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < headerSize || !startsWith(bytes, "FCS\xFF")) {
        return damaged("not an FCEUmm save state: it does not begin with \"FCS\" and 0xFF");
    }
    const std::int64_t length = readU32(bytes, 4);
    // The 32-bit length is held in 64 signed bits, so it cannot turn negative, and size is at
    // least headerSize by now.
    if (length > size - headerSize) {
        return damaged("FCEUmm save state: the body of " + std::to_string(length) +
                       " bytes runs past the end of the file (" + std::to_string(size) + " bytes)");
    }
    Body body(bytes.subspan(headerSize, static_cast<std::size_t>(length)), "FCEUmm");
    return readFceuxSections(body, static_cast<std::uint64_t>(length), images);
}

}  // namespace quillorn::formats
