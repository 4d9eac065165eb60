#pragma once
// Four floats at once, for the query grid's box tests. The arithmetic is written with the
// compilers' vector extensions (GCC and clang share them), which become SSE instructions on
// x86-64, wasm SIMD where the web build enables it, and plain scalar code anywhere else; only
// the two steps the extensions do badly (widening 16-bit integers, gathering the lanes' signs)
// go through each target's own instructions.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace fr::physics::lanes {

typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));

inline F4 splat(float x) {
    return F4{x, x, x, x};
}
inline F4 min(F4 a, F4 b) {
    return a < b ? a : b;
}
inline F4 max(F4 a, F4 b) {
    return a > b ? a : b;
}

// Eight unsigned 16-bit values (16 bytes, 16-byte aligned) as two groups of four floats: the
// first four in `low`, the last four in `high`.
inline void widen(const std::uint16_t* eight, F4& low, F4& high) {
#if defined(__SSE2__)
    __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(eight));
    __m128i zero = _mm_setzero_si128();
    low = F4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero)));
    high = F4(_mm_cvtepi32_ps(_mm_unpackhi_epi16(v, zero)));
#elif defined(__wasm_simd128__)
    v128_t v = wasm_v128_load(eight);
    low = F4(wasm_f32x4_convert_i32x4(wasm_u32x4_extend_low_u16x8(v)));
    high = F4(wasm_f32x4_convert_i32x4(wasm_u32x4_extend_high_u16x8(v)));
#else
    low = F4{float(eight[0]), float(eight[1]), float(eight[2]), float(eight[3])};
    high = F4{float(eight[4]), float(eight[5]), float(eight[6]), float(eight[7])};
#endif
}

// Bit k set when lane k of a comparison's result is true.
inline unsigned bits(I4 m) {
#if defined(__SSE2__)
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(__m128i(m))));
#elif defined(__wasm_simd128__)
    return unsigned(wasm_i32x4_bitmask(v128_t(m)));
#else
    return unsigned((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
#endif
}

}  // namespace fr::physics::lanes
