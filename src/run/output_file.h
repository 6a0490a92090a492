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

// Where the names of one writer's temporary files have got to: each is the
// target's name, ".tmp", the process id, "-" and a count, so that a batch
// finds a free name without asking the system for randomness. The files are
// created exclusively, so a name that is taken is skipped, never overwritten.
struct TempNameCounter {
    long processId = 0;  // looked up at the first name
    unsigned long next = 0;
};

// Writes bytes to a new temporary file in path's folder and renames it over
// path once complete, so that a failed write leaves an existing file as it
// was and no temporary file behind. Returns an empty text or the reason.
std::string writeFileReplacing(const std::string& path, std::string_view bytes);
std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               TempNameCounter& names);

class ReplacingFileWriter final : public OutputWriter {
  public:
    std::string write(const std::string& path, std::string_view bytes) override {
        return writeFileReplacing(path, bytes, names_);
    }

  private:
    TempNameCounter names_;
};

}  // namespace quillorn
