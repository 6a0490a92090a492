/* libdeflate's Adler-32 in the page's module, which holds no vector
 * instruction, so that it compiles in every browser with WebAssembly. The
 * check is an import that the page's script gives at start: the vector form
 * (adler32_simd128.c, a module of its own over this module's memory) where
 * the browser validates it, else this module's own plain form, libdeflate's
 * lib/adler32.c built with its function renamed (quillorn_adler32_generic)
 * and exported below. Either gives the same sums; the vector one is six
 * times faster. */
#include <stddef.h>
#include <stdint.h>

uint32_t quillorn_adler32_generic(uint32_t adler, const void* buffer, size_t len);

__attribute__((import_module("quillorn"), import_name("adler32"))) uint32_t quillorn_adler32_chosen(
    uint32_t adler, const void* buffer, size_t len);

uint32_t libdeflate_adler32(uint32_t adler, const void* buffer, size_t len) {
    if (buffer == NULL) return 1; /* the initial value, as lib/adler32.c gives it */
    return quillorn_adler32_chosen(adler, buffer, len);
}

__attribute__((export_name("quillorn_adler32_plain"))) uint32_t quillorn_adler32_plain(
    uint32_t adler, const void* buffer, size_t len) {
    return quillorn_adler32_generic(adler, buffer, len);
}
