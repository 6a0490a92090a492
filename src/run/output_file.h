// How an output file is written: whole or not at all, on any file system.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/failure.h"
#include "run/file_identity.h"

namespace quillorn {

// What a write made: the place of the regular file written (none for a FIFO,
// device or the like written into, and none on Windows).
struct Written {
    std::optional<FilePlace> place;
};

// What the writes of one call learned of the folders they write into: each
// folder is opened once (its files go into the folder opened then, even if
// another is put at its path meanwhile), and what its file system refused
// (unnamed files, a rename that never replaces, hard links) is tried once per
// folder, not once per file. A plain value that the caller owns, one for a
// call; empty on Windows.
class OutputFolders {
  public:
    OutputFolders();
    ~OutputFolders();
    OutputFolders(OutputFolders&&) noexcept;
    OutputFolders& operator=(OutputFolders&&) noexcept;

    // What the writer keeps, known to it alone.
    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

// What the caller says of a file that exists where a file is to be written.
struct Existing {
    // The save states of a call, sorted, asked for when a file is about to be
    // replaced: never written over (a file named as an output that is a save
    // state is a usage error before anything is written; this is the guard
    // for a suggested name, and for a save state put at a target's place
    // while the call ran). Null: none.
    std::function<std::span<const FileIdentity>()> keep;
    // Asked about a regular file before it is replaced, with its place (links
    // followed): a failure refuses it, left as it is. Null: any may be.
    std::function<Status(const FilePlace&)> mayReplace;
    // False: nothing that exists at the target's name is replaced or
    // written into (as cp -n): refused with existsRefusal.
    bool replace = true;
};

// Writes bytes to path so that path is either the whole new file or, on any
// failure, exactly as it was. What a kill or a power cut can leave depends
// on what the file system allows, and is said with each way:
//
// - A new file is made unnamed in its folder and given its name once
//   complete: nothing of it is left after a kill or a power cut. Where the
//   file system cannot make or name unnamed files, it is made under a random
//   name beside the target, removed on any failure (SIGINT, SIGTERM, SIGHUP
//   and SIGQUIT held back in the calling thread while it exists): a SIGKILL
//   or a power cut leaves that name. Where the file system takes no hard
//   links either, it is the target itself, created exclusively and removed
//   on any failure: a SIGKILL or a power cut leaves it in part. A new file
//   never replaces one that appeared meanwhile.
// - A regular file that is replaced: its replacement is made beside it, with
//   its mode, its extended attributes (its ACL among them) and, when the
//   process may, its owner and group; its new content reaches the disk
//   (fsync) before it takes the name. It is linked under a random name of its
//   own and renamed over the file: a kill or a power cut between the two
//   leaves that name there, whole. A file
//   that this user could not write in place is refused, as writing it would
//   be; so is one with other hard links, which would keep the old data, one
//   whose attributes cannot all be kept, a file among existing.keep or that
//   existing.mayReplace refuses, and a link, FIFO or the like found in its
//   place by the time it would be replaced (a regular file that another
//   program put there is looked at anew and replaced in turn).
// - A symbolic link is followed: the file it names is written, beside itself,
//   and the link stays a link.
// - A FIFO, device or other file that is not a regular file is written into
//   directly (so /dev/null and /dev/stdout stay what they are). A folder is
//   refused.
//
// A new target costs no look: the name is taken, and only when a file has it
// already is that file looked at. Paths are taken relative to the folders of
// folders, which the caller keeps for the call. A failure is Kind::Write,
// with path and the system's reason. (existing.keep and mayReplace are not
// looked at on Windows, where files have no inode to tell them apart.)
Result<Written> writeFile(const std::string& path, std::string_view bytes, OutputFolders& folders,
                          const Existing& existing = {});

// The same for one file alone (the dialogs, which write one file at a time).
Result<Written> writeFile(const std::string& path, std::string_view bytes);

// A folder that this call made, empty when made: the new files of a tree
// that a call makes itself (a league's website) may be made in it on several
// threads at once, since none of its names can be a link, a file to replace
// or a file written earlier. A name that another program takes meanwhile is
// left to writeFile, on the calling thread, in its turn. Each file is made as
// writeFile makes a new file: unnamed in the folder, named once complete (a
// kill leaves nothing of it). Closed with its last copy; on Windows none is
// ever made.
class NewFolder {
  public:
    // The folder path, made now (its parent exists): none when something is
    // there already or it cannot be made (writeFile then writes its files,
    // and says why it cannot).
    static std::optional<NewFolder> make(const std::string& path);
    // The folder name (one part of a path) made in this one, as make does.
    std::optional<NewFolder> makeFolder(const std::string& name) const;

    // Makes name (one part) a new file of bytes in this folder, on any
    // thread: its place once made; none, with nothing made, when the name is
    // taken or the file system makes no unnamed files that this process can
    // name, for writeFile to write in its turn; or the failure of path (the
    // target as the caller names it), as writeFile's.
    Result<std::optional<Written>> create(const std::string& name, std::string_view bytes,
                                          const std::string& path) const;

    struct State;

  private:
    explicit NewFolder(std::shared_ptr<const State> state);
    std::shared_ptr<const State> state_;
};

// The reason writeFile gives for a file among existing.keep.
inline constexpr std::string_view keptFileRefusal =
    "is a save state of this call, and a save state is never written over";

// The reason writeFile gives for a file that exists when existing.replace is false.
inline constexpr std::string_view existsRefusal = "exists, and is not replaced";

// Whether path, its last link not followed, still names the regular file seen
// first as seen: the last look before a replace, so that a link, FIFO or other
// file put in its place meanwhile is refused rather than replaced.
Status stillTheFileSeen(const std::string& path, const FileIdentity& seen);

}  // namespace quillorn
