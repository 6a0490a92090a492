// A zip of files made in memory with minizip's writer.
#pragma once

#include <memory>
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

// A zip made in memory one entry at a time, so that a caller that makes its
// files one by one (the website's pages) holds only the zip and the file in
// hand: each entry deflated at the fastest level (the files are small text,
// and it is made while the player waits), a name that is not ASCII marked as
// UTF-8, every entry stamped with the time given.
class ZipWriter {
  public:
    explicit ZipWriter(const ZipTime& time);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter();

    // Adds one entry; false once minizip has failed (the zip is then none).
    bool add(std::string_view name, std::string_view bytes);
    // The zip's bytes; nothing when minizip failed at any step.
    std::optional<std::string> finish();

  private:
    struct Writing;
    std::unique_ptr<Writing> writing_;
};

// The zip of entries, made as ZipWriter makes it.
std::optional<std::string> zipOf(std::span<const ZipEntry> entries, const ZipTime& time);

}  // namespace quillorn::web
