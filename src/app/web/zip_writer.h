// A zip of files made in memory with minizip's writer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillorn::web {

struct ZipEntry {
    std::string_view name;
    std::string_view bytes;
};

// The time the entries are stamped with, as the zip keeps it (local time).
struct ZipTime {
    int year = 1980;  // 1980 to 2107
    int month = 1;    // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The zip's bytes, each entry deflated at the fastest level (the files are
// small text, and it is made while the player waits); a name that is not
// ASCII marked as UTF-8. Nothing when minizip fails.
std::optional<std::string> zipOf(std::span<const ZipEntry> entries, const ZipTime& time);

}  // namespace quillorn::web
