// The output files of one call of quillorn-cli: each is written at most once,
// never over a save state of the call, and told on standard output.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/cli/standard_output.h"
#include "run/output_file.h"

namespace quillorn::cli {

// An output that the command line names itself: the option and its path.
struct NamedOutput {
    std::string option;  // "--player-file", "--team-file", "--combined"
    std::string path;    // "-" for standard output
};

// The usage error of outputs that name one file twice, or a save state of the
// call, as "" when there is none. Files are told apart by device and inode
// where they exist and by full path where they do not; standard output and
// other files that are not regular files (FIFOs, devices) may be named twice,
// since writing one appends to what it carries rather than replacing it.
std::string namedOutputsProblem(const std::vector<NamedOutput>& outputs,
                                const std::vector<std::string_view>& saveStates);

// Whether path is standard output: "-", or the file that standard output is
// (/dev/stdout, or the file it was sent to with >).
bool isStandardOutput(const std::string& path);

// Writes the files of a call and lists each written path.
class CallOutputs {
  public:
    // listPaths: false when a file goes to standard output, which then carries
    // that file alone. separator ends each listed path: '\n', or '\0' for --null.
    CallOutputs(const std::vector<std::string_view>& saveStates, StandardOutput& out,
                std::ostream& err, bool listPaths, char separator);

    // One file of saveState. "-" (or standard output's own file) is written to
    // standard output; a named path gets its folder made first when missing.
    // A suggested path that an earlier save state's file has taken in this
    // call is not written, and a save state of the call is never written over.
    // False, with the reason on err, when it was not written.
    bool write(const std::string& path, std::string_view bytes, std::string_view saveState,
               bool named);

    // Whether an earlier save state's file of this call has taken the
    // suggested path, so that write would refuse it.
    bool taken(const std::string& path) const;

    // Standard output failed or a signal came: the run goes no further.
    bool mustStop() const;

    // The status for the end of the run, after the message for standard
    // output if it failed: 1 then, else ok ? 0 : 1.
    int finish(bool ok);

  private:
    std::string refuseSaveState(const FileIdentity& existing);

    const std::vector<std::string_view>& saveStates_;
    StandardOutput& out_;
    std::ostream& err_;
    bool listPaths_;
    char separator_;
    FolderClaims folderClaims_;
    // The suggested paths written in this call, by a hash of each (a path is
    // not kept: a batch holds no more than a few words per file), with the
    // save state that gave it.
    std::unordered_map<std::size_t, std::string_view> writtenBy_;
    // The save states' identities, looked up when a file about to be
    // replaced is first met (a batch of new files never needs them).
    std::optional<std::vector<std::pair<FileIdentity, std::string_view>>> saveStateIds_;
};

}  // namespace quillorn::cli
