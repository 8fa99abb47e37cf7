#pragma once
// Chooses the arithmetic path. The SSE2 path is built wherever the compiler targets SSE2
// (x86-64 always, 32-bit x86 with -msse2), the WebAssembly SIMD path wherever it targets
// WebAssembly with -msimd128, unless BEZIER_PORTABLE asks for plain C++. Every path
// computes the same bits; the portable kernels are always built so that tests can
// compare them.

#if !defined(BEZIER_PORTABLE) && (defined(__SSE2__) || defined(_M_X64) || \
                                  (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define BEZIER_HAVE_SSE2 1
#else
#define BEZIER_HAVE_SSE2 0
#endif

#if !defined(BEZIER_PORTABLE) && defined(__wasm_simd128__)
#define BEZIER_HAVE_WASM_SIMD 1
#else
#define BEZIER_HAVE_WASM_SIMD 0
#endif

// The kernels written once for both sets of vector instructions.
#define BEZIER_HAVE_VECTOR_PATH (BEZIER_HAVE_SSE2 || BEZIER_HAVE_WASM_SIMD)
