// The temporary files in which output files are made before they take their
// names, and the clean-up of those that a killed process left behind.
#pragma once

#include <string>
#include <string_view>

namespace quillorn {

// A folder's temporary files are named this prefix and a number, ".quillorn-
// tmp-0", ".quillorn-tmp-1" and so on: a writer takes the first number that
// is free. Short whatever the target's name (so that a target of 255 bytes
// can have one beside it), hidden from a plain ls or *, recognisable by
// anyone who finds one, and few, so that those left behind are found by
// looking at a handful of names rather than by reading the whole folder.
inline constexpr std::string_view tempFilePrefix = ".quillorn-tmp-";
std::string tempFileName(unsigned number);

// Numbers a writer tries before it gives up: as many writers at once in one
// folder.
inline constexpr unsigned tempFileNumbers = 1024;

// A temporary file counts as left behind when it is this old (a write takes
// milliseconds) and no running writer may own it.
inline constexpr int staleTempFileSeconds = 60;

// Makes a new temporary file in folder ("" for the current one), exclusively,
// under the first free number, open for writing; mode is that of a new file
// before the umask. Gives the descriptor, or -1 with errno set, and path.
struct NewTempFile {
    int fd = -1;
    std::string path;
};
NewTempFile createTempFile(const std::string& folder, int mode);

// Removes the temporary files in folder that are old enough, whoever made
// them: call it only when no other writer is at work there (FolderClaim).
// The first numbers are always looked at, later ones for as long as they are
// there. Whatever fails is left as it is: the sweep tidies up and is never a
// reason for a write to fail.
void removeStaleTempFiles(const std::string& folder);

// A writer's claim on a folder, from before its first temporary file there to
// its end: a shared flock lock on the folder. A writer that finds no other
// claim (its exclusive lock is granted) first sweeps the folder, so that the
// temporary files of running writers are never taken for left behind. On
// Windows, where a file that is open cannot be removed, the sweep goes by age.
// Returns the descriptor that holds the claim (-1 for none) for closeClaim.
int claimFolder(const std::string& folder);
void closeClaim(int claim);

}  // namespace quillorn
