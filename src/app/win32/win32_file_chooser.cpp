#include "app/win32/win32_file_chooser.h"

#include <algorithm>
#include <utility>

namespace quillorn::win32 {
namespace {

// The layout of Windows 2000 without the three fields that came after it, so
// that every version of the common dialogs accepts it.
OPENFILENAMEA commonSettings(HWND owner) {
    OPENFILENAMEA settings{};
    settings.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    settings.hwndOwner = owner;
    settings.nFilterIndex = 0;  // with no custom filter: the first pair
    return settings;
}

}  // namespace

OPENFILENAMEA inputDialogSettings(HWND owner, InputPathBuffer& buffer) {
    OPENFILENAMEA settings = commonSettings(owner);
    buffer[0] = '\0';
    settings.lpstrFilter = inputFilter;
    settings.lpstrFile = buffer.data();
    settings.nMaxFile = static_cast<DWORD>(buffer.size());
    settings.lpstrTitle = "Open File";
    settings.Flags = inputFlags;
    return settings;
}

OPENFILENAMEA outputDialogSettings(HWND owner, OutputPathBuffer& buffer) {
    OPENFILENAMEA settings = commonSettings(owner);
    settings.lpstrFilter = outputFilter;
    settings.lpstrFile = buffer.data();
    settings.nMaxFile = static_cast<DWORD>(buffer.size());
    settings.lpstrDefExt = "txt";
    settings.Flags = outputFlags;
    return settings;
}

Win32FileChooser::Win32FileChooser()
    : Win32FileChooser([](OPENFILENAMEA& s) { return GetOpenFileNameA(&s); },
                       [](OPENFILENAMEA& s) { return GetSaveFileNameA(&s); }) {}

Win32FileChooser::Win32FileChooser(FileDialog openDialog, FileDialog saveDialog)
    : openDialog_(std::move(openDialog)), saveDialog_(std::move(saveDialog)) {}

std::optional<std::string> Win32FileChooser::chooseInput(WindowHandle owner) {
    InputPathBuffer buffer{};
    OPENFILENAMEA settings = inputDialogSettings(static_cast<HWND>(owner), buffer);
    // Zero is a cancel, or a dialog that failed, for instance on a path too
    // long for the buffer: both skip the step.
    if (!openDialog_(settings)) return std::nullopt;
    buffer.back() = '\0';
    return std::string(buffer.data());
}

std::optional<std::string> Win32FileChooser::chooseOutput(WindowHandle owner,
                                                          const std::string& suggestedName) {
    OutputPathBuffer buffer{};
    const std::size_t length = std::min(suggestedName.size(), buffer.size() - 1);
    std::copy_n(suggestedName.begin(), length, buffer.begin());
    OPENFILENAMEA settings = outputDialogSettings(static_cast<HWND>(owner), buffer);
    if (!saveDialog_(settings)) return std::nullopt;
    buffer.back() = '\0';
    return std::string(buffer.data());
}

}  // namespace quillorn::win32
