/*
 * Passes output to the descriptor through one loop, writeAll, which write and flush both end in,
 * while list only gathers. The stream buffer flushes gathered lines before it hands characters on
 * to standard error.
 */
#include "app/cli/standard_output.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/cli/interruption.h"

namespace quillorn::cli {

#ifdef PIPE_BUF
static_assert(listingBuffer <= PIPE_BUF);
#endif

bool StandardOutput::writeAll(std::string_view bytes) {
    if (failed()) return false;
    bool started = false;
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) {
            // Once bytes are out, an interrupted call is simply retried.
            if (!started && interruptingSignal() != 0) return false;
            continue;
        }
        if (done <= 0) {
            // A result of 0 sets no errno, and failed() relies on a text that is not empty.
            failure_ = done == 0 ? std::strerror(EIO) : std::strerror(errno);
            return false;
        }
        started = true;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

bool StandardOutput::write(std::string_view bytes) {
    return flush() && writeAll(bytes);
}

void StandardOutput::list(std::string_view line) {
    // With 4000 bytes gathered, a line of 96 still fits; one of 97 flushes first.
    if (!listed_.empty() && listed_.size() + line.size() > listingBuffer) flush();
    listed_ += line;
}

bool StandardOutput::flush() {
    if (listed_.empty()) return !failed();
    const bool done = writeAll(listed_);
    // Cleared after a failure too, so no later flush repeats bytes already out.
    listed_.clear();
    return done;
}

MessagesAfterListing::int_type MessagesAfterListing::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    out_.flush();
    return err_.sputc(traits_type::to_char_type(c));
}

std::streamsize MessagesAfterListing::xsputn(const char* s, std::streamsize n) {
    out_.flush();
    return err_.sputn(s, n);
}

int MessagesAfterListing::sync() {
    return err_.pubsync();
}

}  // namespace quillorn::cli
