// The settings each file dialog gets, and what the chooser makes of its answer.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/win32/win32_file_chooser.h"

namespace quillorn::win32 {
namespace {

// An arbitrary nonzero value, there to be recognised in the settings. The dialogs that receive it
// are scripted, so no window has to exist behind it.
const HWND owner = reinterpret_cast<HWND>(std::uintptr_t{0x1234});

// A filter list up to and including the zero byte that ends it.
std::string_view filterBytes(const char* filter) {
    // Stops at the first of two zero bytes in a row: for "A\0*.a\0\0" n ends at 5 and the view has
    // 7 bytes. A list without the double zero would be read past its end.
    std::size_t n = 0;
    while (filter[n] != '\0' || filter[n + 1] != '\0') ++n;
    return {filter, n + 2};
}

// Every field the dialogs are given, in declaration order; those the table
// does not name are zero.
struct Expected {
    DWORD structSize;
    HWND owner;
    std::string_view filter;
    DWORD filterIndex;
    // Compared as an address, not as text: it must be the very buffer the caller passed in.
    char* file;
    DWORD maxFile;
    const char* title;
    const char* defaultExtension;
    DWORD flags;
};

void expectSettings(const OPENFILENAMEA& s, const Expected& e) {
    EXPECT_EQ(s.lStructSize, e.structSize);
    EXPECT_EQ(s.hwndOwner, e.owner);
    EXPECT_EQ(s.hInstance, nullptr);
    // filterBytes dereferences this pointer, so a null must stop here. The failure leaves this
    // helper only; the calling test goes on with its next line.
    ASSERT_NE(s.lpstrFilter, nullptr);
    EXPECT_EQ(filterBytes(s.lpstrFilter), e.filter);
    EXPECT_EQ(s.lpstrCustomFilter, nullptr);
    EXPECT_EQ(s.nMaxCustFilter, 0u);
    EXPECT_EQ(s.nFilterIndex, e.filterIndex);
    EXPECT_EQ(s.lpstrFile, e.file);
    EXPECT_EQ(s.nMaxFile, e.maxFile);
    EXPECT_EQ(s.lpstrFileTitle, nullptr);
    EXPECT_EQ(s.nMaxFileTitle, 0u);
    EXPECT_EQ(s.lpstrInitialDir, nullptr);
    // A missing title is expected as a null pointer; a given one is compared by content, since
    // equal literals need not share an address.
    if (e.title == nullptr) {
        EXPECT_EQ(s.lpstrTitle, nullptr);
    } else {
        EXPECT_STREQ(s.lpstrTitle, e.title);
    }
    EXPECT_EQ(s.Flags, e.flags);
    EXPECT_EQ(s.nFileOffset, 0);
    EXPECT_EQ(s.nFileExtension, 0);
    if (e.defaultExtension == nullptr) {
        EXPECT_EQ(s.lpstrDefExt, nullptr);
    } else {
        EXPECT_STREQ(s.lpstrDefExt, e.defaultExtension);
    }
    EXPECT_EQ(s.lCustData, 0);
    EXPECT_EQ(s.lpfnHook, nullptr);
    EXPECT_EQ(s.lpTemplateName, nullptr);
    // Past the 76 bytes of the Windows 2000 layout: untouched.
    EXPECT_EQ(s.pvReserved, nullptr);
    EXPECT_EQ(s.dwReserved, 0u);
    EXPECT_EQ(s.FlagsEx, 0u);
}

// A literal's characters, its own embedded zero bytes included.
template <std::size_t N>
constexpr std::string_view bytesOf(const char (&literal)[N]) {
    // N counts the zero the language adds to a literal. Dropping it leaves the two zeros written
    // out at the end of a filter, which is the length filterBytes returns.
    return {literal, N - 1};
}
constexpr std::string_view inputFilterBytes = bytesOf(
    "Save State (*.st*;*.ns*)\0*.st*;*.ns*\0"
    "All Save States (*.st*;*.ns*;*.fc?;*.ms?)\0*.st*;*.ns*;*.fc?;*.ms?\0"
    "All Files (*.*)\0*.*\0\0");
constexpr std::string_view outputFilterBytes =
    bytesOf("Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0");
// The pairs add up to 37 + 66 + 21 = 124 and 25 + 21 = 46 bytes, each text with its zero and the
// last pattern with two. A zero lost while editing fails the build.
static_assert(inputFilterBytes.size() == 124 && outputFilterBytes.size() == 46);

TEST(FileChooser, InputDialogSettings) {
    InputPathBuffer buffer;
    // Filled with junk so that the zero checked below must have been written by
    // inputDialogSettings.
    buffer.fill('x');
    const OPENFILENAMEA s = inputDialogSettings(owner, buffer);
    expectSettings(
        s, {76, owner, inputFilterBytes, 0, buffer.data(), 256, "Open File", nullptr, 0x81004});
    EXPECT_EQ(buffer[0], '\0');  // an empty file-name field
    // The same value by its names: 0x80000 + 0x1000 + 0x4 = 0x81004.
    EXPECT_EQ(s.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
}

TEST(FileChooser, OutputDialogSettings) {
    OutputPathBuffer buffer{};
    std::strcpy(buffer.data(), "12_ABC-XYZ_player.txt");
    const OPENFILENAMEA s = outputDialogSettings(owner, buffer);
    expectSettings(s,
                   {76, owner, outputFilterBytes, 0, buffer.data(), 260, nullptr, "txt", 0x80806});
    // Unlike the input settings, these must leave the buffer's text alone, because it is the
    // suggested name.
    EXPECT_STREQ(buffer.data(), "12_ABC-XYZ_player.txt");
    EXPECT_EQ(s.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                                          OFN_OVERWRITEPROMPT));
}

TEST(FileChooser, StructSizeIsTheWindows2000Layout) {
    EXPECT_EQ(OPENFILENAME_SIZE_VERSION_400A, 76u);
    // 88 - 76 = 12 bytes, three fields of 4 bytes each, which holds where pointers have 4 bytes.
    EXPECT_EQ(sizeof(OPENFILENAMEA), 88u);  // so the three newer fields stay out
}

// A file dialog that keeps what it was given and answers as told.
struct ScriptedDialog {
    // Without an argument the dialog cancels; the tests give that to the dialog that must not be
    // called.
    explicit ScriptedDialog(std::optional<std::string> a = std::nullopt) : answer(std::move(a)) {}

    std::optional<std::string> answer;  // nothing: cancelled
    int calls = 0;
    // A flat copy: its pointers still refer to the chooser's memory, so the text of the name field
    // is kept separately in fileOnEntry.
    OPENFILENAMEA seen{};
    std::string fileOnEntry;

    FileDialog function() {
        // Captures this, so the ScriptedDialog must stay in place for as long as the chooser may
        // call the function. Settings and name are saved before the answer overwrites the buffer.
        return [this](OPENFILENAMEA& s) {
            ++calls;
            seen = s;
            fileOnEntry = s.lpstrFile;
            if (!answer) return FALSE;
            // strncpy fills the rest of the buffer with zeros; the answers used here are shorter
            // than nMaxFile, so the result is terminated.
            std::strncpy(s.lpstrFile, answer->c_str(), s.nMaxFile);
            return TRUE;
        };
    }
};

TEST(FileChooser, ChooseInputShowsTheOpenDialog) {
    const struct {
        std::optional<std::string> answer;
    } cases[] = {{"C:\\games\\week12.st0"}, {std::nullopt}};
    for (const auto& c : cases) {
        ScriptedDialog open(c.answer), save;
        Win32FileChooser chooser(open.function(), save.function());
        // A cancel must come back as nullopt, not as an empty path.
        EXPECT_EQ(chooser.chooseInput(owner), c.answer);
        EXPECT_EQ(open.calls, 1);
        EXPECT_EQ(save.calls, 0);
        expectSettings(open.seen, {76, owner, inputFilterBytes, 0, open.seen.lpstrFile, 256,
                                   "Open File", nullptr, 0x81004});
        EXPECT_EQ(open.fileOnEntry, "");
    }
}

TEST(FileChooser, ChooseOutputShowsTheSaveDialogWithTheSuggestion) {
    // Longer than the 260-byte buffer, in which 259 characters and the closing zero have room.
    const std::string longName(300, 'n');
    const struct {
        std::string suggested;
        std::string fileOnEntry;  // what the name field shows
        std::optional<std::string> answer;
    } cases[] = {
        {"12_ABC-XYZ_player.txt", "12_ABC-XYZ_player.txt", "C:\\out\\12_ABC-XYZ_player.txt"},
        {"3_AAA-BBB_team.txt", "3_AAA-BBB_team.txt", std::nullopt},
        {"", "", "C:\\out\\typed.txt"},
        {longName, std::string(259, 'n'), std::nullopt},  // cut to fit the buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        ScriptedDialog open, save(c.answer);
        Win32FileChooser chooser(open.function(), save.function());
        EXPECT_EQ(chooser.chooseOutput(owner, c.suggested), c.answer);
        EXPECT_EQ(open.calls, 0);
        EXPECT_EQ(save.calls, 1);
        expectSettings(save.seen, {76, owner, outputFilterBytes, 0, save.seen.lpstrFile, 260,
                                   nullptr, "txt", 0x80806});
        EXPECT_EQ(save.fileOnEntry, c.fileOnEntry);
    }
}

}  // namespace
}  // namespace quillorn::win32
