// "Did you mean ...?": the known name nearest to a mistyped one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillorn::cli {

// The edits that turn a into b: one letter inserted, removed, replaced, or
// two neighbours swapped, each counting one; letters compare in any case.
std::size_t editDistance(std::string_view a, std::string_view b);

// The known name nearest to word, when it is near enough to be what was meant:
// at most one edit in every three letters of the name (dashes uncounted), at
// least one, and none for a name of one or two letters. Of equally near names,
// the first.
std::optional<std::string> nearestName(std::string_view word,
                                       const std::vector<std::string>& known);

}  // namespace quillorn::cli
