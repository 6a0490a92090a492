// The Windows program: the main dialog and nothing else.
#include <windows.h>

#include "app/win32/main_dialog.h"
#include "app/win32/resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The dialog's result, 0 once it ends (-1 if it cannot be created), is
    // the exit status.
    return static_cast<int>(DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr,
                                            quillorn::win32::mainDialogProc, 0));
}
