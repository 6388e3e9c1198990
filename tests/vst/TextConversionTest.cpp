/*
 * Checks AudioEffect's text conversions (float2string, int2string, dB2string, Hz2string,
 * ms2string) against tables of rows. Each row names a conversion, an input, a maxLen, a sample
 * rate and the text expected. expectText runs each row in a fresh effect whose sample rate is set
 * first. It writes into a buffer with guard bytes on both sides, then checks the text, the zero
 * fill through byte maxLen, and that nothing outside those bytes moved. A last test checks that a
 * negative maxLen or a null text leaves the buffer untouched.
 */
#include "vst/AudioEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace
{
// A minimal AudioEffect with no host callback, one program and one parameter; its processReplacing
// does nothing, as only the conversions are under test.
class PlainEffect : public AudioEffect
{
public:
    PlainEffect()
        : AudioEffect (nullptr, 1, 1) {}
    void processReplacing (float**, float**, VstInt32) override {}
};

enum class Conversion
{
    float2string,
    int2string,
    dB2string,
    Hz2string,
    ms2string
};

// One table row. input is a double so that one field can carry both integer and float inputs;
// convert narrows it for each conversion.
struct TextRow
{
    Conversion conversion;
    double input;
    VstInt32 maxLen;
    float sampleRate;
    const char* expected;
};

// The buffer is filled with guardByte and the text starts frontGuard bytes in, so a write before
// the text or past maxLen changes a byte that should still read guardByte. With the largest maxLen
// used, 16, the text ends at byte 32, leaving 31 trailing guard bytes.
constexpr unsigned char guardByte = 0xA5;
constexpr std::size_t frontGuard = 16;
constexpr std::size_t bufferSize = 64;

// The float conversions receive the input narrowed to float, but int2string takes it straight from
// the double. 99999999 has no exact float: it would round to 100000000, which the rows expect as
// "Huge!". The VstInt32 limits also survive only this way.
void convert (AudioEffect& effect, Conversion conversion, double input, char* text, VstInt32 maxLen)
{
    const auto asFloat = static_cast<float> (input);

    switch (conversion)
    {
        case Conversion::float2string:
            effect.float2string (asFloat, text, maxLen);
            break;
        case Conversion::int2string:
            effect.int2string (static_cast<VstInt32> (input), text, maxLen);
            break;
        case Conversion::dB2string:
            effect.dB2string (asFloat, text, maxLen);
            break;
        case Conversion::Hz2string:
            effect.Hz2string (asFloat, text, maxLen);
            break;
        case Conversion::ms2string:
            effect.ms2string (asFloat, text, maxLen);
            break;
    }
}

/** Runs one conversion inside a guard-filled buffer and checks the text, the terminator at
    maxLen, the zero fill up to it, and that no byte outside [0, maxLen] changed. */
void expectText (const TextRow& row)
{
    // Every row runs through the same few lines, so the trace is what tells a failing row apart.
    SCOPED_TRACE (testing::Message() << "input " << row.input << ", maxLen " << row.maxLen << ", expected \"" << row.expected << "\"");

    PlainEffect effect;
    // Set before converting, because the Hz and ms rows depend on the rate: Hz2string at 44100
    // turns 100 into 441, so it yields rate / input.
    effect.setSampleRate (row.sampleRate);

    unsigned char buffer[bufferSize];
    std::memset (buffer, guardByte, sizeof (buffer));
    char* text = reinterpret_cast<char*> (buffer + frontGuard);

    convert (effect, row.conversion, row.input, text, row.maxLen);

    EXPECT_STREQ (text, row.expected);

    // end is the offset of the byte at index maxLen, which must also be zero. For 0.5 with maxLen
    // 4 the text is "0.50" and only byte 4 is checked. With maxLen 16, bytes 8 through 16 after
    // "0.500000" must be zero, so the whole field is zero-filled, not just terminated.
    const auto end = frontGuard + static_cast<std::size_t> (row.maxLen);
    for (std::size_t i = frontGuard + std::strlen (row.expected); i <= end; ++i)
        EXPECT_EQ (buffer[i], 0) << "byte " << i - frontGuard << " should be zero";

    for (std::size_t i = 0; i < bufferSize; ++i)
    {
        if (i < frontGuard || i > end)
        {
            // The index is printed relative to the text as a signed number, so front guard bytes
            // show as negative offsets.
            EXPECT_EQ (buffer[i], guardByte) << "guard byte " << static_cast<long> (i) - static_cast<long> (frontGuard) << " changed";
        }
    }
}

// Stored in the rows' double field and narrowed back to float by convert, which keeps NaN and
// infinity as they are.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (TextConversion, Float2StringWritesEightTruncatedCharacters)
{
    const TextRow rows[] = {
        { Conversion::float2string, 0.5, 16, 44100, "0.500000" },
        { Conversion::float2string, 123.456, 16, 44100, "123.4560" },
        { Conversion::float2string, -0.5, 16, 44100, "-0.50000" },
        { Conversion::float2string, -1234.5, 16, 44100, "-1234.50" },
        { Conversion::float2string, 0.7, 16, 44100, "0.699999" },        // 0.7f lies just below 0.7
        { Conversion::float2string, 0.99999994, 16, 44100, "0.999999" }, // truncated, never rounded up
        { Conversion::float2string, -0.0, 16, 44100, "0.000000" },
        { Conversion::float2string, 0.0, 16, 44100, "0.000000" },
        { Conversion::float2string, 1234567.5, 16, 44100, "1234567." },
        { Conversion::float2string, 100000000.0, 16, 44100, "Huge!" },
        { Conversion::float2string, -10000000.0, 16, 44100, "Huge!" },
        { Conversion::float2string, 0.5, 4, 44100, "0.50" },
        { Conversion::float2string, -1234.5, 0, 44100, "" },
        { Conversion::float2string, 0.5, 1, 44100, "0" },
        { Conversion::float2string, 7.0, 2, 44100, "7." },
    };

    for (const auto& row : rows)
        expectText (row);
}

TEST (TextConversion, Float2StringKeepsEveryIntegerDigitAndNamesNonNumbers)
{
    // The bounds are asymmetric: positive values up to 99999992 print, while -9999999 prints and
    // -10000000 gives "Huge!". Every integer digit is kept, so the text here runs to nine
    // characters with its point.
    const TextRow rows[] = {
        { Conversion::float2string, 12345678.0, 16, 44100, "12345678." },
        { Conversion::float2string, 99999992.0, 16, 44100, "99999992." }, // largest float below the bound
        { Conversion::float2string, -1234567.0, 16, 44100, "-1234567." },
        { Conversion::float2string, -9999999.0, 16, 44100, "-9999999." },
        { Conversion::float2string, 12345678.0, 5, 44100, "12345" },
        { Conversion::float2string, nan, 16, 44100, "NaN" },
        { Conversion::float2string, -nan, 16, 44100, "NaN" },
        { Conversion::float2string, inf, 16, 44100, "Huge!" },
        { Conversion::float2string, -inf, 16, 44100, "Huge!" },
        { Conversion::float2string, std::numeric_limits<float>::max(), 16, 44100, "Huge!" },
        { Conversion::float2string, std::numeric_limits<float>::denorm_min(), 16, 44100, "0.000000" },
    };

    for (const auto& row : rows)
        expectText (row);
}

TEST (TextConversion, Int2StringWritesEveryDigit)
{
    // The printable range runs from -999999999 to 99999999; beyond it the text is "Huge!", which
    // maxLen cuts like any other text (maxLen 3 gives "Hug").
    const TextRow rows[] = {
        { Conversion::int2string, 7, 16, 44100, "7" },
        { Conversion::int2string, 1234, 16, 44100, "1234" },
        { Conversion::int2string, -56, 16, 44100, "-56" },
        { Conversion::int2string, 99999999, 16, 44100, "99999999" },
        { Conversion::int2string, 100000000, 16, 44100, "Huge!" },
        { Conversion::int2string, -123456789, 16, 44100, "-123456789" },
        { Conversion::int2string, 0, 16, 44100, "0" },
        { Conversion::int2string, 10, 16, 44100, "10" },
        { Conversion::int2string, 1000000, 16, 44100, "1000000" },
        { Conversion::int2string, -999999999, 16, 44100, "-999999999" },
        { Conversion::int2string, -1000000000, 16, 44100, "Huge!" },
        { Conversion::int2string, std::numeric_limits<VstInt32>::min(), 16, 44100, "Huge!" },
        { Conversion::int2string, std::numeric_limits<VstInt32>::max(), 16, 44100, "Huge!" },
        { Conversion::int2string, 1234, 2, 44100, "12" },
        { Conversion::int2string, -56, 1, 44100, "-" },
        { Conversion::int2string, 100000000, 3, 44100, "Hug" },
    };

    for (const auto& row : rows)
        expectText (row);
}

TEST (TextConversion, UnitConversionsGoThroughFloat2String)
{
    // dB2string is expected to give 20 log10 of the input, with 0 and below as "-oo". ms2string
    // gives input * 1000 / rate, so 24 samples at 48000 give 0.5 ms.
    const TextRow rows[] = {
        { Conversion::dB2string, 0.0, 16, 44100, "-oo" },
        { Conversion::dB2string, -1.0, 16, 44100, "-oo" },
        { Conversion::dB2string, 1.0, 16, 44100, "0.000000" },
        { Conversion::dB2string, 10.0, 16, 44100, "20.00000" },
        { Conversion::dB2string, 0.5, 16, 44100, "-6.02059" }, // 20 log10(0.5) = -6.0206
        { Conversion::dB2string, 0.0, 2, 44100, "-o" },
        { Conversion::Hz2string, 0.0, 16, 44100, "0.000000" },
        { Conversion::Hz2string, 100.0, 16, 44100, "441.0000" },
        { Conversion::Hz2string, 480.0, 16, 48000, "100.0000" },
        { Conversion::ms2string, 44100.0, 16, 44100, "1000.000" },
        { Conversion::ms2string, 24.0, 16, 48000, "0.500000" },
        { Conversion::ms2string, 100.0, 16, 0, "Huge!" }, // a rate of 0 gives infinity
        { Conversion::ms2string, 0.0, 16, 0, "NaN" },     // and 0 / 0 is not a number
    };

    for (const auto& row : rows)
        expectText (row);
}

TEST (TextConversion, NegativeMaxLenOrNullTextWritesNothing)
{
    // The inputs include 1e9 so that the "Huge!" path is exercised too. One buffer per conversion
    // collects the writes of every call before the check.
    PlainEffect effect;

    for (auto conversion : { Conversion::float2string, Conversion::int2string, Conversion::dB2string, Conversion::Hz2string, Conversion::ms2string })
    {
        unsigned char buffer[bufferSize];
        std::memset (buffer, guardByte, sizeof (buffer));

        for (double input : { 0.0, -1.0, 12.5, 1e9 })
        {
            // Only the maxLen -1 call points into the buffer; the null-text call passes a valid
            // maxLen, so only the null check can keep it from writing.
            convert (effect, conversion, input, reinterpret_cast<char*> (buffer + frontGuard), -1);
            convert (effect, conversion, input, nullptr, 16);
        }

        for (std::size_t i = 0; i < bufferSize; ++i)
            ASSERT_EQ (buffer[i], guardByte) << "byte " << i;
    }
}
