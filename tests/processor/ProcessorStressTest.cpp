/*
 * Drives one processor from five threads at once for a fixed time: audio blocks under the callback
 * lock, two automation threads on separate parameter ranges, a meter reader, and a control thread
 * that re-prepares and round-trips state. Afterwards it checks that output and meter stayed
 * finite, that each thread made progress, and that every parameter ended inside 0 to 1. The
 * threads share only the processor, one Counters of atomics and a stop flag. The main thread sets
 * the flag and joins all threads before reading the counters.
 */
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <thread>

namespace
{
// Wall-clock time the threads run before stop is set; the minimum counts checked at the end depend
// on it.
constexpr auto runTime = std::chrono::milliseconds (1500);

struct Counters
{
    // Atomic because the workers write these while running and the main thread reads them later;
    // changes is incremented from both automation threads.
    std::atomic<int> blocks { 0 }, changes { 0 }, meterReads { 0 }, preparations { 0 }, stateCalls { 0 };
    std::atomic<bool> sawNonFiniteOutput { false }, sawNonFiniteMeter { false };
};

float randomParameterValue (std::mt19937& random)
{
    static const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                     -1.0f, 2.0f, 0.5f, 0.3f, 0.2f, 0.0f, 1.0f };
    // The range 0 to 2n is inclusive, so n of the 2n + 1 outcomes pick a listed value: with 9
    // listed values, 9 of 19 draws are listed and the other 10 are uniform.
    std::uniform_int_distribution<int> pick (0, 2 * (int) std::size (hostile));
    const auto choice = pick (random);
    if (choice < (int) std::size (hostile))
        return hostile[choice];
    return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
}

// Like a plug-in wrapper's audio thread: blocks of changing length, with the callback lock held.
void runAudio (LumoChorusAudioProcessor& processor, Counters& counters, const std::atomic<bool>& stop)
{
    std::mt19937 random (1);
    // Block lengths include 0, 1 and 4096 samples, the last larger than the 512 prepared at start.
    const int lengths[] = { 512, 64, 1, 0, 1024, 333, 4096 };
    juce::MidiBuffer midi;
    for (int i = 0; ! stop; ++i)
    {
        auto block = AudioFixtures::makeNoise (2, lengths[i % (int) std::size (lengths)], 0.8f, i);
        // A bypassed block passes its NaN on untouched; only later blocks must come out clean.
        const auto isPoisoned = i % 17 == 0 && block.getNumSamples() > 0;
        if (isPoisoned)
            block.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
        {
            // Holds the callback lock only around processBlock, as a wrapper's audio thread would.
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }
        // Blocks 0, 17, 34 and so on are poisoned and skipped here; every other block must come
        // out finite.
        if (! isPoisoned && ! AudioFixtures::allFinite (block))
            counters.sawNonFiniteOutput = true;
        ++counters.blocks;
    }
}

// Host automation and editor gestures, on parameters of the given index range.
void runAutomation (LumoChorusAudioProcessor& processor, Counters& counters, const std::atomic<bool>& stop,
                    int firstIndex, int lastIndex, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> pickIndex (firstIndex, lastIndex);
    const auto& parameters = processor.getParameters();
    while (! stop)
    {
        auto* parameter = parameters[pickIndex (random)];
        // Three of every four bypass picks are skipped, so bypass changes are rarer than other
        // changes.
        if (parameter == processor.dspBypass && random() % 4 != 0)
            continue; // mostly running, so the chain is exercised
        parameter->setValue (randomParameterValue (random));
        // Round-trips the value through its text of up to 16 characters, exercising the text
        // conversion while audio runs.
        parameter->getValueForText (parameter->getText (parameter->getValue(), 16));
        ++counters.changes;
    }
}

// The editor's meter timer.
void runMeter (LumoChorusAudioProcessor& processor, Counters& counters, const std::atomic<bool>& stop)
{
    while (! stop)
    {
        // Skips the read when there is no follower; the sum is non-finite if either channel's
        // level is.
        if (auto* follower = processor.getOutputEnvelope())
            if (! std::isfinite (follower->getLevelDb (0) + follower->getLevelDb (1)))
                counters.sawNonFiniteMeter = true;
        processor.isBypassed();
        ++counters.meterReads;
        std::this_thread::yield();
    }
}

// Host set-up calls and session saves, plus preset files from the editor.
void runControl (LumoChorusAudioProcessor& processor, Counters& counters, const std::atomic<bool>& stop,
                 const juce::File& presetFile)
{
    // A zero rate, a NaN rate and a block size of -1 stand for bad host calls. Lengths 6 and 4
    // make the rate and size pairs repeat every 12 iterations.
    const double rates[] = { 44100.0, 48000.0, 0.0, 96000.0, std::numeric_limits<double>::quiet_NaN(), 22050.0 };
    const int blockSizes[] = { 512, 128, -1, 2048 };
    for (int i = 0; ! stop; ++i)
    {
        const auto rate = rates[i % (int) std::size (rates)];
        const auto blockSize = blockSizes[i % (int) std::size (blockSizes)];
        processor.prepareToPlay (rate, blockSize);
        processor.prepareToPlay (rate, blockSize); // nothing changed: restarts the objects in place
        counters.preparations += 2;

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // Feeds back the state just taken while automation keeps changing values.
        processor.setStateInformation (state.getData(), (int) state.getSize());
        // Files are saved and loaded only on every fourth iteration.
        if (i % 4 == 0)
        {
            processor.saveSettingsFile (presetFile);
            processor.loadSettingsFile (presetFile.getFullPathName());
        }
        ++counters.stateCalls;
    }
}
} // namespace

TEST (LumoChorusAudioProcessorStress, ConcurrentBlocksParametersPreparationAndMeterStayConsistent)
{
    LumoChorusAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // Sets the tail and envelope switch to their top value before any thread starts, so those
    // paths run from the first block.
    processor.chorusTail->setValue (1.0f);
    processor.envelopeSwitch->setValue (1.0f);

    const auto presetFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("stress", ".tnp");
    Counters counters;
    std::atomic<bool> stop { false };

    std::thread audio ([&] { runAudio (processor, counters, stop); });
    // Index ranges 0–6 and 7–12 do not overlap, so the two threads never set the same parameter.
    std::thread automationA ([&] { runAutomation (processor, counters, stop, 0, 6, 2); });
    std::thread automationB ([&] { runAutomation (processor, counters, stop, 7, 12, 3); });
    std::thread meter ([&] { runMeter (processor, counters, stop); });
    std::thread control ([&] { runControl (processor, counters, stop, presetFile); });

    std::this_thread::sleep_for (runTime);
    stop = true;
    // All threads are joined before the counters are read, so the checks see final values.
    for (auto* thread : { &audio, &automationA, &automationB, &meter, &control })
        thread->join();
    presetFile.deleteFile();

    EXPECT_FALSE (counters.sawNonFiniteOutput);
    EXPECT_FALSE (counters.sawNonFiniteMeter);
    EXPECT_GT (counters.blocks, 10);
    EXPECT_GT (counters.changes, 100);
    EXPECT_GT (counters.meterReads, 10);
    EXPECT_GT (counters.preparations, 2);
    EXPECT_GT (counters.stateCalls, 2);
    for (auto* parameter : processor.getParameters())
    {
        // Every stored value must lie in 0 to 1, even though NaN, infinity, -1 and 2 were set.
        EXPECT_GE (parameter->getValue(), 0.0f);
        EXPECT_LE (parameter->getValue(), 1.0f);
    }
}
