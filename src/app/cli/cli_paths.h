// The paths of a call of quillorn-cli that every command works out alike: the
// full paths that game numbers come from, and the output folder.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace quillorn::cli {

// What dir / name gives for any plain file name: the folder with a separator
// when one is needed, worked out once for a whole call.
std::string folderPrefix(const std::filesystem::path& dir);

// The working folder as such a prefix, looked up once; empty when unknown.
std::string workingFolderPrefix();

// What std::filesystem::absolute gives, from the working folder's prefix.
// Only the game number is taken from it: files are opened as given.
std::string fullPath(std::string_view path, const std::string& workingPrefix);

// Makes the folder dir and every folder above it that is missing, as
// mkdir -p does, at any depth; why not, in words for a message, or "".
std::string makeFolders(const std::string& dir);

// Makes the output folder (none: the current one) when it is missing; false,
// after saying why on err, when it is no folder.
bool makeOutputFolder(const std::string& dir, std::ostream& err);

}  // namespace quillorn::cli
