// Arbitrary bytes as a host's state string value, checked as the LV2 adapter checks it; what it
// accepts is decoded as JUCE's LV2 wrapper decodes it. libFuzzer's copy of the input ends at its
// size, so reading past it is an AddressSanitizer report.
#include "plugin/Lv2StateText.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! isDecodableStateText (data, size))
        return 0;

    const juce::String text (reinterpret_cast<const char*> (data), size);
    juce::MemoryBlock block;

    // An accepted text decodes to a state that is not empty and no larger than the text itself:
    // JUCE never allocates more for it than the host handed over.
    if (! block.fromBase64Encoding (text) || block.getSize() == 0 || block.getSize() > size)
        std::abort();

    return 0;
}
