// The Windows FileChooser: the system's open-file and save-file dialogs.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "run/file_chooser.h"

namespace quillorn::win32 {

// Filter pairs (description, pattern), each text ended by a zero byte, the
// list ended by one more. The second adds the names of today's FCEUX
// (.fc0-.fc9), Mesen (.mst) and Mesen 2 (.mss), which the first hides.
inline constexpr char inputFilter[] =
    "Save State (*.st*;*.ns*)\0*.st*;*.ns*\0"
    "All Save States (*.st*;*.ns*;*.fc?;*.ms?)\0*.st*;*.ns*;*.fc?;*.ms?\0"
    "All Files (*.*)\0*.*\0";
inline constexpr char outputFilter[] = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
inline constexpr DWORD inputFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
inline constexpr DWORD outputFlags =
    OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// The characters each dialog's file-name buffer holds, terminator included.
inline constexpr std::size_t inputPathSize = 256;
inline constexpr std::size_t outputPathSize = MAX_PATH;
using InputPathBuffer = std::array<char, inputPathSize>;
using OutputPathBuffer = std::array<char, outputPathSize>;

// The settings of the save-state dialog; the chosen path goes into buffer.
OPENFILENAMEA inputDialogSettings(HWND owner, InputPathBuffer& buffer);
// The settings of an output file's dialog; buffer holds the suggested name on
// the way in and the chosen path on the way out.
OPENFILENAMEA outputDialogSettings(HWND owner, OutputPathBuffer& buffer);

// Shows a file dialog; nonzero when the user chose a file.
using FileDialog = std::function<BOOL(OPENFILENAMEA&)>;

class Win32FileChooser final : public FileChooser {
  public:
    // The system's GetOpenFileNameA and GetSaveFileNameA.
    Win32FileChooser();
    Win32FileChooser(FileDialog openDialog, FileDialog saveDialog);

    std::optional<std::string> chooseInput(WindowHandle owner) override;
    std::optional<std::string> chooseOutput(WindowHandle owner,
                                            const std::string& suggestedName) override;

  private:
    FileDialog openDialog_;
    FileDialog saveDialog_;
};

}  // namespace quillorn::win32
