// How the book reads one input, a path or bytes in memory: as rows, line by
// line, or as a save state, opened and decided exactly as extract opens it.
#pragma once

#include <string_view>

#include "input/failure.h"
#include "input/save_state.h"
#include "season/season_core.h"
#include "season/season_rows.h"

namespace quillorn::season {

// What an input turns out to hold, told as it is read.
class InputReading {
  public:
    virtual ~InputReading() = default;
    // A rows file (its first line a row of kind): each of its lines in turn,
    // then rowsEnd, unless a read fails on the way (rowsFailed, and no more).
    virtual void rowsBegin(RowKind kind) = 0;
    virtual void rowsLine(std::string_view line) = 0;
    virtual void rowsEnd() = 0;
    virtual void rowsFailed(Failure failure) = 0;
    // Any other input, read as a save state under the book's choice; a
    // failure names the input.
    virtual void saveState(Result<SaveState> state) = 0;
};

// Reads input once, telling reading what it holds. A path is opened once: a
// small file read whole in one read, a larger one a block at a time when it
// begins with rows, else read at its regions as openSaveState reads it.
void readInput(const SeasonInput& input, const SourceChoice& choice, InputReading& reading);

}  // namespace quillorn::season
