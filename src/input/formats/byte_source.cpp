#include "input/formats/byte_source.h"

#include <algorithm>

namespace quillorn::formats {

bool ByteSource::open(const std::string& path, std::string& reason) {
    if (!file_.open(path, reason)) return false;
    fromFile_ = true;
    bytes_ = {};
    return true;
}

bool ByteSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    const auto count = static_cast<std::int64_t>(out.size());
    if (offset < 0 || offset > size() || count > size() - offset) return false;
    if (!fromFile_) {
        std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
        return true;
    }
    return file_.readAt(offset, out) == out.size();
}

}  // namespace quillorn::formats
