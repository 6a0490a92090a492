// The whole way from a button of the main dialog to the two files on disk:
// mainDialogProc, the Windows chooser with the file dialogs answered as the
// system's ANSI dialogs answer, the run and its files, on real save states.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/main_dialog.h"
#include "app/win32/win32_file_chooser.h"
#include "support/test_support.h"
#include "test_dialog.h"
#include "test_files.h"

namespace quillorn::win32 {
namespace {

namespace fs = std::filesystem;
using testing::ansiPath;
using testing::farFolder;
using testing::formatsDir;
using testing::goldenDir;
using testing::NamedTempFolder;
using testing::readAll;
using testing::TestDialog;

// The open-file dialog and the two save-file dialogs answered in turn with
// the given paths; what each dialog showed in its file-name field is kept.
struct AnsweredDialogs {
    std::vector<std::string> answers;
    std::vector<std::string> shown;

    FileDialog dialog() {
        return [this](OPENFILENAMEA& settings) {
            shown.emplace_back(settings.lpstrFile);
            const std::size_t turn = shown.size() - 1;
            if (turn >= answers.size() || answers[turn].size() >= settings.nMaxFile) return FALSE;
            answers[turn].copy(settings.lpstrFile, answers[turn].size());
            settings.lpstrFile[answers[turn].size()] = '\0';
            return TRUE;
        };
    }
};

// A run through the Windows chooser whose file dialogs give answers in turn;
// what the main dialog tells is kept in told.
struct AnsweredRun {
    explicit AnsweredRun(std::vector<std::string> answers) { dialogs.answers = std::move(answers); }
    AnsweredRun(const AnsweredRun&) = delete;
    AnsweredRun& operator=(const AnsweredRun&) = delete;

    AnsweredDialogs dialogs;
    Win32FileChooser chooser{dialogs.dialog(), dialogs.dialog()};
    std::vector<std::string> told;
    const MainDialogContext context{
        chooser, programContext().run,
        [this](HWND, const std::string& text) { told.push_back(text); }};
};

struct DialogCase {
    const char* what;
    fs::path saveState;
    std::uint16_t button;
    fs::path expectedPlayer, expectedTeam;
    std::string playerName, teamName;  // the names the save dialogs suggest
    std::u8string folder;              // where the save state and the files are
    bool warned = false;               // the data look wrong, and the dialog says so
    // The name does not end in two digits: the dialog says how the number was made.
    bool numberNoted = false;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.what;
}

const DialogCase cases[] = {
    {"nesticle", goldenDir / "nesticle/week03.sta", 1000, goldenDir / "nesticle/full/player.txt",
     goldenDir / "nesticle/full/team.txt", "03_NYG-DAL_player.txt", "03_NYG-DAL_team.txt",
     u8"quillorn-dialog"},
    {"virtuanes partial", goldenDir / "virtuanes/game07.st0", 1005,
     goldenDir / "virtuanes/partial/player.txt", goldenDir / "virtuanes/partial/team.txt",
     "07_AAA-BBB_player.txt", "07_AAA-BBB_team.txt", u8"quillorn-dialog"},
    {"nestopia in a folder named outside the code page", goldenDir / "nestopia/week12.nst", 1001,
     goldenDir / "nestopia/full/player.txt", goldenDir / "nestopia/full/team.txt",
     "12_SF-LA_player.txt", "12_SF-LA_team.txt", farFolder},
    // Today's emulators, walked by their formats whichever button is pressed.
    {"nestopia 1.52", formatsDir / "states/nestopia_game21.nst", 1001,
     formatsDir / "expected/nestopia_game21.nst_player.txt",
     formatsDir / "expected/nestopia_game21.nst_team.txt", "21_QLN-FOX_player.txt",
     "21_QLN-FOX_team.txt", u8"quillorn-dialog"},
    {"compressed fceux through the nesticle button", formatsDir / "states/fceux-zlib_game14.fc1",
     1000, formatsDir / "expected/fceux-zlib_game14.fc1_player.txt",
     formatsDir / "expected/fceux-zlib_game14.fc1_team.txt", "14_QLN-FOX_player.txt",
     "14_QLN-FOX_team.txt", u8"quillorn-dialog"},
    {"raw fceux through the virtuanes button", formatsDir / "states/fceux-raw_game15.fc2", 1002,
     formatsDir / "expected/fceux-raw_game15.fc2_player.txt",
     formatsDir / "expected/fceux-raw_game15.fc2_team.txt", "15_QLN-FOX_player.txt",
     "15_QLN-FOX_team.txt", u8"quillorn-dialog"},
    {"compressed fceux in a folder named outside the code page",
     formatsDir / "states/fceux-zlib_game14.fc1", 1001,
     formatsDir / "expected/fceux-zlib_game14.fc1_player.txt",
     formatsDir / "expected/fceux-zlib_game14.fc1_team.txt", "14_QLN-FOX_player.txt",
     "14_QLN-FOX_team.txt", farFolder},
    {"retroarch compressed nestopia", formatsDir / "states/today/ra-nestopia-rzip.state.auto", 1001,
     formatsDir / "expected/today/ra-nestopia-rzip.state.auto_player.txt",
     formatsDir / "expected/today/ra-nestopia-rzip.state.auto_team.txt", "0_KMM-QKI_player.txt",
     "0_KMM-QKI_team.txt", u8"quillorn-dialog", false, true},
    {"mesen 2 in a folder named outside the code page", formatsDir / "states/today/mesen2.mss",
     1002, formatsDir / "expected/today/mesen2.mss_player.txt",
     formatsDir / "expected/today/mesen2.mss_team.txt", "2_KMM-QKI_player.txt",
     "2_KMM-QKI_team.txt", farFolder, false, true},
    // No signature: the button's fixed offsets, and a word about the short file.
    {"a file without a signature that ends early", goldenDir / "truncated/week05.nst", 1001,
     goldenDir / "truncated/full/player.txt", goldenDir / "truncated/full/team.txt",
     "05_CHI-GB_player.txt", "05_CHI-GB_team.txt", u8"quillorn-dialog", true},
};

class DialogFiles : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogFiles, AButtonWritesTheSaveStatesFilesAndReplacesOldOnes) {
    // Without the manifest's code page a name outside it could not reach the run.
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    const DialogCase& c = GetParam();
    NamedTempFolder folder(c.folder);
    const fs::path saveState = folder.path() / c.saveState.filename();
    fs::copy_file(c.saveState, saveState);

    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over older files" : "new files");
        if (replacing) {
            std::ofstream(folder.path() / "player.txt", std::ios::binary) << "an older player file";
            std::ofstream(folder.path() / "team.txt", std::ios::binary) << "an older team file";
        }
        AnsweredRun run({ansiPath(saveState), ansiPath(folder.path() / "player.txt"),
                         ansiPath(folder.path() / "team.txt")});
        TestDialog dialog(run.context);
        ASSERT_NE(dialog.get(), nullptr);
        EXPECT_EQ(dialog.send(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED)), TRUE);

        if (c.warned) {
            ASSERT_EQ(run.told.size(), 1u);
            const std::string head =
                "The data read from this save state look wrong:\n" + ansiPath(saveState) + "\n- ";
            EXPECT_EQ(run.told[0].substr(0, head.size()), head);
            EXPECT_TRUE(run.told[0].ends_with(
                " (is it the right emulator?)\nThe files were written anyway."));
        } else if (c.numberNoted) {
            ASSERT_EQ(run.told.size(), 1u);
            const std::string head = "The game number comes from the save state's name:\n" +
                                     ansiPath(saveState) + "\n- the game number ";
            EXPECT_EQ(run.told[0].substr(0, head.size()), head);
        } else {
            EXPECT_EQ(run.told, std::vector<std::string>{});
        }
        ASSERT_EQ(run.dialogs.shown.size(), 3u);
        EXPECT_EQ(run.dialogs.shown[0], "");
        EXPECT_EQ(run.dialogs.shown[1], c.playerName);
        EXPECT_EQ(run.dialogs.shown[2], c.teamName);
        EXPECT_EQ(readAll(folder.path() / "player.txt"), readAll(c.expectedPlayer));
        EXPECT_EQ(readAll(folder.path() / "team.txt"), readAll(c.expectedTeam));
        // Nothing else is left behind, no temporary file either.
        std::vector<std::u8string> expectedNames = {u8"player.txt", saveState.filename().u8string(),
                                                    u8"team.txt"};
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(folder.names(), expectedNames);
    }
}

INSTANTIATE_TEST_SUITE_P(SaveStates, DialogFiles, ::testing::ValuesIn(cases),
                         [](const auto& info) { return test::testName(info.param.what); });

// Windows before 10 1903 ignores the manifest's code page: its ANSI dialogs
// hand over a name outside the system's code page with "?" for each letter
// that code page lacks. Such a save state is told as not opened; no output
// file is asked for and nothing is written.
TEST(DialogPaths, ANameThatOlderWindowsCannotGiveIsToldAsNotOpened) {
    NamedTempFolder folder(farFolder);
    const fs::path saveState = folder.path() / "week12.nst";
    fs::copy_file(goldenDir / "nestopia/week12.nst", saveState);
    const std::wstring wide = saveState.wstring();
    std::string western(wide.size() * 2, '\0');
    BOOL replaced = FALSE;
    western.resize(static_cast<std::size_t>(
        WideCharToMultiByte(1252, 0, wide.data(), static_cast<int>(wide.size()), western.data(),
                            static_cast<int>(western.size()), "?", &replaced)));
    ASSERT_TRUE(replaced);  // as a Western European Windows would give it

    AnsweredRun run(
        {western, ansiPath(folder.path() / "player.txt"), ansiPath(folder.path() / "team.txt")});
    TestDialog dialog(run.context);
    EXPECT_EQ(dialog.send(WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED)), TRUE);

    ASSERT_EQ(run.told.size(), 1u);
    const std::string head = "The save state could not be opened:\n" + western + "\n";
    EXPECT_EQ(run.told[0].substr(0, head.size()), head);
    EXPECT_GT(run.told[0].size(), head.size());  // and why
    EXPECT_EQ(run.dialogs.shown.size(), 1u);
    EXPECT_EQ(folder.names(), std::vector<std::u8string>{u8"week12.nst"});
}

}  // namespace
}  // namespace quillorn::win32
