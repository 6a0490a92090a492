/*
 * Words failures, data warnings and season book messages, with the advice that differs between
 * front-ends passed in as ChoiceWords. A book message goes through std::visit to the overload for
 * its kind, which may call the same failure or data warning words that a single reading uses. The
 * line functions put the input's name, and for warnings the warning word, in front. File names
 * pass through shownName, which quotes those with hidden characters; a team or note in a league
 * file message goes through escapedText instead.
 */
#include "run/messages.h"

#include "output/utf8.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "input/game_sense.h"

namespace quillorn {
namespace {

namespace about = season::about;
using season::BookMessage;
using season::Problem;

// The characters a name is quoted for: Unicode's control characters (Cc),
// its invisible format and bidi characters (Cf) and its line and paragraph
// separators, each of which either shows nothing or moves the text around it.
struct CodeRange {
    // Both ends belong to the range, so a single character has first equal to last.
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
    // A plain scan of the whole table, so the ranges need no order to be found.
    return std::any_of(std::begin(hiddenCharacters), std::end(hiddenCharacters),
                       [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

// A byte inside $'...': its C escape where it has one, else octal.
void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr std::string_view named = "abtnvfr";  // 7 to 13
    if (byte >= 7 && byte <= 13) {
        out += '\\';
        // The letters stand in the order of their byte values: a line feed, 10, takes index 3, the
        // n.
        out += named[byte - 7];
        return;
    }
    // Three octal digits are written even for small values, so that a digit following in the name
    // is not read as part of the escape: byte 0x1B gives \033 and 0xE2 gives \342.
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// The words of each kind of message, after its input's name.
struct BookWords {
    // The visitor for one message. It holds views and references to the caller's data, so it must
    // not outlive the call that makes it. std::visit needs an overload that accepts each kind the
    // message can hold, so a new kind needs its words here before this compiles.
    std::uint32_t input;
    std::span<const std::string_view> inputs;
    const SourceChoice& choice;
    const ChoiceWords& words;

    // The opening of a message about one game; the input's name, where there is one, is put before
    // it by the caller.
    static std::string of(const season::GameId& game) { return season::describeGame(game) + ": "; }
    static std::string line(std::int64_t line) { return "line " + std::to_string(line); }

    std::string operator()(const about::Unreadable& m) const {
        return failureWords(m.failure, choice, words);
    }
    std::string operator()(const about::NoGameData&) const {
        return "the file ends before any of the game's data (is it a save state of this "
               "emulator?); nothing of it is counted";
    }
    std::string operator()(const about::NamesUnreadable& m) const {
        return of(m.game) +
               "its team names hold bytes that its rows cannot be read back with; the game is not "
               "counted";
    }
    std::string operator()(const about::JunkNames& m) const {
        const std::string team = "team " + std::to_string(m.team) + "'s name";
        // The two faults of a single name use the team number; the remaining case concerns both
        // names, so the number is left out.
        const std::string fault = m.fault == JunkKind::Empty ? team + " is empty"
                                  : m.fault == JunkKind::Unprintable
                                      ? team + " is not printable text"
                                      : "both teams have the same name";
        return of(m.game) + fault +
               " (was it read at the wrong emulator's offsets?); the game is not counted";
    }
    std::string operator()(const about::NotARow& m) const {
        return line(m.line) + " is not a row; the rows of its game are not counted";
    }
    std::string operator()(const about::LineTooLong& m) const {
        return line(m.line) + " is longer than any row can be (" +
               std::to_string(season::longestRow) + " bytes); the rows of its game are not counted";
    }
    std::string operator()(const about::RowsBeforeOtherGame& m) const {
        return line(m.line) + ": only " + std::to_string(m.rows) + " of the " +
               std::to_string(m.of) + " rows of " + season::describeGame(m.game) +
               " come before a row of another game; those rows are not counted";
    }
    std::string operator()(const about::NotAFirstRow& m) const {
        return line(m.line) + ": a " + m.slot +
               " row where a game's first row (QB1) belongs; those rows are not counted";
    }
    std::string operator()(const about::UnpairedTeamRow& m) const {
        return line(m.line) + ": only team 1's row of " + season::describeGame(m.game) +
               ", not followed by team 2's; those rows are not counted";
    }
    std::string operator()(const about::CutShort& m) const {
        return "the file ends after " + std::to_string(m.rows) + " of the " + std::to_string(m.of) +
               " rows of a game (was it cut short?); those rows are not counted";
    }
    std::string operator()(const about::Placeholders& m) const {
        // The advice on how to read the names comes from the front-end's words, since a dialog's
        // button and a command line option are called differently.
        return of(m.game) +
               "the placeholders AAA and BBB of a Partial reading cannot be told apart from "
               "another game's; read it with its team names (" +
               std::string(words.withNames) + ")";
    }
    std::string operator()(const about::Disagrees& m) const {
        // A game can disagree with a copy in the same input. That input's name already leads the
        // line, so it is not repeated.
        const std::string other = m.otherInput == input
                                      ? std::string("its own earlier copy")
                                      : "those in " + shownName(inputs[m.otherInput]);
        return of(m.game) + "its " + (m.rows == season::RowKind::Player ? "player" : "team") +
               " rows differ from " + other + "; the game is not counted";
    }
    std::string operator()(const about::RefusedBefore& m) const {
        return of(m.game) + "not counted, since its copies disagree";
    }
    std::string operator()(const about::MissingScore& m) const {
        return of(m.game) +
               "the score is missing (FFFFFFFF: the save state ended before it); the game is not "
               "counted";
    }
    std::string operator()(const about::NotBcd& m) const {
        return of(m.game) + "the total score byte " + scoreByteText(m.byte) + " (column " +
               std::to_string(m.column) +
               ") is not binary-coded decimal, as the game keeps its scores; the game is not "
               "counted";
    }
    std::string operator()(const about::NothingCounted&) const {
        return "no game was counted; nothing is written";
    }
    std::string operator()(const about::DataWarning& m) const {
        // The same wording as for a single save state, so a warning reads alike in a book and in
        // an extraction.
        return dataWarningWords(m.warning);
    }
    std::string operator()(const about::NumberNote& m) const { return m.note; }
    std::string operator()(const about::ResultEntered& m) const {
        // The note is optional; without one the brackets go too, so no empty pair is shown.
        return of(m.game) + "the result the league file enters" +
               (m.note.empty() ? std::string() : " (" + escapedText(m.note) + ")") +
               " takes the place of the one counted";
    }
    std::string operator()(const about::TeamApart& m) const {
        return escapedText(m.team) +
               " plays but is in no division of the league file; it is listed apart";
    }
    std::string operator()(const about::PastTheEnd& m) const {
        return of(m.game) + std::to_string(m.values) +
               (m.values == 1 ? " value lies past the end of the save state and is left out"
                              : " values lie past the end of the save state and are left out") +
               " of the totals";
    }
};

}  // namespace

// Gives a name back unchanged unless it holds a hidden character; then the whole name is written
// in the shell's $'...' form with those characters as escapes. A zero width space between a and b
// gives $'a\342\200\213b'. Quotes or backslashes alone do not cause quoting.
std::string shownName(std::string_view name) {
    bool plain = true;
    // The first pass only decides whether to quote, and stops at the first hidden character.
    for (std::size_t i = 0; i < name.size() && plain;) {
        const std::optional<Utf8Character> c = decodeUtf8(name.substr(i));
        // A byte that begins no UTF-8 character counts as plain and is stepped over singly, so the
        // scan moves on in malformed names too.
        plain = !c || !isHidden(c->code);
        i += c ? c->length : 1;
    }
    if (plain) return std::string(name);
    std::string out = "$'";
    for (std::size_t i = 0; i < name.size();) {
        const std::optional<Utf8Character> c = decodeUtf8(name.substr(i));
        const std::size_t length = c ? c->length : 1;
        if (c && isHidden(c->code)) {
            // The escapes are per byte, not per character, so a character of three bytes becomes
            // three escapes.
            for (std::size_t k = 0; k < length; ++k)
                appendEscaped(out, static_cast<unsigned char>(name[i + k]));
        } else {
            // Inside $'...' a quote would end the text and a backslash would start an escape, so
            // both get a backslash. Testing the first byte is enough, as no longer UTF-8 character
            // begins with either.
            if (name[i] == '\'' || name[i] == '\\') out += '\\';
            out.append(name.substr(i, length));
        }
        i += length;
    }
    return out + "'";
}

std::string failureWords(const Failure& failure, const SourceChoice& choice,
                         const ChoiceWords& words) {
    // The front-end's opening is used just for a missing signature and when it has one; the reason
    // then continues the sentence after "it". Otherwise the reason stands alone.
    std::string text = failure.kind == Failure::Kind::NoSignature && !words.neither.empty()
                           ? std::string(words.neither) + ": it " + failure.reason
                           : failure.reason;
    // Auto has tried every emulator's fixed offsets: the reason names them.
    const bool automatic = choice.way == SourceWay::Format && !choice.format;
    // With no signature the advice depends on what was tried: under Auto the user is to pick among
    // the emulators the reason names, under another choice to name an emulator at all.
    if (failure.kind == Failure::Kind::NoSignature && automatic)
        text += "; " + std::string(words.chooseOneOfThem);
    else if (failure.kind == Failure::Kind::NoSignature)
        text +=
            "; " + std::string(words.chooseEmulator) + " (Nesticle save states have no signature)";
    // Auto is advised only where a format was asked for; without one there is no such choice to
    // undo.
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
    // The note on the game number has nothing to do with the emulator, so it goes without the
    // question that dataWarningWords adds.
    if (!read.game.numberNote.empty()) lines.push_back(head + read.game.numberNote);
    return lines;
}

std::string unknownEmulatorWords(std::string_view name) {
    return "unknown emulator '" + std::string(name) + "'";
}

std::string bookMessageWords(const BookMessage& m, std::span<const std::string_view> inputs,
                             const SourceChoice& choice, const ChoiceWords& words) {
    // The visitor is a temporary that lives until the visit has returned its string, so its
    // references stay valid throughout.
    return std::visit(BookWords{m.input, inputs, choice, words}, m.what);
}

std::string bookMessageLine(const BookMessage& message, std::span<const std::string_view> inputs,
                            const SourceChoice& choice, const ChoiceWords& words) {
    std::string line;
    // The warning word comes before the input's name, as in readWarningLines; a refusal begins
    // with the name itself.
    if (season::isWarning(message.problem())) line += warningWord;
    // As the index is used only when the problem names an input, a message about the whole book
    // gets no name.
    if (season::namesAnInput(message.problem())) line += shownName(inputs[message.input]) + ": ";
    return line + bookMessageWords(message, inputs, choice, words);
}

}  // namespace quillorn
