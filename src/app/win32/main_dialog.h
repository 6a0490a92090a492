// The main dialog's procedure: the seven commands and the window's close.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "run/file_chooser.h"
#include "run/run_extraction.h"

namespace quillorn::win32 {

using RunFunction = std::function<RunReport(FileChooser&, WindowHandle owner, SourceProfile)>;
using TellFunction = std::function<void(HWND owner, const std::string& text)>;

// What one main dialog works with: the chooser its runs ask, the run itself
// and the way it tells the user what failed or looks wrong.
struct MainDialogContext {
    FileChooser& chooser;
    RunFunction run;
    TellFunction tell;
};

// The context of a dialog without one of its own, as WinMain shows it: the
// system's file dialogs, runExtraction and a message box.
const MainDialogContext& programContext();

// Gives dialog its own context, which must outlive the dialog (or the next
// call); nullptr returns it to programContext().
void attachContext(HWND dialog, const MainDialogContext* context);

// WM_COMMAND: the command table's action for LOWORD(wParam), TRUE. WM_CLOSE:
// EndDialog with 0, TRUE. Every other message, WM_INITDIALOG too: FALSE.
INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quillorn::win32
