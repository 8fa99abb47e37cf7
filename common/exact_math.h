#pragma once
// The one place that fixes the program's integer and rounding arithmetic.
//
// Every frame must be the same bytes on every build, so nothing here may depend on
// compiler, rounding mode or undefined behaviour:
// - 32-bit integer adds and multiplies wrap modulo 2^32, as the processor's do. C++ signed
//   overflow is undefined, so they go through uint32_t.
// - Division truncates toward zero. The one quotient that does not fit, INT32_MIN / -1,
//   traps on x86; here it wraps to INT32_MIN like every other overflow.
// - A right shift of a signed value is arithmetic (C++20 defines it so).
// - Conversions to 16 bits keep the low 16 bits (C++20 defines it so).
// - rnd rounds to nearest, ties to even, and gives INT32_MIN for a value that does not
//   fit or is NaN, exactly as the SSE2 conversion instruction does.

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/simd.h"

#if BEZIER_HAVE_SSE2
#include <emmintrin.h>
#endif
#if BEZIER_HAVE_WASM_SIMD
#include <wasm_simd128.h>
#endif

static_assert(std::endian::native == std::endian::little,
              "pixels and file bytes are laid out for a little-endian machine");

inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t divTrunc(int32_t a, int32_t b) {
    return b == -1 ? wrapSub(0, a) : a / b;
}

// Low 16 bits read as signed: the design's "modulo 2^16, read as signed 16-bit".
inline int16_t low16(int32_t v) {
    return static_cast<int16_t>(v);
}

// Difference of two 16-bit fields modulo 2^16, read as signed 16-bit.
inline int32_t diff16(int32_t to, int32_t from) {
    return low16(wrapSub(to, from));
}

// rnd: round half to even; INT32_MIN when out of range or NaN. The upper bound is the
// first value that rounds to 2^31 (2^31 itself in float, which has no 2^31 - 1/2).
template <typename Real>
inline int32_t roundHalfEvenToInt32(Real x) {
    if (!(x >= Real(-2147483648.0) && x < Real(2147483647.5))) return INT32_MIN;
    const Real whole = std::trunc(x);
    const Real fraction = x - whole;  // exact: whole and x share their exponent range
    int32_t i = static_cast<int32_t>(whole);
    const bool odd = (i & 1) != 0;
    if (fraction > Real(0.5) || (fraction == Real(0.5) && odd)) i += 1;
    else if (fraction < Real(-0.5) || (fraction == Real(-0.5) && odd)) i -= 1;
    return i;
}

inline int32_t roundToInt32Portable(float x) { return roundHalfEvenToInt32(x); }

// The same through nearbyint, which rounds half to even in the default rounding mode (the
// one this program runs in, and the only one WebAssembly has: there it is the single
// instruction f32.nearest).
inline int32_t roundToInt32ByNearbyInt(float x) {
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(__builtin_nearbyintf(x));
}

// The same, by the processor's conversion where there is one (it rounds as the default
// rounding mode does, to nearest even, and gives INT32_MIN for what does not fit).
inline int32_t roundToInt32(float x) {
#if BEZIER_HAVE_SSE2
    return _mm_cvtss_si32(_mm_set_ss(x));
#elif defined(__wasm__)
    return roundToInt32ByNearbyInt(x);
#else
    return roundToInt32Portable(x);
#endif
}

#if BEZIER_HAVE_WASM_SIMD
// rnd of four lanes: f32x4.nearest rounds half to even, and the conversion after it is
// exact for every lane in range; the others (NaN included) become INT32_MIN, as in
// roundToInt32ByNearbyInt.
inline v128_t roundToInt32x4(v128_t x) {
    const v128_t inRange = wasm_v128_and(wasm_f32x4_ge(x, wasm_f32x4_splat(-2147483648.0f)),
                                         wasm_f32x4_lt(x, wasm_f32x4_splat(2147483648.0f)));
    return wasm_v128_bitselect(wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest(x)), wasm_i32x4_splat(INT32_MIN), inRange);
}
#endif

// rnd of a double, for the arithmetic done in double (the lit surface's colours).
inline int32_t roundDoubleToInt32(double x) { return roundHalfEvenToInt32(x); }

// A 32-bit result stored in a signed 16-bit field that saturates to the minimum, as the
// mesh pass stores screen positions: anything outside -32768..32767 becomes -32768.
inline int16_t toInt16OrMin(int32_t v) {
    return (v < INT16_MIN || v > INT16_MAX) ? static_cast<int16_t>(INT16_MIN) : static_cast<int16_t>(v);
}

inline int32_t clampInt(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
