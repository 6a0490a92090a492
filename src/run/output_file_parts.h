// What the POSIX and the Windows writers share: their refusals, random names
// and the write of bytes. Known to the writer alone.
#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "input/failure.h"
#include "run/descriptor.h"
#include "run/output_file.h"

namespace quillorn::writer {

inline constexpr const char* folderRefusal = "is a folder";
inline constexpr const char* appearedRefusal =
    "was created by another program while this one was written, and is left as it is";

Failure failure(const std::string& path, std::string reason);

// The reason of the call that just failed, as the system tells it.
Failure systemFailure(const std::string& path, const char* fallback);

// A name that no other program picks: for a temporary file beside a target.
std::string randomName();

// Tries random names until make(name) succeeds, or fails for a reason other
// than a name that is taken (errno tells it).
template <typename Make>
std::optional<std::string> underRandomName(Make make) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = randomName();
        if (make(name)) return name;
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

// One write of the first of bytes (all, or as many as the platform's write
// takes at once), as that write does: how many were written, or -1 with
// errno set. Each platform's file has its own.
std::ptrdiff_t writeSome(int fd, std::string_view bytes);

// An existing file opened for writing as it is (not created, not
// truncated): its descriptor, or -1 with errno set. Each platform's own.
int openForWriting(const std::string& path);

// All of bytes, or false with errno set. An interrupted write is a failed
// one: the only signals that interrupt are those a front-end catches to stop.
bool writeAll(int fd, std::string_view bytes);

// A FIFO, character device or the like: opened as it is and written into.
// Signals are not held: opening a FIFO waits for a reader, and an end asked
// for meanwhile must end the wait.
Result<Written> writeDirectly(const std::string& path, std::string_view bytes);

}  // namespace quillorn::writer
