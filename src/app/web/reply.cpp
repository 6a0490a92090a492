/*
 * Writes and parses one tagged layout, so readItems takes back what Reply::add builds.
 */
#include "app/web/reply.h"

namespace quillorn::web {

void Reply::add(Tag tag, std::string_view data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    bytes += static_cast<char>(tag);
    // Lowest byte first: a size of 300 goes out as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((size >> shift) & 0xFF);
    bytes += data;
}

std::vector<Item> readItems(std::span<const std::uint8_t> buffer) {
    std::vector<Item> items;
    std::size_t at = 0;
    while (at < buffer.size()) {
        if (buffer.size() - at < 5) return {};
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i) size |= std::uint32_t{buffer[at + 1 + i]} << (8 * i);
        // Comparing with what is left avoids a sum that could wrap.
        if (buffer.size() - at - 5 < size) return {};
        // The views point into buffer, which must outlive them.
        items.push_back({static_cast<Tag>(buffer[at]),
                         {reinterpret_cast<const char*>(buffer.data() + at + 5), size}});
        at += 5 + size;
    }
    return items;
}

}  // namespace quillorn::web
