#pragma once

#include <string>
#include <string_view>

namespace quillorn {

// Where a run's finished output files go.
class OutputWriter {
  public:
    virtual ~OutputWriter() = default;
    // Writes the whole file; returns an empty text on success, else the reason.
    virtual std::string write(const std::string& path, std::string_view bytes) = 0;
};

// Writes bytes to a new temporary file in path's folder and renames it over
// path once complete, so that a failed write leaves an existing file as it
// was and no temporary file behind. Returns an empty text or the reason.
std::string writeFileReplacing(const std::string& path, std::string_view bytes);

class ReplacingFileWriter final : public OutputWriter {
  public:
    std::string write(const std::string& path, std::string_view bytes) override {
        return writeFileReplacing(path, bytes);
    }
};

}  // namespace quillorn
