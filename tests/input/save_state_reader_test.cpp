/*
 * Checks how save-state bytes are read, from memory and from disk, and what numbers and names are
 * made of them. A SaveStateReader holds one position, which readByte and readText move and seek
 * sets; past the end a byte reads as -1 and the position stays. The memory tests hand it a span or
 * a list of segments, while the FileReaderTest cases write a file first, then open it, then seek
 * and read. ReadOnlyFile is also tested on its own, by reads that name their offset.
 */
#include "input/save_state_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "input/stat_word.h"
#include "input/team_abbreviations.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

using test::hexBytes;

// A high byte below 0x80 gives lo + 256 * hi, so 0x2C, 0x01 is 44 + 256 = 300. From 0x80 to 0xFF
// the expected values fit lo + 255 * (hi - 256): 0x0A, 0xFF is 10 - 255 = -245, and 0x00, 0x80 is
// -128 * 255 = -32640, which is not two's complement.
TEST(DecodeStatWord, MatchesTheGamesEncoding) {
    struct Case {
        int lo, hi, expected;
    };
    const Case cases[] = {
        {0x2C, 0x01, 300},  {0xFF, 0x7F, 32767}, {0x00, 0x80, -32640}, {0xFF, 0xFF, 0},
        {0x00, 0xFF, -255}, {0x0A, 0xFF, -245},  {5, -1, -251},        {-1, -1, -257},
        {0xF6, 0xFF, -9},   {0x00, 0x00, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeStatWord(c.lo, c.hi), c.expected) << c.lo << "," << c.hi;
    }
}

TEST(SaveStateReader, ReadsBytesThenMinusOneWithoutAdvancing) {
    const std::vector<std::uint8_t> bytes = hexBytes("00 7F 80 FF");
    SaveStateReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(reader.size(), 4);
    EXPECT_EQ(reader.readByte(), 0);
    EXPECT_EQ(reader.readByte(), 0x7F);
    EXPECT_EQ(reader.readByte(), 0x80);
    EXPECT_EQ(reader.readByte(), 0xFF);
    EXPECT_EQ(reader.readByte(), -1);
    EXPECT_EQ(reader.tell(), 4);
    EXPECT_EQ(reader.readByte(), -1);
    // A seek past the end is accepted and kept, not pulled back to the size of 4; only the next
    // read tells that nothing is there.
    reader.seek(1000);
    EXPECT_EQ(reader.readByte(), -1);
    EXPECT_EQ(reader.tell(), 1000);
    reader.seek(2);
    EXPECT_EQ(reader.readByte(), 0x80);
    reader.seekToEnd();
    EXPECT_EQ(reader.tell(), 4);
}

// The argument 4 counts the ending zero of a C string, as fgets does, so at most three characters
// come back. A line feed ends the text and is kept, a zero ends it and is dropped, and the end of
// the bytes ends it with what was read so far.
TEST(SaveStateReader, ReadTextStopsAfterLineFeedZeroOrThreeCharacters) {
    struct Case {
        const char* bytes;
        std::string expected;
    };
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
        const std::vector<std::uint8_t> bytes = hexBytes(c.bytes);
        SaveStateReader reader{std::span<const std::uint8_t>(bytes)};
        EXPECT_EQ(reader.readText(4), c.expected) << c.bytes;
    }
}

TEST(SaveStateReader, SegmentsReadAtTheirOffsetsAndHolesAsMissing) {
    const std::vector<std::uint8_t> a = hexBytes("01 02"), b = hexBytes("03");
    // The segments are given out of order, and the size of 11 is passed separately. Offset 2 lies
    // inside that size but in no segment, so it reads as -1, just as offset 11 does at the end.
    SaveStateReader reader({{10, b}, {0, a}}, 11);
    EXPECT_EQ(reader.readByte(), 1);
    EXPECT_EQ(reader.readByte(), 2);
    EXPECT_EQ(reader.readByte(), -1);
    reader.seek(10);
    EXPECT_EQ(reader.readByte(), 3);
    EXPECT_EQ(reader.readByte(), -1);
}

TEST(ReadTeamAbbreviations, PlaceholdersOrTheTwoStoredNames) {
    std::vector<std::uint8_t> bytes(100, 0);
    const std::string stored = "AB\nC";
    // Team 1's name starts at 40 and team 2's 32 bytes later, at 72. Each is cut at three
    // characters, so the C after the line feed and the W at 75 must not appear.
    std::copy(stored.begin(), stored.end(), bytes.begin() + 40);
    bytes[72] = 'X';
    bytes[73] = 'Y';
    bytes[74] = 'Z';
    bytes[75] = 'W';
    SaveStateReader reader{std::span<const std::uint8_t>(bytes)};
    SourceProfile profile{SourceKind::Nesticle, 40, 0, 0, 0};
    TeamAbbreviations names = readTeamAbbreviations(reader, dataOffsets(profile));
    EXPECT_EQ(names.team1, "AB\n");
    EXPECT_EQ(names.team2, "XYZ");

    names = readTeamAbbreviations(reader, dataOffsets(partialProfile(profile)));
    EXPECT_EQ(names.team1, "AAA");
    EXPECT_EQ(names.team2, "BBB");

    profile.teamNamesOffset = 70;  // team 2's name lies past the end
    // With the names at 70, team 1's starts on a zero byte and is empty, while team 2's would
    // start at 102 in a buffer of 100 bytes.
    names = readTeamAbbreviations(reader, dataOffsets(profile));
    EXPECT_EQ(names.team1, "");
    EXPECT_EQ(names.team2, "");
}

class FileReaderTest : public ::testing::Test {
  protected:
    test::TempDir dir;
};

TEST_F(FileReaderTest, ReadsAFileThroughFewWindows) {
    std::string bytes(30000, '\0');
    // Multiplying by 7, an odd number, makes any 256 neighbouring bytes differ from each other, so
    // a window misplaced by less than that shows up. Offset 1030, for example, holds 7210 % 256 =
    // 42.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    test::writeFile(dir / "state.sta", bytes);
    SaveStateReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open((dir / "state.sta").string(), reason)) << reason;
    EXPECT_EQ(reader.size(), 30000);
    // The regions of one run, visited twice over: each window is read once.
    const std::int64_t offsets[] = {20137, 20169, 1280, 1030, 8064, 1040, 8070, 9109, 1678};
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::int64_t offset : offsets) {
            reader.seek(offset);
            EXPECT_EQ(reader.readByte(), static_cast<std::uint8_t>(offset * 7)) << offset;
        }
    }
    EXPECT_EQ(reader.fileReads(), 3);
    reader.seek(29999);
    EXPECT_EQ(reader.readByte(), static_cast<std::uint8_t>(29999 * 7));
    EXPECT_EQ(reader.readByte(), -1);
}

// Measured at 30000 bytes, cut to 5000 before a byte is read: what lies past
// the new end reads as -1 and is not held, as past the end of a short file,
// and the reader is whole again for the next file.
TEST_F(FileReaderTest, AFileThatShrinksAfterItWasMeasuredHoldsOnlyWhatItGave) {
    test::writeFile(dir / "state.sta", std::string(30000, 'x'));
    SaveStateReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open((dir / "state.sta").string(), reason)) << reason;
    std::filesystem::resize_file(dir / "state.sta", 5000);
    EXPECT_TRUE(reader.holds(4000, 2000));  // nothing read yet: as measured
    reader.seek(4999);
    EXPECT_EQ(reader.readByte(), 'x');
    EXPECT_EQ(reader.readByte(), -1);
    EXPECT_EQ(reader.size(), 30000);
    EXPECT_TRUE(reader.holds(0, 5000));
    EXPECT_FALSE(reader.holds(4000, 2000));
    EXPECT_FALSE(reader.holds(20137, 3));

    test::writeFile(dir / "other.sta", std::string(30000, 'y'));
    // The same reader is opened again on purpose: if the end found at 5000 were carried over, the
    // byte at 29999 would read as -1.
    ASSERT_TRUE(reader.open((dir / "other.sta").string(), reason)) << reason;
    reader.seek(29999);
    EXPECT_EQ(reader.readByte(), 'y');
    EXPECT_TRUE(reader.holds(0, 30000));
}

TEST_F(FileReaderTest, ReportsWhyAFileCannotBeOpened) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {(dir / "missing.sta").string(), "No such file or directory"},
        {(dir / "folder").string(), "is a folder, not a save state"},
        {(dir / "fifo").string(), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {std::string(5000, 'x'), "File name too long"},
    };
    for (const Case& c : cases) {
        SaveStateReader reader;
        std::string reason;
        EXPECT_FALSE(reader.open(c.path, reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_FALSE(reader.isOpen());
    }
}

// What the reader finds when the path changes between its look and its open:
// the file that was opened is tested, and opening a FIFO without a writer
// returns at once instead of waiting for one.
TEST_F(FileReaderTest, TheOpenedFileIsTestedAndAFifoIsNeverWaitedOn) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    test::writeFile(dir / "state.sta", "NYG");
    const std::pair<std::string, std::string> cases[] = {
        {(dir / "fifo").string(), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {(dir / "folder").string(), "is a folder, not a save state"},
        {(dir / "missing.sta").string(), "No such file or directory"},
    };
    for (const auto& [path, expected] : cases) {
        ReadOnlyFile file;
        std::string reason;
        EXPECT_FALSE(file.open(path, reason)) << path;
        EXPECT_EQ(reason, expected) << path;
        EXPECT_FALSE(file.isOpen());
    }
    ReadOnlyFile file;
    std::string reason;
    ASSERT_TRUE(file.open((dir / "state.sta").string(), reason)) << reason;
    EXPECT_EQ(file.size(), 3);
    std::array<std::uint8_t, 8> bytes{};
    // Eight bytes are asked for and two are left after offset 1: a short count is the answer, not
    // an error, and at the end it is 0.
    EXPECT_EQ(file.readAt(1, bytes), 2u);
    EXPECT_EQ(bytes[0], 'Y');
    EXPECT_EQ(bytes[1], 'G');
    EXPECT_EQ(file.readAt(3, bytes), 0u);
}

TEST_F(FileReaderTest, ReadsASparseFileBeyondFourGibibytesAtItsOffsets) {
    const std::filesystem::path path = dir / "huge.st0";
    const std::int64_t size = (std::int64_t{4} << 30) + 17252;  // 4 GiB + the VirtuaNES size
    {
        std::ofstream out(path, std::ios::binary);
        // Writing one byte at the far end makes a file of the full size whose gap reads as zeros
        // and takes little disk where the file system keeps holes. The inner block closes the
        // stream before the reader opens the file.
        out.seekp(size - 1);
        out.put('\x42');
    }
    SaveStateReader reader;
    std::string reason;
    ASSERT_TRUE(reader.open(path.string(), reason)) << reason;
    reader.seekToEnd();
    EXPECT_EQ(reader.tell(), size);
    reader.seek(size - 1);
    EXPECT_EQ(reader.readByte(), 0x42);
    EXPECT_EQ(reader.readByte(), -1);
    reader.seek(100);
    EXPECT_EQ(reader.readByte(), 0);
    // The low 32 bits of this size are exactly 17252, so a size cut to 32 bits would wrongly bring
    // in the override.
    EXPECT_EQ(applySizeOverride(virtuanesProfile, reader.size()), virtuanesProfile);
}

}  // namespace
}  // namespace quillorn
