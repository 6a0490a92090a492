// The words every front-end shows: a file's name as a message shows it, a
// save state's failure and warnings, and the book's lines, each in the
// command line's, the page's and the dialogs' frame.
#include "run/messages.h"

#include <gtest/gtest.h>

namespace quillorn {
namespace {

using season::BookMessage;

// One name as given and as a message must show it; the two are equal where nothing needs escaping.
struct NameCase {
    const char* name;
    std::string given;
    std::string shown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// Escapes are octal and go byte by byte: U+202E is E2 80 AE in UTF-8, hence \342\200\256. Quotes
// and backslashes are escaped only once some other character forces the $'...' form, as "it's.nst"
// shows. Bytes that are not valid UTF-8 stay as they are. The NUL case passes its length, since
// the literal would otherwise end at the zero.
const NameCase nameCases[] = {
    {"plain", "week07.st0", "week07.st0"},
    {"empty", "", ""},
    {"folders_and_spaces", "saves/week 7/game 07.nst", "saves/week 7/game 07.nst"},
    {"utf8_accents_kept", "équipe/défense_07.nst", "équipe/défense_07.nst"},
    {"quote_alone_kept", "it's.nst", "it's.nst"},
    {"newline", "a\nb.nst", "$'a\\nb.nst'"},
    {"tab", "a\tb.nst", "$'a\\tb.nst'"},
    {"carriage_return", "a\rb", "$'a\\rb'"},
    {"escape", "a\x1b[2Jb.nst", "$'a\\033[2Jb.nst'"},
    {"delete", "a\x7f", "$'a\\177'"},
    {"nul_inside", std::string("a\0b", 3), "$'a\\000b'"},
    {"right_to_left_override", "evil\u202Etxt.nst", "$'evil\\342\\200\\256txt.nst'"},
    {"zero_width_space", "a\u200Bb.nst", "$'a\\342\\200\\213b.nst'"},
    {"byte_order_mark", "\uFEFFweek07.nst", "$'\\357\\273\\277week07.nst'"},
    {"c1_next_line", "a\u0085b", "$'a\\302\\205b'"},
    {"quote_and_backslash_escaped_when_quoted", "it's\\\n", "$'it\\'s\\\\\\n'"},
    {"accents_kept_when_quoted", "é\n", "$'é\\n'"},
    {"code_page_bytes_kept", "caf\xE9.nst", "caf\xE9.nst"},
    {"cut_short_utf8_kept", "a\xE2\x80", "a\xE2\x80"},
};

class ShownNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShownNameTest, ControlAndInvisibleCharactersEscapedAsLsQuotesThem) {
    EXPECT_EQ(shownName(GetParam().given), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, ShownNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each front-end's advice where another choice would read a save state.
struct FrameCase {
    const char* name;
    // Points at the front-end's own words, so those must outlive the table of cases.
    const ChoiceWords* words;
    std::string noSignature;  // after "why; ", under a format named
    std::string noLayout;     // the same, once auto has tried every emulator's offsets
    std::string wrongFormat;
    std::string placeholders;  // in the brackets of Placeholders
    // Before a reason of no signature ("why"), where the front-end takes
    // files of every kind together.
    std::string unsignedWords = "why";
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the page sets the last member; the other two keep the default "why", the bare reason,
// because it stands last and has an initializer.
const FrameCase frameCases[] = {
    {"command_line", &optionChoiceWords,
     "choose the emulator with --emulator (Nesticle save states have no signature)",
     "choose the emulator with --emulator NAME", "--emulator auto (the default) reads it",
     "without --partial"},
    {"page", &listChoiceWords,
     "choose the emulator in the Emulator list above (Nesticle save states have no signature)",
     "choose the emulator in the Emulator list above",
     "auto (the default) in the Emulator list above reads it", "without Partial",
     "not a save state or a player or team file: it why"},
    {"dialogs", &buttonChoiceWords,
     "extract it with the button of the emulator that made it (Nesticle save states have no "
     "signature)",
     "extract it with the button of the emulator that made it",
     "the button of any emulator reads it by its format",
     "with an emulator's own button, not its Partial"},
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, OneSentenceEachFrontEndAdvisingItsOwnChoice) {
    const FrameCase& c = GetParam();
    // The reason is a dummy "why", so the expected lines show exactly which words failureWords
    // puts around it.
    const Failure noSignature{Failure::Kind::NoSignature, "a.st0", "why", std::nullopt};
    const Failure wrongFormat{Failure::Kind::WrongFormat, "a.st0", "why", std::nullopt};
    const SourceChoice automatic = formatChoice(std::nullopt);
    const SourceChoice fceux = formatChoice(formats::StateFormat::Fceux);
    // The user named a format, so the advice still mentions the emulator whose files have no
    // signature. Auto has already tried the known offsets, so in the next check that hint is left
    // out, and asking for Partial does not bring it back.
    EXPECT_EQ(failureWords(noSignature, fceux, *c.words), c.unsignedWords + "; " + c.noSignature);
    EXPECT_EQ(failureWords(noSignature, automatic, *c.words), c.unsignedWords + "; " + c.noLayout);
    EXPECT_EQ(failureWords(noSignature, partialChoice(automatic), *c.words),
              c.unsignedWords + "; " + c.noLayout);
    // A wrong format earns advice only when a format was named. Under auto there is no better
    // choice to point to, so the reason stands alone.
    EXPECT_EQ(failureWords(wrongFormat, formatChoice(formats::StateFormat::Mesen2), *c.words),
              "why; " + c.wrongFormat);
    EXPECT_EQ(failureWords(wrongFormat, automatic, *c.words), "why");
    // The line puts the escaped file name before the same words that failureWords gives.
    EXPECT_EQ(failureLine("a\nb.st0", noSignature, fceux, *c.words),
              "$'a\\nb.st0': " + c.unsignedWords + "; " + c.noSignature);

    // The leading 0 is an index into inputs, which is how the message finds the file name to show.
    const BookMessage placeholders{0, season::about::Placeholders{{3, "AAA", "BBB"}}};
    const std::vector<std::string_view> inputs = {"a.st0"};
    EXPECT_EQ(bookMessageLine(placeholders, inputs, automatic, *c.words),
              "a.st0: game 3 AAA-BBB: the placeholders AAA and BBB of a Partial reading cannot be "
              "told apart from another game's; read it with its team names (" +
                  c.placeholders + ")");
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, FrameTest, ::testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWarningLines, EachDataWarningAskingForTheEmulatorThenTheNumberNote) {
    // The doubt about the emulator is added to data warnings only. The number note speaks of the
    // file's name, which another emulator choice would not change.
    ReadState read;
    read.warnings = {"team 1's abbreviation is empty", "the file ends early"};
    read.game.numberNote = "the game number 0 was made from \"es\"";
    EXPECT_EQ(readWarningLines("notes\t.txt", read),
              (std::vector<std::string>{
                  "warning: $'notes\\t.txt': team 1's abbreviation is empty (is it the right "
                  "emulator?)",
                  "warning: $'notes\\t.txt': the file ends early (is it the right emulator?)",
                  "warning: $'notes\\t.txt': the game number 0 was made from \"es\""}));
    // A state with neither warnings nor a note gives no lines at all, not an empty one.
    EXPECT_TRUE(readWarningLines("a.st0", ReadState{}).empty());
}

TEST(BookMessageLine, AWarningSaysSoAndEveryNameIsShownEscaped) {
    const std::vector<std::string_view> inputs = {"week\u202E1.nst", "b\n.txt"};
    // The game is still counted without the values that lie past the end, so this is a warning and
    // starts with that word.
    const BookMessage past{0, season::about::PastTheEnd{{7, "NYG", "DAL"}, 3}};
    const SourceChoice choice = formatChoice(std::nullopt);
    EXPECT_EQ(bookMessageLine(past, inputs, choice, optionChoiceWords),
              "warning: $'week\\342\\200\\2561.nst': game 7 NYG-DAL: 3 values lie past the end of "
              "the save state and are left out of the totals");
    // Names two files: 0 is the one being told about and the 1 at the end is the earlier one it
    // differs from. There is no "warning:" here because the game is dropped.
    const BookMessage disagrees{
        0, season::about::Disagrees{{7, "NYG", "DAL"}, season::RowKind::Team, 1}};
    EXPECT_EQ(bookMessageLine(disagrees, inputs, choice, optionChoiceWords),
              "$'week\\342\\200\\2561.nst': game 7 NYG-DAL: its team rows differ from those in "
              "$'b\\n.txt'; the game is not counted");
    // The index is 0 here too, but the line names no input, since the message concerns the league
    // file's entry and not a save state.
    const BookMessage entered{0, season::about::ResultEntered{{7, "NYG", "DAL"}, "forfeit"}};
    EXPECT_EQ(bookMessageLine(entered, inputs, choice, listChoiceWords),
              "warning: game 7 NYG-DAL: the result the league file enters (forfeit) takes the "
              "place of the one counted");
    const BookMessage apart{0, season::about::TeamApart{"KC"}};
    EXPECT_EQ(bookMessageLine(apart, inputs, choice, optionChoiceWords),
              "warning: KC plays but is in no division of the league file; it is listed apart");
    // Nothing but the outcome is told: neither a file nor a game is named, and no "warning:"
    // stands in front.
    const BookMessage nothing{0, season::about::NothingCounted{}};
    EXPECT_EQ(bookMessageLine(nothing, inputs, choice, listChoiceWords),
              "no game was counted; nothing is written");
}

TEST(ReadingChoice, ANameInAnyCaseWithPartialOrNothing) {
    // The spelling may vary in case, and the flag wraps the same choice in partialChoice rather
    // than picking another one.
    EXPECT_EQ(readingChoice("Nestopia", false), profileChoice(nestopiaProfile));
    EXPECT_EQ(readingChoice("nestopia", true), partialChoice(profileChoice(nestopiaProfile)));
    // An empty name means the same as "auto": no format is named and the reader decides by itself.
    EXPECT_EQ(readingChoice("", false), formatChoice(std::nullopt));
    EXPECT_EQ(readingChoice("auto", true), partialChoice(formatChoice(std::nullopt)));
    // An unknown name gives nullopt rather than falling back to auto, so a caller can refuse it
    // with the words checked below.
    EXPECT_EQ(readingChoice("zsnes", false), std::nullopt);
    EXPECT_EQ(unknownEmulatorWords("zsnes"), "unknown emulator 'zsnes'");
}

}  // namespace
}  // namespace quillorn
