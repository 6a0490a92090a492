#include "app/cli/call_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/cli/interruption.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view program = "quillorn-cli";

std::optional<FileIdentity> identity(const struct stat& st) {
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

// What tells one output file from another: device and inode of a regular
// file, the full path of one that does not exist; nothing for a FIFO, device
// or the like, which may be written more than once.
struct OutputKey {
    bool counts = true;
    std::optional<FileIdentity> id;
    std::string fullPath;

    bool operator==(const OutputKey& other) const {
        return counts && other.counts && id == other.id && (id || fullPath == other.fullPath);
    }
};

OutputKey keyOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return {false, std::nullopt, {}};
        return {true, identity(st), {}};
    }
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    return {true, std::nullopt, (ec ? fs::path(path) : full).lexically_normal().string()};
}

std::optional<FileIdentity> regularFileIdentity(std::string_view path) {
    struct stat st;
    if (::stat(std::string(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identity(st);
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
    std::vector<OutputKey> keys;
    for (const NamedOutput& output : outputs) {
        keys.push_back(isStandardOutput(output.path) ? OutputKey{false, std::nullopt, {}}
                                                     : keyOf(output.path));
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (keys[i] == keys[j]) {
                return outputs[i].option + " and " + outputs[j].option + " name one file, " +
                       outputs[j].path + ": a call writes each file once";
            }
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!keys[i].id) continue;  // only an existing file can be a save state
        for (const std::string_view saveState : saveStates) {
            if (regularFileIdentity(saveState) == keys[i].id) {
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

bool CallOutputs::taken(const std::string& path) const {
    return writtenBy_.contains(std::hash<std::string>{}(path));
}

bool CallOutputs::mustStop() const {
    return out_.failed() || interruptingSignal() != 0;
}

std::string CallOutputs::refuseSaveState(const FileIdentity& existing) {
    if (!saveStateIds_) {
        saveStateIds_.emplace();
        for (const std::string_view saveState : saveStates_) {
            if (const std::optional<FileIdentity> id = regularFileIdentity(saveState))
                saveStateIds_->emplace_back(*id, saveState);
        }
    }
    for (const auto& [id, saveState] : *saveStateIds_) {
        if (id == existing) {
            return "not written over: it is the save state " + std::string(saveState) +
                   " of this call";
        }
    }
    return {};
}

bool CallOutputs::write(const std::string& path, std::string_view bytes, std::string_view saveState,
                        bool named) {
    if (mustStop()) return false;
    if (named && isStandardOutput(path)) return out_.write(bytes);
    if (!named) {
        const auto earlier = writtenBy_.find(std::hash<std::string>{}(path));
        if (earlier != writtenBy_.end()) {
            err_ << program << ": " << path << ": not written: " << saveState << " and "
                 << earlier->second
                 << ", earlier in this call, both give this name; to keep both, give them other "
                    "names (one call each, with --player-file and --team-file) or write them "
                    "into one pair of files with --combined"
                 << std::endl;
            return false;
        }
    }
    if (named) {
        const fs::path folder = fs::path(path).parent_path();
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec) {
                err_ << program << ": " << path << ": its folder cannot be made: " << ec.message()
                     << std::endl;
                return false;
            }
        }
    }
    const std::string reason = writeFileReplacing(
        path, bytes, folderClaims_,
        [this](const FileIdentity& existing) { return refuseSaveState(existing); });
    if (!reason.empty()) {
        // A wait (for a FIFO's reader) that a signal ended is no failure to tell.
        if (interruptingSignal() == 0)
            err_ << program << ": " << path << ": " << reason << std::endl;
        return false;
    }
    if (!named) writtenBy_.emplace(std::hash<std::string>{}(path), saveState);
    if (listPaths_) {
        std::string line = path;
        line += separator_;
        out_.write(line);  // a failure ends the run, and is told at its end
    }
    return true;
}

int CallOutputs::finish(bool ok) {
    if (out_.failed()) {
        err_ << program << ": standard output: " << out_.failure() << std::endl;
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace quillorn::cli
