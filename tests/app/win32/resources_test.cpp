// The resources of the built quillorn.exe, read back from the file itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_table.h"
#include "app/win32/resource.h"
#include "support/expected_buttons.h"
#include "win32_test_support.h"

namespace quillorn::win32 {
namespace {

using testing::DataModule;
using testing::programPath;

// Reads the little-endian fields of a resource in order.
class Reader {
  public:
    // The span only refers to the bytes, so whatever owns them must outlive the reader. The tests
    // declare their DataModule first, and it is therefore destroyed last.
    explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    // The bytes are copied in memory order, which gives the right value because Windows runs
    // little-endian. A read past the end gives 0, so callers can read on and ask failed()
    // afterwards.
    std::uint16_t word() {
        std::uint16_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    std::uint32_t dword() {
        std::uint32_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    // Template positions and sizes are signed 16-bit numbers: a word of 0xFFFF comes back as -1,
    // not 65535.
    std::int16_t shortValue() { return static_cast<std::int16_t>(word()); }
    // A zero-terminated UTF-16 text of ASCII characters.
    std::string text() {
        std::string s;
        // The terminator is consumed too, so the next read starts at the following field. At the
        // end of the data word() gives 0, which also ends the loop.
        for (std::uint16_t c = word(); c != 0 && !failed_; c = word()) s += static_cast<char>(c);
        return s;
    }
    // A dialog template's menu, class or title: nothing (0), an ordinal
    // (0xFFFF, then the number) or a text. Ordinals are written as "#n".
    std::string textOrOrdinal() {
        const std::uint16_t first = word();
        if (first == 0) return {};
        // Appended, not "#" + ...: GCC 12 at -O3 takes a literal plus a
        // temporary for an overlapping copy (-Wrestrict).
        if (first == 0xFFFF) return std::string("#").append(std::to_string(word()));
        // The word already taken to tell the three forms apart is the first character, so it is
        // put back in front. For "Quillorn", first is 'Q' and text() reads "uillorn"; the words
        // 0xFFFF, 0x0080 take the branch above and give "#128".
        std::string s(1, static_cast<char>(first));
        return s + text();
    }
    // Rounds up to the next multiple of 4, counted from the start of the span, which must
    // therefore be the start of the template: 18 becomes 20, and 20 stays 20.
    void alignToDword() { position_ = (position_ + 3) & ~std::size_t{3}; }
    bool failed() const { return failed_; }
    std::size_t position() const { return position_; }

  private:
    // A read is all or nothing: one that would cross the end copies nothing and leaves the
    // position alone. failed_ is never cleared, but a shorter read may still succeed afterwards,
    // so values read after a failure mean nothing.
    void take(void* out, std::size_t n) {
        if (position_ + n > bytes_.size()) {
            failed_ = true;
            return;
        }
        std::memcpy(out, bytes_.data() + position_, n);
        position_ += n;
    }

    std::span<const std::byte> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Positions and sizes are in dialog units, not pixels. windowClass and caption hold what
// textOrOrdinal() returns, so a predefined class appears as a number such as "#128".
struct DialogControl {
    std::uint32_t style, extendedStyle;
    int x, y, width, height;
    std::uint16_t id;
    std::string windowClass, caption;
    std::uint16_t creationDataSize;
};

// The stored item count is not kept, as controls.size() stands for it. After a failed read the
// list may be short, and its last entry only half filled.
struct DialogTemplate {
    std::uint32_t style, extendedStyle;
    int x, y, width, height;
    std::string menu, windowClass, caption;
    std::uint16_t fontPoints;
    std::string fontName;
    std::vector<DialogControl> controls;
};

// The plain DLGTEMPLATE layout with DS_SETFONT, and its DLGITEMTEMPLATEs.
DialogTemplate readDialogTemplate(Reader& in) {
    // The template has no field offsets: each read starts where the one before it ended, so the
    // order of these statements is the format itself.
    DialogTemplate d{};
    d.style = in.dword();
    d.extendedStyle = in.dword();
    const std::uint16_t count = in.word();
    d.x = in.shortValue();
    d.y = in.shortValue();
    d.width = in.shortValue();
    d.height = in.shortValue();
    d.menu = in.textOrOrdinal();
    d.windowClass = in.textOrOrdinal();
    d.caption = in.textOrOrdinal();
    // The point size and font name are in a template only when its style has DS_SETFONT. Without
    // that flag these two reads would swallow the start of the first control.
    d.fontPoints = in.word();
    d.fontName = in.text();
    // The failure check keeps a damaged count, which may be as high as 65535, from filling the
    // list with empty controls.
    for (std::uint16_t i = 0; i < count && !in.failed(); ++i) {
        // Each item starts on a dword boundary, while the texts before it can end on any even
        // offset. Without this step the style would be read from the padding.
        in.alignToDword();
        DialogControl c{};
        c.style = in.dword();
        c.extendedStyle = in.dword();
        c.x = in.shortValue();
        c.y = in.shortValue();
        c.width = in.shortValue();
        c.height = in.shortValue();
        c.id = in.word();
        c.windowClass = in.textOrOrdinal();
        c.caption = in.textOrOrdinal();
        // Only the size is read. The next item is found correctly because these controls carry no
        // creation data, which the template test checks by expecting 0.
        c.creationDataSize = in.word();
        d.controls.push_back(c);
    }
    return d;
}

TEST(ProgramResources, MainDialogTemplate) {
    DataModule program(programPath());
    ASSERT_NE(program.get(), nullptr) << programPath();
    const auto bytes = program.resource(RT_DIALOG, IDD_MAIN_DIALOG);
    ASSERT_FALSE(bytes.empty());
    Reader in(bytes);
    const DialogTemplate d = readDialogTemplate(in);
    // This has to come before the comparisons: failed reads leave zeros, and several fields below
    // are expected to be zero or empty.
    ASSERT_FALSE(in.failed());
    // Not an exact match, since a resource may end in padding after its last control.
    EXPECT_LE(in.position(), bytes.size());

    // Not DLGTEMPLATEEX, whose first dword would be 0xFFFF0001.
    EXPECT_EQ(d.style, 0x80C808C0u);
    // The same value by name: 0x80000000 + 0x00C00000 + 0x00080000 for the window styles, and 0x80
    // + 0x40 + 0x800 for the dialog styles.
    EXPECT_EQ(d.style, static_cast<std::uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                                  DS_MODALFRAME | DS_SETFONT | DS_CENTER));
    EXPECT_EQ(d.extendedStyle, 0u);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.width, dialogWidth);
    EXPECT_EQ(d.height, dialogHeight);
    // The literal sizes catch a change made to the shared constants, which the template would
    // otherwise follow unnoticed.
    EXPECT_EQ(d.width, 135);
    EXPECT_EQ(d.height, 90);
    EXPECT_EQ(d.menu, "");         // no menu
    EXPECT_EQ(d.windowClass, "");  // the system's dialog class
    EXPECT_EQ(d.caption, "Quillorn");
    EXPECT_EQ(d.fontPoints, 8);
    EXPECT_EQ(d.fontName, "MS Sans Serif");

    // Stops the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(d.controls.size(), dialogButtons.size());
    for (std::size_t i = 0; i < d.controls.size(); ++i) {
        const DialogControl& c = d.controls[i];
        const ButtonLayout& b = dialogButtons[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + ", " + std::string(b.caption));
        EXPECT_EQ(c.style, 0x50010000u);  // WS_CHILD WS_VISIBLE WS_TABSTOP BS_PUSHBUTTON
        EXPECT_EQ(c.extendedStyle, 0u);
        EXPECT_EQ(c.windowClass, "#128");  // the predefined Button class, atom 0x0080
        EXPECT_EQ(c.id, b.id);
        EXPECT_EQ(c.caption, b.caption);
        EXPECT_EQ(c.x, b.x);
        EXPECT_EQ(c.y, b.y);
        EXPECT_EQ(c.width, b.width);
        EXPECT_EQ(c.height, b.height);
        EXPECT_EQ(c.creationDataSize, 0);
    }
}

// The ids and captions in template order, independently of the shared
// layout table.
TEST(ProgramResources, ButtonsInTabOrder) {
    DataModule program(programPath());
    Reader in(program.resource(RT_DIALOG, IDD_MAIN_DIALOG));
    const DialogTemplate d = readDialogTemplate(in);
    std::vector<std::pair<int, std::string>> actual;
    // Controls stay in template order, which is the order the Tab key follows, so a reordered
    // template fails even with the right ids and captions.
    for (const DialogControl& c : d.controls) actual.emplace_back(c.id, c.caption);
    EXPECT_EQ(actual, test::expectedCaptions());
}

#pragma pack(push, 2)
// The packing matters: with default alignment the DWORD would round the size up from 14 to 16, and
// the second entry would be looked for two bytes too late.
struct IconDirEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(IconDirEntry) == 14);

TEST(ProgramResources, IconGroupWithTwoSixteenColourImages) {
    DataModule program(programPath());
    const auto group = program.resource(RT_GROUP_ICON, IDI_QUILLORN);
    // A header of three words, then two entries: 6 + 2 * 14 = 34 bytes. An exact size also keeps
    // the copies in the loop below within the data.
    ASSERT_EQ(group.size(), 6u + 2 * sizeof(IconDirEntry));
    Reader in(group);
    EXPECT_EQ(in.word(), 0);  // reserved
    EXPECT_EQ(in.word(), 1);  // icons, not cursors
    ASSERT_EQ(in.word(), 2);

    struct Expected {
        int size;
        WORD id;
    };
    const Expected expected[] = {{32, 1}, {16, 2}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("image " + std::to_string(expected[i].size));
        IconDirEntry e{};
        // Copied out rather than cast, so the entry's alignment in the resource does not matter.
        // The entries start at offsets 6 and 20.
        std::memcpy(&e, group.data() + 6 + i * sizeof e, sizeof e);
        EXPECT_EQ(e.width, expected[i].size);
        EXPECT_EQ(e.height, expected[i].size);
        EXPECT_EQ(e.colourCount, 16);
        EXPECT_EQ(e.planes, 1);
        EXPECT_EQ(e.bitCount, 4);
        EXPECT_EQ(e.id, expected[i].id);

        // The group only describes the images; the pixels are in a separate RT_ICON resource,
        // found by the id in the entry.
        const auto image = program.resource(RT_ICON, e.id);
        ASSERT_EQ(image.size(), e.bytesInResource);
        // Guards the copy of the header below, which takes its full size from the image.
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header{};
        std::memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biSize, sizeof header);
        EXPECT_EQ(header.biWidth, expected[i].size);
        EXPECT_EQ(header.biHeight, 2 * expected[i].size);  // the image, then its mask
        EXPECT_EQ(header.biBitCount, 4);
    }
}

// The attributes of each <assemblyIdentity .../> in the order they appear.
std::vector<std::map<std::string, std::string>> assemblyIdentities(std::string_view xml) {
    std::vector<std::map<std::string, std::string>> found;
    constexpr std::string_view tag = "<assemblyIdentity";
    for (std::size_t at = xml.find(tag); at != std::string_view::npos; at = xml.find(tag, at + 1)) {
        // The element runs up to, but not including, the first '>', so no attribute value may
        // contain that character.
        const std::string_view element = xml.substr(at, xml.find('>', at) - at);
        std::map<std::string, std::string> attributes;
        // Each =" marks the end of a name, and its value starts two characters later. Attributes
        // written with single quotes or with spaces around the equals sign are not seen.
        for (std::size_t eq = element.find("=\""); eq != std::string_view::npos;
             eq = element.find("=\"", eq + 2)) {
            // Goes back to the last white space before the equals sign. For type="win32" the name
            // is the four characters before eq, and the value has valueEnd - eq - 2 = 5
            // characters.
            const std::size_t nameStart = element.find_last_of(" \t\r\n", eq) + 1;
            const std::size_t valueEnd = element.find('"', eq + 2);
            attributes[std::string(element.substr(nameStart, eq - nameStart))] =
                std::string(element.substr(eq + 2, valueEnd - eq - 2));
        }
        found.push_back(std::move(attributes));
    }
    return found;
}

TEST(ProgramResources, ManifestAsksForCommonControlsSix) {
    DataModule program(programPath());
    const auto bytes = program.resource(MAKEINTRESOURCEA(24), 1);  // RT_MANIFEST
    ASSERT_FALSE(bytes.empty());
    // The length is passed along because the text in the resource need not end in a zero.
    const std::string_view xml(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    const std::vector<std::map<std::string, std::string>> expected = {
        {{"type", "win32"},
         {"name", "Quillorn.quillorn"},
         {"version", "5.1.0.0"},
         {"processorArchitecture", "x86"}},
        {{"type", "win32"},
         {"name", "Microsoft.Windows.Common-Controls"},
         {"version", "6.0.0.0"},
         {"processorArchitecture", "x86"},
         {"publicKeyToken", "6595b64144ccf1df"},
         {"language", "*"}},
    };
    // Compares the identities in order, but the attributes of each as a map, so their order in the
    // XML is free. An extra or missing attribute fails.
    EXPECT_EQ(assemblyIdentities(xml), expected);
    EXPECT_NE(xml.find("<description>Quillorn</description>"), std::string_view::npos);
    // The common controls are a dependency, the program's own identity is not.
    const std::size_t dependency = xml.find("<dependentAssembly>");
    // Checked first, because npos is the largest position and would let the "before" comparison
    // below pass.
    ASSERT_NE(dependency, std::string_view::npos);
    EXPECT_LT(xml.find("Quillorn.quillorn"), dependency);
    EXPECT_GT(xml.find("Microsoft.Windows.Common-Controls"), dependency);
}

TEST(ProgramResources, ManifestAsksForUtf8AsTheAnsiCodePage) {
    DataModule program(programPath());
    const auto bytes = program.resource(MAKEINTRESOURCEA(24), 1);
    const std::string_view xml(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A setting of the application, in the namespace of the 2019 settings.
    const std::size_t application =
        xml.find("<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">");
    const std::size_t settings = xml.find("<windowsSettings>");
    const std::size_t codePage = xml.find(
        "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
        "</activeCodePage>");
    ASSERT_NE(codePage, std::string_view::npos);
    // The positions show the nesting: application, then windowsSettings, then the code page, then
    // the closing tags. A missing opening tag fails as well, since npos is less than nothing.
    EXPECT_LT(application, settings);
    EXPECT_LT(settings, codePage);
    EXPECT_LT(codePage, xml.find("</windowsSettings>"));
    EXPECT_LT(xml.find("</windowsSettings>"), xml.find("</application>"));

    // And the system reads it so from the program's activation context.
    ACTCTXA request{};
    request.cbSize = sizeof request;
    // Tells the system that lpResourceName is set, so it reads manifest resource 1 from the file
    // in lpSource.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    // A named string, because lpSource only points to its characters, which must still exist when
    // CreateActCtxA reads them.
    const std::string path = programPath();
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);
    const HANDLE context = CreateActCtxA(&request);
    // Failure is INVALID_HANDLE_VALUE here, not a null handle.
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();
    WCHAR value[16] = {};
    SIZE_T written = 0;
    const BOOL found =
        QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2019/WindowsSettings",
                             L"activeCodePage", value, 16, &written);
    // Released before the assertion, which leaves the test when it fails. The setting is already
    // copied into value.
    ReleaseActCtx(context);
    ASSERT_TRUE(found) << GetLastError();
    EXPECT_EQ(std::wstring(value), L"UTF-8");
}

TEST(ProgramResources, VersionBlock) {
    DataModule program(programPath());
    ASSERT_FALSE(program.resource(RT_VERSION, 1).empty());  // id 1, US English

    const std::string path = programPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    // VerQueryValueA sets this to a place inside info, so nothing is freed and info must stay
    // alive and unchanged while value is used.
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word is the major number and the low word the minor: 0x0001 and 0x0000 give 1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);           // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &value, &length));
    // One pair of language and code page takes two words, so a second translation would make this
    // 8.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);  // US English
    EXPECT_EQ(translation[1], 1252);    // Western European code page

    const std::pair<const char*, const char*> texts[] = {
        {"CompanyName", "Quillorn"}, {"FileDescription", "Quillorn"},
        {"FileVersion", "1.0"},      {"ProductName", "Quillorn"},
        {"ProductVersion", "1.0"},   {"OriginalFilename", "quillorn.exe"},
    };
    for (const auto& [name, expected] : texts) {
        // The block is named by the translation pair in hexadecimal: 0409 for the language and
        // 04E4 for code page 1252.
        const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
        ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), &value, &length)) << name;
        EXPECT_STREQ(static_cast<const char*>(value), expected) << name;
    }
}

}  // namespace
}  // namespace quillorn::win32
