/*
 * Holds the one processor that every fuzz input reaches, and checks its invariants after each
 * input. getFuzzedProcessor builds it lazily, once, with HOME pointed at a scratch folder, and
 * prepares it at 44.1 kHz with 64-sample blocks. checkFuzzedProcessor reads all parameter values,
 * processes a fixed sine block under the callback lock, and round-trips the state. It aborts
 * through fail on the first broken rule.
 */
#include "tests/processor/fuzz/FuzzedProcessor.h"
#include "tests/support/FuzzScratchFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Aborting instead of returning makes the fuzzing engine treat the input as a crash and keep it.
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::vector<float> getValues (const juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
} // namespace

LumoChorusAudioProcessor& getFuzzedProcessor()
{
    // A function-local static set by a lambda runs this setup only once, and the processor is
    // never deleted, so it lives across every input.
    static LumoChorusAudioProcessor* processor = [] {
        // Never the real home: the processor looks for its default preset there.
        const auto home = FuzzScratchFolder::create ("quillon-fuzz-home");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        juce::MessageManager::getInstance();
        auto* newProcessor = new LumoChorusAudioProcessor();
        newProcessor->prepareToPlay (44100.0, 64);
        return newProcessor;
    }();

    return *processor;
}

void checkFuzzedProcessor (LumoChorusAudioProcessor& processor)
{
    const auto values = getValues (processor);

    // The negated form also catches NaN, which fails both comparisons.
    for (auto value : values)
        if (! (value >= 0.0f && value <= 1.0f))
            fail ("a parameter value outside 0..1");

    juce::AudioBuffer<float> block (2, 64);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (channel, i, std::sin (0.05f * (float) i) * 0.5f);

    juce::MidiBuffer midi;
    {
        // Holding the callback lock calls processBlock the way the plug-in's own audio callback
        // would.
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (! std::isfinite (block.getSample (channel, i)))
                fail ("a processed sample that is not finite");

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The values were read before processing, so this check fails if the block changed a parameter
    // or if the written state restores to anything else.
    processor.setStateInformation (state.getData(), (int) state.getSize());

    if (getValues (processor) != values)
        fail ("the written state does not restore the same values");
}
