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

// Builds one line in a fixed buffer, then hands it to a sink in one write.
// A row of the longest values (three-character names, six-character numbers,
// eight-digit hexadecimal) fits with room to spare.
class LineBuilder {
  public:
    static constexpr std::size_t capacity = 512;

    LineBuilder& text(std::string_view s) {
        // The whole text in the usual case, so that a constant one is copied
        // inline; cut at the capacity otherwise.
        const std::size_t n = s.size() <= capacity - size_ ? s.size() : capacity - size_;
        if (n == s.size()) {
            std::memcpy(buf_ + size_, s.data(), s.size());
        } else {
            std::memcpy(buf_ + size_, s.data(), n);
        }
        size_ += n;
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
