// FCEUX .fc0-.fc9: a 16-byte header ("FCSX", the body's length, the version,
// the compressed length or 0xFFFFFFFF for a raw body), then the body, walked
// as a stream: sections of a type byte and a 32-bit size, holding entries of
// a 4-byte name, a 32-bit length and the data.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "input/formats/format_readers.h"
#include "input/formats/inflate_stream.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t headerSize = 16;
constexpr std::uint32_t rawBody = 0xFFFFFFFF;

// The body, read once from start to end, raw or through zlib.
class Body {
  public:
    Body(ByteSource& source, std::int64_t begin) : source_(source), next_(begin) {}
    Body(ByteSource& source, std::int64_t begin, std::int64_t end, std::uint64_t length)
        : source_(source) {
        inflated_.emplace(source, begin, end, length);
    }

    bool read(std::span<std::uint8_t> out) {
        if (inflated_) return inflated_->read(out);
        if (!source_.read(next_, out)) return false;
        next_ += static_cast<std::int64_t>(out.size());
        return true;
    }
    bool skip(std::uint64_t count) {
        if (inflated_) return inflated_->skip(count);
        next_ += static_cast<std::int64_t>(count);
        return true;
    }
    bool endsHere() { return !inflated_ || inflated_->endsAtLimit(); }
    std::string failure() const {
        if (!inflated_) return "FCEUX save state: the file cannot be read";
        return "FCEUX save state: the zlib body " + inflated_->error();
    }

  private:
    ByteSource& source_;
    std::int64_t next_ = 0;
    std::optional<InflateStream> inflated_;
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

}  // namespace

std::string readFceuxImages(ByteSource& source, MemoryImages& images) {
    std::array<std::uint8_t, headerSize> header;
    if (source.size() < headerSize || !source.read(0, header) ||
        std::memcmp(header.data(), "FCSX", 4) != 0) {
        return "not an FCEUX save state: it does not begin with \"FCSX\"";
    }
    const std::uint64_t length = readU32(header, 4);
    const std::uint32_t compressed = readU32(header, 12);
    const std::int64_t available = source.size() - headerSize;
    std::optional<Body> body;
    if (compressed == rawBody) {
        if (static_cast<std::int64_t>(length) > available) {
            return "FCEUX save state: the body of " + std::to_string(length) +
                   " bytes runs past the end of the file (" + std::to_string(source.size()) +
                   " bytes)";
        }
        body.emplace(source, headerSize);
    } else {
        if (compressed > available) {
            return "FCEUX save state: the compressed body of " + std::to_string(compressed) +
                   " bytes runs past the end of the file (" + std::to_string(source.size()) +
                   " bytes)";
        }
        body.emplace(source, headerSize, headerSize + compressed, length);
    }

    std::array<Wanted, 3> wanted{{
        {1, "RAM\0", "CPU RAM", images.cpuRam, &images.cpuRamHeld},
        {3, "NTAR", "name-table RAM", images.nameTable, &images.nameTableHeld},
        {0x10, "WRAM", "work RAM", images.workRam, &images.workRamHeld},
    }};

    std::uint64_t at = 0;
    while (at < length) {
        std::array<std::uint8_t, 5> section;
        if (length - at < section.size()) {
            return "FCEUX save state: a section header at body byte " + std::to_string(at) +
                   " is cut short by the end of the body";
        }
        if (!body->read(section)) return body->failure();
        const std::uint64_t size = readU32(section, 1);
        at += section.size();
        if (size > length - at) {
            return "FCEUX save state: section " + std::to_string(section[0]) + " at body byte " +
                   std::to_string(at - section.size()) + " is " + std::to_string(size) +
                   " bytes long, past the end of the body (" + std::to_string(length) + " bytes)";
        }
        const bool walked = std::any_of(wanted.begin(), wanted.end(),
                                        [&](const Wanted& w) { return w.section == section[0]; });
        if (!walked) {
            if (!body->skip(size)) return body->failure();
            at += size;
            continue;
        }
        std::uint64_t in = 0;  // within the section
        while (in < size) {
            std::array<std::uint8_t, 8> entry;
            if (size - in < entry.size()) {
                return "FCEUX save state: an entry header in section " +
                       std::to_string(section[0]) + " is cut short by the end of the section";
            }
            if (!body->read(entry)) return body->failure();
            in += entry.size();
            const std::uint64_t entryLength = readU32(entry, 4);
            if (entryLength > size - in) {
                return "FCEUX save state: entry " + entryName(std::span(entry).first(4)) +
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
                if (!body->read(w.image.first(held))) return body->failure();
                *w.held = held;
                w.found = true;
                left -= held;
            }
            if (!body->skip(left)) return body->failure();
            in += entryLength;
        }
        at += size;
    }
    if (!body->endsHere()) {
        return body->failure() + " (" + std::to_string(length) + " bytes)";
    }
    for (const Wanted& w : wanted) {
        if (!w.found) {
            return std::string("FCEUX save state: holds no ") + w.imageName + " (no entry " +
                   entryName(std::span(reinterpret_cast<const std::uint8_t*>(w.entry), 4)) +
                   " in section " + std::to_string(w.section) + ")";
        }
    }
    return {};
}

}  // namespace quillorn::formats
