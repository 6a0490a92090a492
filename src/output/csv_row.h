// How a line of the output files is spelled: columns separated by ",", as
// printf's "%d", "%X" and "%s" would write them, built in a fixed buffer and
// appended to the file's bytes in one go. What goes in which column is told
// by each row kind's own table (stats/slot_table.h, team/team_rows.cpp).
#pragma once

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace quillorn {

// The text of every value from -1 to 999: every byte (-1 when missing) and
// most words are one table lookup.
inline constexpr int smallNumberCount = 1001;

struct SmallNumberTexts {
    char text[smallNumberCount][4];
    unsigned char size[smallNumberCount];
};

constexpr SmallNumberTexts makeSmallNumberTexts() {
    SmallNumberTexts t{};
    for (int v = -1; v < smallNumberCount - 1; ++v) {
        char* p = t.text[v + 1];
        int n = 0;
        if (v < 0) {
            p[n++] = '-';
            p[n++] = '1';
        } else {
            if (v >= 100) p[n++] = static_cast<char>('0' + v / 100);
            if (v >= 10) p[n++] = static_cast<char>('0' + v / 10 % 10);
            p[n++] = static_cast<char>('0' + v % 10);
        }
        t.size[v + 1] = static_cast<unsigned char>(n);
    }
    return t;
}

inline constexpr SmallNumberTexts smallNumberTexts = makeSmallNumberTexts();

// One line of an output file. A row of the longest values (three-character
// names, eleven-character numbers, eight-digit hexadecimal) fits with room to
// spare; anything past the capacity is cut off rather than overrun.
class CsvLine {
  public:
    static constexpr std::size_t capacity = 512;

    // A text as it stands ("%s").
    CsvLine& text(std::string_view s) {
        if (s.size() <= 3 && capacity - size_ >= 3) {
            // Team names: a few stores beat a call to memcpy.
            char* p = buf_ + size_;
            if (s.size() > 0) p[0] = s[0];
            if (s.size() > 1) p[1] = s[1];
            if (s.size() > 2) p[2] = s[2];
            size_ += s.size();
        } else {
            const std::size_t n = s.size() <= capacity - size_ ? s.size() : capacity - size_;
            std::memcpy(buf_ + size_, s.data(), n);
            size_ += n;
        }
        return *this;
    }
    // A signed decimal ("%d").
    CsvLine& number(int value) {
        const unsigned index = static_cast<unsigned>(value + 1);
        if (index < smallNumberCount && capacity - size_ >= 4) {
            std::memcpy(buf_ + size_, smallNumberTexts.text[index], 4);
            size_ += smallNumberTexts.size[index];
            return *this;
        }
        size_ = static_cast<std::size_t>(std::to_chars(buf_ + size_, buf_ + capacity, value).ptr -
                                         buf_);
        return *this;
    }
    // The value's 32-bit pattern in uppercase hexadecimal ("%X").
    CsvLine& hex(int value) {
        char* end =
            std::to_chars(buf_ + size_, buf_ + capacity, static_cast<unsigned>(value), 16).ptr;
        for (char* p = buf_ + size_; p < end; ++p) {
            if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
        }
        size_ = static_cast<std::size_t>(end - buf_);
        return *this;
    }
    // One character, such as the column separator.
    CsvLine& character(char c) {
        if (size_ < capacity) buf_[size_++] = c;
        return *this;
    }
    CsvLine& separator() { return character(','); }
    // CR LF: every line but a file's last ends with it.
    CsvLine& lineEnd() { return text("\r\n"); }

    void appendTo(std::string& out) const { out.append(buf_, size_); }

  private:
    char buf_[capacity];
    std::size_t size_ = 0;
};

}  // namespace quillorn
