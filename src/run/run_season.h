// One season book made from a dialog: from the choice of its inputs to the
// last of its files written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run/file_chooser.h"
#include "run/run_extraction.h"
#include "season/season_core.h"

namespace quillorn {

struct BookRun {
    std::vector<std::string> inputs;  // the files chosen; none: the question was cancelled
    std::vector<season::BookMessage> messages;  // the book's, about inputs by index
    // What the book read its save states under: auto, or the emulator chosen.
    SourceChoice choice = formatChoice(std::nullopt);
    std::size_t games = 0;  // games counted
    // The folder the book went to; empty when the book made no files or the
    // folder question was cancelled.
    std::string folder;
    // Each of the book's files in the book's order (standings.csv,
    // players.csv, games.csv, season.html), Done or Failed; none when nothing
    // was written.
    std::vector<FileResult> files;
    bool madeFiles = false;  // the book had files to write (some game was counted)
    std::string page;        // the path of the book's page, once written; empty before
    bool cancelled = false;  // a question was cancelled: nothing written, nothing to tell
};

// The name of the book's page in its folder, the one a browser opens.
inline constexpr std::string_view bookPageName = "season.html";

// Asks for the inputs and makes the book from them, each input read by its
// format and its game number taken from its full path, as extract takes it.
// When some of them begin with no known signature, asks which emulator made
// them and makes the book again, as that emulator's button reads a save
// state (by its format where it has one, else at the emulator's offsets).
// When some game was counted, asks for the folder, and again for another
// while the user will not have existing files there replaced, then writes
// the book's files there with writeFile.
BookRun runSeasonBook(BookChooser& chooser, WindowHandle owner);

}  // namespace quillorn
