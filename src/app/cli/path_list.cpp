/*
 * Reads a list whole into memory, then cuts it into paths that are views of that text. The
 * PathList takes the text over at the end, and the paths are valid only while an owner keeps it. A
 * failure leaves both arguments as they were.
 */
#include "app/cli/path_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/cli/interruption.h"
#include "input/errno_text.h"
#include "run/descriptor.h"

namespace quillorn::cli {
namespace {

// The whole of what fd holds, read to its end; the system's words when a
// read fails.
std::string readAll(int fd, std::string& text) {
    constexpr std::size_t block = 1 << 16;
    for (;;) {
        const std::size_t held = text.size();
        text.resize(held + block);
        const ssize_t got = ::read(fd, text.data() + held, block);
        text.resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0) break;
        // A read broken off by another signal is tried again; once an interruption is noted, EINTR
        // ends the wait as a failure.
        if (got < 0 && errno == EINTR && interruptingSignal() == 0) continue;
        if (got < 0) return errnoText(errno, "cannot be read");
    }
    text.shrink_to_fit();
    return {};
}

}  // namespace

ListProblem readPathList(PathList& list, char separator, std::vector<std::string_view>& paths,
                         int standardInput) {
    const bool standard = *list.file == "-";
    if (standard && standardInput < 0) return {"standard input is closed"};
    const Descriptor own(standard ? -1 : ::open(list.file->c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = standard ? standardInput : own.get();
    if (fd < 0) return {errnoText(errno, "cannot be read")};
    // Held by pointer so that handing it to list moves no characters, not even a short text stored
    // inside the string itself.
    auto text = std::make_shared<std::string>();
    if (std::string problem = readAll(fd, *text); !problem.empty()) return {std::move(problem)};
    const std::string_view all(*text);
    if (const std::size_t nul = all.find('\0'); separator == '\n' && nul != all.npos) {
        const auto line =
            std::count(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        return {"line " + std::to_string(line + 1) +
                    " holds a NUL byte: a list of paths ended by NUL bytes (as find -print0 "
                    "writes) is read with --null",
                true};
    }
    // With LF as separator, "a\r\n\nb" gives a and b: the last piece needs no separator, since end
    // becomes the size and start then passes it.
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find(separator, start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view path = all.substr(start, end - start);
        if (separator == '\n' && path.ends_with('\r')) path.remove_suffix(1);
        if (!path.empty()) paths.push_back(path);
        start = end + 1;
    }
    // Asked of the open descriptor, not the path, so it describes the file just read, a redirected
    // standard input included.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) list.identity = identityOf(st);
    list.text = std::move(text);
    return {};
}

}  // namespace quillorn::cli
