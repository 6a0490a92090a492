// The one way the core fails: a plain value that says what failed, on which
// file and why. The core returns it; the front-ends only word it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillorn {

struct Failure {
    enum class Kind {
        Open,         // a file cannot be looked at or opened (the system's reason)
        Read,         // a file opened but could not be read whole
        NoSignature,  // a format was to be found, and the file begins with none known
        WrongFormat,  // the format asked for is not the file's, which is another known one
        Damaged,      // the file is of its format but cannot be walked
        TooLarge,     // the file, or a size stated in it, passes what any save state holds
        Write,        // an output file cannot be written
    };

    Kind kind = Kind::Open;
    std::string path;    // the file it is about; empty where there is none
    std::string reason;  // what is wrong, as told after the path ("No such file or directory")
    std::optional<std::int64_t> offset;  // the byte of the file at fault, where there is one
};

// A value or the failure that kept it from being made (what std::expected
// gives in C++23, kept to what the core needs).
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : value_(std::move(failure)) {}

    bool ok() const { return value_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() & { return std::get<0>(value_); }
    const T& operator*() const& { return std::get<0>(value_); }
    T&& operator*() && { return std::get<0>(std::move(value_)); }
    T* operator->() { return &std::get<0>(value_); }
    const T* operator->() const { return &std::get<0>(value_); }

    const Failure& failure() const { return std::get<1>(value_); }

  private:
    std::variant<T, Failure> value_;
};

// Done, or the failure that kept it from being done.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *failure_; }

  private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;

}  // namespace quillorn
