/*
 * Decides where each output of a command-line call goes, and refuses to write over the call's own
 * inputs or its earlier outputs. Named outputs are first compared with each other and with the
 * inputs by file identity, not by spelling. Each file written is then remembered by its folder's
 * identity and its name, and later writes are checked against that record. Files of a new folder
 * tree can be made ahead of their turn, but their results are told and remembered only in turn.
 * The final step flushes the listing and settles the exit status, so it has to come last.
 */
#include "app/cli/call_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "app/cli/cli_messages.h"
#include "app/cli/interruption.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;

// Which file an output is, whether or not it exists: an existing regular
// file by its identity (name empty); a new one by the identity of the nearest
// folder that exists, links followed, and the rest of its path from there.
// Nothing for a FIFO, a device or the like.
struct Place {
    FileIdentity id;
    std::string name;
    friend bool operator==(const Place&, const Place&) = default;
};

// With only out existing, out/new/a.txt becomes the identity of out and the name new/a.txt, so two
// spellings of a file not yet made still compare equal.
std::optional<Place> placeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? std::optional<Place>(Place{identityOf(st), {}}) : std::nullopt;
    // A link to a file still to be made stands for that file.
    const Result<std::string> followed = linkTarget(path);
    const fs::path file = followed ? *followed : path;
    fs::path rest = file.filename();
    fs::path folder = file.parent_path();
    // Each failed stat moves one folder name into rest. When the loop ends at a folder that
    // exists, st describes that folder, which the return below relies on; an empty path stands for
    // the current folder.
    while (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 && !folder.empty() &&
           folder != folder.root_path()) {
        rest = folder.filename() / rest;
        folder = folder.parent_path();
    }
    // Normalizing makes new/./a.txt and new/a.txt the same name.
    return Place{identityOf(st), rest.lexically_normal().string()};
}

}  // namespace

// Besides "-", this recognizes any path that leads to the same device and inode as descriptor 1,
// such as the file that output was redirected to.
bool isStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat named, out;
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// Returns the first problem as a message, or an empty string when there is none.
std::string namedOutputsProblem(const std::vector<NamedOutput>& outputs,
                                const std::vector<std::string_view>& saveStates,
                                const std::optional<FileIdentity>& list) {
    // Runs parallel to outputs. Standard output and special files have no place, so they may be
    // named more than once.
    std::vector<std::optional<Place>> places;
    for (const NamedOutput& output : outputs)
        places.push_back(isStandardOutput(output.path) ? std::nullopt : placeOf(output.path));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            // The first test is needed because two empty optionals compare equal.
            if (places[i] && places[i] == places[j]) {
                return outputs[i].option + " and " + outputs[j].option + " name one file, " +
                       shownName(outputs[j].path) + ": a call writes each file once";
            }
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // A non-empty name means the identity is that of a folder, which must not be compared with
        // the identities of files below.
        if (!places[i] || !places[i]->name.empty()) continue;  // only an existing file
        const std::string shown = shownName(outputs[i].path);
        const std::string named =
            outputs[i].option.empty() ? shown : outputs[i].option + " " + shown;
        // An empty list never equals an identity, so without a list this test does not apply.
        if (list == places[i]->id) return named + ": " + std::string(listRefusal);
        for (const std::string_view saveState : saveStates) {
            if (regularFile(std::string(saveState)) == places[i]->id)
                return named + ": " + std::string(keptFileRefusal);
        }
    }
    return {};
}

CallOutputs::CallOutputs(const std::vector<std::string_view>& saveStates, StandardOutput& out,
                         std::ostream& err, bool listPaths, char separator, bool replace)
    : saveStates_(saveStates),
      out_(out),
      err_(err),
      listPaths_(listPaths),
      separator_(separator),
      replace_(replace) {}

// Follows links first, so that the list is recognized under its real folder and name, in the form
// place compares. If the link or the folder cannot be resolved, list_ stays as it was.
void CallOutputs::keepList(const std::string& path) {
    const Result<std::string> followed = linkTarget(path);
    if (!followed) return;
    const std::string folder = folderOf(*followed);
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) == 0)
        list_ = FilePlace{identityOf(st), followed->substr(folder.size())};
}

bool CallOutputs::mustStop() const {
    return interruptingSignal() != 0;
}

// The order matters: an interruption refuses everything, and only a path the user named can mean
// standard output or have its missing folder made here.
CallOutputs::Way CallOutputs::look(const std::string& path, bool named) {
    if (mustStop()) return Way::Refused;
    if (!named) return Way::File;
    if (isStandardOutput(path)) return Way::StandardOutput;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        // This sets ec anew, so an error left by is_directory for a missing folder is not taken
        // for a failure.
        fs::create_directories(folder, ec);
        if (ec) {
            err_ << messagePrefix << shownName(path)
                 << ": its folder cannot be made: " << ec.message() << std::endl;
            return Way::Refused;
        }
    }
    return Way::File;
}

// Looks up the save states on first use and keeps the result for later writes. The span points
// into keep_, which must not change while a caller holds it.
std::span<const FileIdentity> CallOutputs::saveStateIdentities() {
    if (!keep_) {
        keep_.emplace();
        for (const std::string_view state : saveStates_) {
            if (const std::optional<FileIdentity> id = regularFile(std::string(state)))
                keep_->push_back(*id);
        }
        std::sort(keep_->begin(), keep_->end());
    }
    return *keep_;
}

bool CallOutputs::place(const std::string& path, std::string_view bytes,
                        std::string_view saveState) {
    Existing existing;
    existing.replace = replace_;
    // Passed as a function so that the save states are looked up only if the writer asks for them.
    existing.keep = [this] { return saveStateIdentities(); };
    // An empty Status permits the replacement; a Failure carries the reason that tell prints.
    existing.mayReplace = [&](const FilePlace& place) -> Status {
        if (list_ == place)
            return Failure{Failure::Kind::Write, path, std::string(listRefusal), {}};
        const std::string_view* earlier = writtenBy(place);
        if (!earlier) return {};
        // With no earlier save state to name, or the same one again, a message about two save
        // states sharing a name would be wrong.
        if (earlier->empty() || *earlier == saveState)
            return Failure{Failure::Kind::Write,
                           path,
                           "not written: it is a file written earlier in this call",
                           {}};
        return Failure{Failure::Kind::Write,
                       path,
                       "not written: " + std::string(saveState) + " and " + std::string(*earlier) +
                           ", earlier in this call, both give this name; to keep both, give "
                           "them other names (one call each, with --player-file and "
                           "--team-file) or write them into one pair of files with --combined",
                       {}};
    };
    return tell(path, writeFile(path, bytes, folders_, existing), saveState);
}

bool CallOutputs::tell(const std::string& path, const Result<Written>& written,
                       std::string_view saveState) {
    if (!written) {
        // A wait (for a FIFO's reader) that a signal ended is no failure to tell.
        if (interruptingSignal() == 0)
            err_ << messagePrefix << shownName(path) << ": " << written.failure().reason
                 << std::endl;
        return false;
    }
    // Remembered before listing, so a later write is checked against this file even if the listing
    // fails. A result without a place is not remembered.
    if (written->place) remember(*written->place, saveState);
    if (listPaths_) {
        std::string line = path;
        line += separator_;
        // A listing that cannot be written (a closed pipe, a full disk) is
        // told once, at the end; the files are written all the same.
        out_.list(line);
    }
    return true;
}

namespace {

// Equal places hash alike; different ones may collide, which writtenBy settles by comparing folder
// and name.
std::size_t placeHash(const FilePlace& place) {
    const std::size_t h = std::hash<std::string_view>{}(place.name);
    return h ^ (std::hash<std::uint64_t>{}(place.folder.inode * 31 + place.folder.device) << 1);
}

}  // namespace

const std::string_view* CallOutputs::writtenBy(const FilePlace& place) const {
    const auto [from, to] = written_.equal_range(placeHash(place));
    for (auto it = from; it != to; ++it) {
        const WrittenFile& file = it->second;
        if (writtenFolders_[file.folder] == place.folder &&
            std::string_view(names_).substr(file.nameAt, file.nameSize) == place.name)
            return &file.saveState;
    }
    return nullptr;
}

// The first writer of a place stays on record, so later messages name that save state.
void CallOutputs::remember(const FilePlace& place, std::string_view saveState) {
    if (writtenBy(place)) return;
    auto folder = std::find(writtenFolders_.begin(), writtenFolders_.end(), place.folder);
    if (folder == writtenFolders_.end())
        folder = writtenFolders_.insert(writtenFolders_.end(), place.folder);
    // Names are kept as offsets because names_ may move as it grows. The offset is its size before
    // the append below: after a.txt, the name b.txt is stored at 5 with size 5.
    written_.emplace(placeHash(place),
                     WrittenFile{static_cast<std::uint32_t>(folder - writtenFolders_.begin()),
                                 static_cast<std::uint32_t>(names_.size()),
                                 static_cast<std::uint32_t>(place.name.size()), saveState});
    names_ += place.name;
}

NewTree::NewTree(const std::string& dir, std::span<const std::string> names) : dir_(dir) {
    std::map<std::string_view, int> uses;
    // A name given more than once gets no folder in new_, so all its uses go through the ordinary
    // write and its check for files already written.
    for (const std::string& name : names) ++uses[name];
    // The tree's own folder made in its parent, where that is missing too.
    std::error_code ec;
    if (const fs::path parent = fs::path(dir).parent_path(); !parent.empty())
        fs::create_directories(parent, ec);
    for (const std::string& name : names) {
        paths_.push_back((fs::path(dir) / name).string());
        const std::size_t slash = name.rfind('/');
        leaves_.push_back(slash == std::string::npos ? name : name.substr(slash + 1));
        // Calling folderOf here makes the folders during construction. new_ points into folders_,
        // so those entries must stay in place as long as the tree is used.
        new_.push_back(
            uses[name] == 1
                ? folderOf(slash == std::string::npos ? std::string() : name.substr(0, slash))
                : nullptr);
    }
    made_.resize(names.size());
}

// Makes parents first by recursion: a/b asks for a, which asks for the empty name, the tree's own
// folder. Failures are stored as well, so each folder is tried once.
const NewFolder* NewTree::folderOf(const std::string& folder) {
    if (const auto it = folders_.find(folder); it != folders_.end())
        return it->second ? &*it->second : nullptr;
    std::optional<NewFolder> made;
    if (folder.empty()) {
        made = NewFolder::make(dir_);
    } else {
        // In its parent folder made here, else by its path.
        const std::size_t slash = folder.rfind('/');
        const std::string parent =
            slash == std::string::npos ? std::string() : folder.substr(0, slash);
        // Without a slash, slash + 1 wraps to 0 and the whole name is used.
        if (const NewFolder* in = folderOf(parent))
            made = in->makeFolder(folder.substr(slash + 1));
        else
            made = NewFolder::make((fs::path(dir_) / folder).string());
    }
    const auto placed = folders_.emplace(folder, std::move(made)).first;
    return placed->second ? &*placed->second : nullptr;
}

// Returns true once the outcome is settled, as a written file or a failure. False means that write
// must still do the work and needs the bytes.
bool NewTree::makeAhead(std::size_t i, std::string_view bytes, const CallOutputs& outputs) {
    if (!new_[i] || outputs.mustStop()) return false;
    made_[i] = new_[i]->create(leaves_[i], bytes, paths_[i]);
    // A failure is told in its turn, as the file's own write would tell it.
    return !*made_[i] || **made_[i];
}

// A result made ahead goes through tell, which also remembers and lists it; an unset or empty one
// falls back to the ordinary write.
bool NewTree::write(std::size_t i, std::string_view bytes, CallOutputs& outputs) {
    if (made_[i]) {
        const Result<std::optional<Written>>& made = *made_[i];
        if (!made) return outputs.tell(paths_[i], made.failure());
        if (*made) return outputs.tell(paths_[i], **made);
    }
    return outputs.write(paths_[i], bytes, {}, true);
}

int CallOutputs::finish(bool ok) {
    // Flushed before the check, since buffered output may fail only now; such a failure gives
    // status 1 even when ok is true.
    out_.flush();
    if (out_.failed()) {
        err_ << messagePrefix << "standard output: " << out_.failure() << std::endl;
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace quillorn::cli
