// "Did you mean ...?": the known name a mistyped or shortened one stands for.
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
// at most one edit in every three letters of the name, at least one, and none
// for a name of one or two letters; dashes are neither counted nor compared
// ("--outdir" is three letters from "--output-dir"). Of equally near names,
// the first.
std::optional<std::string> nearestName(std::string_view word,
                                       const std::vector<std::string>& known);

// The one known name that word is the beginning of, dashes aside ("-e" and
// "--emu" both begin "--emulator"), with letters in any case; nothing when
// word begins none or several, or is nothing but dashes.
std::optional<std::string> completedName(std::string_view word,
                                         const std::vector<std::string>& known);

// What word most likely stands for: the one name it begins, or else the
// nearest name.
std::optional<std::string> suggestedName(std::string_view word,
                                         const std::vector<std::string>& known);

}  // namespace quillorn::cli
