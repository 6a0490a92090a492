// States of a million tiny records in each format and container: a walk that
// is linear in the file's size takes a moment over each, one that is not runs
// past the test's timeout. And RZIP nested in RZIP, walked within a bound of
// memory that does not grow with the depth.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "input/formats/save_state_formats.h"
#include "pattern_images.h"
#include "state_builders.h"
#include "support/test_support.h"
#include "today_builders.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUILLORN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORN_ASAN 1
#endif
#endif

namespace quillorn {
namespace {

using formats::MemoryImages;
using formats::StateFormat;
using test::Bytes;

const std::filesystem::path here = QUILLORN_FORMATS_DIR;

constexpr std::size_t million = 1'000'000;

Bytes state(const char* name) {
    return test::readFileBytes(here / "states" / name);
}

// count copies of record.
Bytes repeated(const Bytes& record, std::size_t count) {
    Bytes out;
    out.reserve(record.size() * count);
    for (std::size_t i = 0; i < count; ++i) test::append(out, record);
    return out;
}

// A tag or chunk id and a 32-bit size of 0.
Bytes emptyBlock(std::string_view tag) {
    Bytes block;
    test::appendText(block, tag);
    test::appendU32(block, 0);
    return block;
}

Bytes inserted(Bytes file, std::size_t at, const Bytes& bytes) {
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    return file;
}

// An FCEUX or FCEUmm body of a million empty sections of type 0, then the
// sections of the images.
Bytes crowdedFceuxBody() {
    Bytes body = repeated(Bytes{0, 0, 0, 0, 0}, million);
    test::append(body, test::fceuxSections(test::patternImages()));
    return body;
}

Bytes fceuxFile(const Bytes& body, bool compressed) {
    if (!compressed) {
        Bytes file = test::fceuxRawHeader(static_cast<std::uint32_t>(body.size()));
        test::append(file, body);
        return file;
    }
    const Bytes stream = test::zlibCompress(body);
    Bytes file = test::fceuxRawHeader(static_cast<std::uint32_t>(body.size()));
    test::putU32(file, 12, static_cast<std::uint32_t>(stream.size()));
    test::append(file, stream);
    return file;
}

// A state of a million records, and the plain state whose images it must
// give (none for a state that must be refused).
struct Crowded {
    Bytes file;
    std::optional<Bytes> plain;
};

struct CrowdedCase {
    const char* name;
    std::function<Crowded()> make;
    const char* reason;  // for a state that must be refused
};

const CrowdedCase crowdedCases[] = {
    {"nestopia_million_empty_chunks",
     [] {
         const Bytes plain = state("nestopia_game21.nst");
         Bytes file = inserted(plain, 8, repeated(emptyBlock("PADS"), million));
         test::putU32(file, 4, test::u32At(plain, 4) + 8 * million);
         return Crowded{file, plain};
     },
     nullptr},
    {"virtuanes_million_empty_blocks",
     [] {
         const MemoryImages images = test::patternImages();
         const Bytes plain = test::virtuanesState(images, true, images.workRam);
         Bytes padding;
         test::appendText(padding, "PAD DATA");
         test::appendU16(padding, 0);
         test::appendU16(padding, 0x0200);
         test::appendU32(padding, 0);
         return Crowded{inserted(plain, 32, repeated(padding, million)), plain};
     },
     nullptr},
    {"fceux_raw_million_empty_sections",
     [] {
         return Crowded{fceuxFile(crowdedFceuxBody(), false),
                        fceuxFile(test::fceuxSections(test::patternImages()), false)};
     },
     nullptr},
    {"fceux_zlib_million_empty_sections",
     [] {
         return Crowded{fceuxFile(crowdedFceuxBody(), true),
                        fceuxFile(test::fceuxSections(test::patternImages()), false)};
     },
     nullptr},
    {"fceumm_million_empty_sections",
     [] {
         const auto fceumm = [](Bytes file) {
             file[3] = 0xFF;  // "FCS" 0xFF, and nothing compressed
             test::putU32(file, 12, 0);
             return file;
         };
         return Crowded{fceumm(fceuxFile(crowdedFceuxBody(), false)),
                        fceumm(fceuxFile(test::fceuxSections(test::patternImages()), false))};
     },
     nullptr},
    {"quicknes_million_empty_blocks",
     [] {
         const Bytes plain = state("today/quicknes.state");
         return Crowded{inserted(plain, 8, repeated(emptyBlock("PAD "), million)), plain};
     },
     nullptr},
    {"mesen_million_empty_blocks",
     [] {
         // At the start of the last component, whose size grows by them.
         const Bytes plain = state("today/mesen.state");
         const std::size_t last = test::MesenPlaces::find(plain).components[6];
         Bytes file = inserted(plain, last + 4, Bytes(8 * million, 0));
         test::putU32(file, last, test::u32At(plain, last) + 8 * million);
         return Crowded{file, plain};
     },
     nullptr},
    {"mesen2_million_empty_records",
     [] {
         const Bytes plain = state("today/mesen2.mss");
         test::Mesen2State s = test::Mesen2State::parse(plain);
         s.records.insert(s.records.begin(), million, {"p", {}});
         return Crowded{s.file(), plain};
     },
     nullptr},
    {"rastate_million_empty_blocks",
     [] {
         const Bytes plain = state("today/ra-quicknes-raw.state.auto");
         return Crowded{inserted(plain, 8, repeated(emptyBlock("PAD "), million)), plain};
     },
     nullptr},
    {"rzip_around_rastate_million_empty_blocks",
     [] {
         const Bytes plain = state("today/ra-quicknes-raw.state.auto");
         return Crowded{test::rzipWrap(inserted(plain, 8, repeated(emptyBlock("PAD "), million))),
                        plain};
     },
     nullptr},
    {"rzip_one_byte_chunks",
     [] {
         const Bytes plain = state("today/mesen.state");
         return Crowded{test::rzipWrap(plain, 1), plain};
     },
     nullptr},
    {"rzip_million_one_byte_chunks",
     [] {
         // Its header, and a million empty chunks that are never looked at.
         Bytes file;
         test::appendText(file, std::string_view("#RZIPv\x01#", 8));
         test::appendU32(file, 1);
         test::appendU64(file, million);
         test::append(file, Bytes(4 * million, 0));
         return Crowded{file, std::nullopt};
     },
     "RetroArch compressed save state (RZIP): its total of 1000000 bytes needs 1000000 chunks of 1 "
     "bytes, more than 65536"},
    {"nested_rzip_stored_in_compressed",
     [] {
         const Bytes plain = state("today/mesen.state");
         Bytes file = plain;
         for (int level = 0; level < 3; ++level) file = test::rzipWrap(file, 131072, 0);
         return Crowded{test::rzipWrap(file), plain};
     },
     nullptr},
};

void PrintTo(const CrowdedCase& c, std::ostream* os) {
    *os << c.name;
}

class CrowdedStateTest : public ::testing::TestWithParam<CrowdedCase> {};

TEST_P(CrowdedStateTest, IsWalkedToTheImagesOfThePlainState) {
    const CrowdedCase& c = GetParam();
    const Crowded crowded = c.make();
    const Result<formats::WalkedState> walked = formats::walkSaveState(crowded.file, std::nullopt);
    if (!crowded.plain) {
        ASSERT_FALSE(walked.ok());
        EXPECT_EQ(walked.failure().reason, c.reason);
        return;
    }
    ASSERT_TRUE(walked.ok()) << walked.failure().reason;
    const Result<formats::WalkedState> plain = formats::walkSaveState(*crowded.plain, std::nullopt);
    ASSERT_TRUE(plain.ok()) << plain.failure().reason;
    EXPECT_EQ(walked->format, plain->format);
    EXPECT_EQ(walked->images.cpuRam, plain->images.cpuRam);
    EXPECT_EQ(walked->images.workRam, plain->images.workRam);
    EXPECT_EQ(walked->images.nameTable, plain->images.nameTable);
}

INSTANTIATE_TEST_SUITE_P(Files, CrowdedStateTest, ::testing::ValuesIn(crowdedCases),
                         [](const auto& info) { return std::string(info.param.name); });

#if !defined(_WIN32) && !defined(QUILLORN_ASAN)
// The data segment this process holds now, in bytes (VmData).
std::uint64_t dataSegment() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// Runs work in a child whose data segment may grow by at most limit bytes
// from what it holds now: whether work returned true there.
bool withinMoreMemory(std::uint64_t limit, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit data{static_cast<rlim_t>(dataSegment() + limit),
                          static_cast<rlim_t>(dataSegment() + limit)};
        if (setrlimit(RLIMIT_DATA, &data) != 0) _exit(3);
        bool done = false;
        try {
            done = work();
        } catch (...) {
            _exit(2);
        }
        _exit(done ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

TEST(NestedRzip, ThreeStoredLevelsInsideACompressedOneWalkWithin64MiB) {
#if defined(_WIN32) || defined(QUILLORN_ASAN)
    GTEST_SKIP() << "measured by a forked child's data limit, which needs POSIX and no sanitizer";
#else
    const Bytes plain = state("today/mesen.state");
    Bytes file = plain;
    for (int level = 0; level < 3; ++level) file = test::rzipWrap(file, 131072, 0);
    file = test::rzipWrap(file);
    const Result<formats::WalkedState> expected = formats::walkSaveState(plain, std::nullopt);
    ASSERT_TRUE(expected.ok()) << expected.failure().reason;

    constexpr std::uint64_t bound = std::uint64_t{64} << 20;
    // The bound holds: 80 MiB more cannot be had under it.
    EXPECT_FALSE(withinMoreMemory(bound, [] {
        std::vector<std::uint8_t> large(std::size_t{80} << 20, 1);
        return large.back() == 1;
    }));
    EXPECT_TRUE(withinMoreMemory(bound, [&] {
        const Result<formats::WalkedState> walked = formats::walkSaveState(file, std::nullopt);
        return walked.ok() && walked->format == expected->format &&
               walked->images.workRam == expected->images.workRam &&
               walked->images.cpuRam == expected->images.cpuRam &&
               walked->images.nameTable == expected->images.nameTable;
    }));
#endif
}

}  // namespace
}  // namespace quillorn
