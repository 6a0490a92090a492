// The save-state format readers, proven on real states of the pattern
// cartridge and on synthetic states laid out as the emulators lay out theirs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "input/formats/save_state_formats.h"
#include "pattern_images.h"
#include "refused_states.h"
#include "state_builders.h"
#include "support/extract_files.h"
#include "support/known_formats.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

using formats::MemoryImages;
using formats::StateFormat;
using test::Bytes;

// Checks what the save-state walk gives for good files and how it turns down damaged ones. The
// good cases send bytes through openSaveState and compare the player and team texts with those of
// another encoding of the same memory or with those read at fixed offsets. The refusals are
// tables: a row makes its bytes, often from a real or synthetic state with a few bytes changed,
// and a parameterized test holds the failure against the reason in that row. The real states are
// read from below this folder.
const std::filesystem::path here = QUILLORN_FORMATS_DIR;

using test::ExtractedFiles;

// Both files through the flat layout of the images found in bytes.
ExtractedFiles extractImages(std::span<const std::uint8_t> bytes, std::string_view name,
                             std::optional<StateFormat> format = std::nullopt) {
    // An empty format becomes the choice that goes by the file's signature; a given one holds the
    // file to that format.
    const Result<SaveState> state = openSaveState(bytes, formatChoice(format));
    EXPECT_TRUE(state.ok()) << state.failure().reason;
    // A function that returns a value cannot use ASSERT, so a failed open goes on with empty
    // texts. The EXPECT above has failed the test by then, so two empty results that compare equal
    // cannot hide it.
    return state ? test::extractFiles(*state, name) : ExtractedFiles{};
}

using test::patternImages;

TEST(NestopiaState, CompressedBlocksGiveTheSameFilesAsRawOnes) {
    const Bytes raw = test::readFileBytes(here / "states/nestopia_game21.nst");
    const Bytes compressed = test::compressNestopiaBlocks(raw);
    // Without this check a builder that left the blocks raw would make the test compare the file
    // with itself.
    ASSERT_LT(compressed.size(), raw.size() / 2);  // the blocks really are zlib now
    const ExtractedFiles fromRaw = extractImages(raw, "game21.nst");
    const ExtractedFiles fromCompressed = extractImages(compressed, "game21.nst");
    EXPECT_EQ(fromCompressed.player, fromRaw.player);
    EXPECT_EQ(fromCompressed.team, fromRaw.team);
}

TEST(NestopiaState, OldLayoutGivesWhatTheFixedOffsetsGive) {
    const MemoryImages images = patternImages();
    // In this layout the CPU RAM starts at byte 56, so its byte 0x395 (917), the first one of the
    // score, stands at byte 973 of the file.
    const Bytes file = test::oldLayoutNestopia(images);
    // The images stand where the fixed profile expects them.
    ASSERT_EQ(file[56 + 0x395], images.cpuRam[0x395]);
    ASSERT_TRUE(std::equal(images.workRam.begin(), images.workRam.end(), file.begin() + 4751));
    ASSERT_TRUE(std::equal(images.nameTable.begin(), images.nameTable.end(), file.begin() + 2669));

    const ExtractedFiles walked = extractImages(file, "week08.nst");
    const ExtractedFiles fixed = test::extractAtFixedOffsets(file, "week08.nst", nestopiaProfile);
    EXPECT_EQ(walked.player, fixed.player);
    EXPECT_EQ(walked.team, fixed.team);
    // The real state holds the same memory in its own layout. This third comparison catches a
    // mistake that the walk and the fixed offsets might share; both calls get one name so that the
    // name cannot make a difference.
    EXPECT_EQ(walked.player,
              extractImages(test::readFileBytes(here / "states/nestopia_game21.nst"), "week08.nst")
                  .player);
}

TEST(VirtuaNesState, WithAndWithoutBatteryGiveWhatTheFixedOffsetsGive) {
    const MemoryImages images = patternImages();
    const Bytes otherBank(formats::workRamSize, 0x5A);  // not the battery's copy
    struct Case {
        bool battery;
        std::span<const std::uint8_t> bank3;
        std::size_t size;
    };
    // The two sizes differ by 8192 bytes, exactly one work RAM: the battery's copy. With a
    // battery, bank 3 holds only 0x5A, so a walk that took the work RAM from there would not match
    // the fixed offsets.
    for (const Case& c : {Case{true, otherBank, 25444}, Case{false, images.workRam, 17252}}) {
        SCOPED_TRACE(c.battery ? "battery" : "no battery");
        const Bytes file = test::virtuanesState(images, c.battery, c.bank3);
        // The VirtuaNES profile uses other offsets for a file of 17252 bytes, so a builder that
        // got the size wrong would have the comparison read the wrong places.
        ASSERT_EQ(file.size(), c.size);
        const ExtractedFiles walked = extractImages(file, "game11.st0", StateFormat::VirtuaNES);
        const ExtractedFiles fixed =
            test::extractAtFixedOffsets(file, "game11.st0", virtuanesProfile);
        EXPECT_EQ(walked.player, fixed.player);
        EXPECT_EQ(walked.team, fixed.team);
        EXPECT_EQ(extractImages(file, "game11.st0").team, walked.team);  // found by its signature
    }
}

TEST(ImageLayout, ARegionTheFormatDoesNotHoldReadsMinusOne) {
    MemoryImages images = patternImages();
    // Only the count of held bytes changes; the array keeps its data, so code that ignored the
    // count would give real values instead of -1. Work RAM starts at $6000, which makes $6500 the
    // first address not held.
    images.workRamHeld = 0x500;  // the side tables at $7F80 are not in the file
    const SaveState state = walkedSaveState({StateFormat::Nestopia, images}, false);
    EXPECT_EQ(state.teams[0][0], images.workRam[0x406]);
    // -1 lies outside the 0 to 255 of a real byte, so a missing byte cannot be mistaken for a
    // stored zero.
    EXPECT_EQ(state.sideTables[0], -1);
    EXPECT_EQ(state.score[0], images.cpuRam[0x395]);
    EXPECT_EQ(firstRegionMissing(state), "team 1 injury flags");  // at $6500
}

TEST(DetectFormat, KnowsEachSignatureAndNothingElse) {
    const auto detect = [](std::string_view text) {
        return formats::detectFormat(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    // The length is given because a view made from the bare literal would stop at the first zero
    // byte and pass 4 bytes instead of 6.
    EXPECT_EQ(detect(std::string_view("NST\x1A\0\0", 6)), StateFormat::Nestopia);
    // Here the view does stop at the first zero: 12 bytes arrive, and they are enough to be
    // recognized.
    EXPECT_EQ(detect("VirtuaNES ST\0\0"), StateFormat::VirtuaNES);
    EXPECT_EQ(detect("FCSX\x08\x36"), StateFormat::Fceux);
    // These share a beginning with a real signature but break off or differ later, so a match on
    // the first letters alone would fail here.
    EXPECT_EQ(detect("NST"), std::nullopt);
    EXPECT_EQ(detect("VirtuaNES DI"), std::nullopt);
    EXPECT_EQ(detect("FCS\xFE"), std::nullopt);
    EXPECT_EQ(detect(""), std::nullopt);
}

// ---- files the readers must refuse, each with a reason naming what is wrong

// The offset of the chunk header at the end of path in a Nestopia state.
std::size_t nstChunkAt(const Bytes& file, std::initializer_list<std::string_view> path) {
    // The file opens with 4 signature bytes and the 4-byte length of the outer chunk, so the first
    // inner chunk is at 8. The lengths are followed as they stand, so the offset must be taken
    // before the test damages them.
    std::size_t begin = 8;
    std::size_t end = 8 + test::u32At(file, 4);
    std::size_t found = 0;
    for (std::string_view id : path) {
        std::size_t at = begin;
        // Only the letters of the id are compared, three for the names used here, though the id
        // field is four bytes wide. Siblings are skipped by their 8-byte header plus the stated
        // length.
        while (at < end && std::memcmp(file.data() + at, id.data(), id.size()) != 0) {
            at += 8 + test::u32At(file, at + 4);
        }
        if (at >= end) throw std::runtime_error("no chunk " + std::string(id));
        found = at;
        // The next id is looked for inside the chunk just found. For CPU then RAM in the real
        // state, CPU's header is at 24, its children start at 32, and RAM's header is found at 47.
        begin = at + 8;
        end = begin + test::u32At(file, at + 4);
    }
    return found;
}

std::size_t find(const Bytes& file, std::string_view text) {
    const auto it = std::search(file.begin(), file.end(), text.begin(), text.end());
    // Without the throw a missing text would give the file's size as its offset, and the caller
    // would write past the end.
    if (it == file.end()) throw std::runtime_error("no " + std::string(text));
    return static_cast<std::size_t>(it - file.begin());
}

// One refusal. The bytes come from a function, not a stored value, so they are built while the
// test runs, and a throw or failed check in a builder counts against that test and not against
// program start.
struct BadCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Bytes (*make)();
    std::optional<StateFormat> format;
    std::string reason;  // a part of the expected reason
};

Bytes realNestopia() {
    return test::readFileBytes(here / "states/nestopia_game21.nst");
}
Bytes rawFceux() {
    return test::readFileBytes(here / "states/fceux-raw_game15.fc2");
}
Bytes zlibFceux() {
    return test::readFileBytes(here / "states/fceux-zlib_game14.fc1");
}

const BadCase badCases[] = {
    {"nst_file_chunk_past_end",
     [] {
         Bytes f = realNestopia();
         // The whole file is 13281 bytes: the 8-byte header and a chunk of 13273. One byte less
         // leaves the stated length one too long.
         f.resize(f.size() - 1);
         return f;
     },
     std::nullopt, "the NST chunk is 13273 bytes long, past the end of the file (13280 bytes)"},
    {"nst_chunk_past_its_parent",
     [] {
         Bytes f = realNestopia();
         // The length field stands 4 bytes into the chunk header. The outer lengths stay right, so
         // the reason has to name CPU, the nearest parent overrun.
         test::putU32(f, nstChunkAt(f, {"CPU", "RAM"}) + 4, 0x10000);
         return f;
     },
     std::nullopt,
     "the chunk at byte 47 in NST > CPU is 65536 bytes long, past the end of NST > CPU"},
    {"nst_missing_work_ram",
     [] {
         Bytes f = realNestopia();
         // Only the first letter of the id changes. The length still holds, so the walk passes
         // over the chunk as one it does not know and then misses the work RAM.
         f[nstChunkAt(f, {"IMG", "MPR", "WRM"})] = 'X';
         return f;
     },
     std::nullopt, "holds no work RAM (no chunk NST > IMG > MPR > WRM)"},
    {"nst_zlib_block_too_short",
     [] {
         Bytes f = realNestopia();
         const std::size_t ram = nstChunkAt(f, {"CPU", "RAM"});
         // The data starts 9 bytes after the chunk's header begins: 8 of header and 1 that tells
         // the encoding. The stream is valid but inflates to 2000 of the 2048 bytes.
         const Bytes shortStream = test::zlibCompress(std::span(f).subspan(ram + 9, 2000));
         // Braces make one byte of value 1, the encoding byte of a zlib block; parentheses would
         // make one byte of value 0.
         Bytes block{1};
         test::append(block, shortStream);
         Bytes rebuilt(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(ram));
         test::append(rebuilt, test::nstChunk("RAM", block));
         rebuilt.insert(rebuilt.end(), f.begin() + static_cast<std::ptrdiff_t>(ram + 8 + 2049),
                        f.end());
         // The old chunk held 2049 bytes, the encoding byte and 2048 of RAM. If the new block were
         // 500 bytes, shrink would be 1549 and the outer length would go from 13273 to 11724.
         const std::int64_t shrink = 2049 - static_cast<std::int64_t>(block.size());
         // Both chunks around RAM, NST with its length at 4 and CPU with its length at 28, must
         // shrink by the same amount. Otherwise the walk would refuse the file for a chunk past
         // its end before it inflated anything.
         test::putU32(rebuilt, 4, static_cast<std::uint32_t>(test::u32At(rebuilt, 4) - shrink));
         test::putU32(rebuilt, 28, static_cast<std::uint32_t>(test::u32At(rebuilt, 28) - shrink));
         return rebuilt;
     },
     std::nullopt,
     "the zlib block of chunk NST > CPU > RAM ends before its stated size (2048 bytes)"},
    {"nst_zlib_block_broken",
     [] {
         Bytes f = test::compressNestopiaBlocks(realNestopia());
         const std::size_t wrm = nstChunkAt(f, {"IMG", "MPR", "WRM"});
         // The low four bits of a zlib stream's first byte name the method and must be 8. Flipping
         // all bits turns 0x78 into 0x87, whose method is 7.
         f[wrm + 9] ^= 0xFF;  // the zlib header
         return f;
     },
     std::nullopt, "the zlib block of chunk NST > IMG > MPR > WRM is not a valid zlib stream"},
    {"vnes_block_past_end",
     [] {
         Bytes f = test::virtuanesState(patternImages(), false, patternImages().workRam);
         // A block header is 16 bytes, with the length at byte 12, after the name.
         test::putU32(f, find(f, "MMU DATA") + 12, 0x100000);
         return f;
     },
     std::nullopt,
     "block \"MMU DATA\" at byte 2496 is 1048576 bytes long, past the end of the file (17252 "
     "bytes)"},
    {"vnes_no_mmu_block",
     [] {
         Bytes f = test::virtuanesState(patternImages(), false, patternImages().workRam);
         f[find(f, "MMU DATA")] = 'X';
         return f;
     },
     std::nullopt, "holds no name-table RAM (no \"MMU DATA\" block)"},
    {"vnes_work_ram_is_rom",
     [] {
         Bytes f = test::virtuanesState(patternImages(), false, patternImages().workRam);
         // There is no battery copy in this file, so bank 3 is the only place for the work RAM.
         // Clearing its byte, the fourth after the 16-byte header, makes the reader turn the bank
         // down.
         f[find(f, "MMU DATA") + 16 + 3] = 0x00;
         return f;
     },
     std::nullopt, "holds no work RAM"},
    {"fceux_raw_body_past_end",
     [] {
         Bytes f = rawFceux();
         // The header takes 16 bytes and the body 79368, 79384 in all; cutting 10 leaves the 79374
         // of the reason.
         f.resize(f.size() - 10);
         return f;
     },
     std::nullopt, "the body of 79368 bytes runs past the end of the file (79374 bytes)"},
    {"fceux_section_past_body",
     [] {
         Bytes f = rawFceux();
         // The body starts at byte 16 with the section's one-byte number, so its length is at 17.
         // The value is the largest a signed 32-bit number holds: an end computed in that type
         // would overflow.
         test::putU32(f, 17, 0x7FFFFFFF);
         return f;
     },
     std::nullopt, "section 1 at body byte 0 is 2147483647 bytes long, past the end of the body"},
    {"fceux_missing_work_ram",
     [] {
         Bytes f = rawFceux();
         // The entry becomes WRAX with its length unchanged, so the rest of the section still
         // reads.
         f[find(f, "WRAM") + 3] = 'X';
         return f;
     },
     std::nullopt, "holds no work RAM (no entry WRAM in section 16)"},
    {"fceux_zlib_body_short_of_its_size",
     [] {
         Bytes f = zlibFceux();
         // Byte 4 holds the size of the body once inflated; the stream now ends 100 bytes before
         // it.
         test::putU32(f, 4, test::u32At(f, 4) + 100);
         return f;
     },
     std::nullopt, "the zlib body ends before its stated size"},
    {"fceux_zlib_body_past_its_size",
     [] {
         Bytes f = zlibFceux();
         // Stated 5 bytes short: the last section then runs past the body.
         test::putU32(f, 4, test::u32At(f, 4) - 5);
         return f;
     },
     std::nullopt, "past the end of the body"},
    {"fceux_zlib_body_longer_than_its_size",
     [] {
         const Bytes raw = rawFceux();
         Bytes body(raw.begin() + 16, raw.end());
         body.resize(body.size() + 10, 0xEE);  // ten bytes more than the header says
         Bytes f(raw.begin(), raw.begin() + 16);
         const Bytes stream = test::zlibCompress(body);
         // The compressed length at byte 12 must match the new stream, while the inflated size at
         // byte 4 keeps saying 79368. The extra ten bytes are then the one thing wrong.
         test::putU32(f, 12, static_cast<std::uint32_t>(stream.size()));
         test::append(f, stream);
         return f;
     },
     std::nullopt, "the zlib body inflates to more than its stated size (79368 bytes)"},
    {"fceux_compressed_body_past_end",
     [] {
         Bytes f = zlibFceux();
         f.resize(f.size() - 1);
         return f;
     },
     std::nullopt, "the compressed body of 1474 bytes runs past the end of the file (1489 bytes)"},
    {"no_signature", [] { return Bytes(20000, 0x00); }, std::nullopt, test::noSignatureReason()},
    {"empty_file", [] { return Bytes{}; }, std::nullopt, "has no known save-state signature"},
    {"not_the_named_format", [] { return Bytes(64, 0x20); }, StateFormat::Fceux,
     "not an FCEUX save state: it does not begin with \"FCSX\""},
};

// GoogleTest finds this by the type's namespace and prints the name in a failure; without it the
// raw bytes of the struct would be shown.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadFormatTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFormatTest, IsRefusedWithItsReason) {
    const BadCase& c = GetParam();
    // The helper also writes the bytes to a file and expects the same refusal from there.
    test::expectRefused(c.make(), c.format, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFormatTest, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadFormat, AnUnknownBlockEncodingIsTheByteAtFault) {
    Bytes f = realNestopia();
    // The encoding byte is the first one after the 8-byte chunk header.
    const std::size_t flag = nstChunkAt(f, {"PPU", "NMT"}) + 8;
    f[flag] = 7;
    const Result<formats::WalkedState> walked = formats::walkSaveState(f, std::nullopt);
    ASSERT_FALSE(walked.ok());
    EXPECT_EQ(walked.failure().reason,
              "Nestopia save state: chunk NST > PPU > NMT has the unknown block encoding 7");
    // The offset points at the encoding byte itself, not at the start of its chunk. The table
    // cases above do not look at offsets, so this is where that is checked.
    EXPECT_EQ(walked.failure().offset, static_cast<std::int64_t>(flag));
}

TEST(BadFormat, AFileOnDiskIsRefusedLikeTheSameBytesInMemory) {
    test::TempDir dir;
    Bytes file = rawFceux();
    file.resize(file.size() - 10);
    test::writeFile(dir / "cut.fc0", std::string(file.begin(), file.end()));
    const Result<SaveState> onDisk =
        openSaveState((dir / "cut.fc0").string(), formatChoice(std::nullopt));
    const Result<formats::WalkedState> inMemory = formats::walkSaveState(file, std::nullopt);
    ASSERT_FALSE(inMemory.ok());
    ASSERT_FALSE(onDisk.ok());
    EXPECT_EQ(onDisk.failure().reason, inMemory.failure().reason);
    EXPECT_EQ(onDisk.failure().kind, inMemory.failure().kind);
}

// A format asked for, and a file of another: the walk names both.
struct WrongCase {
    StateFormat asked;
    const char* file;  // of states/ or states/today/
    // The whole reason, compared for equality, unlike the partial ones of BadCase.
    const char* reason;
};

// The close pairs matter most: Mesen against Mesen 2, FCEUmm against FCEUX. For the rzip files the
// reason names the format inside the container.
const WrongCase wrongCases[] = {
    {StateFormat::Fceux, "nestopia_game21.nst",
     "not an FCEUX save state: it is a Nestopia save state"},
    {StateFormat::Nestopia, "fceux-zlib_game14.fc1",
     "not a Nestopia save state: it is an FCEUX save state"},
    {StateFormat::Fceumm, "fceux-raw_game15.fc2",
     "not an FCEUmm save state: it is an FCEUX save state"},
    {StateFormat::Mesen2, "today/mesen.state",
     "not a Mesen 2 save state: it is a Mesen save state"},
    {StateFormat::Mesen, "today/mesen2.mss", "not a Mesen save state: it is a Mesen 2 save state"},
    {StateFormat::Mesen2, "today/ra-nestopia-rzip.state.auto",
     "not a Mesen 2 save state: it is a Nestopia save state"},
    {StateFormat::VirtuaNES, "today/ra-fceumm-rzip.state.auto",
     "not a VirtuaNES save state: it is an FCEUmm save state"},
    {StateFormat::Fceux, "today/ra-quicknes-rzip.state.auto",
     "not an FCEUX save state: it is a QuickNES save state"},
};

void PrintTo(const WrongCase& c, std::ostream* os) {
    *os << formats::emulatorName(c.asked) << " asked of " << c.file;
}

class WrongFormatTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongFormatTest, IsRefusedNamingTheFilesFormat) {
    const WrongCase& c = GetParam();
    const Result<formats::WalkedState> walked =
        formats::walkSaveState(test::readFileBytes(here / "states" / c.file), c.asked);
    ASSERT_FALSE(walked.ok());
    // WrongFormat is for a file recognized as another format. A named format and a file of no
    // known signature give Damaged, as in not_the_named_format.
    EXPECT_EQ(walked.failure().kind, Failure::Kind::WrongFormat);
    EXPECT_EQ(walked.failure().reason, c.reason);
    // The file as a whole is of another kind, so there is no byte to point at.
    EXPECT_EQ(walked.failure().offset, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Files, WrongFormatTest, ::testing::ValuesIn(wrongCases),
                         [](const auto& info) {
                             // testName makes the file name, with its dots and dashes, fit for a
                             // test name; the emulator's name is joined as it is and so must
                             // already fit.
                             return std::string(formats::emulatorName(info.param.asked)) + "_of_" +
                                    test::testName(info.param.file);
                         });

TEST(FceuxState, BytesLargerThanAnySaveStateAreRefusedUnwalked) {
    // 64 MiB and 16 bytes, of which only the header is ever written: the walk
    // must refuse them by their size and signature alone.
    const std::size_t size = static_cast<std::size_t>(formats::largestSaveState) + 16;
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    // The stated body and the 16-byte header add up to exactly the buffer's size, so the length in
    // the header is not what is wrong.
    const Bytes header = test::fceuxRawHeader(static_cast<std::uint32_t>(size - 16));
    std::copy(header.begin(), header.end(), bytes.get());
    const Result<formats::WalkedState> walked =
        formats::walkSaveState(std::span(bytes.get(), size), std::nullopt);
    ASSERT_FALSE(walked.ok());
    EXPECT_EQ(walked.failure().kind, Failure::Kind::TooLarge);
    EXPECT_EQ(walked.failure().reason,
              "is 67108880 bytes long, more than any save state holds (67108864 bytes)");
}

}  // namespace
}  // namespace quillorn
