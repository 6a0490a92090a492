// The save states and folders of the tests that write files.
#pragma once

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillorn::win32::testing {

namespace fs = std::filesystem;

inline const fs::path goldenDir = QUILLORN_GOLDEN_DIR;
inline const fs::path formatsDir = QUILLORN_FORMATS_DIR;

// A path as the ANSI entry points take it and give it back: in the ANSI code
// page, which the program's manifest makes UTF-8.
inline std::string ansiPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder of the given name under the temporary folder, removed
// afterwards. Made and read through the wide entry points, so that what the
// test sees does not hang on the code page under test.
class NamedTempFolder {
  public:
    explicit NamedTempFolder(const std::u8string& name) {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        path_ = fs::path(base) /
                (name + u8"-" + fs::path(std::to_wstring(GetCurrentProcessId())).u8string());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~NamedTempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    NamedTempFolder(const NamedTempFolder&) = delete;
    NamedTempFolder& operator=(const NamedTempFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::vector<std::u8string> names() const {
        std::vector<std::u8string> found;
        for (const auto& entry : fs::directory_iterator(path_))
            found.push_back(entry.path().filename().u8string());
        std::sort(found.begin(), found.end());
        return found;
    }

  private:
    fs::path path_;
};

// A folder name that no single-byte code page holds.
inline const std::u8string farFolder =
    u8"Spielst\u00e4nde \u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac";

}  // namespace quillorn::win32::testing
