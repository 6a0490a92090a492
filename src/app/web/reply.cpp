#include "app/web/reply.h"

#include <cstring>
#include <utility>

namespace quillorn::web {

std::string_view writeItem(char* at, Tag tag, std::string_view data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    at[0] = static_cast<char>(tag);
    for (int i = 0; i < 4; ++i) at[1 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    if (!data.empty()) std::memcpy(at + 5, data.data(), data.size());
    return {at + 5, data.size()};
}

void Reply::addItems(std::string_view items) {
    if (bytes.empty() && held.empty()) {
        held = items;
        return;
    }
    if (!held.empty()) bytes.assign(std::exchange(held, {}));
    bytes += items;
}

void Reply::add(Tag tag, std::string_view data) {
    if (!held.empty()) bytes.assign(std::exchange(held, {}));
    const std::size_t at = bytes.size();
    bytes.resize(at + itemSize(data));
    writeItem(bytes.data() + at, tag, data);
}

std::vector<Item> readItems(std::span<const std::uint8_t> buffer) {
    std::vector<Item> items;
    std::size_t at = 0;
    while (at < buffer.size()) {
        if (buffer.size() - at < 5) return {};
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i) size |= std::uint32_t{buffer[at + 1 + i]} << (8 * i);
        if (buffer.size() - at - 5 < size) return {};
        items.push_back({static_cast<Tag>(buffer[at]),
                         {reinterpret_cast<const char*>(buffer.data() + at + 5), size}});
        at += 5 + size;
    }
    return items;
}

}  // namespace quillorn::web
