#include "app/cli/cli_paths.h"

#include <ostream>
#include <system_error>

namespace quillorn::cli {

namespace fs = std::filesystem;

std::string folderPrefix(const fs::path& dir) {
    std::string prefix = (dir / "x").string();
    prefix.pop_back();
    return prefix;
}

std::string workingFolderPrefix() {
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    return ec ? std::string() : folderPrefix(working);
}

std::string fullPath(std::string_view path, const std::string& workingPrefix) {
#ifdef _WIN32
    const bool absolute = fs::path(path).is_absolute();
#else
    const bool absolute = !path.empty() && path.front() == '/';  // without parsing
#endif
    if (path.empty() || workingPrefix.empty() || absolute) return std::string(path);
    return workingPrefix + std::string(path);
}

bool makeOutputFolder(const std::string& dir, std::ostream& err) {
    if (dir.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "quillorn-cli: " << dir << ": "
            << (ec ? ec.message() : std::string("is not a folder")) << std::endl;
        return false;
    }
    return true;
}

}  // namespace quillorn::cli
