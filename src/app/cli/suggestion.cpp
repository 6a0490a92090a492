/*
 * Matches a typed word against known names in two ways: as a beginning, with leading dashes
 * stripped, and by edit distance, with every dash dropped. The beginning is tried first, so a
 * shortened name wins over a near one. A match is returned as the list spells it, dashes and case
 * included.
 */
#include "app/cli/suggestion.h"

#include <algorithm>
#include <cctype>

namespace quillorn::cli {
namespace {

bool sameLetter(char a, char b) {
    // std::tolower is undefined for negative values, which a plain char can hold.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

std::string_view withoutDashes(std::string_view name) {
    while (!name.empty() && name.front() == '-') name.remove_prefix(1);
    return name;
}

// The letters of a name, every dash left out: "--output-dir" is "outputdir".
std::string lettersOf(std::string_view name) {
    std::string letters;
    for (const char c : name)
        if (c != '-') letters += c;
    return letters;
}

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows of the optimal-string-alignment table: two back, one back, this one.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = sameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + replace});
            // A swap reaches back two rows: "ab" to "ba" costs before[0] + 1 = 1, where two
            // replacements would cost 2.
            if (i > 1 && j > 1 && sameLetter(a[i - 1], b[j - 2]) && sameLetter(a[i - 2], b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        // The newest row is now in previous, and row holds a stale one that the next pass
        // overwrites in full.
        std::swap(previous, row);
    }
    return previous[b.size()];
}

std::optional<std::string> nearestName(std::string_view word,
                                       const std::vector<std::string>& known) {
    std::optional<std::string> nearest;
    std::size_t nearestDistance = 0;
    const std::string wordLetters = lettersOf(word);
    for (const std::string& name : known) {
        // A name of one or two letters is only ever met in another case.
        const std::string letters = lettersOf(name);
        const std::size_t allowed =
            letters.size() < 3 ? 0 : std::max<std::size_t>(1, letters.size() / 3);
        const std::size_t distance = editDistance(wordLetters, letters);
        if (distance <= allowed && (!nearest || distance < nearestDistance)) {
            nearest = name;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::optional<std::string> completedName(std::string_view word,
                                         const std::vector<std::string>& known) {
    const std::string_view begun = withoutDashes(word);
    if (begun.empty()) return std::nullopt;
    std::optional<std::string> completed;
    for (const std::string& name : known) {
        const std::string_view letters = withoutDashes(name);
        // Only longer names are completed, so a whole name typed in another case is left to
        // nearestName, at distance 0. The length test also keeps std::equal, which is given no end
        // for letters, inside the name.
        if (letters.size() <= begun.size() ||
            !std::equal(begun.begin(), begun.end(), letters.begin(), sameLetter))
            continue;
        // The same name listed twice is not ambiguous.
        if (completed && *completed != name) return std::nullopt;  // the beginning of several
        completed = name;
    }
    return completed;
}

std::optional<std::string> suggestedName(std::string_view word,
                                         const std::vector<std::string>& known) {
    if (std::optional<std::string> completed = completedName(word, known)) return completed;
    return nearestName(word, known);
}

}  // namespace quillorn::cli
