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

// What a season book is called and how its columns are named, as
// quillorn-cli season takes them with --title and --labels.
struct BookDetails {
    std::string title;       // empty: the book's own title
    std::string labelsPath;  // the full path of a labels file; empty: none
};

// The questions of a season book as well, for a front-end that makes one.
class BookChooser : public FileChooser {
  public:
    // The full paths of the existing save states and files the book is made
    // of, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> chooseInputs(WindowHandle owner) = 0;
    // The book's title and labels file; nothing when cancelled.
    virtual std::optional<BookDetails> chooseDetails(WindowHandle owner) = 0;
    // The emulator whose save states are those of the inputs (count of them)
    // that begin with no known signature and whose game makes sense at no one
    // emulator's fixed offsets, to be read at its fixed offsets; suggested
    // first (the one their names end like), or none; nothing when cancelled.
    virtual std::optional<SourceProfile> chooseEmulator(WindowHandle owner, std::size_t count,
                                                        std::optional<SourceKind> suggested) = 0;
    // The full path of an existing folder the book goes to, or nothing when
    // cancelled.
    virtual std::optional<std::string> chooseFolder(WindowHandle owner) = 0;
    // Whether the book may be written to paths: true when none of them names
    // a file yet, or when the user agrees to replace those that do.
    virtual bool mayReplace(WindowHandle owner, const std::vector<std::string>& paths) = 0;
};

}  // namespace quillorn
