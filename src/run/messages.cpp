#include "run/messages.h"

#include <algorithm>
#include <optional>

namespace quillorn {
namespace {

using season::BookMessage;
using season::Problem;

// The characters a name is quoted for: Unicode's control characters (Cc),
// its invisible format and bidi characters (Cf) and its line and paragraph
// separators, each of which either shows nothing or moves the text around it.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange hiddenCharacters[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
    {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool isHidden(char32_t c) {
    return std::any_of(std::begin(hiddenCharacters), std::end(hiddenCharacters),
                       [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

// The length of the UTF-8 character at the start of text and its code
// point; nothing for a byte that begins none (a stray continuation byte, an
// overlong form, a surrogate, past U+10FFFF, or cut short).
struct Decoded {
    std::size_t length;
    char32_t code;
};
std::optional<Decoded> decodeOne(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Decoded{1, lead};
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
    return Decoded{length, code};
}

// A byte inside $'...': its C escape where it has one, else octal.
void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr std::string_view named = "abtnvfr";  // 7 to 13
    if (byte >= 7 && byte <= 13) {
        out += '\\';
        out += named[byte - 7];
        return;
    }
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

std::string junkWords(const BookMessage& m) {
    const std::string team = "team " + std::to_string(m.count) + "'s name";
    if (m.detail == "empty") return team + " is empty";
    if (m.detail == "unprintable") return team + " is not printable text";
    return "both teams have the same name";
}

// "game 7 NYG-DAL" and then: the game a message is about, or nothing.
std::string gameThen(const BookMessage& m, std::string_view then = ": ") {
    if (!m.game) return {};
    return gameText(*m.game) + std::string(then);
}

}  // namespace

std::string shownName(std::string_view name) {
    bool plain = true;
    for (std::size_t i = 0; i < name.size() && plain;) {
        const std::optional<Decoded> c = decodeOne(name.substr(i));
        plain = !c || !isHidden(c->code);
        i += c ? c->length : 1;
    }
    if (plain) return std::string(name);
    std::string out = "$'";
    for (std::size_t i = 0; i < name.size();) {
        const std::optional<Decoded> c = decodeOne(name.substr(i));
        const std::size_t length = c ? c->length : 1;
        if (c && isHidden(c->code)) {
            for (std::size_t k = 0; k < length; ++k)
                appendEscaped(out, static_cast<unsigned char>(name[i + k]));
        } else {
            if (name[i] == '\'' || name[i] == '\\') out += '\\';
            out.append(name.substr(i, length));
        }
        i += length;
    }
    return out + "'";
}

std::string failureWords(const Failure& failure, const SourceChoice& choice,
                         const ChoiceWords& words) {
    std::string text = failure.reason;
    if (failure.kind == Failure::Kind::NoSignature)
        text +=
            "; " + std::string(words.chooseEmulator) + " (Nesticle save states have no signature)";
    if (failure.kind == Failure::Kind::WrongFormat && choice.format)
        text += "; " + std::string(words.autoReadsIt);
    return text;
}

std::string failureLine(std::string_view name, const Failure& failure, const SourceChoice& choice,
                        const ChoiceWords& words) {
    return shownName(name) + ": " + failureWords(failure, choice, words);
}

std::string dataWarningWords(std::string_view warning) {
    return std::string(warning) + " (is it the right emulator?)";
}

std::vector<std::string> readWarningLines(std::string_view name, const ReadState& read) {
    const std::string head = std::string(warningWord) + shownName(name) + ": ";
    std::vector<std::string> lines;
    for (const std::string& warning : read.warnings)
        lines.push_back(head + dataWarningWords(warning));
    if (!read.game.numberNote.empty()) lines.push_back(head + read.game.numberNote);
    return lines;
}

std::string unknownEmulatorWords(std::string_view name) {
    return "unknown emulator '" + std::string(name) + "'";
}

std::string gameText(const season::GameId& game) {
    return "game " + std::to_string(game.game) + " " + escapedText(game.team1) + "-" +
           escapedText(game.team2);
}

std::string bookMessageWords(const BookMessage& m, std::span<const std::string_view> inputs,
                             const SourceChoice& choice, const ChoiceWords& words) {
    const std::string game = gameThen(m);
    switch (m.problem) {
        case Problem::Unreadable:
            return failureWords(*m.failure, choice, words);
        case Problem::NoGameData:
            return "the file ends before any of the game's data (is it a save state of this "
                   "emulator?); nothing of it is counted";
        case Problem::NamesUnreadable:
            return game +
                   "its team names hold bytes that its rows cannot be read back with; the game is "
                   "not counted";
        case Problem::JunkNames:
            return game + junkWords(m) +
                   " (was it read at the wrong emulator's offsets?); the game is not counted";
        case Problem::NotARow:
            return "line " + std::to_string(m.line) +
                   " is not a row; the rows of its game are not counted";
        case Problem::LineTooLong:
            return "line " + std::to_string(m.line) + " is longer than any row can be (" +
                   std::to_string(season::longestRow) +
                   " bytes); the rows of its game are not counted";
        case Problem::RowsBeforeOtherGame:
            return "line " + std::to_string(m.line) + ": only " + std::to_string(m.count) +
                   " of the " + std::to_string(m.of) + " rows of " + gameThen(m, "") +
                   " come before a row of another game; those rows are not counted";
        case Problem::NotAFirstRow:
            return "line " + std::to_string(m.line) + ": a " + m.detail +
                   " row where a game's first row (QB1) belongs; those rows are not counted";
        case Problem::UnpairedTeamRow:
            return "line " + std::to_string(m.line) + ": only team 1's row of " + gameThen(m, "") +
                   ", not followed by team 2's; those rows are not counted";
        case Problem::CutShort:
            return "the file ends after " + std::to_string(m.count) + " of the " +
                   std::to_string(m.of) +
                   " rows of a game (was it cut short?); those rows are not counted";
        case Problem::Placeholders:
            return game +
                   "the placeholders AAA and BBB of a Partial reading cannot be told apart from "
                   "another game's; read it with its team names (" +
                   std::string(words.withNames) + ")";
        case Problem::Disagrees: {
            const std::string other = m.otherInput == m.input
                                          ? std::string("its own earlier copy")
                                          : "those in " + shownName(inputs[m.otherInput]);
            return game + "its " + m.detail + " rows differ from " + other +
                   "; the game is not counted";
        }
        case Problem::RefusedBefore:
            return game + "not counted, since its copies disagree";
        case Problem::MissingScore:
            return game +
                   "the score is missing (FFFFFFFF: the save state ended before it); the game is "
                   "left out of the standings";
        case Problem::NotBcd:
            return game + "the total score byte " + m.detail + " (column " +
                   std::to_string(m.count) +
                   ") is not binary-coded decimal, as the game keeps its scores; the game is "
                   "left out of the standings";
        case Problem::NothingCounted:
            return "no game was counted; nothing is written";
        case Problem::DataWarning:
            return dataWarningWords(m.detail);
        case Problem::NumberNote:
            return m.detail;
        case Problem::PastTheEnd:
            return game + std::to_string(m.count) +
                   (m.count == 1 ? " value lies past the end of the save state and is left out"
                                 : " values lie past the end of the save state and are left out") +
                   " of the totals";
    }
    return {};
}

std::string bookMessageLine(const BookMessage& message, std::span<const std::string_view> inputs,
                            const SourceChoice& choice, const ChoiceWords& words) {
    std::string line;
    if (season::isWarning(message.problem)) line += warningWord;
    if (message.problem != Problem::NothingCounted) line += shownName(inputs[message.input]) + ": ";
    return line + bookMessageWords(message, inputs, choice, words);
}

}  // namespace quillorn
