#include "app/cli/cli_paths.h"

#include <ostream>
#include <system_error>

#include "input/file_system_path.h"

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
    return fullPathFrom(path, workingPrefix);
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
