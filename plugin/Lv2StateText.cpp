/*
 * Tests whether a state value looks like text that JUCE's base64 reader can turn back into data: a
 * decimal byte count, a dot, then a body holding at least that many bytes' worth of 6-bit
 * characters. Only the bytes before the first NUL, within sizeInBytes, are read.
 */
#include "plugin/Lv2StateText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>

namespace
{
// MemoryBlock::fromBase64Encoding's alphabet: characters 43 to 122, each 6 bits.
constexpr unsigned char firstBase64Code = 43;
constexpr unsigned char numBase64Codes = 80;
constexpr uint64_t bitsPerCharacter = 6;

bool carriesBits (char character) noexcept
{
    const auto code = static_cast<unsigned char> (character);
    return code >= firstBase64Code && code < firstBase64Code + numBase64Codes;
}

std::optional<uint64_t> readByteCount (std::string_view digits) noexcept
{
    if (digits.empty())
        return {};

    uint64_t count = 0;

    for (const auto digit : digits)
    {
        if (digit < '0' || digit > '9')
            return {};

        // Checking after each digit stops the count long before uint64 could overflow;
        // "2147483648" fails on its last digit.
        count = count * 10 + static_cast<uint64_t> (digit - '0');

        // JUCE reads the count as an int; beyond that it would wrap.
        if (count > INT_MAX)
            return {};
    }

    return count;
}
} // namespace

bool isDecodableStateText (const void* value, std::size_t sizeInBytes) noexcept
{
    if (value == nullptr)
        return false;

    const auto* bytes = static_cast<const char*> (value);
    const std::string_view text (bytes, static_cast<std::size_t> (std::find (bytes, bytes + sizeInBytes, '\0') - bytes));
    const auto dot = text.find ('.');

    if (dot == std::string_view::npos)
        return false;

    const auto count = readByteCount (text.substr (0, dot));

    if (! count.has_value())
        return false;

    const auto body = text.substr (dot + 1);
    const auto numCharacters = static_cast<uint64_t> (std::count_if (body.begin(), body.end(), carriesBits));
    // Only whole bytes count. Four characters give 24 bits, which is 3 bytes, so "3.abcd" passes
    // while "4.abcd" and "0.abcd" fail.
    const auto bodyBytes = numCharacters * bitsPerCharacter / 8;

    return *count > 0 && *count <= bodyBytes;
}
