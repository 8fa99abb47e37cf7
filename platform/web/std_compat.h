#pragma once
// What the C++ library of Debian's emscripten 3.1.6 lacks and the program uses: std::bit_cast
// (its compiler has the built-in), the float and double forms of std::to_chars and of
// std::from_chars.
// Every web translation unit includes this first. The float conversions are written here
// for every build, so that the native tests can hold them against the standard library's.

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast keeps the size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace web_compat {

inline std::to_chars_result copyOut(char* first, char* last, const char* text, size_t length) {
    if (static_cast<size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

// The digits of `Real` that always read back (float 9, double 17), and its reading.
template <class Real>
struct RealDigits;
template <>
struct RealDigits<float> {
    static constexpr int kMost = 9;
    static float read(const char* text) { return std::strtof(text, nullptr); }
};
template <>
struct RealDigits<double> {
    static constexpr int kMost = 17;
    static double read(const char* text) { return std::strtod(text, nullptr); }
};

// std::to_chars(first, last, value): the fewest digits that read back to the same value,
// in fixed or scientific form, whichever is shorter (fixed on a tie); whole numbers in
// fixed form exactly.
template <class Real>
inline std::to_chars_result realToChars(char* first, char* last, Real value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return negative ? copyOut(first, last, "-nan", 4) : copyOut(first, last, "nan", 3);
    if (std::isinf(value)) return negative ? copyOut(first, last, "-inf", 4) : copyOut(first, last, "inf", 3);
    if (value == Real(0)) return negative ? copyOut(first, last, "-0", 2) : copyOut(first, last, "0", 1);
    // The shortest digits: "%.*e" rounds correctly, and kMost digits always read back.
    char shortest[40];
    for (int digits = 1; digits <= RealDigits<Real>::kMost; ++digits) {
        std::snprintf(shortest, sizeof shortest, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
        if (RealDigits<Real>::read(shortest) == std::fabs(value)) break;
    }
    char mantissa[24];  // the digits alone
    int count = 0;
    const char* at = shortest;
    for (; *at != 'e'; ++at) {
        if (*at != '.') mantissa[count++] = *at;
    }
    const int exponent = std::atoi(at + 1);  // value = d.ddd x 10^exponent
    while (count > 1 && mantissa[count - 1] == '0') --count;

    char fixed[400];  // a double's fixed form runs to 17 digits and 324 zeros
    int fixedLength = 0;
    if (negative) fixed[fixedLength++] = '-';
    if (exponent >= 0) {
        for (int i = 0; i <= exponent || i < count; ++i) {
            if (i == exponent + 1) fixed[fixedLength++] = '.';
            fixed[fixedLength++] = i < count ? mantissa[i] : '0';
        }
    } else {
        fixed[fixedLength++] = '0';
        fixed[fixedLength++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) fixed[fixedLength++] = '0';
        for (int i = 0; i < count; ++i) fixed[fixedLength++] = mantissa[i];
    }
    char scientific[40];
    int scientificLength = 0;
    if (negative) scientific[scientificLength++] = '-';
    scientific[scientificLength++] = mantissa[0];
    if (count > 1) {
        scientific[scientificLength++] = '.';
        for (int i = 1; i < count; ++i) scientific[scientificLength++] = mantissa[i];
    }
    scientificLength += std::snprintf(scientific + scientificLength, sizeof scientific - scientificLength,
                                      "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    if (fixedLength <= scientificLength) {
        // A whole number beyond the shortest digits is written exactly, not padded with
        // zeros: as long, and the same value in fixed form.
        if (exponent + 1 > count) {
            fixedLength = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value));
        }
        return copyOut(first, last, fixed, static_cast<size_t>(fixedLength));
    }
    return copyOut(first, last, scientific, static_cast<size_t>(scientificLength));
}

inline std::to_chars_result floatToChars(char* first, char* last, float value) {
    return realToChars(first, last, value);
}
inline std::to_chars_result doubleToChars(char* first, char* last, double value) {
    return realToChars(first, last, value);
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool startsWithWord(const char* at, const char* last, const char* word) {
    for (; *word; ++word, ++at) {
        if (at == last || (*at | 0x20) != *word) return false;
    }
    return true;
}

// std::from_chars(first, last, value, general): an optional '-', then decimal digits with
// an optional fraction and exponent, or inf, infinity, nan, nan(...). Out of range: a
// value too large for a `Real`, or one that is not zero but rounds to zero; the value is
// then left alone.
template <class Real>
inline std::from_chars_result realFromChars(const char* first, const char* last, Real& value) {
    const char* at = first;
    if (at != last && *at == '-') ++at;
    const char* end = nullptr;
    bool literalInfinity = false;
    bool nonzeroDigit = false;
    if (startsWithWord(at, last, "infinity")) {
        end = at + 8;
        literalInfinity = true;
    } else if (startsWithWord(at, last, "inf")) {
        end = at + 3;
        literalInfinity = true;
    } else if (startsWithWord(at, last, "nan")) {
        end = at + 3;
        const char* p = end;
        if (p != last && *p == '(') {
            for (++p; p != last && (isDigit(*p) || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z') || *p == '_'); ++p) {
            }
            if (p != last && *p == ')') end = p + 1;
        }
    } else {
        const char* p = at;
        int digits = 0;
        for (; p != last && isDigit(*p); ++p, ++digits) nonzeroDigit |= *p != '0';
        if (p != last && *p == '.') {
            for (++p; p != last && isDigit(*p); ++p, ++digits) nonzeroDigit |= *p != '0';
        }
        if (digits == 0) return {first, std::errc::invalid_argument};
        end = p;
        if (p != last && (*p | 0x20) == 'e') {
            ++p;
            if (p != last && (*p == '+' || *p == '-')) ++p;
            if (p != last && isDigit(*p)) {
                while (p != last && isDigit(*p)) ++p;
                end = p;
            }
        }
    }
    if (end == nullptr) return {first, std::errc::invalid_argument};
    char text[512];
    const size_t length = static_cast<size_t>(end - first);
    if (length >= sizeof text) return {first, std::errc::invalid_argument};
    std::memcpy(text, first, length);
    text[length] = '\0';
    const Real read = RealDigits<Real>::read(text);  // rounds correctly
    if ((std::isinf(read) && !literalInfinity) || (read == Real(0) && nonzeroDigit)) {
        return {end, std::errc::result_out_of_range};
    }
    value = read;
    return {end, std::errc()};
}

inline std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
    return realFromChars(first, last, value);
}
inline std::from_chars_result doubleFromChars(const char* first, const char* last, double& value) {
    return realFromChars(first, last, value);
}

}  // namespace web_compat

#if !defined(__cpp_lib_to_chars)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::floatToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::doubleToChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    if (format != chars_format::general) return {first, errc::invalid_argument};
    return web_compat::floatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    if (format != chars_format::general) return {first, errc::invalid_argument};
    return web_compat::doubleFromChars(first, last, value);
}
}  // namespace std
#endif
