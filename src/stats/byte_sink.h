// Where the rows go: a file or memory.
#pragma once

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace quillorn {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Collects the bytes in a string.
class StringSink final : public ByteSink {
  public:
    explicit StringSink(std::string& out) : out_(out) {}
    void write(std::string_view bytes) override { out_.append(bytes); }

  private:
    std::string& out_;
};

// The text of every value from -1 to 999 followed by the column separator:
// every byte (-1 when missing) and most words are one table lookup.
inline constexpr int columnTableSize = 1001;

struct ByteColumnTexts {
    char text[columnTableSize][4];
    unsigned char size[columnTableSize];
};

constexpr ByteColumnTexts makeByteColumnTexts() {
    ByteColumnTexts t{};
    for (int v = -1; v < columnTableSize - 1; ++v) {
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
        p[n++] = ',';
        t.size[v + 1] = static_cast<unsigned char>(n);
    }
    return t;
}

inline constexpr ByteColumnTexts byteColumnTexts = makeByteColumnTexts();

// Builds one line in a fixed buffer, then hands it to a sink in one write.
// A row of the longest values (three-character names, six-character numbers,
// eight-digit hexadecimal) fits with room to spare.
class LineBuilder {
  public:
    static constexpr std::size_t capacity = 512;

    LineBuilder& text(std::string_view s) {
        if (s.size() <= 3 && capacity - size_ >= 3) {
            // Team names: a few stores beat a call to memcpy.
            char* p = buf_ + size_;
            if (s.size() > 0) p[0] = s[0];
            if (s.size() > 1) p[1] = s[1];
            if (s.size() > 2) p[2] = s[2];
            size_ += s.size();
        } else if (s.size() <= capacity - size_) {
            // The whole text: a constant one is copied inline.
            std::memcpy(buf_ + size_, s.data(), s.size());
            size_ += s.size();
        } else {
            std::memcpy(buf_ + size_, s.data(), capacity - size_);
            size_ = capacity;
        }
        return *this;
    }
    LineBuilder& dec(int value) {
        // Most values are bytes: up to three digits are written inline.
        const unsigned v = static_cast<unsigned>(value);
        if (v < 1000 && capacity - size_ >= 3) {
            if (v >= 100) buf_[size_++] = static_cast<char>('0' + v / 100);
            if (v >= 10) buf_[size_++] = static_cast<char>('0' + v / 10 % 10);
            buf_[size_++] = static_cast<char>('0' + v % 10);
            return *this;
        }
        size_ = static_cast<std::size_t>(std::to_chars(buf_ + size_, buf_ + capacity, value).ptr -
                                         buf_);
        return *this;
    }
    // A decimal column and its separator.
    LineBuilder& col(int value) {
        const unsigned index = static_cast<unsigned>(value + 1);
        if (index < columnTableSize && capacity - size_ >= 4) {
            std::memcpy(buf_ + size_, byteColumnTexts.text[index], 4);
            size_ += byteColumnTexts.size[index];
            return *this;
        }
        return dec(value).text(",");
    }
    // The value's 32-bit pattern in uppercase hexadecimal, as printf's %X.
    LineBuilder& hex(int value) {
        char* end =
            std::to_chars(buf_ + size_, buf_ + capacity, static_cast<unsigned>(value), 16).ptr;
        for (char* p = buf_ + size_; p < end; ++p) {
            if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
        }
        size_ = static_cast<std::size_t>(end - buf_);
        return *this;
    }
    std::string_view view() const { return {buf_, size_}; }
    void writeTo(ByteSink& sink) const { sink.write(view()); }

  private:
    char buf_[capacity];
    std::size_t size_ = 0;
};

}  // namespace quillorn
