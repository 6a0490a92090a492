#include "input/formats/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

#ifdef QUILLORN_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "input/formats/walk_bytes.h"

namespace quillorn::formats {
namespace {

#ifdef QUILLORN_HAVE_LIBDEFLATE
// Whether libdeflate inflates stream to exactly out.size() bytes.
bool inflatesExactly(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) {
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
        inflater(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!inflater) return false;
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(
        inflater.get(), stream.data(), stream.size(), out.data(), out.size(), &produced);
    return result == LIBDEFLATE_SUCCESS && produced == out.size();
}
#endif

// zlib's inflate over the whole stream, handed in pieces of at most what its
// counters hold. It fills out, then with end AtSize looks for the stream's end.
// A zlib inflate state, ended with its scope.
struct ZlibInflater {
    ZlibInflater() { ready = inflateInit(&z) == Z_OK; }
    ~ZlibInflater() {
        if (ready) inflateEnd(&z);
    }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    z_stream z{};
    bool ready = false;
};

Status inflateByZlib(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out,
                     StreamEnd end, std::size_t& produced) {
    ZlibInflater inflater;
    if (!inflater.ready) return damaged("zlib could not start");
    z_stream& z = inflater.z;
    constexpr std::size_t largestPiece = std::numeric_limits<uInt>::max();
    std::size_t consumed = 0;
    std::uint8_t probe = 0;
    const char* error = nullptr;  // what is wrong with the stream, once something is
    bool ended = false;
    // Inflates up to count bytes into target, got of them, until the stream
    // ends or breaks.
    const auto run = [&](std::uint8_t* target, std::size_t count, std::size_t& got) {
        got = 0;
        while (got < count && !error && !ended) {
            if (z.avail_in == 0) {
                if (consumed == stream.size()) {
                    error = "is cut short";
                    break;
                }
                const std::size_t piece = std::min(stream.size() - consumed, largestPiece);
                z.next_in = const_cast<Bytef*>(stream.data() + consumed);
                z.avail_in = static_cast<uInt>(piece);
                consumed += piece;
            }
            const std::size_t piece = std::min(count - got, largestPiece);
            z.next_out = target + got;
            z.avail_out = static_cast<uInt>(piece);
            const int status = inflate(&z, Z_NO_FLUSH);
            got += piece - z.avail_out;
            if (status == Z_STREAM_END) {
                ended = true;
            } else if (status != Z_OK && (status != Z_BUF_ERROR || z.avail_in > 0)) {
                error = "is not a valid zlib stream";
            }
        }
    };
    run(out.data(), out.size(), produced);
    if (!error && produced < out.size()) error = "ends before its stated size";
    if (!error && end == StreamEnd::AtSize && !ended) {
        // One byte more than the stated size: only the stream's end may answer.
        std::size_t more = 0;
        run(&probe, 1, more);
        if (more > 0) error = "inflates to more than its stated size";
    }
    if (error) return damaged(error);
    return {};
}

}  // namespace

Inflated inflateInto(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out,
                     StreamEnd end) {
    Inflated inflated;
#ifdef QUILLORN_HAVE_LIBDEFLATE
    if (end == StreamEnd::AtSize && inflatesExactly(stream, out)) {
        inflated.produced = out.size();
        return inflated;
    }
#endif
    inflated.status = inflateByZlib(stream, out, end, inflated.produced);
    return inflated;
}

}  // namespace quillorn::formats
