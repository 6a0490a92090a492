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

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The identity of the regular file that path names, links followed.
std::optional<FileIdentity> regularFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identityOf(st);
}

// Which file an output is, whether or not it exists: an existing regular
// file by its identity (name empty); a new one by the identity of the nearest
// folder that exists, links followed, and the rest of its path from there.
// Nothing for a FIFO, a device or the like.
struct Place {
    FileIdentity id;
    std::string name;
    friend bool operator==(const Place&, const Place&) = default;
};

std::optional<Place> placeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? std::optional<Place>(Place{identityOf(st), {}}) : std::nullopt;
    // A link to a file still to be made stands for that file.
    const Result<std::string> followed = linkTarget(path);
    const fs::path file = followed ? *followed : path;
    fs::path rest = file.filename();
    fs::path folder = file.parent_path();
    while (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 && !folder.empty() &&
           folder != folder.root_path()) {
        rest = folder.filename() / rest;
        folder = folder.parent_path();
    }
    return Place{identityOf(st), rest.lexically_normal().string()};
}

}  // namespace

bool isStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat named, out;
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

std::string namedOutputsProblem(const std::vector<NamedOutput>& outputs,
                                const std::vector<std::string_view>& saveStates) {
    std::vector<std::optional<Place>> places;
    for (const NamedOutput& output : outputs)
        places.push_back(isStandardOutput(output.path) ? std::nullopt : placeOf(output.path));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (places[i] && places[i] == places[j]) {
                return outputs[i].option + " and " + outputs[j].option + " name one file, " +
                       outputs[j].path + ": a call writes each file once";
            }
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!places[i] || !places[i]->name.empty()) continue;  // only an existing file
        for (const std::string_view saveState : saveStates) {
            if (regularFile(std::string(saveState)) == places[i]->id) {
                return outputs[i].option + " names the save state " + std::string(saveState) +
                       ": a save state is never written";
            }
        }
    }
    return {};
}

CallOutputs::CallOutputs(const std::vector<std::string_view>& saveStates, StandardOutput& out,
                         std::ostream& err, bool listPaths, char separator)
    : saveStates_(saveStates), out_(out), err_(err), listPaths_(listPaths), separator_(separator) {}

bool CallOutputs::mustStop() const {
    return interruptingSignal() != 0;
}

CallOutputs::Way CallOutputs::look(const std::string& path, std::string_view saveState,
                                   bool named) {
    if (mustStop()) return Way::Refused;
    if (named && isStandardOutput(path)) return Way::StandardOutput;
    if (const std::optional<FileIdentity> existing = regularFile(path)) {
        if (const auto earlier = writtenBy_.find(*existing); earlier != writtenBy_.end()) {
            err_ << messagePrefix << path << ": not written: ";
            if (earlier->second.empty() || earlier->second == saveState) {
                err_ << "it is a file written earlier in this call" << std::endl;
                return Way::Refused;
            }
            err_ << saveState << " and " << earlier->second
                 << ", earlier in this call, both give this name; to keep both, give them other "
                    "names (one call each, with --player-file and --team-file) or write them "
                    "into one pair of files with --combined"
                 << std::endl;
            return Way::Refused;
        }
        if (keep_.empty()) {  // the first file to replace: the save states are looked up
            for (const std::string_view state : saveStates_) {
                if (const std::optional<FileIdentity> id = regularFile(std::string(state)))
                    keep_.push_back(*id);
            }
            std::sort(keep_.begin(), keep_.end());
        }
        if (std::binary_search(keep_.begin(), keep_.end(), *existing)) {
            const auto state = std::find_if(saveStates_.begin(), saveStates_.end(), [&](auto s) {
                return regularFile(std::string(s)) == existing;
            });
            err_ << messagePrefix << path << ": not written over: it is the save state "
                 << (state != saveStates_.end() ? *state : path) << " of this call" << std::endl;
            return Way::Refused;
        }
    }
    if (named) {
        const fs::path folder = fs::path(path).parent_path();
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec) {
                err_ << messagePrefix << path << ": its folder cannot be made: " << ec.message()
                     << std::endl;
                return Way::Refused;
            }
        }
    }
    return Way::File;
}

bool CallOutputs::place(const std::string& path, std::string_view bytes,
                        std::string_view saveState) {
    const Result<Written> written = writeFile(path, bytes, keep_);
    if (!written) {
        // A wait (for a FIFO's reader) that a signal ended is no failure to tell.
        if (interruptingSignal() == 0)
            err_ << messagePrefix << path << ": " << written.failure().reason << std::endl;
        return false;
    }
    if (written->identity) writtenBy_[*written->identity] = saveState;
    if (listPaths_) {
        std::string line = path;
        line += separator_;
        // A listing that cannot be written (a closed pipe, a full disk) is
        // told once, at the end; the files are written all the same.
        out_.write(line);
    }
    return true;
}

int CallOutputs::finish(bool ok) {
    if (out_.failed()) {
        err_ << messagePrefix << "standard output: " << out_.failure() << std::endl;
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace quillorn::cli
