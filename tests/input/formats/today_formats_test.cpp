// Today's emulators: real save states of the planting cartridge from
// RetroArch with four cores (and its web build with two), the cores alone,
// and Mesen 2, each giving the expected files that the planted bytes give;
// variants RetroArch could write; and damaged copies, each refused with what
// is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "input/formats/save_state_formats.h"
#include "input/save_state.h"
#include "peak_memory.h"
#include "refused_states.h"
#include "support/extract_files.h"
#include "support/test_support.h"
#include "today_builders.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using formats::StateFormat;
using test::Bytes;

// The tests load recorded save states, use them as they are or rebuild or damage them in memory,
// and pass the bytes to the format walk. Accepted states go on to extraction, and the resulting
// player and team texts are compared with files under expected/today; refused ones must give a
// stated reason, or the offset of the faulty byte. The tables of variants, damaged copies and
// faulty bytes hold functions, so a recorded file is read and altered only when its test runs.
// Many offsets and lengths in the tables are those of the recorded files, so replacing a recording
// means working them out again.
const fs::path here = QUILLORN_FORMATS_DIR;
const fs::path today = here / "states/today";

// The name is relative to states/today, and the bytes come back as a fresh copy that a caller may
// alter freely.
Bytes state(const char* name) {
    return test::readFileBytes(today / name);
}
// The state's whole file name, extension included, is part of the expected file's name:
// "mesen2.mss" with "team" reads mesen2.mss_team.txt.
std::string expected(std::string_view name, const char* file) {
    return test::readFile(here / "expected/today" / (std::string(name) + "_" + file + ".txt"));
}

using test::testName;

using test::ExtractedFiles;

// Why the walk refuses bytes, or an empty text when it does not.
std::string walkReason(std::span<const std::uint8_t> bytes,
                       std::optional<StateFormat> format = std::nullopt) {
    // Success is told as an empty text, so a test that compares with "" prints the reason when a
    // walk fails unexpectedly. Without a format the walk has to recognise the bytes by itself.
    const Result<formats::WalkedState> walked = formats::walkSaveState(bytes, format);
    return walked.ok() ? std::string() : walked.failure().reason;
}

// The files of bytes read as a state of the given name (its game number),
// through the one way in; reason is what the walk made of the bytes.
ExtractedFiles extract(std::span<const std::uint8_t> bytes, std::string_view name,
                       std::optional<StateFormat> format, std::string& reason) {
    // The walk runs here only to fill reason, and extraction follows whatever it says. Callers
    // therefore assert that reason is empty before they compare the files.
    reason = walkReason(bytes, format);
    return test::extractFiles(bytes, name, formatChoice(format));
}

TEST(TodayExpected, ThePlantedBytesAtNesticlesOffsetsGiveTheExpectedFiles) {
    // The same flat image that make_today_expected.sh gives quillorn-gen's
    // renderer, here read by Quillorn's own extraction at the fixed offsets.
    Bytes image(26900, 0);
    // Copies count bytes of a planted file, starting at from, to offset at in the image. A count
    // of 0 means the whole file, which is right only while from is 0 too. Nothing checks the
    // bounds, so the ranges must fit both the file and the 26900-byte image.
    const auto put = [&image](const char* file, std::size_t at, std::size_t from = 0,
                              std::size_t count = 0) {
        const Bytes bytes = test::readFileBytes(today / "planted" / file);
        const std::size_t n = count == 0 ? bytes.size() : count;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), n, image.begin() + at);
    };
    // The work RAM starts at offset 0 of this image, so $6400 lands at 0x400 and $7F80 at 0x1F80.
    // Its 8192 bytes come first, which is why the CPU RAM address 0x390 is added to 8192.
    put("wram_6400.bin", 0x400);
    put("wram_7f80.bin", 0x1F80);
    put("ram_0390.bin", 8192 + 0x390);
    // The names are split in two runs of three bytes. 0x1A2 and 0x1C2 are 32 bytes apart, the
    // width of one name-table row, so the second run stands right below the first.
    put("names.bin", 19719 + 0x1A2, 0, 3);
    put("names.bin", 19719 + 0x1C2, 3, 3);
    for (const char* name : {"fceumm.state", "mesen2.mss"}) {
        // The image is the same in both rounds and only the name differs. The name carries the
        // game number, so it alone decides which expected files must come out.
        const ExtractedFiles files =
            test::extractFiles(image, name, offsetsChoice(nesticleProfile.offsets));
        EXPECT_EQ(files.player, expected(name, "player")) << name;
        EXPECT_EQ(files.team, expected(name, "team")) << name;
    }
    // If the two team files were equal, the loop above would pass even if the name were ignored.
    EXPECT_NE(expected("fceumm.state", "team"), expected("mesen2.mss", "team"));  // game 0, game 2
}

// ---- variants: other files the same emulators write, the same game in them

Bytes mesenWithoutBattery() {
    // A board without battery keeps the RAM at $6000 in workRam, saveRam empty.
    Bytes f = state("mesen.state");
    // The places are looked up before anything is moved, since find follows the length fields of
    // the untouched file.
    const auto p = test::MesenPlaces::find(f);
    // The block opens with an 8-byte header that states its length twice, then 4 bytes of
    // mirroring. Array counts of 4 bytes follow, each with its data behind it. Adding 4 and 8 for
    // the next two counts holds only while the arrays before them are empty.
    const std::size_t arrays = p.mapperMemoryBlock + 8 + 4;  // after the mirroring
    const std::size_t workCount = arrays + 4, saveCount = arrays + 8;
    // These two checks pin the layout that the moves below rely on: an empty workRam, directly
    // followed by a saveRam of 8 KiB.
    EXPECT_EQ(test::u32At(f, workCount), 0u);
    EXPECT_EQ(test::u32At(f, saveCount), 0x2000u);
    // The data moves down by 4 bytes, over the old saveRam count. Source and destination overlap,
    // which a forward copy allows because the destination starts first.
    std::copy(f.begin() + static_cast<std::ptrdiff_t>(saveCount + 4),
              f.begin() + static_cast<std::ptrdiff_t>(saveCount + 4 + 0x2000),
              f.begin() + static_cast<std::ptrdiff_t>(workCount + 4));
    test::putU32(f, workCount, 0x2000);
    // The new empty saveRam count takes the last 4 bytes of the old data, so it must be written
    // after the copy. One count is overwritten and one added, so the block keeps its size and both
    // of its stated lengths stay right.
    test::putU32(f, workCount + 4 + 0x2000, 0);
    return f;
}

Bytes mesenWithScreenshot() {
    // Mesen's own .mst files hold a zlib screenshot before the ROM name.
    const Bytes f = state("mesen.state");
    // Byte 54 is where the ROM name's length field stands without a screenshot. What follows it
    // moves up by 4 bytes plus the compressed picture, so offsets found by MesenPlaces no longer
    // fit the result.
    Bytes out(f.begin(), f.begin() + 54);
    const Bytes shot = test::zlibCompress(Bytes(256 * 240 * 4, 0x3F));
    test::appendU32(out, static_cast<std::uint32_t>(shot.size()));
    test::append(out, shot);
    out.insert(out.end(), f.begin() + 54, f.end());
    return out;
}

Bytes mesen2WithoutBattery() {
    test::Mesen2State s = test::Mesen2State::parse(state("mesen2.mss"));
    // Only the values change places; the keys and the order of the records stay. file() then
    // compresses the body again and restates its sizes. A record that is not there makes value()
    // throw.
    std::swap(s.value("mapper.saveRam"), s.value("mapper.workRam"));
    return s.file();
}

// sameAs has two uses: it picks the expected files, and it is the name under which the variant is
// read, so that the game number is the same as well.
struct Variant {
    const char* name;
    const char* sameAs;  // the real state whose files it gives
    std::function<Bytes()> make;
};

// The chunk sizes make the data span chunks and leave a shorter last one. For example, the FCEUmm
// data of 13864 bytes in chunks of 4099 gives three full chunks and a fourth of 1567 bytes.
const Variant variants[] = {
    {"rzip_in_1k_chunks", "ra-nestopia-rzip.state.auto",
     [] { return test::rzipWrap(test::rzipData(state("ra-nestopia-rzip.state.auto")), 1024); }},
    {"rzip_in_1k_chunks_mesen", "ra-mesen-rzip.state.auto",
     [] { return test::rzipWrap(test::rzipData(state("ra-mesen-rzip.state.auto")), 1024); }},
    {"rzip_in_odd_chunks", "ra-fceumm-rzip.state.auto",
     [] { return test::rzipWrap(test::rzipData(state("ra-fceumm-rzip.state.auto")), 4099); }},
    {"rastate_with_replay_and_achievements", "ra-quicknes-raw.state.auto",
     [] {
         // The lengths 1013, 77 and 3 are not multiples of 8, so a reader has to skip padding to
         // find the next block. The first block ends at 8 + 8 + 1013 = 1029 and is padded to 1032,
         // where the MEM header begins.
         return test::rastateWrap({{"RPLY", Bytes(1013, 0x52)},
                                   {"MEM ", test::rastateCore(state("ra-quicknes-raw.state.auto"))},
                                   {"ACHV", Bytes(77, 0x41)},
                                   {"XTRA", Bytes(3, 0x58)}});
     }},
    {"compressed_rastate_with_replay", "ra-fceumm-rzip.state.auto",
     [] {
         // The core data comes from the uncompressed recording, but the expected files are those
         // of the compressed one, so both recordings must give the same texts.
         return test::rzipWrap(
             test::rastateWrap({{"RPLY", Bytes(300, 1)},
                                {"MEM ", test::rastateCore(state("ra-fceumm-raw.state.auto"))}}));
     }},
    {"nestopia_with_8_trailing_bytes", "nestopia.state",
     [] {
         Bytes f = state("nestopia.state");
         // The last four bytes repeat the id that opens a Nestopia state. Taken as another chunk
         // header, the eight bytes would be an empty id with a length far past the end of the
         // file.
         test::append(f, Bytes{0x00, 0x00, 0x00, 0x00, 0x4E, 0x53, 0x54, 0x1A});
         return f;
     }},
    {"nestopia_with_8_trailing_bytes_in_retroarch", "ra-nestopia-rzip.state.auto",
     [] {
         Bytes core = test::rastateCore(state("ra-nestopia-raw.state.auto"));
         // Added before wrapping, the eight bytes count in the MEM block's length and reach the
         // Nestopia reader as core data, not as padding of the container.
         test::append(core, Bytes(8, 0xA5));
         return test::rzipWrap(test::rastateWrap({{"MEM ", core}}));
     }},
    {"bare_core_data_in_rzip", "quicknes.state",
     [] { return test::rzipWrap(state("quicknes.state")); }},
    {"mesen_without_battery", "mesen.state", mesenWithoutBattery},
    {"mesen_with_screenshot", "mesen.state", mesenWithScreenshot},
    {"mesen_without_padding", "mesen.state",
     [] {
         Bytes f = state("mesen.state");
         const auto p = test::MesenPlaces::find(f);
         // The seventh component is the last one, so its size field plus its data gives the end of
         // the content. For this recording that is byte 18639, and the 19249 zero bytes up to
         // 37888 are dropped.
         f.resize(p.components[6] + 4 + test::u32At(f, p.components[6]));
         return f;
     }},
    {"mesen2_without_battery", "mesen2.mss", mesen2WithoutBattery},
    {"mesen2_records_reordered", "mesen2.mss",
     [] {
         test::Mesen2State s = test::Mesen2State::parse(state("mesen2.mss"));
         // Each record carries its own key and size, so a body in any order is well formed. This
         // shows that the records are found by key and not by position.
         std::reverse(s.records.begin(), s.records.end());
         return s.file();
     }},
};

// GoogleTest finds this overload through the argument's type. Without it, a failing test would
// print the parameter as raw bytes.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.name;
}

class VariantTest : public ::testing::TestWithParam<Variant> {};

// Each variant is read twice, from memory and from a file on disk. The contents are compared for
// the first reading, and the second only has to open.
TEST_P(VariantTest, GivesTheFilesOfTheRealState) {
    const Variant& v = GetParam();
    const Bytes file = v.make();
    std::string reason;
    const ExtractedFiles files = extract(file, v.sameAs, std::nullopt, reason);
    ASSERT_EQ(reason, "");
    EXPECT_EQ(files.player, expected(v.sameAs, "player"));
    EXPECT_EQ(files.team, expected(v.sameAs, "team"));

    test::TempDir dir;
    // The file gets the real state's name and not the variant's, so that it is opened under the
    // same name as in the reading above.
    test::writeFile(dir / v.sameAs, std::string(file.begin(), file.end()));
    const Result<SaveState> onDisk =
        openSaveState((dir / v.sameAs).string(), formatChoice(std::nullopt));
    // The text after << is evaluated only if the check fails, so failure() is not called on a
    // result that is ok.
    EXPECT_TRUE(onDisk.ok()) << onDisk.failure().reason;
}

// The entry's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there, and no name twice in a table.
INSTANTIATE_TEST_SUITE_P(Files, VariantTest, ::testing::ValuesIn(variants),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- damaged copies: each refused with a reason that names what is wrong

Bytes cut(Bytes f, std::size_t size) {
    // A size beyond the end would add zeros instead of cutting, so the sizes in the table must be
    // below the file's.
    f.resize(size);
    return f;
}
Bytes patched32(Bytes f, std::size_t at, std::uint32_t value) {
    // An offset that no longer fits the recorded file throws here, so the test fails at the patch
    // and not with a puzzling reason later.
    if (at + 4 > f.size()) throw std::out_of_range("patched32");
    for (int i = 0; i < 4; ++i) f.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return f;
}

// The header is 8 bytes of signature, the 4-byte chunk size at 8 and the 8-byte total at 12, which
// makes 20. Patches at 8 and 12 in the table below hit those two fields.
const std::size_t rzipChunks = 20;  // the first chunk's length field

// where gets the places found in the intact file and returns the offset to overwrite. It is a
// plain function pointer, so the lambdas passed for it cannot capture anything.
Bytes mesenPatched(std::size_t (*where)(const test::MesenPlaces&, const Bytes&), std::uint32_t v) {
    Bytes f = state("mesen.state");
    // f is copied and not moved into the call, because where reads it in another argument and the
    // order of evaluation is not fixed.
    return patched32(f, where(test::MesenPlaces::find(f), f), v);
}

// The change is made on the parsed records, and file() then writes matching sizes and a valid
// stream. The only fault left is the one that change puts into the records.
Bytes mesen2Patched(const std::function<void(test::Mesen2State&)>& change) {
    test::Mesen2State s = test::Mesen2State::parse(state("mesen2.mss"));
    change(s);
    return s.file();
}

struct Damaged {
    const char* name;
    std::function<Bytes()> make;
    const char* reason;  // a part of the expected reason
};

// Each entry aims at one check, so the data before the fault must stay well formed. An RZIP total
// that is one byte off still needs one chunk and is caught while inflating, but 131072 + 5 needs a
// second chunk that is not there. In the raw QuickNES state, the 12807 core bytes are padded to
// 12808, so the END header stands at 8 + 8 + 12808 = 12824.
const Damaged damaged[] = {
    // RZIP
    {"rzip_cut", [] { return cut(state("ra-nestopia-rzip.state.auto"), 1000); },
     "RetroArch compressed save state (RZIP): chunk 1 of 1 at byte 20 is 1661 bytes long, past "
     "the end of the file (1000 bytes)"},
    {"rzip_cut_in_its_header", [] { return cut(state("ra-nestopia-rzip.state.auto"), 15); },
     "RZIP): the 20-byte header is cut short by the end of the file"},
    {"rzip_chunk_length_past_the_end",
     [] { return patched32(state("ra-quicknes-rzip.state.auto"), rzipChunks, 0x7FFFFFF0); },
     "chunk 1 of 1 at byte 20 is 2147483632 bytes long, past the end of the file (1436 bytes)"},
    {"rzip_total_too_large",
     [] { return patched32(state("ra-fceumm-rzip.state.auto"), 12, 13864 + 1); },
     "the zlib stream of chunk 1 of 1 at byte 20 ends before its stated size (13865 bytes)"},
    {"rzip_total_needing_more_chunks",
     [] { return patched32(state("ra-fceumm-rzip.state.auto"), 12, 131072 + 5); },
     "the file ends after 1 of the 2 chunks that its total of 131077 bytes needs (at byte 1852)"},
    {"rzip_total_too_small",
     [] { return patched32(state("ra-fceumm-rzip.state.auto"), 12, 13864 - 1); },
     "chunk 1 of 1 at byte 20 inflates to more than its stated size (13863 bytes)"},
    {"rzip_1k_chunks_with_a_wrong_total",
     [] {
         // The data is 37912 bytes, which take 37 chunks of 1024 and a 38th of 24 bytes. Taking
         // 1024 off the total leaves 36888, for which 37 chunks are enough, so the last chunk
         // becomes surplus bytes.
         Bytes f = test::rzipWrap(test::rzipData(state("ra-mesen-rzip.state.auto")), 1024);
         return patched32(f, 12, test::u32At(f, 12) - 1024);
     },
     "bytes after the last of the 37 chunks that its total of 36888 bytes needs"},
    {"rzip_corrupt_zlib_stream",
     [] {
         Bytes f = state("ra-nestopia-rzip.state.auto");
         // The first byte of the stream names the compression method. Zero is not one that zlib
         // knows, so the stream is refused before any data is inflated.
         f[rzipChunks + 4] = 0x00;  // the zlib header
         return f;
     },
     "the zlib stream of chunk 1 of 1 at byte 20 is not a valid zlib stream"},
    {"rzip_corrupt_deflate_data",
     [] {
         Bytes f = state("ra-nestopia-rzip.state.auto");
         // The exclusive or changes each of the 40 bytes whatever it held. How zlib notices the
         // damage depends on the data, so the expected reason stops before the cause.
         for (std::size_t i = 600; i < 640; ++i) f[i] ^= 0x5A;
         return f;
     },
     "the zlib stream of chunk 1 of 1 at byte 20 "},
    {"rzip_4_gib_total",
     [] {
         Bytes f = state("ra-nestopia-rzip.state.auto");
         // The total is a 64-bit little-endian number, and setting its fifth byte alone gives
         // 2^32. Its lower 32 bits are zero, so a reader that took only those would see an empty
         // file.
         for (int i = 0; i < 8; ++i) f[12 + i] = i == 4 ? 1 : 0;  // 2^32
         return f;
     },
     "it states 4294967296 bytes of data, more than any save state holds (67108864 bytes)"},
    {"rzip_chunk_size_zero", [] { return patched32(state("ra-nestopia-rzip.state.auto"), 8, 0); },
     "its chunk size of 0 bytes is out of range"},
    {"rzip_tiny_chunks_for_a_large_total",
     [] {
         Bytes f = patched32(state("ra-nestopia-rzip.state.auto"), 8, 16);
         // 64 << 20 is exactly the largest total accepted, so the size check lets it pass. The
         // limit on chunks then has to refuse it: 67108864 / 16 = 4194304.
         return patched32(f, 12, 64 << 20);
     },
     "its total of 67108864 bytes needs 4194304 chunks of 16 bytes, more than 65536"},
    // RASTATE
    {"rastate_cut_in_its_core_data", [] { return cut(state("ra-quicknes-raw.state.auto"), 5000); },
     "RetroArch save state (RASTATE): block \"MEM \" at byte 8 is 12807 bytes long, past the end "
     "of the file (5000 bytes)"},
    {"rastate_cut_before_its_end",
     [] { return cut(state("ra-quicknes-raw.state.auto"), 12832 - 8); },
     "the block header at byte 12824 is cut short by the end of the file (no END block)"},
    {"rastate_without_core_data",
     [] {
         // Both blocks and the END are well formed, so the absent MEM block is the only fault.
         return test::rastateWrap({{"RPLY", Bytes(64, 1)}, {"ACHV", Bytes(9, 2)}});
     },
     "RetroArch save state (RASTATE): holds no core data (no MEM block)"},
    {"rastate_cut_inside_rzip",
     [] { return test::rzipWrap(cut(state("ra-mesen-raw.state.auto"), 20000)); },
     "block \"MEM \" at byte 8 is 37888 bytes long, past the end of the file (20000 bytes)"},
    {"core_data_cut_inside_rastate",
     [] {
         // The core data is cut before it is wrapped, so the MEM block truthfully states 9000
         // bytes. The container is in order, and only the length inside the core data is wrong.
         const Bytes core = test::rastateCore(state("ra-fceumm-raw.state.auto"));
         return test::rastateWrap({{"MEM ", cut(core, 9000)}});
     },
     "FCEUmm save state: the body of 13821 bytes runs past the end of the file (9000 bytes)"},
    // FCEUmm
    {"fceumm_cut", [] { return cut(state("fceumm.state"), 13000); },
     "FCEUmm save state: the body of 13821 bytes runs past the end of the file (13000 bytes)"},
    {"fceumm_entry_past_its_section",
     [] {
         Bytes f = state("fceumm.state");
         const std::size_t ram = static_cast<std::size_t>(
             std::search(f.begin(), f.end(), "RAM", "RAM" + 3) - f.begin());
         // An entry is a 4-byte name, a 4-byte length and the data, so the length is at ram + 4.
         // The section's own length is left alone, and the entry now runs past it.
         return patched32(f, ram + 4, 0x10000);
     },
     "FCEUmm save state: entry RAM in section 1 is 65536 bytes long, past the end of its section"},
    {"fceumm_without_work_ram",
     [] {
         Bytes f = state("fceumm.state");
         *std::search(f.begin(), f.end(), "WRAM", "WRAM" + 4) = 'X';
         return f;
     },
     "FCEUmm save state: holds no work RAM (no entry WRAM in section 16)"},
    // QuickNES
    {"quicknes_cut", [] { return cut(state("quicknes.state"), 6000); },
     "QuickNES save state: block \"SRAM\" at byte 4599 is 8192 bytes long, past the end of the "
     "file (6000 bytes)"},
    {"quicknes_without_its_end", [] { return cut(state("quicknes.state"), 12799); },
     "QuickNES save state: the block header at byte 12799 is cut short by the end of the file (no "
     "gend block)"},
    {"quicknes_without_cpu_ram",
     [] {
         Bytes f = state("quicknes.state");
         // Only the first letter of the tag changes. The block can still be stepped over by its
         // length, so the walk reaches the end and finds the CPU RAM missing.
         f[223] = 'X';  // LRAM
         return f;
     },
     "QuickNES save state: holds no CPU RAM (no LRAM block)"},
    {"quicknes_short_work_ram",
     [] {
         // The SRAM header stands at 4599, and its 8 + 8192 bytes end at 12799, where gend begins.
         // Writing both blocks anew with a single byte of data keeps the file well formed, so only
         // the short work RAM is at fault.
         Bytes f = cut(state("quicknes.state"), 4599);  // up to SRAM
         test::appendText(f, "SRAM");
         test::appendU32(f, 1);
         f.push_back(0);
         test::appendText(f, "gend");
         test::appendU32(f, 0);
         return f;
     },
     "QuickNES save state: its work RAM is 1 bytes long, shorter than the 8192 bytes of the NES's "
     "work RAM"},
    // Mesen 0.9
    {"mesen_cut", [] { return cut(state("mesen.state"), 10000); },
     "Mesen save state: the Mapper component at byte 4430 is 14201 bytes long, past the end of "
     "the file (10000 bytes)"},
    {"mesen_name_table_count_that_does_not_add_up",
     [] {
         return mesenPatched(
             [](const test::MesenPlaces& p, const Bytes& f) {
                 // The mirroring and three counts take 4 + 3 * 4 bytes, and the third count,
                 // saveRam's, gives the length of the data to step over. That leads to the
                 // nametableRam count: 4451 + 16 + 8192 = 12659.
                 const std::size_t block = p.mapperMemoryBlock + 8;
                 return block + 4 + 3 * 4 + test::u32At(f, block + 4 + 2 * 4) + 0;
             },
             0x1000);
     },
     "Mesen save state: the Mapper's nametableRam array counts 4096 bytes, but its name-table "
     "count of 2 needs 2048"},
    {"mesen_block_lengths_that_differ",
     [] {
         return mesenPatched(
             [](const test::MesenPlaces& p, const Bytes&) { return p.mapperMemoryBlock + 4; },
             14000);
     },
     "Mesen save state: in the Mapper component, the block at byte 4443 states two lengths that "
     "differ (14124 and 14000)"},
    {"mesen_array_past_its_block",
     [] {
         return mesenPatched(
             [](const test::MesenPlaces& p, const Bytes&) { return p.mapperMemoryBlock + 8 + 12; },
             0x4000);
     },
     "Mesen save state: the Mapper's saveRam array at byte 4463 counts 16384 bytes, past the end "
     "of its block"},
    {"mesen_cpu_ram_of_another_size",
     [] {
         return mesenPatched(
             [](const test::MesenPlaces& p, const Bytes&) { return p.components[2] + 4 + 8; },
             0x400);
     },
     "Mesen save state: the MemoryManager's CPU RAM array at byte 1729 counts 1024 bytes, not "
     "2048"},
    {"mesen_component_that_does_not_add_up",
     [] {
         return mesenPatched(
             [](const test::MesenPlaces& p, const Bytes&) { return p.components[1]; }, 1584 + 4);
     },
     "Mesen save state: in the PPU component, a block header at byte 1717 is cut short by the "
     "end of the component"},
    {"mesen_padding_that_is_not_zero",
     [] {
         Bytes f = state("mesen.state");
         f[30000] = 1;
         return f;
     },
     "Mesen save state: the 19249 bytes after its last component at byte 18639 are not zero "
     "padding (a byte that is not zero at byte 30000)"},
    {"mesen_bad_sha1",
     [] {
         Bytes f = state("mesen.state");
         // The 40 digits fill bytes 14 to 53, right before the name's length field at 54. G is the
         // first letter past the hexadecimal ones.
         f[20] = 'G';
         return f;
     },
     "Mesen save state: the cartridge's SHA-1 at byte 14 is not 40 hexadecimal digits"},
    // Mesen 2
    {"mesen2_cut", [] { return cut(state("mesen2.mss"), 5000); },
     "Mesen 2 save state: the compressed body at byte 200 is 11606 bytes long, past the end of "
     "the file (5000 bytes)"},
    {"mesen2_4_gib_body",
     [] {
         Bytes f = state("mesen2.mss");
         // Before the stream at byte 200 stand its compressed size at 196, the inflated size at
         // 192 and the compression flag at 191, so 200 - 8 is the inflated size.
         return patched32(f, 200 - 8, 0xFFFFFFFF);
     },
     "Mesen 2 save state: it states a body of 4294967295 bytes, more than any save state holds "
     "(67108864 bytes)"},
    {"mesen2_body_larger_than_stated",
     [] {
         Bytes f = state("mesen2.mss");
         // Inflating stops at the stated 23177 bytes, which falls inside the record that starts at
         // 23155. The fault therefore shows as a record cut short and not as a bad stream.
         return patched32(f, 200 - 8, 23277 - 100);
     },
     "Mesen 2 save state: the record at body byte 23155 is cut short by the end of the body"},
    {"mesen2_body_smaller_than_stated",
     [] {
         Bytes f = state("mesen2.mss");
         return patched32(f, 200 - 8, 23277 + 100);
     },
     "Mesen 2 save state: the zlib body ends before its stated size (23377 bytes)"},
    {"mesen2_corrupt_body",
     [] {
         Bytes f = state("mesen2.mss");
         f[200] ^= 0xFF;  // the zlib header
         return f;
     },
     "Mesen 2 save state: the zlib body is not a valid zlib stream (23277 bytes)"},
    {"mesen2_short_work_ram",
     [] {
         return mesen2Patched([](test::Mesen2State& s) { s.value("mapper.saveRam").resize(1); });
     },
     "Mesen 2 save state: its work RAM is 1 bytes long, shorter than the 8192 bytes of the NES's "
     "work RAM"},
    {"mesen2_without_name_tables",
     [] {
         return mesen2Patched([](test::Mesen2State& s) {
             for (auto& r : s.records) {
                 // The key differs only in the case of its last letters and the data stays, which
                 // shows that record keys are matched exactly.
                 if (r.first == "mapper.nametableRam") r.first = "mapper.nametableRAM";
             }
         });
     },
     "Mesen 2 save state: holds no name-table RAM (no record mapper.nametableRam)"},
    {"mesen2_another_console", [] { return patched32(state("mesen2.mss"), 11, 1); },
     "Mesen 2 save state: it is a save state of another console than the NES (console type 1)"},
};

void PrintTo(const Damaged& d, std::ostream* os) {
    *os << d.name;
}

class DamagedTest : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedTest, IsRefusedWithItsReason) {
    const Damaged& d = GetParam();
    // No format is named, so the containers and the format have to be recognised from the damaged
    // bytes themselves.
    test::expectRefused(d.make(), std::nullopt, d.reason);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedTest, ::testing::ValuesIn(damaged),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged where one byte is at fault: the failure tells that byte of the
// file, wherever the core's data lies in RASTATE, and none for a byte of data
// that was inflated.
struct FaultyByte {
    const char* name;
    std::function<Bytes()> make;
    std::optional<std::int64_t> offset;
};

// The offset is not checked, so it must lie inside the file.
Bytes withByte(Bytes f, std::size_t at, std::uint8_t value) {
    f[at] = value;
    return f;
}

// The padding is hit at both ends and in the middle. Byte 18650 is the fourth of the second eight,
// which runs from 18647 to 18654. In RASTATE the core data starts after an 8-byte signature and an
// 8-byte block header, so the same byte is reported 16 further on, at 30016.
const FaultyByte faultyBytes[] = {
    {"mesen_padding", [] { return withByte(state("mesen.state"), 30000, 1); }, 30000},
    // The padding runs from byte 18639 to the file's end at 37888: its first
    // byte, one inside its second eight, and its last.
    {"mesen_padding_first_byte", [] { return withByte(state("mesen.state"), 18639, 0x80); }, 18639},
    {"mesen_padding_within_eight", [] { return withByte(state("mesen.state"), 18650, 1); }, 18650},
    {"mesen_padding_last_byte", [] { return withByte(state("mesen.state"), 37887, 1); }, 37887},
    {"mesen_padding_in_rastate",
     [] { return withByte(state("ra-mesen-raw.state.auto"), 16 + 30000, 1); }, 16 + 30000},
    {"mesen_padding_in_rzip",
     [] { return test::rzipWrap(withByte(state("ra-mesen-raw.state.auto"), 16 + 30000, 1)); },
     std::nullopt},
    {"mesen2_compression_flag",
     [] {
         const Bytes f = state("mesen2.mss");
         // parse reads the intact copy, and head ends just before the flag, so its size is the
         // flag's offset: 200 minus two 4-byte sizes and the flag itself, 191.
         return withByte(f, test::Mesen2State::parse(f).head.size(), 2);
     },
     std::int64_t{200 - 9}},
};

void PrintTo(const FaultyByte& c, std::ostream* os) {
    *os << c.name;
}

class FaultyByteTest : public ::testing::TestWithParam<FaultyByte> {};

TEST_P(FaultyByteTest, IsTheFailuresOffset) {
    const FaultyByte& c = GetParam();
    const Result<formats::WalkedState> walked = formats::walkSaveState(c.make(), std::nullopt);
    ASSERT_FALSE(walked.ok());
    EXPECT_EQ(walked.failure().kind, Failure::Kind::Damaged);
    // The offsets are compared as optionals, so an entry with nullopt demands that no offset is
    // reported at all.
    EXPECT_EQ(walked.failure().offset, c.offset) << walked.failure().reason;
}

INSTANTIATE_TEST_SUITE_P(Files, FaultyByteTest, ::testing::ValuesIn(faultyBytes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TodayFormats, EachKnownFormatHasOneNameAndItsSignature) {
    // The two tables run in parallel, and the loop indexes both with one counter, so it must not
    // start if their lengths differ.
    ASSERT_EQ(formats::knownFormats.size(), formats::formatTable.size());
    for (std::size_t i = 0; i < formats::knownFormats.size(); ++i) {
        const formats::FormatInfo& known = formats::formatTable[i];
        SCOPED_TRACE(known.displayName);
        EXPECT_EQ(formats::knownFormats[i], known.format);
        EXPECT_EQ(formats::formatName(known.format), known.displayName);
        EXPECT_EQ(formats::emulatorName(known.format), known.emulatorName);
        EXPECT_EQ(formats::formatNamed(known.emulatorName), known.format);
    }
    // A name in capitals is accepted, but a space within it is not ignored.
    EXPECT_EQ(formats::formatNamed("MESEN2"), StateFormat::Mesen2);
    EXPECT_EQ(formats::formatNamed("retroarch"), std::nullopt);  // a container, not a format
    EXPECT_EQ(formats::formatNamed("mesen 2"), std::nullopt);
    EXPECT_EQ(formats::formatNamed(""), std::nullopt);
    // Every format can be named on the command line; the emulators' own names
    // keep their fixed offsets, which walk a file of their format all the same.
    for (const StateFormat format :
         {StateFormat::Fceumm, StateFormat::QuickNes, StateFormat::Mesen, StateFormat::Mesen2}) {
        EXPECT_EQ(choiceNamed(formats::emulatorName(format)), formatChoice(format));
    }
    EXPECT_EQ(choiceNamed("nestopia"), profileChoice(nestopiaProfile));
    // A literal passed here becomes a view that ends at its first NUL byte, so a signature
    // containing one would need an explicit length.
    const auto detect = [](std::string_view text) {
        return formats::detectFormat(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(detect("FCS\xFF\x10"), StateFormat::Fceumm);
    EXPECT_EQ(detect("NESS\xFF\xFF"), StateFormat::QuickNes);
    EXPECT_EQ(detect("MST\x09"), StateFormat::Mesen);
    EXPECT_EQ(detect("MSS\x01"), StateFormat::Mesen2);
    EXPECT_EQ(detect(std::string_view("RASTATE\x01", 8)), std::nullopt);  // a container
    // Three bytes are fewer than the four-byte signatures tried above, so detection must cope with
    // input that is too short.
    EXPECT_EQ(detect("NES"), std::nullopt);
}

TEST(TodayFormats, ANamedFormatIsReadInsideTheContainersAndOthersAreRefused) {
    const Bytes quicknes = state("ra-quicknes-rzip.state.auto");
    EXPECT_EQ(walkReason(quicknes, StateFormat::QuickNes), "");
    // The same file is read with another format named. It must be refused as the wrong format and
    // not as damaged, and the reason tells what was found inside the containers.
    const Result<formats::WalkedState> wrong =
        formats::walkSaveState(quicknes, StateFormat::Mesen2);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.failure().reason, "not a Mesen 2 save state: it is a QuickNES save state");
    EXPECT_EQ(wrong.failure().kind, Failure::Kind::WrongFormat);
}

TEST(TodayFormats, ContainersWithinContainersAreUnwrappedAFewDeep) {
    Bytes file = state("ra-mesen-rzip.state.auto");
    // The recording is already RASTATE inside RZIP, so one more of each makes four, the deepest
    // nesting that is still read.
    file = test::rzipWrap(test::rastateWrap({{"MEM ", file}}));  // four deep
    std::string reason;
    const ExtractedFiles files = extract(file, "mesen.state", std::nullopt, reason);
    ASSERT_EQ(reason, "");
    EXPECT_EQ(files.team, expected("mesen.state", "team"));
    // The fifth layer is itself valid, so only the limit on depth can refuse it.
    file = test::rzipWrap(file);
    EXPECT_EQ(walkReason(file), "is wrapped in more than 4 RetroArch containers");
}

TEST(TodayFormats, StatedSizesOf4GiBAreRefusedWithoutBeingInflated) {
    // Valid zlib streams that would inflate to far more than their stated
    // sizes: nothing past the bound is inflated or allocated.
    const Bytes zeros(16 << 20, 0);
    const Bytes stream = test::zlibCompress(zeros);
    Bytes rzip;
    test::appendText(rzip, std::string_view("#RZIPv\x01#", 8));
    test::appendU32(rzip, 0xFFFFFFFF);
    test::appendU64(rzip, 1 << 20);
    test::appendU32(rzip, static_cast<std::uint32_t>(stream.size()));
    test::append(rzip, stream);
    test::Mesen2State mss = test::Mesen2State::parse(state("mesen2.mss"));
    // The real head lets the walk get as far as the body, whose stated size is then replaced by
    // the largest 32-bit number.
    Bytes mesen2 = mss.head;
    mesen2.push_back(1);
    test::appendU32(mesen2, 0xFFFFFFFF);
    test::appendU32(mesen2, static_cast<std::uint32_t>(stream.size()));
    test::append(mesen2, stream);

    const long before = test::peakKilobytes();
    EXPECT_EQ(walkReason(rzip),
              "RetroArch compressed save state (RZIP): its chunk size of 4294967295 bytes is out "
              "of range (1 byte to 16 MiB)");
    EXPECT_NE(walkReason(mesen2).find("it states a body of 4294967295 bytes"), std::string::npos);
    // The chunk size is now within range and equals the total, so the walk has to start inflating.
    // It must stop at 1 MiB although the stream holds sixteen times as much.
    test::putU32(rzip, 8, 1 << 20);  // chunks of 1 MiB, the stream 16 MiB
    EXPECT_EQ(walkReason(rzip),
              "RetroArch compressed save state (RZIP): the zlib stream of chunk 1 of 1 at byte 20 "
              "inflates to more than its stated size (1048576 bytes)");
    // The peak is in kilobytes, so 8 * 1024 allows 8 MiB. That leaves room for the bounded chunk
    // of 1 MiB, but not for the stream's full 16 MiB.
    EXPECT_LT(test::peakKilobytes() - before, 8 * 1024);
}

}  // namespace
}  // namespace quillorn
