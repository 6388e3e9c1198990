#include "plugin/Vst3StateCheck.h"

#include <cstdint>
#include <string_view>

namespace
{
using namespace std::string_view_literals;

constexpr auto trailerName = "JUCEPrivateData"sv;
constexpr std::size_t sizeFieldBytes = 8;
constexpr std::size_t trailerBytes = sizeFieldBytes + trailerName.size();
constexpr std::size_t zeroFieldBytes = 8; // written before the private data, skipped on reading

// ValueTree ("JUCEPrivateData") with "Bypass" set, as ValueTree::writeToStream writes it: the
// type's name and a zero, one property (a compressed int: a byte of length, then 1), the
// property's name and a zero, the var's size (compressed, 1) and its bool marker (true 2, false
// 3), no children (compressed 0). The literals are split where a hex escape would run on.
constexpr auto privateDataWithBypassOn = "JUCEPrivateData\0\x01\x01"
                                         "Bypass\0\x01\x01\x02\0"sv;
constexpr auto privateDataWithBypassOff = "JUCEPrivateData\0\x01\x01"
                                          "Bypass\0\x01\x01\x03\0"sv;

uint64_t readLittleEndian64 (const unsigned char* bytes) noexcept
{
    uint64_t value = 0;

    for (std::size_t i = sizeFieldBytes; i > 0; --i)
        value = (value << 8) | bytes[i - 1];

    return value;
}

bool isPrivateDataJuceWrites (std::string_view privateData) noexcept
{
    return privateData.empty() || privateData == privateDataWithBypassOn || privateData == privateDataWithBypassOff;
}
} // namespace

bool isRestorableVst3State (const void* data, std::size_t size) noexcept
{
    if (size < trailerBytes)
        return true;

    if (data == nullptr)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const std::string_view name (reinterpret_cast<const char*> (bytes + size - trailerName.size()), trailerName.size());

    if (name != trailerName)
        return true;

    const auto privateSize = readLittleEndian64 (bytes + size - trailerBytes);
    const auto room = size - trailerBytes;

    if (room < zeroFieldBytes || privateSize > room - zeroFieldBytes)
        return false;

    const auto* privateData = reinterpret_cast<const char*> (bytes + room - privateSize);
    return isPrivateDataJuceWrites (std::string_view (privateData, static_cast<std::size_t> (privateSize)));
}
