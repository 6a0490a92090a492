// What the page's module hands back to the page: a list of tagged byte
// strings, each as one tag byte, its length (four bytes, little-endian) and
// its bytes, in one buffer that the page reads and then frees.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillorn::web {

enum class Tag : char {
    Name = 'N',      // a file's name; its bytes follow as Bytes
    Bytes = 'B',     // a file's bytes
    Failure = 'E',   // a line that says what failed, as the command line says it
    Warning = 'W',   // a line that says what looks wrong, as the command line says it
    Note = 'I',      // a line that tells what was done
    Summary = 'S',   // the line that sums a run up: what was given and read
    ZipNote = 'Z',   // what the zip holds
    Left = 'D',      // a file left out of the zip, and why
    SiteNote = 'T',  // what the website's zip holds, when the book has a website
};

struct Reply {
    std::string bytes;

    void add(Tag tag, std::string_view data);
    void addFile(std::string_view name, std::string_view data) {
        add(Tag::Name, name);
        add(Tag::Bytes, data);
    }
};

struct Item {
    Tag tag;
    std::string_view data;
};

// The items of a buffer the page made in the same form; nothing when it is
// not one.
std::vector<Item> readItems(std::span<const std::uint8_t> buffer);

}  // namespace quillorn::web
