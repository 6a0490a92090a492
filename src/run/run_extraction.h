// One extraction: from the choice of a save state to the last file closed.
#pragma once

#include <string>
#include <string_view>

#include "input/save_state_reader.h"
#include "input/source_profile.h"
#include "run/file_chooser.h"
#include "run/output_file.h"
#include "stats/player_rows.h"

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
    // The first data region that the save state ends inside or before, if any:
    // usually the sign of the wrong emulator's profile.
    std::string_view regionCutShort;

    bool failed() const {
        return saveState.outcome == FileOutcome::Failed ||
               playerFile.outcome == FileOutcome::Failed || teamFile.outcome == FileOutcome::Failed;
    }
};

// Asks for the save state, opens it, and extracts it as below.
RunReport runExtraction(FileChooser& chooser, WindowHandle owner, SourceProfile profile);
RunReport runExtraction(FileChooser& chooser, WindowHandle owner, SourceProfile profile,
                        OutputWriter& writer);

// The rest of a run, over an already open reader: settles the profile for the
// reader's size, reads the team names, then asks for and writes the player
// file and the team file. inputPath gives the game number.
RunReport extractSaveState(SaveStateReader& reader, std::string_view inputPath,
                           SourceProfile profile, FileChooser& chooser, WindowHandle owner,
                           OutputWriter& writer);

// Both files' bytes in memory, as a run that accepts both writes them.
struct ExtractedFiles {
    std::string player;
    std::string team;
};
ExtractedFiles extractToMemory(SaveStateReader& reader, std::string_view inputPath,
                               SourceProfile profile);

}  // namespace quillorn
