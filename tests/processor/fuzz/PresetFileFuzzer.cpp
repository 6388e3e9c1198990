// Feeds arbitrary bytes to the processor as a preset file.
#include "tests/processor/fuzz/FuzzedProcessor.h"

#include <cstdio>

// Each input is written to a file and loaded through the preset path, then put through the same
// checks as host state.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = getFuzzedProcessor();

    // This is computed after getFuzzedProcessor has set HOME, so the file lies in the scratch
    // folder.
    static const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Fuzzed.tnp");
    const auto path = file.getFullPathName();

    // If the file cannot be opened, the previous input's file stays in place and is loaded again.
    if (auto* stream = std::fopen (path.toRawUTF8(), "wb"))
    {
        std::fwrite (data, 1, size, stream);
        std::fclose (stream);
    }

    processor.loadSettingsFile (path);
    checkFuzzedProcessor (processor);
    return 0;
}
