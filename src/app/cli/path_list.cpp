/*
 * Reads a whole list of paths into one string and appends a view of each non-empty piece to the
 * caller's paths. The string then goes to list.text, which has to outlive those views.
 */
#include "app/cli/path_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/cli/interruption.h"
#include "input/errno_text.h"
#include "run/descriptor.h"

namespace quillorn::cli {
std::string readPathList(PathList& list, char separator, std::vector<std::string_view>& paths,
                         int standardInput) {
    const bool standard = *list.file == "-";
    // Holds -1 for standard input, so that the caller's descriptor is not closed here.
    const Descriptor own(standard ? -1 : ::open(list.file->c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = standard ? standardInput : own.get();
    if (fd < 0) return errnoText(errno, "cannot be read");
    auto text = std::make_shared<std::string>();
    constexpr std::size_t block = 1 << 16;
    for (;;) {
        const std::size_t held = text->size();
        text->resize(held + block);
        const ssize_t got = ::read(fd, text->data() + held, block);
        text->resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0) break;
        if (got < 0 && errno == EINTR && interruptingSignal() == 0) continue;
        if (got < 0) return errnoText(errno, "cannot be read");
    }
    // Must come before any view is taken, since it may move the bytes.
    text->shrink_to_fit();
    const std::string_view all(*text);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find(separator, start);
        if (end == std::string_view::npos) end = all.size();
        if (end > start) paths.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    // Moves the pointer and not the string, so the views stay valid.
    list.text = std::move(text);
    return {};
}

}  // namespace quillorn::cli
