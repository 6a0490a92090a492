// One UTF-8 character read off the front of a text: what the page's escaping,
// the messages' quoting of file names and the league file's positions share.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillorn {

struct Utf8Character {
    std::size_t length = 0;  // 1 to 4 bytes
    char32_t code = 0;
};

// The character at the start of text, or nothing for a byte that begins none
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF,
// cut short, or an empty text).
constexpr std::optional<Utf8Character> decodeUtf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Utf8Character{1, lead};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Utf8Character{length, code};
}

// The length of the character at text[i], or 0 where none begins.
constexpr std::size_t utf8Length(std::string_view text, std::size_t i) {
    const std::optional<Utf8Character> c = decodeUtf8(text.substr(i));
    return c ? c->length : 0;
}

}  // namespace quillorn
