// The one way in: the emulators' buttons (and their names on the command
// line) walk a file that has a known signature and read any other at their
// fixed offsets; every front-end reads a save state through this.
#include <gtest/gtest.h>

#include <filesystem>

#include "extract/extraction.h"
#include "input/save_state.h"
#include "pattern_images.h"
#include "state_builders.h"
#include "support/extract_files.h"
#include "support/known_formats.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using formats::StateFormat;
using test::Bytes;
using test::ExtractedFiles;

// Checks how the choice handed to openSaveState decides the way a file is read. A profile choice
// walks a file whose signature is known and falls back to the profile's fixed offsets when there
// is none or the walk fails; a format choice refuses instead, and an offsets choice does not walk
// at all. The SaveState shows the way taken: its format is set only after a walk, and walkFailure
// keeps the reason when one failed. From there readGame, dataWarnings and the renderers give the
// texts that are compared with expected files or with a plain fixed-offset reading.
const fs::path here = QUILLORN_FORMATS_DIR;

using test::patternImages;

// The yardstick for the buttons: the same bytes read at the profile's offsets with no look at the
// signature. The name matches the one the tests give to extractFiles, so it cannot cause a
// difference.
ExtractedFiles atFixedOffsets(std::span<const std::uint8_t> bytes, SourceProfile profile) {
    return test::extractAtFixedOffsets(bytes, "week08.st0", profile);
}

struct Button {
    const char* name;
    SourceProfile profile;
};

// Each emulator in full and as Partial, which reads no team names. The names use underscores
// because they become parts of test names.
const Button buttons[] = {
    {"Nesticle", nesticleProfile},
    {"Nestopia", nestopiaProfile},
    {"VirtuaNES", virtuanesProfile},
    {"Nesticle_partial", partialProfile(nesticleProfile)},
    {"Nestopia_partial", partialProfile(nestopiaProfile)},
    {"VirtuaNES_partial", partialProfile(virtuanesProfile)},
};

void PrintTo(const Button& b, std::ostream* os) {
    *os << b.name;
}

// Told by the offsets, not by the button's name: a partial profile is one whose offsets read no
// team names.
bool isPartial(const Button& b) {
    return !readsTeamNames(b.profile.offsets);
}

// The expected files of a real state as a Partial button writes them: the
// pattern cartridge's teams QLN and FOX replaced by the placeholders.
std::string withPlaceholders(std::string text) {
    // Names and placeholders are three letters each, so the replacement moves nothing else in the
    // text.
    for (const auto& [from, to] : {std::pair{"QLN", "AAA"}, std::pair{"FOX", "BBB"}}) {
        // The search goes on from the place just replaced. It ends because neither placeholder
        // contains QLN or FOX.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, 3, to);
    }
    return text;
}

// Takes a pair of file and button; Combine below makes 3 times 6, or 18 tests.
class RealStateButtonTest : public ::testing::TestWithParam<std::tuple<const char*, Button>> {};

TEST_P(RealStateButtonTest, GivesTheExpectedFilesThroughEachButton) {
    const auto& [file, button] = GetParam();
    const fs::path path = here / "states" / file;
    // Nestopia and FCEUX files go through the Nesticle and VirtuaNES buttons too. The signature
    // decides how the file is walked, so a button of another emulator must give the same result.
    const Result<SaveState> source = openSaveState(path.string(), profileChoice(button.profile));
    ASSERT_TRUE(source.ok()) << source.failure().reason;
    EXPECT_TRUE(source->format.has_value());  // walked, not read at the fixed offsets
    const Game game = readGame(*source, path.string());
    // A walk that took a wrong place for the names would show here as a warning about an
    // abbreviation before any text is compared.
    EXPECT_EQ(dataWarnings(*source, game), std::vector<std::string>{});
    GameFiles files = renderFiles(*source, game, PlayerFile::Written);
    std::string expectedPlayer =
        test::readFile(here / "expected" / (std::string(file) + "_player.txt"));
    std::string expectedTeam =
        test::readFile(here / "expected" / (std::string(file) + "_team.txt"));
    // What is left of the button's choice after a walk is whether it reads the names. A Partial
    // one puts AAA and BBB in the texts and in the name of the player file.
    if (isPartial(button)) {
        expectedPlayer = withPlaceholders(expectedPlayer);
        expectedTeam = withPlaceholders(expectedTeam);
        EXPECT_TRUE(game.names.playerFile.ends_with("_AAA-BBB_player.txt"))
            << game.names.playerFile;
    } else {
        EXPECT_TRUE(game.names.playerFile.ends_with("_QLN-FOX_player.txt"))
            << game.names.playerFile;
    }
    EXPECT_EQ(files.player(), expectedPlayer);
    EXPECT_EQ(files.team(), expectedTeam);

    // The same bytes from memory give the same files.
    const ExtractedFiles fromMemory =
        test::extractFiles(test::readFileBytes(path), path.string(), profileChoice(button.profile));
    EXPECT_EQ(fromMemory.player, expectedPlayer);
    EXPECT_EQ(fromMemory.team, expectedTeam);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RealStateButtonTest,
                         ::testing::Combine(::testing::Values("nestopia_game21.nst",
                                                              "fceux-zlib_game14.fc1",
                                                              "fceux-raw_game15.fc2"),
                                            ::testing::ValuesIn(buttons)),
                         [](const auto& info) {
                             // The file names hold dots and dashes, which a test name may not, so
                             // the joined name goes through testName.
                             return test::testName(std::string(std::get<0>(info.param)) + "_" +
                                                   std::get<1>(info.param).name);
                         });

// Files whose fixed offsets were right all along give the same bytes when
// the button walks them: walking mends what was wrong and changes nothing
// that was right.
struct SameBothWays {
    // More than a label: the test reads the expected file size from the ending, so a VirtuaNES row
    // of 17252 bytes must end in those digits and any other is held to 25444.
    const char* name;
    // Builds the bytes while the test runs, since the builders read a file and can fail.
    Bytes (*make)();
    SourceProfile profile;
    StateFormat format;
};

const SameBothWays sameBothWays[] = {
    {"old_layout_nestopia", [] { return test::oldLayoutNestopia(patternImages()); },
     nestopiaProfile, StateFormat::Nestopia},
    {"virtuanes_25444",
     [] {
         // If the walk took this bank for the work RAM, all its game data would be 0x5A and the
         // comparison with the fixed offsets would fail.
         const Bytes otherBank(formats::workRamSize, 0x5A);  // not the battery's copy
         return test::virtuanesState(patternImages(), true, otherBank);
     },
     virtuanesProfile, StateFormat::VirtuaNES},
    {"virtuanes_17252",
     [] {
         const formats::MemoryImages images = patternImages();
         return test::virtuanesState(images, false, images.workRam);
     },
     virtuanesProfile, StateFormat::VirtuaNES},
};

void PrintTo(const SameBothWays& c, std::ostream* os) {
    *os << c.name;
}

class SameBothWaysTest : public ::testing::TestWithParam<SameBothWays> {};

TEST_P(SameBothWaysTest, TheButtonWalksToTheBytesItsOffsetsRead) {
    const SameBothWays& c = GetParam();
    const Bytes file = c.make();
    if (c.profile == virtuanesProfile) {
        // The size picks the offsets for VirtuaNES, so it is checked before anything that depends
        // on it.
        ASSERT_EQ(file.size(), std::string_view(c.name).ends_with("17252") ? 17252u : 25444u);
    }
    // Both kinds of button must agree with their own offsets: the full one with the names, the
    // partial one without them.
    for (const SourceProfile& profile : {c.profile, partialProfile(c.profile)}) {
        SCOPED_TRACE(readsTeamNames(profile.offsets) ? "full" : "partial");
        const Result<SaveState> walked = openSaveState(file, profileChoice(profile));
        ASSERT_TRUE(walked.ok()) << walked.failure().reason;
        EXPECT_EQ(walked->format, c.format);
        const ExtractedFiles fromButton = test::extractFiles(*walked, "week08.st0");
        const ExtractedFiles fixed = atFixedOffsets(file, profile);
        EXPECT_EQ(fromButton.player, fixed.player);
        EXPECT_EQ(fromButton.team, fixed.team);
        // The same value, byte for byte, whichever way it was found.
        const auto size = static_cast<std::int64_t>(file.size());
        // offsetsChoice takes its offsets as they are, so the change for the file's size has to be
        // made here. Without it the 17252-byte state would be read at the places of the 25444-byte
        // one.
        const Result<SaveState> atOffsets =
            openSaveState(file, offsetsChoice(applySizeOverride(profile, size).offsets));
        ASSERT_TRUE(atOffsets.ok());
        // The fields are compared one by one because the two states as a whole differ: only the
        // walked one has a format.
        EXPECT_EQ(walked->teamNames, atOffsets->teamNames);
        EXPECT_EQ(walked->teams, atOffsets->teams);
        EXPECT_EQ(walked->sideTables, atOffsets->sideTables);
        EXPECT_EQ(walked->score, atOffsets->score);
        EXPECT_EQ(walked->extra, atOffsets->extra);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SameBothWaysTest, ::testing::ValuesIn(sameBothWays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonChoice, AFileWithoutSignatureIsReadAtTheFixedOffsetsWithAWarning) {
    // Zeros where a Nestopia button looks for names: what a file of another
    // emulator usually gives.
    const Bytes file(20000, 0x00);
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.name);
        const Result<SaveState> source = openSaveState(file, profileChoice(button.profile));
        ASSERT_TRUE(source.ok()) << source.failure().reason;
        EXPECT_FALSE(source->format.has_value());
        // At 20000 bytes none of the six profiles has its offsets changed, so they must come back
        // as they went in.
        EXPECT_EQ(source->offsets, button.profile.offsets);
        const ExtractedFiles files = test::extractFiles(*source, "week08.st0");
        const ExtractedFiles fixed = atFixedOffsets(file, button.profile);
        EXPECT_EQ(files.player, fixed.player);
        EXPECT_EQ(files.team, fixed.team);
        const std::vector<std::string> warnings =
            dataWarnings(*source, readGame(*source, "week08.st0"));
        // A Partial button looks at no names, so zeros in their place give it nothing to warn of.
        if (isPartial(button)) {
            EXPECT_EQ(warnings, std::vector<std::string>{});
        } else if (button.profile.offsets.teamNamesOffset + 35 > 20000) {
            // The second abbreviation starts 32 bytes after the first and is 3 long, so the two
            // end 35 bytes on. Nesticle's first is at 20137: they would end at 20172, past the
            // 20000 bytes here. The one warning about the end then stands in place of the two
            // about empty names.
            EXPECT_EQ(warnings,
                      std::vector<std::string>{"the file ends before the end of the team names"});
        } else {
            // The names lie inside the file but are zeros, which read as empty, so each team gets
            // its own warning. The extra parentheses keep the commas of the list from splitting
            // the macro's arguments.
            EXPECT_EQ(warnings, (std::vector<std::string>{"team 1's abbreviation is empty",
                                                          "team 2's abbreviation is empty"}));
        }
    }
}

TEST(ButtonChoice, AKnownSignatureThatDoesNotWalkIsReadAtTheFixedOffsetsAndSaysWhy) {
    Bytes file = test::readFileBytes(here / "states/nestopia_game21.nst");
    file.resize(file.size() - 1);  // the outer chunk now runs past the end
    // The partial button reads no names, so no warning about them can join the one about the walk,
    // and the list below can be compared whole.
    const Result<SaveState> source =
        openSaveState(file, profileChoice(partialProfile(nestopiaProfile)));
    ASSERT_TRUE(source.ok()) << source.failure().reason;
    EXPECT_FALSE(source->format.has_value());
    EXPECT_EQ(source->offsets, partialProfile(nestopiaProfile).offsets);
    const ExtractedFiles files = test::extractFiles(*source, "week08.st0");
    // The failed walk must leave nothing behind: the text is the one the fixed offsets give by
    // themselves.
    EXPECT_EQ(files.player, atFixedOffsets(file, partialProfile(nestopiaProfile)).player);
    // The warning is the walk's own reason with the fallback told after it, so the user sees both
    // why and what was done instead.
    EXPECT_EQ(
        dataWarnings(*source, readGame(*source, "week08.st0")),
        std::vector<std::string>{
            "Nestopia save state: the NST chunk is 13273 bytes long, past the end of the file "
            "(13280 bytes); it was read at the fixed offsets instead"});

    // A format asked for by name refuses the same file.
    const Result<SaveState> refused = openSaveState(file, formatChoice(StateFormat::Nestopia));
    // A button has offsets to fall back on; a format asked for has none, so the walk's failure is
    // the answer.
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.failure().reason.find("past the end of the file"), std::string::npos);
}

TEST(OffsetsChoice, IsNeverWalkedAndHasNoSizeOverride) {
    const Bytes file = test::readFileBytes(here / "states/nestopia_game21.nst");
    const DataOffsets own = nestopiaProfile.offsets;
    const Result<SaveState> source = openSaveState(file, offsetsChoice(own));
    ASSERT_TRUE(source.ok());
    // The file has a good Nestopia signature and could be walked, yet offsets given by hand are
    // used as they are.
    EXPECT_FALSE(source->format.has_value());
    EXPECT_EQ(source->offsets, own);

    const Bytes noBattery(17252, 0x01);
    const DataOffsets virtuanes = virtuanesProfile.offsets;
    // 17252 is the size at which the VirtuaNES profile changes its offsets. Given as plain offsets
    // they stay the same; given as a profile, in the next check, they become the other four.
    EXPECT_EQ(openSaveState(noBattery, offsetsChoice(virtuanes))->offsets, virtuanes);
    EXPECT_EQ(openSaveState(noBattery, profileChoice(virtuanesProfile))->offsets,
              (DataOffsets{11190, 3610, 1077, 4258}));
}

TEST(FormatChoice, AFileWithoutSignatureOrGameIsRefusedAndSaysSo) {
    // Long enough for the names at all three emulators' offsets to lie inside the file, so each is
    // reported as empty and not as cut off.
    const Bytes file(26900, 0x00);
    const Result<SaveState> source = openSaveState(file, formatChoice(std::nullopt));
    EXPECT_FALSE(source.ok());
    EXPECT_TRUE(source.failure().kind == Failure::Kind::NoSignature);
    // With no format named and no signature, the fixed offsets of the three emulators are tried
    // before the refusal, and the reason tells for each why it made no game.
    EXPECT_EQ(source.failure().reason,
              test::noSignatureReason() +
                  ", and its bytes make no game at any emulator's fixed offsets (Nesticle's: team "
                  "1's name is empty; Nestopia's: team 1's name is empty; VirtuaNES's: team 1's "
                  "name is empty)");
}

TEST(SaveStateFile, AFileThatCannotBeOpenedSaysWhy) {
    test::TempDir dir;
    const Result<SaveState> missing =
        openSaveState((dir / "missing.nst").string(), profileChoice(nestopiaProfile));
    EXPECT_FALSE(missing.ok());
    // Only that there is a reason is checked, since its words may come from the system and differ
    // between platforms.
    EXPECT_FALSE(missing.failure().reason.empty());
    const Result<SaveState> folder = openSaveState(dir.path().string(), formatChoice(std::nullopt));
    // A folder has a reason of its own, worded the same everywhere, so this one is compared whole.
    EXPECT_EQ(folder.failure().reason, "is a folder, not a save state");
}

TEST(SaveStateFile, AFileIsReadAsTheSameBytesInMemoryAre) {
    // A file without a signature has only the game's bytes read from it; one
    // with a signature is read whole and walked: the same value either way.
    test::TempDir dir;
    // 2 << 20 is 2097152 bytes, far more than the game's data needs, so a partial read and a whole
    // one really differ. The fill is not zero, so bytes skipped by mistake would show.
    Bytes large(2 << 20, 0x07);
    test::writeFile(dir / "large.sta", std::string(large.begin(), large.end()));
    const Bytes real = test::readFileBytes(here / "states/fceux-raw_game15.fc2");
    // The real state is laid over the front and the 0x07 bytes stay behind it: now the file has a
    // signature and is as large as before.
    std::copy(real.begin(), real.end(), large.begin());
    test::writeFile(dir / "large.fc0", std::string(large.begin(), large.end()));
    // Nothing but the four signature bytes: the signature is known, but there is no chunk to walk
    // and no data at the fixed offsets either.
    test::writeFile(dir / "short.nst", "NST\x1a");
    for (const char* name : {"large.sta", "large.fc0", "short.nst"}) {
        SCOPED_TRACE(name);
        const Bytes bytes = test::readFileBytes(dir / name);
        const Result<SaveState> fromFile =
            openSaveState((dir / name).string(), profileChoice(nestopiaProfile));
        const Result<SaveState> fromMemory = openSaveState(bytes, profileChoice(nestopiaProfile));
        ASSERT_TRUE(fromFile.ok()) << fromFile.failure().reason;
        EXPECT_EQ(fromFile->format, fromMemory->format);
        // Equal reasons as well as equal data: the two ways in must also fail their walks alike.
        EXPECT_EQ(fromFile->walkFailure, fromMemory->walkFailure);
        // The size is the file's full length, even where only part of it was read.
        EXPECT_EQ(fromFile->fileSize, static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(fromFile->teams, fromMemory->teams);
        EXPECT_EQ(fromFile->sideTables, fromMemory->sideTables);
        EXPECT_EQ(fromFile->score, fromMemory->score);
        const ExtractedFiles a = test::extractFiles(*fromFile, name);
        const ExtractedFiles b = test::extractFiles(*fromMemory, name);
        EXPECT_EQ(a.player, b.player);
        EXPECT_EQ(a.team, b.team);
    }
}

TEST(SaveStateFile, ASignedFileTooLargeForAnySaveStateIsNotReadWhole) {
    // Sparse: the size costs no disk. A button reads it at its fixed offsets
    // and says why; a format asked for refuses it.
    test::TempDir dir;
    const fs::path path = dir / "huge.fc0";
    const Bytes real = test::readFileBytes(here / "states/fceux-raw_game15.fc2");
    test::writeFile(path, std::string(real.begin(), real.end()));
    // One byte above the limit of 67108864, so this also pins the edge. The front keeps its good
    // signature, which makes size the only ground for refusal.
    fs::resize_file(path, static_cast<std::uintmax_t>(wholeFileLimit) + 1);
    const std::string tooLarge =
        "is 67108865 bytes long, more than any save state holds "
        "(67108864 bytes)";
    const Result<SaveState> button = openSaveState(path.string(), profileChoice(nestopiaProfile));
    ASSERT_TRUE(button.ok()) << button.failure().reason;
    EXPECT_FALSE(button->format.has_value());
    // The button still succeeds, and walkFailure carries the reason the signature was not
    // followed.
    EXPECT_EQ(button->walkFailure, tooLarge);
    EXPECT_EQ(button->offsets, nestopiaProfile.offsets);
    const Result<SaveState> format = openSaveState(path.string(), formatChoice(std::nullopt));
    ASSERT_FALSE(format.ok());
    EXPECT_EQ(format.failure().kind, Failure::Kind::TooLarge);
    // A failure from a file on disk names its path, while the walk over bytes in memory leaves the
    // path empty.
    EXPECT_EQ(format.failure().path, path.string());
    EXPECT_EQ(format.failure().reason, tooLarge);
}

TEST(DataWarnings, AbbreviationsThatAreNotPlainText) {
    struct Case {
        std::string team1, team2;
        std::vector<std::string> warnings;
    };
    // Letters, digits and spaces pass, in either case. A slash, a comma, control characters and
    // bytes above ASCII do not, and those that cannot be printed are shown as \x and two hex
    // digits.
    const Case cases[] = {
        {"NYG", "DAL", {}},
        {"SF", "LA", {}},
        {"A 1", "b2", {}},
        {"A/B", "DAL", {"team 1's abbreviation \"A/B\" is not plain text"}},
        {"N,Y",
         "D\r",
         {"team 1's abbreviation \"N,Y\" is not plain text",
          "team 2's abbreviation \"D\\x0D\" is not plain text"}},
        {"NYG", "D\n", {"team 2's abbreviation \"D\\x0A\" is not plain text"}},
        {"\xE9t\xE9",
         "",
         {"team 1's abbreviation \"\\xE9t\\xE9\" is not plain text",
          "team 2's abbreviation is empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team1 + "-" + c.team2);
        Bytes file(26900, 0x00);
        // Nesticle's first abbreviation is at byte 20137 and the second 32 bytes later. The file
        // is zeros, so a name shorter than three letters ends at the zero after it, and an empty
        // one leaves its place blank.
        std::copy(c.team1.begin(), c.team1.end(), file.begin() + 20137);
        std::copy(c.team2.begin(), c.team2.end(), file.begin() + 20137 + 32);
        const Result<SaveState> source = openSaveState(file, profileChoice(nesticleProfile));
        const Game game = readGame(*source, "week03.sta");
        // A warning changes nothing in the data: the odd abbreviation comes through as it stands
        // in the file.
        EXPECT_EQ(game.teams.team1, c.team1);
        EXPECT_EQ(dataWarnings(*source, game), c.warnings);
        // A Partial button reads no names, so none can look wrong.
        const Result<SaveState> partial =
            openSaveState(file, profileChoice(partialProfile(nesticleProfile)));
        EXPECT_EQ(dataWarnings(*partial, readGame(*partial, "week03.sta")),
                  std::vector<std::string>{});
    }
}

TEST(DataWarnings, AWalkedFormatThatHoldsTooLittleOfAnImageIsRefused) {
    // A FCEUX state whose work RAM stops before the defenders' side tables:
    // a walked image shorter than the NES's is refused with its name and size.
    const Bytes body = test::fceuxSections(patternImages(), 0x1000);
    // The header states the true size of the shortened body, so the body and its sections are all
    // in order and the refusal can only come from the length of the work RAM, 0x1000 or 4096
    // bytes.
    Bytes file = test::fceuxRawHeader(static_cast<std::uint32_t>(body.size()));
    test::append(file, body);

    const Result<SaveState> source = openSaveState(file, formatChoice(std::nullopt));
    EXPECT_FALSE(source.ok());
    EXPECT_EQ(source.failure().reason,
              "FCEUX save state: its work RAM is 4096 bytes long, shorter than the 8192 bytes of "
              "the NES's work RAM");
}

TEST(NamedChoices, EveryEmulatorAndFormatByOneName) {
    std::vector<std::string> names;
    for (const NamedChoice& named : namedChoices()) names.push_back(named.name);
    // The three emulators' profiles first, then every format no emulator's
    // name already reads, then auto.
    ASSERT_GE(names.size(), 5u);
    // The order is part of the contract: a list shown to the user starts with these three.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"nesticle", "nestopia", "virtuanes"}));
    EXPECT_EQ(names.back(), "auto");
    // A format whose name is already taken by an emulator's profile is not listed twice, but its
    // name must still lead to a choice.
    for (const StateFormat format : formats::knownFormats) {
        const std::string name(formats::emulatorName(format));
        EXPECT_TRUE(choiceNamed(name).has_value()) << name;
    }
    // Case does not matter. The name gives the button, with its fixed offsets to fall back on, and
    // not the stricter format choice.
    EXPECT_EQ(choiceNamed("NESTOPIA"), profileChoice(nestopiaProfile));
    EXPECT_EQ(choiceNamed("fceux"), formatChoice(StateFormat::Fceux));
    EXPECT_EQ(choiceNamed("Auto"), formatChoice(std::nullopt));
    // A beginning of a known name is not enough; the whole name must match.
    EXPECT_EQ(choiceNamed("fceu"), std::nullopt);
    // Turning a named choice partial must give the same choice as starting from the partial
    // profile.
    EXPECT_EQ(partialChoice(*choiceNamed("virtuanes")),
              profileChoice(partialProfile(virtuanesProfile)));
}

}  // namespace
}  // namespace quillorn
