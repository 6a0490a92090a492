// How a run asks its user for files. Each front-end realises it with its own
// dialogs or arguments.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/source_profile.h"

namespace quillorn {

// The window that owns the file dialogs; opaque to the run.
using WindowHandle = void*;

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The full path of an existing save state, or nothing when cancelled.
    virtual std::optional<std::string> chooseInput(WindowHandle owner) = 0;
    // The full path of an output file, offered suggestedName first, or nothing
    // when cancelled.
    virtual std::optional<std::string> chooseOutput(WindowHandle owner,
                                                    const std::string& suggestedName) = 0;
};

// The questions of a season book as well, for a front-end that makes one.
class BookChooser : public FileChooser {
  public:
    // The full paths of the existing save states and files the book is made
    // of, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> chooseInputs(WindowHandle owner) = 0;
    // The emulator whose save states are those of the inputs (count of them)
    // that begin with no known signature, to be read at its fixed offsets;
    // nothing when cancelled.
    virtual std::optional<SourceProfile> chooseEmulator(WindowHandle owner, std::size_t count) = 0;
    // The full path of an existing folder the book goes to, or nothing when
    // cancelled.
    virtual std::optional<std::string> chooseFolder(WindowHandle owner) = 0;
    // Whether the book may be written to paths: true when none of them names
    // a file yet, or when the user agrees to replace those that do.
    virtual bool mayReplace(WindowHandle owner, const std::vector<std::string>& paths) = 0;
};

}  // namespace quillorn
