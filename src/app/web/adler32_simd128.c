/* libdeflate's Adler-32 for the page's module, with WebAssembly's 128-bit
 * vectors: libdeflate has vector forms for x86 and ARM only, and its plain C
 * form, a byte at a time, was a quarter of a zlib FCEUX state's time in the
 * module (79 KB checked: 22 us, 3.3 us with this). It is a module of its own
 * (quillorn-adler32-simd128, over the main module's memory), which the page's
 * script gives the main module as its Adler-32 where the browser validates it;
 * the main module holds no vector instruction, so that it runs in every
 * browser with WebAssembly (adler32_choice.c). The chunk below is
 * libdeflate's SSE2 chunk in WebAssembly's instructions, run by libdeflate's
 * own template (lib/adler32_vec_template.h), which takes the bytes before the
 * first 16-byte boundary and after the last whole segment a byte at a time
 * and reduces the sums modulo 65521 before they can overflow. */
#include "lib_common.h"
#include "libdeflate.h"

#include <wasm_simd128.h>

/* What lib/adler32.c defines for the template. */
#define DIVISOR 65521
#define MAX_CHUNK_LEN 5552

/* The sums of the 32-byte segments from p to end into s1 and s2. s1 gains the
 * bytes' sum; s2 gains 32 times the running s1 before each segment (shifted in
 * at the end) plus each byte times its distance from the segment's end
 * (32...1), the bytes of each position summed in 16-bit counters and
 * multiplied once at the end. The template bounds a chunk so that a counter
 * stays within 0x7FFF (the multiply is signed). */
static forceinline void adler32_simd128_chunk(const v128_t* p, const v128_t* const end, u32* s1,
                                              u32* s2) {
    const v128_t zeroes = wasm_i32x4_splat(0);
    v128_t v_s1 = zeroes;
    v128_t v_s2 = zeroes;
    v128_t sums_a = zeroes;
    v128_t sums_b = zeroes;
    v128_t sums_c = zeroes;
    v128_t sums_d = zeroes;
    do {
        const v128_t bytes1 = wasm_v128_load(p++);
        const v128_t bytes2 = wasm_v128_load(p++);
        v_s2 = wasm_i32x4_add(v_s2, v_s1);
        v_s1 = wasm_i32x4_add(v_s1, wasm_u32x4_extadd_pairwise_u16x8(
                                        wasm_i16x8_add(wasm_u16x8_extadd_pairwise_u8x16(bytes1),
                                                       wasm_u16x8_extadd_pairwise_u8x16(bytes2))));
        sums_a = wasm_i16x8_add(sums_a, wasm_u16x8_extend_low_u8x16(bytes1));
        sums_b = wasm_i16x8_add(sums_b, wasm_u16x8_extend_high_u8x16(bytes1));
        sums_c = wasm_i16x8_add(sums_c, wasm_u16x8_extend_low_u8x16(bytes2));
        sums_d = wasm_i16x8_add(sums_d, wasm_u16x8_extend_high_u8x16(bytes2));
    } while (p != end);

    v_s2 = wasm_i32x4_shl(v_s2, 5);
    v_s2 = wasm_i32x4_add(
        v_s2, wasm_i32x4_dot_i16x8(sums_a, wasm_i16x8_make(32, 31, 30, 29, 28, 27, 26, 25)));
    v_s2 = wasm_i32x4_add(
        v_s2, wasm_i32x4_dot_i16x8(sums_b, wasm_i16x8_make(24, 23, 22, 21, 20, 19, 18, 17)));
    v_s2 = wasm_i32x4_add(
        v_s2, wasm_i32x4_dot_i16x8(sums_c, wasm_i16x8_make(16, 15, 14, 13, 12, 11, 10, 9)));
    v_s2 =
        wasm_i32x4_add(v_s2, wasm_i32x4_dot_i16x8(sums_d, wasm_i16x8_make(8, 7, 6, 5, 4, 3, 2, 1)));

    *s1 += (u32)wasm_i32x4_extract_lane(v_s1, 0) + (u32)wasm_i32x4_extract_lane(v_s1, 1) +
           (u32)wasm_i32x4_extract_lane(v_s1, 2) + (u32)wasm_i32x4_extract_lane(v_s1, 3);
    *s2 += (u32)wasm_i32x4_extract_lane(v_s2, 0) + (u32)wasm_i32x4_extract_lane(v_s2, 1) +
           (u32)wasm_i32x4_extract_lane(v_s2, 2) + (u32)wasm_i32x4_extract_lane(v_s2, 3);
}

#define FUNCNAME adler32_simd128
#define FUNCNAME_CHUNK adler32_simd128_chunk
#define ATTRIBUTES
#define IMPL_ALIGNMENT 16
#define IMPL_SEGMENT_LEN 32
#define IMPL_MAX_CHUNK_LEN (32 * (0x7FFF / 0xFF))
#include "adler32_vec_template.h"

LIBDEFLATEEXPORT u32 LIBDEFLATEAPI libdeflate_adler32(u32 adler, const void* buffer, size_t len) {
    if (buffer == NULL) return 1; /* the initial value, as lib/adler32.c gives it */
    return adler32_simd128(adler, buffer, len);
}
