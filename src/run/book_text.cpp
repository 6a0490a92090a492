/*
 * Puts the outcome of a season book's run into text for a dialog. The summary first goes through
 * the reasons for writing nothing and returns at the first that holds; after that it builds one
 * text by appending paragraphs. Messages are worded by one shared helper, whether a single one is
 * asked for or the run's whole list, so both read alike. The list leaves out the message that no
 * game was counted, so it relies on being shown with the summary.
 */
#include "run/book_text.h"

#include <algorithm>

#include "run/messages.h"

namespace quillorn {
namespace {

using season::Problem;

// How many of the website's files that could not be written are named.
constexpr std::size_t shownSiteFailures = 3;

// Just the count 1 takes the singular: 0 gives "0 files".
std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A message as a dialog lists it: the input's name, then the words.
std::string textOf(const season::BookMessage& message, std::span<const std::string_view> names,
                   const SourceChoice& choice) {
    std::string text;
    // message.input is looked up here only for a problem that names an input; for the others the
    // words stand alone.
    if (season::namesAnInput(message.problem())) text = shownName(names[message.input]) + ": ";
    return text + bookMessageWords(message, names, choice, buttonChoiceWords);
}

}  // namespace

std::string bookMessageText(const season::BookMessage& message, std::span<const std::string> inputs,
                            const SourceChoice& choice) {
    // The views point into the caller's strings, which outlive this call.
    const std::vector<std::string_view> names(inputs.begin(), inputs.end());
    return textOf(message, names, choice);
}

std::string bookSummaryText(const BookRun& run) {
    // Cancelling is checked before the failures, so a cancelled run gives an empty text whatever
    // else it holds.
    if (run.cancelled) return {};
    if (run.labelsFailure)
        return "No season book was written: the labels file cannot be taken:\n" +
               shownName(run.labelsFailure->path) + "\n" + run.labelsFailure->reason;
    if (run.leagueFailure)
        return "No season book was written: the league file cannot be taken:\n" +
               shownName(run.leagueFailure->path) + "\n" + run.leagueFailure->reason;
    const std::string files = run.inputs.size() == 1
                                  ? std::string("the file")
                                  : "the " + plural(run.inputs.size(), "file", "files");
    if (!run.madeFiles) return "No season book was written: no game was counted in " + files + ".";
    const auto done = [](const FileResult& f) { return f.outcome == FileOutcome::Done; };
    // all_of is true of an empty list, so a book without website files is judged by its own files
    // alone. An outcome other than Done makes the book not whole, though the paragraphs below name
    // just the Failed ones.
    const bool whole = std::all_of(run.files.begin(), run.files.end(), done) &&
                       std::all_of(run.siteFiles.begin(), run.siteFiles.end(), done);
    std::string text = std::string(whole ? "The season book was written to:\n"
                                         : "The season book could not be written whole to:\n") +
                       shownName(run.folder) + "\n" + plural(run.games, "game", "games") +
                       " counted, from " + plural(run.inputs.size(), "file", "files") + ".";
    if (!run.league.empty()) text += "\nLeague file:\n" + shownName(run.league);
    if (!run.site.empty())
        text += "\nWebsite (" + plural(run.siteFiles.size(), "file", "files") + "):\n" +
                shownName(run.site);
    for (const FileResult& file : run.files) {
        if (file.outcome == FileOutcome::Failed)
            text +=
                "\n\nThis file could not be written:\n" + shownName(file.path) + "\n" + file.reason;
    }
    // A website's files that fail mostly fail alike (a full disk): the first
    // few are named, the rest counted.
    std::size_t failed = 0;
    for (const FileResult& file : run.siteFiles) {
        if (file.outcome != FileOutcome::Failed) continue;
        // Counting goes on past the limit, so failed ends as the total: of 5 failures 3 are named
        // and 2 are left for the closing line.
        if (++failed <= shownSiteFailures)
            text += "\n\nThis file of the website could not be written:\n" + shownName(file.path) +
                    "\n" + file.reason;
    }
    if (failed > shownSiteFailures)
        text += "\n\n" + plural(failed - shownSiteFailures, "more file", "more files") +
                " of the website could not be written.";
    return text;
}

std::vector<std::string> bookMessageLines(const BookRun& run) {
    std::vector<std::string> refused;
    std::vector<std::string> warnings;
    const std::vector<std::string_view> names(run.inputs.begin(), run.inputs.end());
    for (const season::BookMessage& message : run.messages) {
        if (message.problem() == Problem::NothingCounted) continue;  // the summary says so
        std::vector<std::string>& list = season::isWarning(message.problem()) ? warnings : refused;
        list.push_back("- " + textOf(message, names, run.choice));
    }
    std::vector<std::string> lines;
    if (!refused.empty()) {
        lines.push_back("Not counted:");
        lines.insert(lines.end(), refused.begin(), refused.end());
    }
    if (!warnings.empty()) {
        // A blank line parts the two lists, and is left out when no refusal stands above it.
        if (!lines.empty()) lines.push_back("");
        lines.push_back("Warnings:");
        lines.insert(lines.end(), warnings.begin(), warnings.end());
    }
    return lines;
}

}  // namespace quillorn
