/*
 * Checks how the bytes of a save state become a SaveState and when they are taken for a game. The
 * first tests cover the small readers: the stat word, the byte reader and the team names. The next
 * ones open files through openSaveState, from memory or by path, at offsets set by a profile or a
 * format choice. The last ones cover auto, which looks for a sensible game at known offsets, with
 * gameFlaw and scoresAddUp as its measures of sense. Bytes past the end of a file are held as -1
 * throughout, so that they stay distinct from a stored 0xFF.
 */
#include "input/save_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "input/read_only_file.h"
#include "input/stat_word.h"
#include "input/team_abbreviations.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

using test::hexBytes;

// Takes ints so that a test can list -1, the mark of a byte past the file's end, beside the stored
// values 0 to 0xFF.
std::vector<GameByte> gameBytes(const std::vector<int>& values) {
    return {values.begin(), values.end()};
}

TEST(DecodeStatWord, MatchesTheGamesEncoding) {
    struct Case {
        int lo, hi, expected;
    };
    // A high byte below 0x80 gives lo + 256 * hi: 0x2C + 256 is 300. From 0x80 up the rows fit lo
    // + 255 * (hi - 256), which is not two's complement: 0x0A, 0xFF gives 10 - 255 = -245, and
    // 0x00, 0x80 gives 255 * -128 = -32640. A high byte of -1, past the end, weighs a full -256,
    // so 5, -1 gives -251 where 5, 0xFF would give -250.
    const Case cases[] = {
        {0x2C, 0x01, 300},  {0xFF, 0x7F, 32767}, {0x00, 0x80, -32640}, {0xFF, 0xFF, 0},
        {0x00, 0xFF, -255}, {0x0A, 0xFF, -245},  {5, -1, -251},        {-1, -1, -257},
        {0xF6, 0xFF, -9},   {0x00, 0x00, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeStatWord(c.lo, c.hi), c.expected) << c.lo << "," << c.hi;
    }
}

TEST(ByteReader, ReadsBytesThenMinusOneWithoutAdvancing) {
    // Two marks follow the four real bytes, so a reader that wrongly stepped over the first would
    // show it in tell(), which must stay at 4.
    const std::vector<GameByte> bytes = gameBytes({0, 0x7F, 0x80, 0xFF, -1, -1});
    ByteReader reader(bytes);
    EXPECT_EQ(reader.readByte(), 0);
    EXPECT_EQ(reader.readByte(), 0x7F);
    EXPECT_EQ(reader.readByte(), 0x80);
    EXPECT_EQ(reader.readByte(), 0xFF);
    EXPECT_EQ(reader.readByte(), -1);
    EXPECT_EQ(reader.tell(), 4u);
    EXPECT_EQ(reader.readByte(), -1);
    EXPECT_EQ(reader.tell(), 4u);
    // A stretch of two real bytes with no mark in it: here the span itself runs out, and reading
    // on must give -1 rather than the 0x80 that lies behind it in the vector.
    ByteReader past(std::span<const GameByte>(bytes).first(2));
    past.readByte();
    past.readByte();
    EXPECT_EQ(past.readByte(), -1);  // the stretch's end reads as the file's
}

TEST(ByteReader, ReadTextStopsAfterLineFeedZeroOrThreeCharacters) {
    struct Case {
        const char* bytes;
        std::string expected;
    };
    // A line feed ends the text and is kept, while a zero ends it and is dropped. Other control
    // bytes, such as 0D and 1A, are ordinary characters.
    const Case cases[] = {
        {"4E 0A 59", "N\n"},
        {"41 00 42", "A"},
        {"41 42 43 44 45", "ABC"},
        {"41 42", "AB"},
        {"", ""},
        {"00 41 42", ""},
        {"0D 1A 41",
         "\r\x1a"
         "A"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> raw = hexBytes(c.bytes);
        std::vector<GameByte> bytes(raw.begin(), raw.end());
        bytes.resize(bytes.size() + 2, -1);  // where the file ended
        // The limit of 4 counts one place more than the text may hold, as fgets does with its
        // terminator, so "ABCDE" gives "ABC".
        EXPECT_EQ(ByteReader(bytes).readText(4), c.expected) << c.bytes;
    }
}

TEST(ReadTeamAbbreviations, PlaceholdersOrTheTwoStoredNames) {
    std::vector<std::uint8_t> bytes(100, 0);
    const std::string stored = "AB\nC";
    std::copy(stored.begin(), stored.end(), bytes.begin() + 40);
    // Team 2's name lies 32 bytes after team 1's, at 40 + 32 = 72. The fourth letter, W, must not
    // be read.
    bytes[72] = 'X';
    bytes[73] = 'Y';
    bytes[74] = 'Z';
    bytes[75] = 'W';
    // The first member is the offset of the team names; the others stay 0 because this test looks
    // at the names alone.
    DataOffsets offsets{40, 0, 0, 0};
    const auto names = [&bytes](const DataOffsets& o) {
        const Result<SaveState> state = openSaveState(bytes, offsetsChoice(o));
        return readTeamAbbreviations(*state);
    };
    TeamAbbreviations read = names(offsets);
    EXPECT_EQ(read.team1, "AB\n");
    EXPECT_EQ(read.team2, "XYZ");

    // A partial profile gives the placeholders even though real names lie at offset 40, so the
    // stored bytes are not consulted.
    read = names(partialProfile(SourceProfile{SourceKind::Nesticle, {40, 0, 0, 0}}).offsets);
    EXPECT_EQ(read.team1, "AAA");
    EXPECT_EQ(read.team2, "BBB");

    // 70 + 32 = 102 is beyond the 100 bytes, so team 2 has only -1 marks to read. Team 1 is empty
    // for another reason: the byte at 70 is zero.
    offsets.teamNamesOffset = 70;  // team 2's name lies past the end
    read = names(offsets);
    EXPECT_EQ(read.team1, "");
    EXPECT_EQ(read.team2, "");
}

TEST(SaveState, HoldsEachRegionAtItsOffsetAndMinusOnePastTheEnd) {
    // Each byte the low byte of its offset, cut at team 2's injury flags.
    std::vector<std::uint8_t> bytes(1030 + 261 + 251);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    const Result<SaveState> state = openSaveState(bytes, profileChoice(nesticleProfile));
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state->offsets, nesticleProfile.offsets);
    EXPECT_EQ(state->fileSize, 1542);
    EXPECT_EQ(state->teams[0][0], 1030 % 256);
    EXPECT_EQ(state->teams[1][0], 1291 % 256);
    EXPECT_EQ(state->teams[1][250], 1541 % 256);  // team 2's first flag byte, the file's last
    EXPECT_EQ(state->teams[1][251], -1);
    EXPECT_EQ(state->sideTables[0], -1);
    EXPECT_EQ(state->teamNames[0], -1);
    // Both the names and team 2's flags are cut off, and the names are told first. The partial
    // reading below does without names, so there the injury flags become the first region missing.
    EXPECT_EQ(firstRegionMissing(*state), "team names");
    EXPECT_FALSE(holdsNoGameData(*state));

    const Result<SaveState> partial =
        openSaveState(bytes, profileChoice(partialProfile(nesticleProfile)));
    EXPECT_EQ(firstRegionMissing(*partial), "team 2 injury flags");

    // An empty file is no failure to open: it gives a state holding only marks, which
    // holdsNoGameData tells apart from a file that is merely cut short.
    const Result<SaveState> empty =
        openSaveState(std::span<const std::uint8_t>(), profileChoice(nesticleProfile));
    EXPECT_TRUE(holdsNoGameData(*empty));
    EXPECT_EQ(empty->teams[0][0], -1);
    EXPECT_EQ(readTeamAbbreviations(*empty).team1, "");
}

// GoogleTest builds a new fixture for each test, so no test sees the files another one wrote.
class FileTest : public ::testing::Test {
  protected:
    test::TempDir dir;
};

TEST_F(FileTest, ReportsWhyAFileCannotBeOpenedWithoutWaitingOnAFifo) {
    // Opening a FIFO for reading normally blocks until some process opens it for writing. None
    // does here, so a plain blocking open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::string path;
        std::string reason;
    };
    // The system's own error text is passed on for a missing file and for a name of 5000
    // characters, while folders, FIFOs and devices get words of their own.
    const Case cases[] = {
        {(dir / "missing.sta").string(), "No such file or directory"},
        {(dir / "folder").string(), "is a folder, not a save state"},
        {(dir / "fifo").string(), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {std::string(5000, 'x'), "File name too long"},
    };
    for (const Case& c : cases) {
        // A fixed profile and a choice with no format named must both report the same failure,
        // whatever they would later have done with the bytes.
        for (const SourceChoice& choice : {profileChoice(nestopiaProfile), formatChoice({})}) {
            const Result<SaveState> state = openSaveState(c.path, choice);
            ASSERT_FALSE(state.ok()) << c.path;
            EXPECT_EQ(state.failure().kind, Failure::Kind::Open);
            EXPECT_EQ(state.failure().path, c.path);
            EXPECT_EQ(state.failure().reason, c.reason) << c.path;
        }
    }
}

TEST_F(FileTest, AnOpenFileReadsAtAnyOffsetAndMoves) {
    test::writeFile(dir / "state.sta", "NYG");
    Result<ReadOnlyFile> opened = ReadOnlyFile::open((dir / "state.sta").string());
    ASSERT_TRUE(opened.ok()) << opened.failure().reason;
    ReadOnlyFile file = std::move(*opened);
    EXPECT_EQ(file.size(), 3);
    std::array<std::uint8_t, 8> bytes{};
    // The buffer has room for 8 bytes but only 2 remain after offset 1. A short read is a success
    // that returns its count, and a read at the very end returns 0.
    const Result<std::size_t> inside = file.readAt(1, bytes);
    ASSERT_TRUE(inside.ok()) << inside.failure().reason;
    EXPECT_EQ(*inside, 2u);
    EXPECT_EQ(bytes[0], 'Y');
    EXPECT_EQ(bytes[1], 'G');
    const Result<std::size_t> atEnd = file.readAt(3, bytes);
    ASSERT_TRUE(atEnd.ok()) << atEnd.failure().reason;
    EXPECT_EQ(*atEnd, 0u);
}

TEST_F(FileTest, ARelativePathIsOpenedAsTheSystemTakesIt) {
    // Deeper than any working folder prefix would leave room for: the path
    // as given, from the working folder.
    std::filesystem::path deep = dir.path();
    std::string relative;
    // 40 parts of 100 characters and 39 slashes make 4039, and "/week03.sta" brings the path to
    // 4050. That fits Linux's limit of 4096 bytes only while little is put in front of it.
    for (int i = 0; i < 40; ++i) {
        const std::string part(100, static_cast<char>('a' + i % 26));
        deep /= part;
        relative += (relative.empty() ? "" : "/") + part;
    }
    std::filesystem::create_directories(deep);
    test::writeFile(deep / "week03.sta", test::nesticleStateNamedK());
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const Result<SaveState> state =
        openSaveState(relative + "/week03.sta", profileChoice(nesticleProfile));
    // The working folder belongs to the whole process, so it is put back before the ASSERT: a
    // failing ASSERT returns from the test at once and would leave later tests in the deep tree's
    // parent.
    std::filesystem::current_path(before);
    ASSERT_TRUE(state.ok()) << state.failure().reason;
    EXPECT_EQ(state->teamNames[0], 'K');
}

TEST_F(FileTest, ReadsASparseFileBeyondFourGibibytesAtItsOffsets) {
    const std::filesystem::path path = dir / "huge.st0";
    // Kept in 32 bits this size would wrap to 17252 and pass for a small file, so the checks below
    // ask for the full size and for the profile's unchanged offsets.
    const std::int64_t size = (std::int64_t{4} << 30) + 17252;  // 4 GiB + the VirtuaNES size
    {
        std::ofstream out(path, std::ios::binary);
        // Seeking past the end before writing leaves a hole that reads as zeros, so the file takes
        // little room on disk on file systems with sparse files. The closing brace flushes the
        // stream before the file is opened for reading.
        out.seekp(19382);
        out.put('K');
        out.seekp(size - 1);
        out.put('\x42');
    }
    const Result<SaveState> state = openSaveState(path.string(), profileChoice(virtuanesProfile));
    ASSERT_TRUE(state.ok()) << state.failure().reason;
    EXPECT_EQ(state->fileSize, size);
    EXPECT_EQ(state->offsets, virtuanesProfile.offsets);  // no size override
    EXPECT_EQ(state->teamNames[0], 'K');
    EXPECT_EQ(state->teams[0][0], 0);
    EXPECT_TRUE(state->walkFailure.empty());
}

// ---- Auto: a file of no signature -------------------------------------------

// A file of size zeros with a game at a profile's fixed offsets: its two
// names and its ten score bytes.
std::vector<std::uint8_t> withGame(std::vector<std::uint8_t> file, const DataOffsets& at,
                                   std::string_view team1, std::string_view team2,
                                   const std::array<std::uint8_t, 10>& score) {
    // std::copy checks no bounds, so the file must reach past the names and scores. A name shorter
    // than three letters is ended by the zero that already follows it, and an empty one leaves
    // zeros alone.
    std::copy(team1.begin(), team1.end(), file.begin() + at.teamNamesOffset);
    std::copy(team2.begin(), team2.end(),
              file.begin() + at.teamNamesOffset + secondTeamNameDistance);
    std::copy(score.begin(), score.end(), file.begin() + at.scoreOffset);
    return file;
}

// Four periods and a total for each team, in binary-coded decimal: 7 + 14 + 0 + 3 = 24 and 10 + 0
// + 7 + 0 = 17.
constexpr std::array<std::uint8_t, 10> addingUp = {0x07, 0x14, 0x00, 0x03, 0x24,
                                                   0x10, 0x00, 0x07, 0x00, 0x17};
// Each byte is valid binary-coded decimal, but 7 is not 21 and 0 is not 14. Only the sums are
// wrong, so this game is still without a flaw.
constexpr std::array<std::uint8_t, 10> notAddingUp = {0x07, 0, 0, 0, 0x21, 0, 0, 0, 0, 0x14};

// The state the profile itself reads of the bytes, as auto must give it.
void expectReadAs(const Result<SaveState>& got, std::span<const std::uint8_t> bytes,
                  const SourceChoice& as, SourceKind kind, bool byScores) {
    // An ASSERT in a helper leaves only the helper, but it must come first here, since the
    // comparisons below dereference the result.
    ASSERT_TRUE(got.ok()) << got.failure().reason;
    const Result<SaveState> wanted = openSaveState(bytes, as);
    ASSERT_TRUE(wanted.ok());
    EXPECT_EQ(got->offsets, wanted->offsets);
    EXPECT_EQ(got->teamNames, wanted->teamNames);
    EXPECT_EQ(got->teams, wanted->teams);
    EXPECT_EQ(got->sideTables, wanted->sideTables);
    EXPECT_EQ(got->score, wanted->score);
    EXPECT_EQ(got->extra, wanted->extra);
    EXPECT_EQ(got->fileSize, wanted->fileSize);
    EXPECT_EQ(got->guessedLayout, kind);
    EXPECT_EQ(got->guessedByScores, byScores);
    EXPECT_FALSE(wanted->guessedLayout);  // a button reads at its offsets, guessing nothing
}

struct AutoCase {
    const char* name;
    SourceProfile profile;  // the emulator whose game the file holds
    // The size can move the offsets through applySizeOverride, so it belongs to the case as much
    // as the profile does.
    std::size_t size;
};

void PrintTo(const AutoCase& c, std::ostream* os) {
    *os << c.name;
}

const AutoCase autoCases[] = {
    {"nesticle", nesticleProfile, 26900},
    {"nestopia", nestopiaProfile, 13600},
    {"virtuanes", virtuanesProfile, 25444},
    {"virtuanes_without_battery", virtuanesProfile, virtuanesNoBatterySize},
    // Past smallFileSize: read region by region on disk.
    {"nesticle_large", nesticleProfile, (std::size_t{1} << 20) + 1},
};

class AutoReadTest : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoReadTest, ReadsAtTheOneEmulatorsOffsetsWhereTheGameMakesSense) {
    const AutoCase& c = GetParam();
    // The game has to be planted where the profile will look in a file of this size. With the
    // profile's plain offsets, a size that has an override would hide the game from the reader.
    const DataOffsets at = applySizeOverride(c.profile, static_cast<std::int64_t>(c.size)).offsets;
    const std::vector<std::uint8_t> file =
        withGame(std::vector<std::uint8_t>(c.size), at, "NYG", "DAL", addingUp);
    const SourceChoice automatic = formatChoice(std::nullopt);
    expectReadAs(openSaveState(file, automatic), file, profileChoice(c.profile), c.profile.kind,
                 false);
    // Partial: the same offsets without the names, AAA and BBB written.
    expectReadAs(openSaveState(file, partialChoice(automatic)), file,
                 profileChoice(partialProfile(c.profile)), c.profile.kind, false);
    // A file on disk, whole or region by region, as its bytes in memory.
    test::TempDir dir;
    test::writeFile(dir / "week01.sav", std::string(file.begin(), file.end()));
    expectReadAs(openSaveState((dir / "week01.sav").string(), automatic), file,
                 profileChoice(c.profile), c.profile.kind, false);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AutoReadTest, ::testing::ValuesIn(autoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoRead, TwoGamesAreToldApartByThePeriodScoresOrRefused) {
    const std::vector<std::uint8_t> zeros(26900);
    // Puts a sensible game at each of two emulators' offsets in one file, so that names alone
    // cannot decide and only the period scores can.
    const auto both = [&](const std::array<std::uint8_t, 10>& nesticle,
                          const std::array<std::uint8_t, 10>& nestopia) {
        return withGame(withGame(zeros, nesticleProfile.offsets, "NYG", "DAL", nesticle),
                        nestopiaProfile.offsets, "SF ", "CHI", nestopia);
    };
    const SourceChoice automatic = formatChoice(std::nullopt);
    // Just the second game's periods add up, so it wins and guessedByScores is set. The next file
    // swaps the scores and must turn the choice round.
    std::vector<std::uint8_t> file = both(notAddingUp, addingUp);
    expectReadAs(openSaveState(file, automatic), file, profileChoice(nestopiaProfile),
                 SourceKind::Nestopia, true);
    file = both(addingUp, notAddingUp);
    expectReadAs(openSaveState(file, automatic), file, profileChoice(nesticleProfile),
                 SourceKind::Nesticle, true);
    // With the same scores in both games, either both add up or neither does. Nothing is left to
    // choose by, so the file is refused and the message names both candidates.
    for (const auto& scores : {addingUp, notAddingUp}) {
        file = both(scores, scores);
        const Result<SaveState> refused = openSaveState(file, automatic);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failure().kind, Failure::Kind::NoSignature);
        EXPECT_NE(refused.failure().reason.find("(Nesticle's and Nestopia's)"), std::string::npos)
            << refused.failure().reason;
    }
}

TEST(GameFlaw, NamesTheFirstReasonTheBytesMakeNoGame) {
    struct Case {
        const char* team1;
        const char* team2;
        std::array<std::uint8_t, 10> score;
        const char* flaw;
    };
    // Periods that do not add up are no flaw, nor are spaces that pad a name. Score bytes are
    // counted from 1, and A0 fails because its upper digit, A, is above 9.
    const Case cases[] = {
        {"NYG", "DAL", addingUp, ""},
        {"SF ", "LA ", notAddingUp, ""},
        {"   ", "DAL", addingUp, "team 1's name is empty"},
        {"NYG", "", addingUp, "team 2's name is empty"},
        {"N\tG", "DAL", addingUp, "team 1's name is not printable text"},
        {"NYG", "D\xC4L", addingUp, "team 2's name is not printable text"},
        {"NYG", "NYG", addingUp, "both teams have the same name"},
        {"NYG",
         "DAL",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0},
         "score byte 10, A0, is not binary-coded "
         "decimal"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> file = withGame(
            std::vector<std::uint8_t>(26900), nesticleProfile.offsets, c.team1, c.team2, c.score);
        const Result<SaveState> state = openSaveState(file, profileChoice(nesticleProfile));
        ASSERT_TRUE(state.ok());
        EXPECT_EQ(gameFlaw(*state), c.flaw) << c.team1 << "-" << c.team2;
    }
    // A file that ends before a region makes no game there.
    const Result<SaveState> cut =
        openSaveState(std::vector<std::uint8_t>(12000), profileChoice(nestopiaProfile));
    // No names were written, so both would read as empty too, yet the missing region is what gets
    // told.
    EXPECT_EQ(gameFlaw(*cut), "the file ends before the end of the defender side tables");
}

TEST(ScoresAddUp, EachTeamsPeriodsToItsTotalInBinaryCodedDecimal) {
    const auto state = [](const std::array<std::uint8_t, 10>& score) {
        // Only the score is filled in, so the answer has to come from those ten bytes alone.
        SaveState s;
        std::copy(score.begin(), score.end(), s.score.begin());
        return s;
    };
    EXPECT_TRUE(scoresAddUp(state(addingUp)));
    EXPECT_TRUE(scoresAddUp(state({})));
    EXPECT_FALSE(scoresAddUp(state(notAddingUp)));
    // 0x09 + 0x01 is 10 points, 0x10; read as binary they would make 0x0A.
    EXPECT_TRUE(scoresAddUp(state({0x09, 0x01, 0, 0, 0x10, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(scoresAddUp(state({0x09, 0x01, 0, 0, 0x0A, 0, 0, 0, 0, 0})));
    // Only team 2's periods fail to add up.
    EXPECT_FALSE(scoresAddUp(state({0, 0, 0, 0, 0, 0x07, 0, 0, 0, 0x06})));
}

}  // namespace
}  // namespace quillorn
