#include "app/win32/main_dialog.h"

#include <cstdint>
#include <exception>

#include "app/command_table.h"
#include "app/win32/win32_file_chooser.h"
#include "run/notice_text.h"

namespace quillorn::win32 {
namespace {

void showMessage(HWND owner, const std::string& text) {
    MessageBoxA(owner, text.c_str(), "Quillorn", MB_OK | MB_ICONWARNING);
}

const MainDialogContext& contextOf(HWND dialog) {
    const LONG_PTR stored = GetWindowLongPtrA(dialog, DWLP_USER);
    if (stored == 0) return programContext();
    return *reinterpret_cast<const MainDialogContext*>(stored);
}

void runCommand(const MainDialogContext& context, HWND dialog, const SourceProfile& profile) {
    std::string text;
    try {
        text = noticeText(context.run(context.chooser, dialog, profile));
    } catch (const std::exception& e) {
        // Nothing may unwind through the dialog manager.
        text = std::string("The extraction stopped:\n") + e.what();
    }
    if (!text.empty()) context.tell(dialog, text);
}

}  // namespace

const MainDialogContext& programContext() {
    // The dialog procedure's only way to these when the dialog was started
    // with no initialisation value; none of them holds any state.
    static Win32FileChooser chooser;
    static const MainDialogContext context{
        chooser,
        [](FileChooser& c, WindowHandle owner, SourceProfile profile) {
            return runExtraction(c, owner, profile);
        },
        showMessage};
    return context;
}

void attachContext(HWND dialog, const MainDialogContext* context) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
}

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_COMMAND: {
            // The notification code and lParam do not matter.
            const Command command = lookupCommand(static_cast<std::uint16_t>(LOWORD(wParam)));
            switch (command.action) {
                case CommandAction::Run:
                    runCommand(contextOf(dialog), dialog, command.profile);
                    break;
                case CommandAction::EndDialog:
                    EndDialog(dialog, command.dialogResult);
                    break;
                case CommandAction::None:
                    break;  // IDOK, IDCANCEL (Escape) and unknown ids are consumed
            }
            return TRUE;
        }
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quillorn::win32
