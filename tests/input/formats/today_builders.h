// Re-encoders of today's real save states: RetroArch's containers around any
// core data (RZIP of any chunk size, RASTATE with any blocks), the zlib body
// of a Mesen 2 state, and the places of the blocks in a Mesen 0.9 state, so
// that variants and damaged copies of the real files can be made in a test.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "state_builders.h"

namespace quillorn::test {

inline Bytes zlibInflate(std::span<const std::uint8_t> stream, std::size_t size) {
    Bytes out(size);
    uLongf got = static_cast<uLongf>(size);
    if (uncompress(out.data(), &got, stream.data(), static_cast<uLong>(stream.size())) != Z_OK ||
        got != size) {
        throw std::runtime_error("uncompress failed");
    }
    return out;
}

inline void appendU64(Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The data inside an RZIP file (every chunk inflated).
inline Bytes rzipData(std::span<const std::uint8_t> file) {
    const std::size_t chunk = u32At(file, 8);
    const std::size_t total = u32At(file, 12);  // the states are far below 4 GiB
    Bytes out;
    for (std::size_t at = 20; out.size() < total;) {
        const std::size_t length = u32At(file, at);
        append(out, zlibInflate(file.subspan(at + 4, length), std::min(chunk, total - out.size())));
        at += 4 + length;
    }
    return out;
}

// data in RZIP chunks of chunkSize bytes, as RetroArch compresses a state
// (at zlib's level, 0 for stored blocks).
inline Bytes rzipWrap(std::span<const std::uint8_t> data, std::size_t chunkSize = 131072,
                      int level = 9) {
    Bytes out;
    appendText(out, std::string_view("#RZIPv\x01#", 8));
    appendU32(out, static_cast<std::uint32_t>(chunkSize));
    appendU64(out, data.size());
    for (std::size_t at = 0; at < data.size(); at += chunkSize) {
        const Bytes stream =
            zlibCompress(data.subspan(at, std::min(chunkSize, data.size() - at)), level);
        appendU32(out, static_cast<std::uint32_t>(stream.size()));
        append(out, stream);
    }
    return out;
}

// A RASTATE file of the blocks given (tag, data), each padded to 8 bytes,
// ended by END.
inline Bytes rastateWrap(std::initializer_list<std::pair<std::string_view, Bytes>> blocks) {
    Bytes out;
    appendText(out, std::string_view("RASTATE\x01", 8));
    for (const auto& [tag, data] : blocks) {
        appendText(out, tag);
        appendU32(out, static_cast<std::uint32_t>(data.size()));
        append(out, data);
        out.resize((out.size() + 7) / 8 * 8, 0);
    }
    appendText(out, "END ");
    appendU32(out, 0);
    return out;
}

// The MEM block of a RASTATE file.
inline Bytes rastateCore(std::span<const std::uint8_t> file) {
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::size_t length = u32At(file, at + 4);
        if (std::memcmp(file.data() + at, "MEM ", 4) == 0) {
            const auto core = file.subspan(at + 8, length);
            return Bytes(core.begin(), core.end());
        }
        at += 8 + (length + 7) / 8 * 8;
    }
    throw std::runtime_error("no MEM block");
}

// A Mesen 2 state split at its body: everything before the compression flag,
// and the records of the inflated body.
struct Mesen2State {
    Bytes head;
    std::vector<std::pair<std::string, Bytes>> records;

    static Mesen2State parse(std::span<const std::uint8_t> file) {
        Mesen2State s;
        std::size_t at = 3 + 12;          // the signature, the versions and the console type
        at += 20 + u32At(file, at + 16);  // the thumbnail
        at += 4 + u32At(file, at);        // the ROM name
        s.head.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
        const Bytes body =
            zlibInflate(file.subspan(at + 9, u32At(file, at + 5)), u32At(file, at + 1));
        for (std::size_t in = 0; in < body.size();) {
            const std::string key(reinterpret_cast<const char*>(body.data() + in));
            const std::size_t size = u32At(body, in + key.size() + 1);
            const auto value = std::span(body).subspan(in + key.size() + 5, size);
            s.records.emplace_back(key, Bytes(value.begin(), value.end()));
            in += key.size() + 5 + size;
        }
        return s;
    }

    Bytes& value(std::string_view key) {
        for (auto& [k, v] : records) {
            if (k == key) return v;
        }
        throw std::runtime_error("no record " + std::string(key));
    }

    Bytes body() const {
        Bytes out;
        for (const auto& [key, value] : records) {
            appendText(out, key);
            out.push_back(0);
            appendU32(out, static_cast<std::uint32_t>(value.size()));
            append(out, value);
        }
        return out;
    }

    Bytes file() const {
        Bytes out = head;
        const Bytes data = body();
        const Bytes stream = zlibCompress(data);
        out.push_back(1);
        appendU32(out, static_cast<std::uint32_t>(data.size()));
        appendU32(out, static_cast<std::uint32_t>(stream.size()));
        append(out, stream);
        return out;
    }
};

// Where the parts of a Mesen 0.9 libretro state lie (no screenshot).
struct MesenPlaces {
    std::size_t nameLength;         // the ROM name's length field
    std::size_t components[7];      // each component's size field
    std::size_t mapperMemoryBlock;  // the header of the Mapper's second block

    static MesenPlaces find(std::span<const std::uint8_t> file) {
        MesenPlaces p{};
        p.nameLength = 54;
        std::size_t at = 58 + u32At(file, 54);
        for (std::size_t& c : p.components) {
            c = at;
            at += 4 + u32At(file, at);
        }
        const std::size_t mapper = p.components[5] + 4;
        p.mapperMemoryBlock = mapper + 8 + u32At(file, mapper);
        return p;
    }
};

}  // namespace quillorn::test
