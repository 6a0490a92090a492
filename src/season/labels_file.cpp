/*
 * Reads a labels file whole, once its size is found within the limit, and hands the text to
 * parseLabels; a failure to open or read is passed on.
 */
#include "season/labels_file.h"

#include <span>

#include "input/read_only_file.h"

namespace quillorn::season {

Result<std::vector<ColumnLabel>> readLabelsFile(const std::string& path) {
    Result<ReadOnlyFile> file = ReadOnlyFile::open(path);
    if (!file) return file.failure();
    if (file->size() > largestLabelsFile)
        return Failure{Failure::Kind::TooLarge, path, "a labels file is at most 1 MiB", {}};
    std::string text(static_cast<std::size_t>(file->size()), '\0');
    const Result<std::size_t> got =
        file->readAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    if (!got) return got.failure();
    // Fewer bytes than asked for may come back; the unread rest must not be parsed as NULs.
    text.resize(*got);
    return parseLabels(text);
}

}  // namespace quillorn::season
