// How a run asks its user for files. Each front-end realises it with its own
// dialogs or arguments.
#pragma once

#include <optional>
#include <string>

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

}  // namespace quillorn
