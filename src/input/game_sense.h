// Whether the bytes read make a game a screen could show: the rules by which a
// save state of no signature is read at the one emulator's offsets that hold
// its game, and by which the season book refuses a game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillorn {

// The points a score byte shows: the game keeps scores in binary-coded
// decimal (0x24 is 24 points), so the team file's "%X" text of the byte reads
// as the decimal it shows. Nothing for a byte with a digit past 9.
constexpr std::optional<int> bcdPoints(int byte) {
    if (byte < 0 || byte > 0xFF || (byte >> 4) > 9 || (byte & 0xF) > 9) return std::nullopt;
    return (byte >> 4) * 10 + (byte & 0xF);
}

// A score byte (0 to 255) as the team file prints it, "%X": "1E", "7".
inline std::string scoreByteText(int byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    if (byte >= 16) text += digits[byte >> 4 & 0xF];
    text += digits[byte & 0xF];
    return text;
}

// Whether a name is empty or only spaces.
constexpr bool isBlankName(std::string_view name) {
    return name.find_first_not_of(' ') == std::string_view::npos;
}

// Why two team names make no game: a name empty (or only spaces), a name
// with a byte that is not printable ASCII, or both names the same. The
// season book refuses such a game, an extraction warns of it, and auto reads
// no layout that gives one.
enum class JunkKind { None, Empty, Unprintable, Equal };
struct JunkNames {
    JunkKind kind = JunkKind::None;
    int team = 0;  // the first team found at fault, 1 or 2; 0 for Equal and None
};

constexpr JunkNames junkNames(std::string_view team1, std::string_view team2) {
    const std::string_view names[] = {team1, team2};
    for (int t = 0; t < 2; ++t) {
        const std::string_view name = names[t];
        if (isBlankName(name)) return {JunkKind::Empty, t + 1};
        for (const char c : name) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                return {JunkKind::Unprintable, t + 1};
        }
    }
    if (team1 == team2) return {JunkKind::Equal, 0};
    return {};
}

}  // namespace quillorn
