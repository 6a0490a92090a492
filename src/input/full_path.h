// The full path of a path as given, which a game number is taken from.
#pragma once

#include <string>
#include <string_view>

namespace quillorn {

// The full path that a game number is taken from: path itself when it is
// absolute (or either is empty), else workingPrefix (the working folder with
// its separator) before it. Only the game number comes from it: files are
// opened as given.
std::string fullPathFrom(std::string_view path, std::string_view workingPrefix);

}  // namespace quillorn
