// What a dialog tells the user after a season book: its summary, and each
// message of the book in every front-end's words, listed in the dialog's frame.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "run/run_season.h"
#include "season/season_core.h"

namespace quillorn {

// One message of the book, for a list after the summary: the input it is
// about (by its path in inputs) and the message's words (run/messages.h),
// which advise the dialogs' buttons where a save state is to be read
// another way; choice is what the book read its save states under.
std::string bookMessageText(const season::BookMessage& message, std::span<const std::string> inputs,
                            const SourceChoice& choice);

// Where the book was written and what it counts ("12 games counted, from 14
// files") and the league file it was made by, or that nothing was written
// and why (no game counted, or the labels or league file with why it cannot
// be taken); the folder of its website; the book's files that could not be
// written, each with its path and reason, and the website's (the first few
// named, the rest counted). Empty when the run was cancelled.
std::string bookSummaryText(const BookRun& run);

// The run's messages worded, refusals first, then the warnings, each list
// under a heading line of its own; empty when the book said nothing.
std::vector<std::string> bookMessageLines(const BookRun& run);

}  // namespace quillorn
