// A path the user chose, as the file system takes it.
#pragma once

#include <filesystem>
#include <string>

namespace quillorn {

// Paths travel through the program as bytes: on Windows in the ANSI code page,
// as the ANSI file dialogs give them (UTF-8 under the program's manifest);
// elsewhere as the system gave them. This is the same path for the standard
// library's file calls, which on Windows would otherwise read the bytes as
// Latin-1 whatever the code page.
std::filesystem::path fileSystemPath(const std::string& path);

}  // namespace quillorn
