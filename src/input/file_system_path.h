// A path the user chose, as the file system takes it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillorn {

// Paths travel through the program as bytes: on Windows in the ANSI code page,
// as the ANSI file dialogs give them (UTF-8 under the program's manifest);
// elsewhere as the system gave them. This is the same path for the standard
// library's file calls, which on Windows would otherwise read the bytes as
// Latin-1 whatever the code page.
std::filesystem::path fileSystemPath(const std::string& path);

// The full path that a game number is taken from: path itself when it is
// absolute (or either is empty), else workingPrefix (the working folder with
// its separator) before it. Only the game number comes from it: files are
// opened as given.
std::string fullPathFrom(std::string_view path, std::string_view workingPrefix);

}  // namespace quillorn
