/*
 * Copies strerror's text into a string the caller owns.
 */
#include "input/errno_text.h"

#include <cstring>

namespace quillorn {

std::string errnoText(int error, const char* fallback) {
    return error != 0 ? std::strerror(error) : fallback;
}

}  // namespace quillorn
