// One season book made from a dialog: from the choice of its inputs to the
// last of its files written.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "run/file_chooser.h"
#include "run/run_extraction.h"
#include "season/season_core.h"

namespace quillorn {

struct BookRun {
    std::vector<std::string> inputs;  // the files chosen; none: the question was cancelled
    std::vector<season::BookMessage> messages;  // the book's, about inputs by index
    // What the book read its save states under, where an input has no choice
    // of its own (those the emulator question was asked for).
    SourceChoice choice = formatChoice(std::nullopt);
    std::size_t games = 0;  // games counted
    // The folder the book went to; empty when the book made no files or the
    // folder question was cancelled.
    std::string folder;
    // Each of the book's files in the book's order (standings.csv,
    // players.csv, games.csv, season.html), Done or Failed; none when nothing
    // was written.
    std::vector<FileResult> files;
    // The league's website beside the book's files: its folder (the book's
    // folder's siteFolderName) once its files were written, and each of them
    // in the order written, Done or Failed; empty as files is.
    std::string site;
    std::vector<FileResult> siteFiles;
    bool madeFiles = false;  // the book had files to write (some game was counted)
    std::string page;        // the path of the book's page, once written; empty before
    bool cancelled = false;  // a question was cancelled: nothing written, nothing to tell
    // Why the labels file chosen could not be taken (its path in it): then
    // no book is made, as quillorn-cli season makes none.
    std::optional<Failure> labelsFailure;
    // The league file beside the first input that the book was made by
    // (leagueFileBeside); empty when there is none.
    std::string league;
    // Why the league file beside the first input was refused (its path in
    // it): then no book is made, as quillorn-cli season --league makes none.
    std::optional<Failure> leagueFailure;
};

// The name of the league file a dialog's book takes from its first input's folder.
inline constexpr std::string_view leagueFileName = "league.toml";

// The league file a book of inputs beginning with input would take: the
// path of leagueFileName in input's folder.
std::string leagueFileBeside(const std::string& input);

// The name of the book's page in its folder, the one a browser opens.
inline constexpr std::string_view bookPageName = "season.html";

// The emulator whose save states' names every path ends like (".sta"
// Nesticle, ".nst" Nestopia, ".st0" to ".st9" VirtuaNES, in any case), or none
// where they differ or one ends otherwise.
std::optional<SourceKind> suggestedEmulator(std::span<const std::string> paths);

// Whether the book would refuse the input at path for want of an emulator: a
// save state (not a rows file) of no known signature whose game makes sense
// at no one emulator's fixed offsets under choice (auto). Reads its head, and
// only such a file further.
bool needsEmulator(const std::string& path, const SourceChoice& choice);

// Asks for the inputs; when there is a league file beside the first
// (leagueFileBeside), reads it as quillorn-cli season --league does, and
// makes no book when it is refused. Then asks for the title and labels file;
// when some inputs need an emulator (needsEmulator), asks which emulator made
// them before the book is made, suggesting the one their names suggest. Then
// makes the book once: each input read by its format, or as auto reads a save
// state of no signature, those asked about as that emulator's button reads a
// save state (by its format where it has one, else at the emulator's
// offsets); the game number taken from the full path, as extract takes it;
// the league's name the title unless one other than the book's own is given.
// When some game was counted, asks for the folder, and again for another
// while the user will not have existing files there replaced (the book's and
// its website's, in the folder's siteFolderName), then writes the book's
// files there with writeFile, and the website's (season::SeasonSite, the
// built-in templates) one at a time as each is made, its folders made first.
BookRun runSeasonBook(BookChooser& chooser, WindowHandle owner);

}  // namespace quillorn
