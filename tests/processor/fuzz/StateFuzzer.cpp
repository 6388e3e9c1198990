// Feeds arbitrary bytes to the processor as host state.
#include "tests/processor/fuzz/FuzzedProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = getFuzzedProcessor();
    processor.setStateInformation (data, (int) size);
    checkFuzzedProcessor (processor);
    return 0;
}
