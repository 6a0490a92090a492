// A main dialog made from quillorn.exe's own template, for the tests that
// call its procedure directly.
#pragma once

#include <windows.h>

#include "app/win32/main_dialog.h"
#include "app/win32/resource.h"
#include "win32_test_support.h"

namespace quillorn::win32::testing {

// The main dialog's template, as quillorn.exe has it.
class MainTemplate {
  public:
    MainTemplate() : program_(programPath()) {}
    const DLGTEMPLATE* get() const {
        return reinterpret_cast<const DLGTEMPLATE*>(
            program_.resource(RT_DIALOG, IDD_MAIN_DIALOG).data());
    }

  private:
    DataModule program_;
};

// A modeless main dialog, shown, for calling mainDialogProc on directly.
class TestDialog {
  public:
    explicit TestDialog(const MainDialogContext& context)
        : window_(CreateDialogIndirectParamA(GetModuleHandleA(nullptr), template_.get(), nullptr,
                                             mainDialogProc, 0)) {
        if (window_ == nullptr) return;
        attachContext(window_, &context);
        ShowWindow(window_, SW_SHOWNORMAL);
    }
    ~TestDialog() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;

    HWND get() const { return window_; }
    INT_PTR send(UINT message, WPARAM wParam, LPARAM lParam = 0) const {
        return mainDialogProc(window_, message, wParam, lParam);
    }

  private:
    MainTemplate template_;
    HWND window_;
};

}  // namespace quillorn::win32::testing
