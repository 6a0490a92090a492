/*
 * Joins by plain concatenation, so workingPrefix must end in its separator: "/saves/" and "a.sav"
 * give "/saves/a.sav", while any ".." in path stays as written.
 */
#include "input/full_path.h"

#ifdef _WIN32
#include <filesystem>
#endif

namespace quillorn {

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
