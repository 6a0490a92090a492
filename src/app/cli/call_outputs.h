// The output files of one call of quillorn-cli: each is written at most once,
// never over a save state of the call, and told on standard output.
#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/cli/standard_output.h"
#include "run/output_file.h"

namespace quillorn::cli {

// An output that the command line names itself: the option and its path.
struct NamedOutput {
    std::string option;  // "--player-file", "--team-file", "--combined"; "" for a fixed name
    std::string path;    // "-" for standard output
};

// Why a call never writes over its --files-from list, after its name.
inline constexpr std::string_view listRefusal =
    "is the --files-from list of this call, and a list is never written over";

// The usage error of outputs that name one file twice, a save state of the
// call or its --files-from list (list: its identity), as "" when there is none. Files are told
// apart by what they are, under any name and through any link: an existing file by its device and
// inode, a new one by its folder's and its name. Standard output and other files that are not
// regular files (FIFOs, devices) may be named twice, since writing one adds to what it carries
// rather than replacing it.
std::string namedOutputsProblem(const std::vector<NamedOutput>& outputs,
                                const std::vector<std::string_view>& saveStates,
                                const std::optional<FileIdentity>& list = std::nullopt);

// Whether path is standard output: "-", or the file that standard output is
// (/dev/stdout, or the file it was sent to with >).
bool isStandardOutput(const std::string& path);

// Writes the files of a call and lists each written path.
class CallOutputs {
  public:
    // listPaths: false when a file goes to standard output, which then carries
    // that file alone. separator ends each listed path: '\n', or '\0' for --null.
    // replace: false to leave every file that exists as it is (--no-clobber).
    CallOutputs(const std::vector<std::string_view>& saveStates, StandardOutput& out,
                std::ostream& err, bool listPaths, char separator, bool replace = true);

    // One file of saveState, its bytes made by render() only once it is to be
    // written. "-" (or standard output's own file) is written to standard
    // output; a named path gets its folder made first when missing. A file
    // that this call has written already, under any name, is not written
    // again, and a save state of the call is never written over. False, with
    // the reason on err, when it was not written.
    template <std::invocable Render>
    bool write(const std::string& path, Render&& render, std::string_view saveState, bool named) {
        switch (look(path, named)) {
            case Way::Refused:
                return false;
            case Way::StandardOutput:
                return out_.write(render());
            case Way::File:
                break;
        }
        return place(path, render(), saveState);
    }
    bool write(const std::string& path, std::string_view bytes, std::string_view saveState,
               bool named) {
        return write(
            path, [bytes] { return bytes; }, saveState, named);
    }

    // What a write of path gave, once it is done (here, or on another thread
    // by a NewFolder): a file written is listed and not written again in
    // this call; a failure is said on err. Whether it was written.
    bool tell(const std::string& path, const Result<Written>& written,
              std::string_view saveState = {});

    // The --files-from list of the call, at path: never written over either,
    // under any name the call writes (a suggested one among them).
    void keepList(const std::string& path);

    // A signal came: the run goes no further. (Standard output that fails
    // stops no run: its failure is told by finish.)
    bool mustStop() const;

    // The status for the end of the run, once the paths listed are out,
    // after the message for standard output if it failed: 1 then, else
    // ok ? 0 : 1. Every run of the call ends here.
    int finish(bool ok);

  private:
    enum class Way { Refused, StandardOutput, File };
    // Where path goes; Refused after saying why. A file costs no look here:
    // the writer looks only at a name that a file has already.
    Way look(const std::string& path, bool named);
    // Writes bytes to path and tells it.
    bool place(const std::string& path, std::string_view bytes, std::string_view saveState);
    // The save states' identities, sorted, looked up when a file about to be
    // replaced is first met (a batch of new files never needs them).
    std::span<const FileIdentity> saveStateIdentities();

    const std::vector<std::string_view>& saveStates_;
    StandardOutput& out_;
    std::ostream& err_;
    bool listPaths_;
    char separator_;
    bool replace_;
    OutputFolders folders_;
    // The files written in this call, by place, each with the save state that
    // gave it; kept small, as a batch may write a million: the names one
    // after another in names_, each file a hash table entry of where its name
    // is, which of writtenFolders_ it is in and its save state.
    struct WrittenFile {
        std::uint32_t folder;
        std::uint32_t nameAt;
        std::uint32_t nameSize;
        std::string_view saveState;
    };
    const std::string_view* writtenBy(const FilePlace& place) const;
    void remember(const FilePlace& place, std::string_view saveState);
    std::vector<FileIdentity> writtenFolders_;
    std::string names_;
    std::unordered_multimap<std::size_t, WrittenFile> written_;
    std::optional<std::vector<FileIdentity>> keep_;
    std::optional<FilePlace> list_;  // where the --files-from list is, links followed
};

// The files of a tree that a call writes into one folder (a league's
// website), where the folder or its folders are new: each made at once, and
// each file of a name of its own in them made on whichever thread makes its
// bytes (makeAhead), then told in its turn on the calling thread (write), so
// that the files, the listing and its order are those of writing each in
// turn. Every other file, and one whose name was found taken, is written in
// its turn as any file of the call is.
class NewTree {
  public:
    // dir: the tree's folder; names: each file's path relative to it, in
    // the order they are written.
    NewTree(const std::string& dir, std::span<const std::string> names);

    // Makes file i of bytes now, on any thread, at once with others, where it
    // may be made ahead of its turn; else leaves it to write. Nothing is
    // made once the call is asked to stop. Whether it was made (then write
    // needs none of its bytes).
    bool makeAhead(std::size_t i, std::string_view bytes, const CallOutputs& outputs);
    // File i in its turn, on the calling thread: told if it was made ahead
    // (bytes unused), else written by outputs; whether it was written.
    bool write(std::size_t i, std::string_view bytes, CallOutputs& outputs);

  private:
    const NewFolder* folderOf(const std::string& folder);

    std::string dir_;
    std::vector<std::string> paths_;     // each file's path, as the listing shows it
    std::vector<std::string> leaves_;    // its name in its folder
    std::vector<const NewFolder*> new_;  // the new folder it may be made in ahead, or null
    std::map<std::string, std::optional<NewFolder>> folders_;  // by path relative to dir
    std::vector<std::optional<Result<std::optional<Written>>>> made_;
};

}  // namespace quillorn::cli
