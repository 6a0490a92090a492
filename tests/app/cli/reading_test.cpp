// How quillorn-cli reads a save state and words what it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/cli/cli_messages.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;

test::CliResult runCli(const fs::path& dir, const std::vector<std::string>& args) {
    return test::runCli(QUILLORN_CLI, dir, args);
}

// The name ends up in the name of the generated test, so it must be unique in the table and hold
// only letters, digits and underscores.
struct WordsCase {
    const char* name;
    Failure::Kind kind;
    SourceChoice choice;
    const char* words;
};

void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.name;
}

// The hint depends on the kind and the choice together: NoSignature asks for a NAME where no
// format was named but adds the Nesticle remark where Fceux was, and WrongFormat has a hint only
// where a format was named.
const WordsCase wordsCases[] = {
    // Auto has tried the three emulators' offsets, which the reason names.
    {"no_signature_auto", Failure::Kind::NoSignature, formatChoice(std::nullopt),
     "why; choose the emulator with --emulator NAME"},
    {"no_signature_auto_partial", Failure::Kind::NoSignature,
     partialChoice(formatChoice(std::nullopt)), "why; choose the emulator with --emulator NAME"},
    {"no_signature_format_named", Failure::Kind::NoSignature,
     formatChoice(formats::StateFormat::Fceux),
     "why; choose the emulator with --emulator (Nesticle save states have no signature)"},
    {"wrong_format_named", Failure::Kind::WrongFormat, formatChoice(formats::StateFormat::Mesen2),
     "why; --emulator auto (the default) reads it"},
    {"wrong_format_by_signature", Failure::Kind::WrongFormat, formatChoice(std::nullopt), "why"},
    {"damaged", Failure::Kind::Damaged, formatChoice(formats::StateFormat::Fceux), "why"},
    {"open", Failure::Kind::Open, profileChoice(nestopiaProfile), "why"},
};

class FailureWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(FailureWordsTest, TheReasonWithAHintWhereAnotherEmulatorReadsIt) {
    const WordsCase& c = GetParam();
    // The reason given is the bare word "why", so whatever follows it in an expected text was
    // added by failureWords.
    EXPECT_EQ(cli::failureWords({c.kind, "week07.st0", "why", std::nullopt}, c.choice), c.words);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureWordsTest, ::testing::ValuesIn(wordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliReading, AFileThatHoldsNoneOfTheGamesDataIsWrittenAndSaysSo) {
    test::TempDir dir;
    test::writeFile(dir / "notes.txt", "hello world");  // 11 bytes
    const test::CliResult r =
        runCli(dir.path(), {"extract", "--emulator", "nestopia", "--partial", "notes.txt"});
    EXPECT_EQ(r.status, 0);
    // The whole of stderr is compared, so a further warning or another order fails. The name
    // "notes" ends in "es", neither a digit, so 0 and 0 make game 0.
    EXPECT_EQ(r.err,
              "quillorn-cli: warning: notes.txt: the file holds none of the game's data: it is 11 "
              "bytes long, and the game's data begin at byte 973 (is it the right emulator?)\n"
              "quillorn-cli: warning: notes.txt: the game number 0 was made from \"es\", the two "
              "characters before the file name's ending, a character that is not a digit "
              "counting as 0\n");
    EXPECT_EQ(r.out, "0_AAA-BBB_player.txt\n0_AAA-BBB_team.txt\n");
    // Calling rfind at position 0 tests for a prefix only. After the game number come four
    // one-byte columns, -1 each, and the two-byte column 7 as -257, the values that stand for data
    // past the file's end.
    EXPECT_EQ(test::readFile(dir / "0_AAA-BBB_player.txt").rfind("AAAQB1,0,-1,-1,-1,-1,-257,", 0),
              0u);
}

// A name that would split or reorder a message is shown quoted, as ls quotes
// it; the file is read by its own bytes all the same.
struct QuotedNameCase {
    const char* name;
    std::string file;
    std::string shown;
    std::string shownMissing;  // of "missing-" and the name
};

void PrintTo(const QuotedNameCase& c, std::ostream* os) {
    *os << c.name;
}

// U+202E is E2 80 AE in UTF-8, in octal 342 200 256, and the "07" behind it stays text because an
// octal escape ends after three digits. The é lies outside ASCII too, yet it is shown as it is,
// without quotes.
const QuotedNameCase quotedNameCases[] = {
    {"newline", "week\n07.txt", "$'week\\n07.txt'", "$'missing-week\\n07.txt'"},
    {"right_to_left_override", "week\u202E07.txt", "$'week\\342\\200\\25607.txt'",
     "$'missing-week\\342\\200\\25607.txt'"},
    {"accents_kept", "équipe07.txt", "équipe07.txt", "missing-équipe07.txt"},
};

class CliQuotedNameTest : public ::testing::TestWithParam<QuotedNameCase> {};

TEST_P(CliQuotedNameTest, InEveryMessageOfTheFileNotInItsBytes) {
    const QuotedNameCase& c = GetParam();
    test::TempDir dir;
    test::writeFile(dir / c.file, "hello world");
    const test::CliResult r =
        runCli(dir.path(), {"extract", "--emulator", "nestopia", "--partial", c.file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("quillorn-cli: warning: " + c.shown +
                              ": the file holds none of the game's data: it is 11 bytes long",
                          0),
              0u)
        << r.err;
    EXPECT_EQ(r.out, "07_AAA-BBB_player.txt\n07_AAA-BBB_team.txt\n");

    // This run takes the path of a failed open, where the name must be quoted as in the warnings,
    // with the prefix inside the quotes.
    const test::CliResult gone = runCli(dir.path(), {"extract", "missing-" + c.file});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.err, "quillorn-cli: " + c.shownMissing + ": No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(Names, CliQuotedNameTest, ::testing::ValuesIn(quotedNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A relative path is opened as the system takes it, from the working folder:
// one that reaches past the longest full path still reads.
TEST(CliReading, ADeepRelativePathIsReadAsGiven) {
    test::TempDir dir;
    const std::string part(200, 'd');
    fs::path working = dir.path();
    for (int i = 0; i < 12; ++i) working /= part;  // about 2,400 bytes
    fs::create_directories(working);
    std::string relative;
    for (int i = 0; i < 10; ++i) relative += part + "/";  // 2,010 more
    relative += "week03.sta";
    // Twelve parts with slashes are 2,412 bytes and the relative path is 2,020, so the sum passes
    // Linux's 4,096 even before the temporary folder is added. Below the limit the test would
    // prove nothing, so it stops here, while the current folder is still unchanged.
    ASSERT_GT(working.string().size() + relative.size(), std::size_t{PATH_MAX});

    const fs::path before = fs::current_path();
    // The full path is too long for one system call, so the file is made from inside working by
    // its relative path. The current folder belongs to the whole process, hence the return to
    // before ahead of the run.
    fs::current_path(working);
    fs::create_directories(fs::path(relative).parent_path());
    test::writeFile(relative, test::nesticleStateNamedK());
    fs::current_path(before);

    const test::CliResult r = runCli(working, {"extract", "--emulator", "nesticle", relative});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "03_K-_player.txt\n03_K-_team.txt\n");

    fs::current_path(working);  // what the folder's own removal cannot reach
    fs::remove_all(part);
    fs::current_path(before);
}

}  // namespace
}  // namespace quillorn
