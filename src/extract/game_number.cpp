#include "extract/game_number.h"

#include <algorithm>

namespace quillorn {
namespace {

// The character n places from the end, or 0 before the start of the text.
char fromEnd(std::string_view text, std::size_t n) {
    return text.size() >= n ? text[text.size() - n] : '\0';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text ends in suffix, a lower-case word, with its letters in any case.
bool endsInAnyCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char s, char t) {
        return s == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t);
    });
}

// How many characters of RetroArch's suffix end path (".state", ".state"
// and digits, either followed by ".auto"), or 0 when it ends in none.
std::size_t retroArchSuffixLength(std::string_view path) {
    std::string_view head = path;
    if (endsInAnyCase(head, ".auto")) head.remove_suffix(5);
    while (!head.empty() && isDigit(head.back())) head.remove_suffix(1);
    if (!endsInAnyCase(head, ".state")) return 0;
    head.remove_suffix(6);
    return path.size() - head.size();
}

// The part of path before its last four characters or before RetroArch's
// suffix: the number is read from its last two characters.
std::string_view numberHead(std::string_view path) {
    std::size_t suffix = retroArchSuffixLength(path);
    if (suffix == 0) suffix = std::min<std::size_t>(4, path.size());
    return path.substr(0, path.size() - suffix);
}

// From the last two characters of head, the part of the path before its
// last four characters or before RetroArch's suffix.
GameNumber fromLastTwo(std::string_view head) {
    const char first = fromEnd(head, 2);
    const char second = fromEnd(head, 1);
    if (isDigit(first)) {
        const char units = isDigit(second) ? second : '0';
        return {std::string{first, units}, 10 * (first - '0') + (units - '0')};
    }
    if (isDigit(second)) return {std::string(1, second), second - '0'};
    return {"0", 0};
}

}  // namespace

GameNumber gameNumberFromPath(std::string_view path) {
    return fromLastTwo(numberHead(path));
}

std::string gameNumberNote(std::string_view path) {
    const std::string_view head = numberHead(path);
    const std::string_view two = head.substr(head.size() - std::min<std::size_t>(2, head.size()));
    if (two.size() == 2 && isDigit(two[0]) && isDigit(two[1])) return {};
    return "the game number " + std::to_string(fromLastTwo(head).gameNumber) + " was made from \"" +
           std::string(two) +
           "\", the two characters before the file name's ending, a character that is "
           "not a digit counting as 0";
}

std::optional<GameNumber> parseGameNumber(std::string_view text) {
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    int number = 0;
    for (const char c : text) number = 10 * number + (c - '0');
    return GameNumber{std::string(text), number};
}

GameNumber gameNumberOf(std::string_view path, const std::optional<GameNumber>& given) {
    return given ? *given : gameNumberFromPath(path);
}

SuggestedNames suggestedNames(const GameNumber& game, const TeamAbbreviations& teams) {
    std::string stem = game.gameDigits + "_" + teams.team1 + "-" + teams.team2;
    return {stem + "_player.txt", stem + "_team.txt"};
}

std::string safeFileName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F ||
            std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos)
            c = '_';
    }
    return safe;
}

}  // namespace quillorn
