// quillorn.exe itself: its dialog appears, and ends the process with status 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win32_test_support.h"

namespace quillorn::win32 {
namespace {

using testing::programPath;

// Generous bounds for a slow machine; reaching one is a failure.
constexpr DWORD startBound = 60000;
constexpr DWORD endBound = 60000;

// The started program, ended if a test leaves it running.
class RunningProgram {
  public:
    RunningProgram() {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + programPath() + "\"";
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
        const std::vector<std::pair<int, std::string>> expected = {
            {1000, "Extract from &Nesticle"},
            {1001, "Extract from Nes&topia"},
            {1002, "Extract from &VirtuaNES"},
            {1003, "Partial"},
            {1004, "Partial"},
            {1005, "Partial"},
            {1006, "E&xit"}};
        EXPECT_EQ(buttons, expected);

        // Escape does not close it; the call returns once the dialog has handled it.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindowVisible(dialog));

        PostMessageA(dialog, way.message, way.wParam, 0);
        EXPECT_EQ(program.waitForExit(), 0u);
    }
}

}  // namespace
}  // namespace quillorn::win32
