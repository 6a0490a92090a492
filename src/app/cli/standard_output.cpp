/*
 * Loops over ::write until a piece is out, resuming after short writes and keeping the error text
 * that failed() tests.
 */
#include "app/cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/cli/interruption.h"

namespace quillorn::cli {

bool StandardOutput::write(std::string_view bytes) {
    if (failed()) return false;
    bool started = false;
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) {
            // Returns with failure_ still empty, so a caller can tell a stop from a failed write.
            if (!started && interruptingSignal() != 0) return false;
            continue;
        }
        if (done <= 0) {
            failure_ = done == 0 ? std::strerror(EIO) : std::strerror(errno);
            return false;
        }
        started = true;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

}  // namespace quillorn::cli
