// The temporary files in which output files are made before they take their
// names, and the clean-up of those that a killed process left behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillorn {

// Every temporary file's name is this prefix, the id of the process that made
// it, "-" and a count: ".quillorn-tmp-4711-0". Short whatever the target's
// name (so that a target of 255 bytes can have one beside it), hidden from a
// plain ls or *, and recognisable by anyone who finds one.
inline constexpr std::string_view tempFilePrefix = ".quillorn-tmp-";

std::string tempFileName(long processId, unsigned long count);

// The process id in a temporary file's name, or nothing for any other name.
std::optional<long> tempFileOwner(std::string_view name);

// A temporary file counts as left behind when it is this old (a write takes
// milliseconds) and the process in its name no longer runs.
inline constexpr int staleTempFileSeconds = 60;

// Removes the temporary files in folder ("" for the current one) that were
// left behind, except those of ownProcessId. Whatever fails is left as it is:
// the sweep tidies up and is never a reason for a write to fail.
void removeStaleTempFiles(const std::string& folder, long ownProcessId);

long currentProcessId();
bool processIsRunning(long processId);

}  // namespace quillorn
