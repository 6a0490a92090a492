// One extraction: from the choice of a save state to the last file closed.
#pragma once

#include <string>
#include <vector>

#include "input/save_state.h"
#include "input/source_profile.h"
#include "run/file_chooser.h"

namespace quillorn {

enum class FileOutcome {
    Skipped,  // cancelled, or never asked for
    Done,     // read (the save state) or written (an output file)
    Failed,   // could not be opened or written; see reason
};

struct FileResult {
    FileOutcome outcome = FileOutcome::Skipped;
    std::string path;
    std::string reason;
};

struct RunReport {
    FileResult saveState;
    FileResult playerFile;
    FileResult teamFile;
    // What looks wrong with the save state's data (see dataWarnings): usually
    // the sign of the wrong emulator. The files were written all the same.
    std::vector<std::string> warnings;
    // How the game number was made, when the save state's name does not end
    // in two digits (Game::numberNote).
    std::string numberNote = {};

    bool failed() const {
        return saveState.outcome == FileOutcome::Failed ||
               playerFile.outcome == FileOutcome::Failed || teamFile.outcome == FileOutcome::Failed;
    }
};

// Asks for the save state, reads it under choice (readState: the file is
// closed once read), then asks for and writes the player file and the team
// file, each skipped when its question is cancelled.
RunReport runExtraction(FileChooser& chooser, WindowHandle owner, const SourceChoice& choice);

// A button's run: its profile, read by the file's format when the file has
// one the core knows (see SourceWay::Profile).
inline RunReport runExtraction(FileChooser& chooser, WindowHandle owner, SourceProfile profile) {
    return runExtraction(chooser, owner, profileChoice(profile));
}

}  // namespace quillorn
