// The number conversions the web build supplies itself, against the standard library's.
#include "platform/web/std_compat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Gives the reference text: std::to_chars without a format or precision picks the shortest digits
// that read back as the same value, in fixed or scientific form, whichever is shorter.
template <class Real>
std::string standardText(Real value) {
    char text[400];
    // to_chars writes no terminating null, so the returned pointer alone marks where the text
    // ends.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Takes the web build's conversion over the same path as standardText, so the two strings can be
// compared directly. An error is recorded without ending the test.
template <class Real>
std::string compatText(Real value) {
    char text[400];
    const std::to_chars_result result = web_compat::realToChars(text, text + sizeof text, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(text, result.ptr);
}

// The same text and, read back, the same bits, for every kind of float.
TEST(StdCompat, ToCharsWritesWhatTheStandardLibraryWrites) {
    // Includes both zeros, the largest float, the smallest normal and subnormal ones, and values
    // on either side of the choice of form: 100 stays "100", as "1e+02" is longer, while 1e5
    // becomes "1e+05", one character shorter than "100000".
    constexpr float kValues[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 100.0f, 1e5f, 123456.0f, 1234567.0f,
                                 16777216.0f, 123456792.0f, 1e10f, 3.4028235e38f, 1.17549435e-38f,
                                 1.4e-45f, 1e-7f, 0.001f, 150.0f, -2.5f, 1.0f / 3.0f,
                                 INFINITY, -INFINITY, NAN, -NAN};
    for (float value : kValues) EXPECT_EQ(compatText(value), standardText(value)) << value;
    std::mt19937 random(20261222);
    for (int i = 0; i < 300000; ++i) {
        // Random bits rather than random numbers reach every exponent, with subnormals and
        // infinities among them.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isnan(value)) continue;  // NaN payloads print alike; covered above
        ASSERT_EQ(compatText(value), standardText(value)) << std::bit_cast<uint32_t>(value);
    }
    // "0.125" needs five characters, so three cannot hold it and the conversion has to report
    // that.
    char small[3];
    EXPECT_EQ(web_compat::floatToChars(small, small + sizeof small, 0.125f).ec, std::errc::value_too_large);
}

// Doubles: the widest fixed forms (whole numbers up to the largest, the smallest
// fractions), and the doubles that floats widen to, as the glTF bounds are written.
TEST(StdCompat, DoubleToCharsWritesWhatTheStandardLibraryWrites) {
    // 123456789012345680000 takes 21 characters in fixed form and 22 in scientific, so fixed wins
    // narrowly. 9007199254740993 is 2^53 + 1, which no double holds; the literal itself rounds to
    // an even neighbour.
    constexpr double kValues[] = {0.0, -0.0, 1.0, 0.1, 1e21, 1e22, 1e23, 123456789012345680000.0,
                                  9007199254740993.0, 1.7976931348623157e308, 2.2250738585072014e-308,
                                  4.9e-324, 1e-5, 0.000123, 5e-324, -1234.5678, 1.0 / 3.0,
                                  static_cast<double>(0.1f), static_cast<double>(3.4028235e38f),
                                  static_cast<double>(1.4e-45f), INFINITY, -INFINITY, NAN};
    for (double value : kValues) EXPECT_EQ(compatText(value), standardText(value)) << value;
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(static_cast<uint64_t>(random()));
        if (std::isnan(value)) continue;
        ASSERT_EQ(compatText(value), standardText(value)) << std::bit_cast<uint64_t>(value);
        // A widened float needs the digits of a double: 0.1f becomes 0.10000000149011612.
        const double widened = static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(random())));
        if (std::isnan(widened)) continue;
        ASSERT_EQ(compatText(widened), standardText(widened)) << widened;
        // Numbers of everyday size, where the fixed and scientific forms compete.
        const double everyday = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 110);
        // The shift by 11 leaves 53 bits, which a double holds exactly; the exponents run from
        // -110 to 29, so the values stay below 2^82.
        ASSERT_EQ(compatText(everyday), standardText(everyday)) << everyday;
    }
}

// Holds no expected result, since the standard library supplies it when the test runs.
struct ReadCase {
    const char* text;
};

// What is read, where reading stops, and the error, for the texts a file (or a command
// line) may hold; as float, and as double with the texts at a double's limits.
template <class Real, class Bits>
void readAsTheStandardLibraryDoes(std::from_chars_result (*compatRead)(const char*, const char*, Real&)) {
    constexpr ReadCase kTexts[] = {
        {"0"}, {"-0"}, {"1"}, {"-1.5"}, {".5"}, {"5."}, {"."}, {"-"}, {""}, {"+1"}, {" 1"}, {"1e"},
        {"1e+"}, {"1e-3"}, {"1E3x"}, {"2.5e+1000"}, {"1e-40"}, {"1e-46"}, {"0e-999"}, {"3.4028236e38"},
        {"3.4028235e38"}, {"340282356779733661637539395458142568448"}, {"inf"}, {"-Infinity"}, {"INFINITE"},
        {"nan"}, {"NaN(123)"}, {"nan("}, {"0x1p3"}, {"1.00000005960464477539062500000000001"},
        {"0.000000000000000000000000000000000000000000001401298464324817"}, {"12abc"}, {"e5"},
        {"1.7976931348623159e308"}, {"4.9e-324"}, {"2e-324"}, {"0.1000000000000000055511151231257827"},
    };
    for (const ReadCase& c : kTexts) {
        const char* last = c.text + std::strlen(c.text);
        Real standard = 7;
        Real compat = 7;
        const std::from_chars_result s = std::from_chars(c.text, last, standard, std::chars_format::general);
        const std::from_chars_result w = compatRead(c.text, last, compat);
        EXPECT_EQ(w.ec, s.ec) << c.text;
        EXPECT_EQ(w.ptr - c.text, s.ptr - c.text) << c.text;
        if (!std::isnan(standard)) {
            EXPECT_EQ(std::bit_cast<Bits>(compat), std::bit_cast<Bits>(standard)) << c.text;
        }
    }
    std::mt19937_64 random(1222);
    for (int i = 0; i < 100000; ++i) {
        const Real value = std::bit_cast<Real>(static_cast<Bits>(random()));
        if (!std::isfinite(value)) continue;
        char text[64];
        const int length = std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 18) + 1,
                                         static_cast<double>(value));
        Real compat = 0;
        Real standard = 0;
        const std::from_chars_result s = std::from_chars(text, text + length, standard);
        const std::from_chars_result w = compatRead(text, text + length, compat);
        ASSERT_EQ(w.ec, s.ec) << text;
        ASSERT_EQ(w.ptr, s.ptr) << text;
        ASSERT_EQ(std::bit_cast<Bits>(compat), std::bit_cast<Bits>(standard)) << text;
    }
}

TEST(StdCompat, FromCharsReadsWhatTheStandardLibraryReads) {
    readAsTheStandardLibraryDoes<float, uint32_t>(web_compat::floatFromChars);
    readAsTheStandardLibraryDoes<double, uint64_t>(web_compat::doubleFromChars);
}

}  // namespace
