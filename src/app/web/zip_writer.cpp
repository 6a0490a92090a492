#include "app/web/zip_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <zip.h>

namespace quillorn::web {
namespace {

// The zip as it is written: its bytes and where minizip is in them.
struct MemoryFile {
    std::string bytes;
    std::size_t at = 0;
};

// A null opaque gives a null stream, which minizip takes as a failed open.
voidpf openMemory(voidpf opaque, const void*, int) {
    return opaque;
}

uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto& file = *static_cast<MemoryFile*>(stream);
    // Clamped to what is left: at 8 of 10 bytes, a request for 5 gives 2.
    const std::size_t count =
        std::min<std::size_t>(size, file.bytes.size() - std::min(file.at, file.bytes.size()));
    if (count > 0) std::memcpy(buffer, file.bytes.data() + file.at, count);
    file.at += count;
    return static_cast<uLong>(count);
}

uLong writeMemory(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto& file = *static_cast<MemoryFile*>(stream);
    // Grows only past the end, since minizip seeks back to fill in an entry's header after its
    // data.
    if (file.bytes.size() < file.at + size) file.bytes.resize(file.at + size);
    std::memcpy(file.bytes.data() + file.at, buffer, size);
    file.at += size;
    return size;
}

ZPOS64_T tellMemory(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->at;
}

long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& file = *static_cast<MemoryFile*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file.at;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file.bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // The end itself is allowed, but nothing past it, so a write leaves no gap.
    if (base + offset > file.bytes.size()) return -1;
    file.at = static_cast<std::size_t>(base + offset);
    return 0;
}

int closeMemory(voidpf, voidpf) {
    return 0;
}
int memoryError(voidpf, voidpf) {
    return 0;
}

zlib_filefunc64_def memoryFunctions(MemoryFile* file) {
    return {openMemory, readMemory,  writeMemory, tellMemory,
            seekMemory, closeMemory, memoryError, file};
}

struct ZipCloser {
    void operator()(void* zip) const { zipClose(zip, nullptr); }
};

// The general purpose flag that says an entry's name is UTF-8 (bit 11): set
// for a name with any byte that is not ASCII, which a reader would otherwise
// take in its own code page.
constexpr uLong utf8Names = 1U << 11;

bool isAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

struct ZipWriter::Writing {
    MemoryFile file;
    zlib_filefunc64_def functions = memoryFunctions(&file);
    std::unique_ptr<void, ZipCloser> zip;
    zip_fileinfo info{};
    bool ok = false;
};

ZipWriter::ZipWriter(const ZipTime& time) : writing_(std::make_unique<Writing>()) {
    Writing& w = *writing_;
    w.zip.reset(zipOpen2_64("quillorn.zip", APPEND_STATUS_CREATE, nullptr, &w.functions));
    w.ok = w.zip != nullptr;
    w.info.tmz_date = {time.second, time.minute, time.hour, time.day, time.month - 1, time.year};
}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::add(std::string_view name, std::string_view bytes) {
    Writing& w = *writing_;
    if (!w.ok) return false;
    const std::string zipName(name);
    w.ok = zipOpenNewFileInZip4_64(w.zip.get(), zipName.c_str(), &w.info, nullptr, 0, nullptr, 0,
                                   nullptr, Z_DEFLATED, Z_BEST_SPEED, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0, isAscii(name) ? 0 : utf8Names,
                                   0) == ZIP_OK;
    if (!w.ok) return false;
    const bool written = zipWriteInFileInZip(w.zip.get(), bytes.data(),
                                             static_cast<unsigned>(bytes.size())) == ZIP_OK;
    w.ok = zipCloseFileInZip(w.zip.get()) == ZIP_OK && written;
    return w.ok;
}

std::optional<std::string> ZipWriter::finish() {
    Writing& w = *writing_;
    if (!w.ok || zipClose(w.zip.release(), nullptr) != ZIP_OK) return std::nullopt;
    w.ok = false;  // a zip is finished once
    return std::move(w.file.bytes);
}

std::optional<std::string> zipOf(std::span<const ZipEntry> entries, const ZipTime& time) {
    ZipWriter zip(time);
    for (const ZipEntry& entry : entries) {
        if (!zip.add(entry.name, entry.bytes)) return std::nullopt;
    }
    return zip.finish();
}

}  // namespace quillorn::web

// minizip's fallback on the C library's files, for a writer given no
// functions of its own, renamed to this in the web build (see
// cmake/web-libraries.cmake): the page always gives its own, and a writer given
// none opens nothing.
extern "C" void quillorn_zip_no_files(zlib_filefunc64_def* functions) {
    *functions = quillorn::web::memoryFunctions(nullptr);
}
