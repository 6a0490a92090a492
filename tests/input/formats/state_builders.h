// Builders of synthetic save states around given memory images, laid out as
// the emulators lay out theirs, and a re-encoder that compresses the memory
// blocks of a raw Nestopia state.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "input/formats/memory_images.h"

namespace quillorn::test {

using Bytes = std::vector<std::uint8_t>;

inline void appendU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void appendU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void append(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void appendText(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}
inline std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
inline void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A zlib stream of data; level 0 stores it in blocks that are not compressed.
inline Bytes zlibCompress(std::span<const std::uint8_t> data, int level = 9) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

// A Nestopia chunk: a 4-byte id (NUL padded), the payload's length, the payload.
inline Bytes nstChunk(std::string_view id, std::span<const std::uint8_t> payload) {
    Bytes out(4, 0);
    std::memcpy(out.data(), id.data(), std::min<std::size_t>(id.size(), 4));
    appendU32(out, static_cast<std::uint32_t>(payload.size()));
    append(out, payload);
    return out;
}
inline Bytes nstChunks(std::initializer_list<Bytes> chunks) {
    Bytes out;
    for (const Bytes& c : chunks) append(out, c);
    return out;
}
inline Bytes nstRawBlock(std::span<const std::uint8_t> data) {
    Bytes out{0};
    append(out, data);
    return out;
}
inline Bytes filler(std::size_t size, std::uint8_t value) {
    return Bytes(size, value);
}

// A Nestopia state laid out as versions up to 1.49 saved it without
// compression: CPU RAM at 56, name tables at 2669, work RAM at 4751.
inline Bytes oldLayoutNestopia(const formats::MemoryImages& m) {
    const Bytes cpu =
        nstChunks({nstChunk("REG", filler(7, 0x11)), nstChunk("RAM", nstRawBlock(m.cpuRam)),
                   nstChunk("FRM", filler(5, 0)), nstChunk("CLK", filler(8, 0))});
    const Bytes apu = nstChunk("SQ0", filler(178, 0x22));
    const Bytes ppu =
        nstChunks({nstChunk("REG", filler(11, 0)), nstChunk("PAL", filler(33, 0x0F)),
                   nstChunk("OAM", filler(257, 0xF8)), nstChunk("NMT", nstRawBlock(m.nameTable)),
                   nstChunk("FRM", filler(1, 1))});
    const Bytes mpr =
        nstChunks({nstChunk("WRM", nstRawBlock(m.workRam)), nstChunk("PRG", filler(30, 0x41))});
    const Bytes img = nstChunk("MPR", mpr);
    return nstChunk("NST\x1A",
                    nstChunks({nstChunk("NFO", filler(8, 0x33)), nstChunk("CPU", cpu),
                               nstChunk("APU", apu), nstChunk("PPU", ppu), nstChunk("IMG", img)}));
}

// The same chunks with every memory block (CPU > RAM, PPU > NMT, MPR > WRM)
// stored as zlib, as Nestopia's front-end saves by default.
inline Bytes compressNestopiaBlocks(std::span<const std::uint8_t> region,
                                    std::string_view parent = "") {
    Bytes out;
    std::size_t at = 0;
    while (at + 8 <= region.size()) {
        const std::string_view id(reinterpret_cast<const char*>(region.data() + at), 4);
        const std::size_t length = u32At(region, at + 4);
        const auto payload = region.subspan(at + 8, length);
        const std::string_view name = id.substr(0, id.find('\0'));
        Bytes rebuilt;
        if (name == "NST\x1A" || name == "CPU" || name == "PPU" || name == "IMG" || name == "MPR") {
            rebuilt = compressNestopiaBlocks(payload, name);
        } else if ((parent == "CPU" && name == "RAM") || (parent == "PPU" && name == "NMT") ||
                   (parent == "MPR" && name == "WRM")) {
            rebuilt = {1};
            append(rebuilt, zlibCompress(payload.subspan(1)));
        } else {
            rebuilt.assign(payload.begin(), payload.end());
        }
        append(out, nstChunk(id, rebuilt));
        at += 8 + length;
    }
    return out;
}

// A VirtuaNES 0.97 state. With a battery the work RAM follows the CPU state in
// "RAM DATA" (a 25444-byte file); without, only the MMU's copy of bank 3 holds
// it (17252 bytes). bank3 is what the MMU block stores for $6000-$7FFF.
inline Bytes virtuanesState(const formats::MemoryImages& m, bool battery,
                            std::span<const std::uint8_t> bank3) {
    Bytes out;
    appendText(out, "VirtuaNES ST");
    appendU16(out, 0);
    appendU16(out, 0x0200);
    append(out, filler(16, 0));
    const auto block = [&out](std::string_view id, const Bytes& data) {
        appendText(out, id);
        appendU16(out, 0);
        appendU16(out, 0x0200);
        appendU32(out, static_cast<std::uint32_t>(data.size()));
        append(out, data);
    };
    block("REG DATA", filler(96, 0x44));
    Bytes ram(m.cpuRam.begin(), m.cpuRam.end());
    append(ram, filler(288, 0x3F));
    if (battery) append(ram, m.workRam);
    block("RAM DATA", ram);
    Bytes mmu = filler(68, 0);
    mmu[3] = 0xFF;  // $6000-$7FFF is RAM; banks 4 to 7 are ROM
    append(mmu, bank3);
    append(mmu, m.nameTable);
    append(mmu, filler(2048, 0x24));  // pages 2 and 3
    block("MMU DATA", mmu);
    block("MMC DATA", filler(256, 0));
    block("CTR DATA", filler(32, 0));
    block("SND DATA", filler(2048, 0));
    return out;
}

// The body of a raw FCEUX state: one section each for the CPU RAM, the name
// tables and the first workRamHeld bytes of the work RAM.
inline Bytes fceuxSections(const formats::MemoryImages& m,
                           std::size_t workRamHeld = formats::workRamSize) {
    Bytes body;
    const auto section = [&body](std::uint8_t type, std::string_view entry,
                                 std::span<const std::uint8_t> data) {
        body.push_back(type);
        appendU32(body, static_cast<std::uint32_t>(8 + data.size()));
        appendText(body, entry);
        appendU32(body, static_cast<std::uint32_t>(data.size()));
        append(body, data);
    };
    section(1, std::string_view("RAM\0", 4), m.cpuRam);
    section(3, "NTAR", m.nameTable);
    section(0x10, "WRAM", std::span(m.workRam).first(workRamHeld));
    return body;
}

// The header of a raw FCEUX 2.x state that states a body of bodyLength bytes.
inline Bytes fceuxRawHeader(std::uint32_t bodyLength) {
    Bytes header;
    appendText(header, "FCSX");
    appendU32(header, bodyLength);
    appendU32(header, 20605);
    appendU32(header, 0xFFFFFFFF);
    return header;
}

}  // namespace quillorn::test
