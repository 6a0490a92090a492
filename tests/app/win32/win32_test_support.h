// Helpers of the Windows program's tests.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>

namespace quillorn::win32::testing {

// quillorn.exe, which the build puts beside the tests.
inline std::string programPath() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, length);
    return path.substr(0, path.find_last_of("\\/") + 1) + "quillorn.exe";
}

// A module loaded for its resources only.
class DataModule {
  public:
    explicit DataModule(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~DataModule() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    HMODULE get() const { return module_; }

    // The bytes of one resource in US English, or empty when there is none.
    std::span<const std::byte> resource(LPCSTR type, WORD id) const {
        HRSRC found = FindResourceExA(module_, type, MAKEINTRESOURCEA(id),
                                      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        if (loaded == nullptr) return {};
        return {static_cast<const std::byte*>(LockResource(loaded)),
                SizeofResource(module_, found)};
    }

  private:
    HMODULE module_;
};

}  // namespace quillorn::win32::testing
