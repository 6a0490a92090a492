// The system's words for an error number, for every message of the core.
#pragma once

#include <string>

namespace quillorn {

// What the system calls error ("No such file or directory"), or fallback when
// there is no error number (0) to tell.
std::string errnoText(int error, const char* fallback);

}  // namespace quillorn
