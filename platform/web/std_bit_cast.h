#pragma once
// The C++ library of Debian's emscripten 3.1.6 predates std::bit_cast, which its compiler
// already has as a built-in. Every web translation unit includes this first.

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast keeps the size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
