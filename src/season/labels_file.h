// A labels file read from its path, as every front-end that takes one reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/failure.h"
#include "season/season_core.h"

namespace quillorn::season {

// A labels file is at most this long: a few dozen lines are all it needs.
inline constexpr std::int64_t largestLabelsFile = std::int64_t{1} << 20;

// The labels of the file at path, read whole through the core's reader and
// parsed by parseLabels. Fails as the file cannot be opened or read, as
// TooLarge past largestLabelsFile, or as parseLabels fails; the path is the
// caller's to tell.
Result<std::vector<ColumnLabel>> readLabelsFile(const std::string& path);

}  // namespace quillorn::season
