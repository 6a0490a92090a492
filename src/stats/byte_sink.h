// Where the rows go: a file or memory.
#pragma once

#include <charconv>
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
        const std::size_t n = s.size() < capacity - size_ ? s.size() : capacity - size_;
        s.copy(buf_ + size_, n);
        size_ += n;
        return *this;
    }
    LineBuilder& dec(int value) {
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
