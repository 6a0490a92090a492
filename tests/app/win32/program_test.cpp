// quillorn.exe itself: its dialog appears, ends the process with status 0,
// and its buttons, driven through the system's own file dialogs, write the
// files of real save states.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <dlgs.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_buttons.h"
#include "support/test_support.h"
#include "test_files.h"
#include "win32_test_support.h"

namespace quillorn::win32 {
namespace {

namespace fs = std::filesystem;
using testing::farFolder;
using testing::formatsDir;
using testing::goldenDir;
using testing::NamedTempFolder;
using testing::programPath;
using testing::readAll;

// Generous bounds for a slow machine; reaching one is a failure.
constexpr DWORD startBound = 60000;
constexpr DWORD endBound = 60000;

// The started program, ended if a test leaves it running.
class RunningProgram {
  public:
    RunningProgram() {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // Appended, not "\"" + ...: GCC 12 at -O3 takes a literal plus a
        // temporary for an overlapping copy (-Wrestrict).
        std::string commandLine = std::string("\"").append(programPath()).append("\"");
        started_ = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_) != 0;
    }
    ~RunningProgram() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return started_; }
    HANDLE process() const { return process_.hProcess; }

    // The program's top-level dialog titled "Quillorn", once it is visible.
    HWND waitForDialog() const {
        WaitForInputIdle(process_.hProcess, startBound);
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < startBound) {
            for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", "Quillorn"); w != nullptr;
                 w = FindWindowExA(nullptr, w, "#32770", "Quillorn")) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == process_.dwProcessId && IsWindowVisible(w)) return w;
            }
            if (WaitForSingleObject(process_.hProcess, 50) != WAIT_TIMEOUT) return nullptr;
        }
        return nullptr;
    }

    // A visible dialog of the program's, owned by owner and other than
    // previous, once there is one; nullptr if none comes.
    HWND waitForOwnedDialog(HWND owner, HWND previous = nullptr, DWORD bound = startBound) const {
        const DWORD start = GetTickCount();
        for (;;) {
            for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w != nullptr;
                 w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
                if (w != previous && GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w))
                    return w;
            }
            if (GetTickCount() - start >= bound) return nullptr;
            if (WaitForSingleObject(process_.hProcess, 50) != WAIT_TIMEOUT) return nullptr;
        }
    }

    // The exit status, or STILL_ACTIVE if it does not end.
    DWORD waitForExit() const {
        WaitForSingleObject(process_.hProcess, endBound);
        DWORD status = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

  private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST(Program, ShowsItsDialogAndEndsWithStatusZero) {
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
    } ways[] = {
        {"close box", WM_CLOSE, 0},
        {"system menu Close", WM_SYSCOMMAND, SC_CLOSE},
        {"E&xit", WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED)},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        RunningProgram program;
        ASSERT_TRUE(program.started()) << programPath();
        const HWND dialog = program.waitForDialog();
        ASSERT_NE(dialog, nullptr);

        std::vector<std::pair<int, std::string>> buttons;
        for (int id = 1000; id <= 1006; ++id) {
            char caption[64] = {};
            GetDlgItemTextA(dialog, id, caption, sizeof caption);
            buttons.emplace_back(id, caption);
        }
        EXPECT_EQ(buttons, test::expectedCaptions());

        // Escape does not close it; the call returns once the dialog has handled it.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindowVisible(dialog));

        PostMessageA(dialog, way.message, way.wParam, 0);
        EXPECT_EQ(program.waitForExit(), 0u);
    }
}

std::wstring windowText(HWND window) {
    wchar_t text[2048] = {};
    SendMessageW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
    return text;
}

// Keeps the longest text of a static control in *found.
BOOL CALLBACK keepLongestText(HWND child, LPARAM found) {
    char name[16] = {};
    GetClassNameA(child, name, sizeof name);
    auto& text = *reinterpret_cast<std::wstring*>(found);
    if (lstrcmpiA(name, "Static") == 0 && windowText(child).size() > text.size())
        text = windowText(child);
    return TRUE;
}

// The text of a message box.
std::wstring messageText(HWND box) {
    std::wstring text;
    if (box != nullptr) EnumChildWindows(box, keepLongestText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Keeps the first edit control found in *found and stops.
BOOL CALLBACK keepFirstEdit(HWND child, LPARAM found) {
    char name[16] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// The file-name field of a system file dialog: the edit inside the combo box
// cmb13 of the Explorer-style dialogs, or the plain edit edt1.
HWND fileNameField(HWND fileDialog) {
    const HWND combo = GetDlgItem(fileDialog, cmb13);
    if (combo == nullptr) return GetDlgItem(fileDialog, edt1);
    HWND edit = nullptr;
    EnumChildWindows(combo, keepFirstEdit, reinterpret_cast<LPARAM>(&edit));
    return edit != nullptr ? edit : combo;
}

// Types path into the file dialog's name field and presses its OK button, as
// a user does.
void answerFileDialog(HWND fileDialog, const fs::path& path) {
    SendMessageW(fileNameField(fileDialog), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(path.wstring().c_str()));
    PostMessageW(GetDlgItem(fileDialog, IDOK), BM_CLICK, 0, 0);
}

struct DialogRun {
    const char* what;
    fs::path saveState;
    std::uint16_t button;
    fs::path expectedPlayer, expectedTeam;
    std::wstring playerName, teamName;  // what the save dialogs suggest
    std::u8string folder;
    bool warned = false;  // the data look wrong, and the program says so
    // The name does not end in two digits: the program says how the number was made.
    bool numberNoted = false;
};

void PrintTo(const DialogRun& r, std::ostream* out) {
    *out << r.what;
}

const DialogRun dialogRuns[] = {
    {"nesticle", goldenDir / "nesticle/week03.sta", 1000, goldenDir / "nesticle/full/player.txt",
     goldenDir / "nesticle/full/team.txt", L"03_NYG-DAL_player.txt", L"03_NYG-DAL_team.txt",
     u8"quillorn-program"},
    {"nestopia in a folder named outside the code page", goldenDir / "nestopia/week12.nst", 1001,
     goldenDir / "nestopia/full/player.txt", goldenDir / "nestopia/full/team.txt",
     L"12_SF-LA_player.txt", L"12_SF-LA_team.txt", farFolder},
    {"nestopia 1.52", formatsDir / "states/nestopia_game21.nst", 1001,
     formatsDir / "expected/nestopia_game21.nst_player.txt",
     formatsDir / "expected/nestopia_game21.nst_team.txt", L"21_QLN-FOX_player.txt",
     L"21_QLN-FOX_team.txt", u8"quillorn-program"},
    {"compressed fceux in a folder named outside the code page",
     formatsDir / "states/fceux-zlib_game14.fc1", 1002,
     formatsDir / "expected/fceux-zlib_game14.fc1_player.txt",
     formatsDir / "expected/fceux-zlib_game14.fc1_team.txt", L"14_QLN-FOX_player.txt",
     L"14_QLN-FOX_team.txt", farFolder},
    {"retroarch compressed fceumm", formatsDir / "states/today/ra-fceumm-rzip.state.auto", 1000,
     formatsDir / "expected/today/ra-fceumm-rzip.state.auto_player.txt",
     formatsDir / "expected/today/ra-fceumm-rzip.state.auto_team.txt", L"0_KMM-QKI_player.txt",
     L"0_KMM-QKI_team.txt", u8"quillorn-program", false, true},
    {"a file without a signature that ends early", goldenDir / "truncated/week05.nst", 1001,
     goldenDir / "truncated/full/player.txt", goldenDir / "truncated/full/team.txt",
     L"05_CHI-GB_player.txt", L"05_CHI-GB_team.txt", u8"quillorn-program", true},
};

class ProgramFiles : public ::testing::TestWithParam<DialogRun> {};

TEST_P(ProgramFiles, AButtonAndTheSystemsFileDialogsWriteTheFiles) {
    const DialogRun& r = GetParam();
    NamedTempFolder folder(r.folder);
    const fs::path saveState = folder.path() / r.saveState.filename();
    fs::copy_file(r.saveState, saveState);

    RunningProgram program;
    ASSERT_TRUE(program.started()) << programPath();
    const HWND dialog = program.waitForDialog();
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(r.button, BN_CLICKED), 0);

    const HWND open = program.waitForOwnedDialog(dialog);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(windowText(open), L"Open File");
    answerFileDialog(open, saveState);

    const HWND savePlayer = program.waitForOwnedDialog(dialog, open);
    ASSERT_NE(savePlayer, nullptr);
    EXPECT_EQ(windowText(fileNameField(savePlayer)), r.playerName);
    answerFileDialog(savePlayer, folder.path() / "player.txt");

    const HWND saveTeam = program.waitForOwnedDialog(dialog, savePlayer);
    ASSERT_NE(saveTeam, nullptr);
    EXPECT_EQ(windowText(fileNameField(saveTeam)), r.teamName);
    answerFileDialog(saveTeam, folder.path() / "team.txt");

    // The run writes the team file last, whole and under its name at once;
    // then the main dialog's loop answers, or the message box that follows.
    const DWORD start = GetTickCount();
    while (!fs::exists(folder.path() / "team.txt") && GetTickCount() - start < endBound &&
           WaitForSingleObject(program.process(), 50) == WAIT_TIMEOUT) {
    }
    DWORD_PTR ignored = 0;
    ASSERT_NE(SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, endBound, &ignored), 0);
    const HWND message = program.waitForOwnedDialog(dialog, saveTeam, 0);
    if (r.warned || r.numberNoted) {
        ASSERT_NE(message, nullptr);
        const std::wstring head =
            (r.warned ? L"The data read from this save state look wrong:\n"
                      : L"The game number comes from the save state's name:\n") +
            saveState.wstring() + L"\n";
        EXPECT_EQ(messageText(message).substr(0, head.size()), head);
        PostMessageW(GetDlgItem(message, IDOK), BM_CLICK, 0, 0);
    } else {
        EXPECT_EQ(message, nullptr) << messageText(message);
    }
    EXPECT_EQ(readAll(folder.path() / "player.txt"), readAll(r.expectedPlayer));
    EXPECT_EQ(readAll(folder.path() / "team.txt"), readAll(r.expectedTeam));
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.waitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SaveStates, ProgramFiles, ::testing::ValuesIn(dialogRuns),
                         [](const auto& info) { return test::testName(info.param.what); });

}  // namespace
}  // namespace quillorn::win32
