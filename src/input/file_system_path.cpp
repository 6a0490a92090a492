/*
 * Converts the program's byte paths for the standard library's file calls and puts the working
 * folder before a relative path, with the Windows branches chosen at compile time.
 */
#include "input/file_system_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace quillorn {

#ifdef _WIN32

std::filesystem::path fileSystemPath(const std::string& path) {
    if (path.empty()) return {};
    const int length = static_cast<int>(path.size());
    // Called without a buffer, this gives the number of wide characters needed, so the second call
    // fills a string of exactly that length.
    const int wide = MultiByteToWideChar(CP_ACP, 0, path.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), length, text.data(), wide);
    return text;
}

#else

std::filesystem::path fileSystemPath(const std::string& path) {
    return path;
}

#endif

std::string fullPathFrom(std::string_view path, std::string_view workingPrefix) {
#ifdef _WIN32
    const bool absolute = std::filesystem::path(path).is_absolute();
#else
    const bool absolute = !path.empty() && path.front() == '/';  // without parsing
#endif
    if (path.empty() || workingPrefix.empty() || absolute) return std::string(path);
    std::string full(workingPrefix);
    full += path;
    return full;
}

}  // namespace quillorn
