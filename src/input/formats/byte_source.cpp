#include "input/formats/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillorn::formats {

bool ByteSource::open(const std::string& path, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    if (!fs::is_regular_file(status)) {
        reason =
            fs::is_directory(status) ? "is a folder, not a save state" : "is not a regular file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    file_.pubsetbuf(nullptr, 0);  // reads go straight into the caller's buffer
    errno = 0;
    if (!file_.open(path, std::ios::in | std::ios::binary)) {
        reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
        return false;
    }
    fromFile_ = true;
    bytes_ = {};
    size_ = static_cast<std::int64_t>(size);
    return true;
}

bool ByteSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    const auto count = static_cast<std::int64_t>(out.size());
    if (offset < 0 || offset > size_ || count > size_ - offset) return false;
    if (!fromFile_) {
        std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
        return true;
    }
    if (file_.pubseekpos(offset, std::ios::in) != std::streampos(offset)) return false;
    return file_.sgetn(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count)) ==
           count;
}

}  // namespace quillorn::formats
