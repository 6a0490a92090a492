#include "run/temp_files.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillorn {
namespace {

namespace fs = std::filesystem;

// A run of decimal digits at the front of text, moved past.
std::optional<long> leadingNumber(std::string_view& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

}  // namespace

std::string tempFileName(long processId, unsigned long count) {
    std::string name(tempFilePrefix);
    name += std::to_string(processId);
    name += '-';
    name += std::to_string(count);
    return name;
}

std::optional<long> tempFileOwner(std::string_view name) {
    if (!name.starts_with(tempFilePrefix)) return std::nullopt;
    name.remove_prefix(tempFilePrefix.size());
    const std::optional<long> owner = leadingNumber(name);
    if (!owner || !name.starts_with('-')) return std::nullopt;
    name.remove_prefix(1);
    if (!leadingNumber(name) || !name.empty()) return std::nullopt;
    return owner;
}

void removeStaleTempFiles(const std::string& folder, long ownProcessId) {
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return;
    const auto oldest =
        fs::file_time_type::clock::now() - std::chrono::seconds(staleTempFileSeconds);
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        const std::optional<long> owner = tempFileOwner(name);
        if (!owner || *owner == ownProcessId) continue;
        if (entry.symlink_status(ec).type() != fs::file_type::regular) continue;
        const fs::file_time_type written = entry.last_write_time(ec);
        if (ec || written > oldest || processIsRunning(*owner)) continue;
        fs::remove(entry.path(), ec);
    }
}

long currentProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

bool processIsRunning(long processId) {
    if (processId <= 0) return false;
#ifdef _WIN32
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // A process of another user answers EPERM: it runs all the same.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
#endif
}

}  // namespace quillorn
