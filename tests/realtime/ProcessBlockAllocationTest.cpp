/*
 * Proves that the processor's audio-thread work makes no heap allocations, with AllocationCounter
 * scopes around only the calls under test. First, two checks on the counter itself show that a
 * zero count means something. countBlockAllocations then feeds 120 noise blocks and moves three
 * parameters between blocks, outside the counting. The tests run it across settings, channel
 * counts and block sizes, with the editor open while every parameter is automated, and after
 * unchanged re-preparations.
 */
#include "editor/LumoChorusAudioProcessorEditor.h"
#include "tests/processor/ProcessorFixtures.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// With 120 blocks, the ten frequency steps cycle twelve times, and depth and output cycle too.
constexpr int blocksPerRun = 120;

// A named configuration plus the function that applies it; the name appears in trace and failure
// messages.
struct Setting
{
    const char* name;
    std::function<void (LumoChorusAudioProcessor&)> apply;
};

/** Runs blocks of noise through the processor; the parameters move between blocks (outside the
    counting) and only the processBlock calls are counted. */
long countBlockAllocations (LumoChorusAudioProcessor& processor, int numChannels, int blockSize)
{
    // One noise buffer long enough for every block: with blockSize 100, block 3 copies samples 300
    // to 399.
    const auto noise = AudioFixtures::makeNoise (numChannels, blockSize * blocksPerRun, 0.7f, 5);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    long total = 0;

    for (int b = 0; b < blocksPerRun; ++b)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, noise, channel, b * blockSize, blockSize);

        // Automation between blocks: rate, depth and output keep moving.
        processor.chorusFrequency->setValue ((float) (b % 10) / 10.0f);
        // Moduli 10, 7 and 5 keep the three values out of step. For example, block 12 sets
        // frequency 0.2, depth 5/7 and output 0.4.
        processor.chorusDepth->setValue ((float) (b % 7) / 7.0f);
        processor.output->setValue ((float) (b % 5) / 5.0f);

        // The scope opens after the setValue calls and closes at the end of each iteration, so it
        // counts only processBlock.
        const AllocationCounter::Scope scope;
        processor.processBlock (block, midi);
        total += scope.count();
    }

    return total;
}
} // namespace

// The vector's own object plus its 100 ints make two allocations, and a 200-character string is
// too long for any small-string buffer, so at least three must be counted.
TEST (AllocationCounter, CountsTheCallingThreadsAllocations)
{
    // Without this the zero counts below would prove nothing.
    const AllocationCounter::Scope scope;
    auto made = std::make_unique<std::vector<int>> (100);
    auto copied = std::string (200, 'x');
    EXPECT_GE (scope.count(), 3);
}

// The other thread allocates only after go is set, which happens inside the scope. Its allocation
// falls within the scope's lifetime but must not show in this thread's count.
TEST (AllocationCounter, IgnoresOtherThreads)
{
    std::atomic<bool> go { false };
    std::atomic<bool> done { false };
    std::thread other ([&] {
        while (! go.load())
            std::this_thread::yield();
        auto elsewhere = std::make_unique<std::vector<int>> (100);
        done = true;
    });

    {
        const AllocationCounter::Scope scope;
        go = true;
        while (! done.load())
            std::this_thread::yield();
        EXPECT_EQ (scope.count(), 0);
    }

    other.join();
}

TEST (LumoChorusAudioProcessor, ProcessBlockAllocatesNothingOnceBlocksRun)
{
    using Processor = LumoChorusAudioProcessor;
    // Each setting is applied before runStartup, so whatever it changes is settled before the
    // counted blocks begin.
    const std::vector<Setting> settings = {
        { "default", [] (Processor&) {} },
        { "heaviest: 5 voices, cubic, tail, envelope on the rate",
          [] (Processor& p) {
              p.chorusVoices->setValue (1.0f);
              p.chorusInterpolation->setValue (1.0f);
              p.chorusTail->setValue (1.0f);
              p.envelopeSwitch->setValue (1.0f);
              p.envelopeDestination->setValue (0.0f);
          } },
        { "envelope on the depth, square, stereo off",
          [] (Processor& p) {
              p.envelopeSwitch->setValue (1.0f);
              p.envelopeDestination->setValue (0.3f);
              p.chorusWaveform->setValue (0.7f);
              p.chorusStereo->setValue (0.0f);
          } },
        { "envelope switched back off (restores rate and depth)",
          [] (Processor& p) {
              // Switching on and then off within one setting exercises the restore path, not just
              // the default off state.
              p.envelopeSwitch->setValue (1.0f);
              p.envelopeSwitch->setValue (0.0f);
          } },
        { "bypassed", [] (Processor& p) { p.dspBypass->setValue (1.0f); } },
    };

    for (const auto& setting : settings)
    {
        // Four runs per setting: stereo and mono, each at the fixture block size and at 100
        // samples.
        for (int numChannels : { 2, 1 })
        {
            for (int blockSize : { ProcessorFixtures::blockSize, 100 })
            {
                SCOPED_TRACE (testing::Message() << setting.name << ", " << numChannels << " channel(s), blocks of " << blockSize);
                // A fresh processor for each run, so nothing built by an earlier run is reused.
                auto processor = std::make_unique<Processor>();
                ASSERT_TRUE (ProcessorFixtures::configure (*processor, numChannels, numChannels, 48000.0));
                setting.apply (*processor);
                // Counting starts only after runStartup, so allocation is allowed during startup
                // but not in the blocks that follow.
                ProcessorFixtures::runStartup (*processor);

                EXPECT_EQ (countBlockAllocations (*processor, numChannels, blockSize), 0);
            }
        }
    }
}

TEST (LumoChorusAudioProcessor, AutomationOnTheAudioThreadAllocatesNothingWhileTheEditorIsOpen)
{
    auto processor = std::make_unique<LumoChorusAudioProcessor>();
    ASSERT_TRUE (ProcessorFixtures::configure (*processor, 2, 2, 48000.0));
    ProcessorFixtures::runStartup (*processor);
    // The editor stays alive for the whole audio loop, so the count covers automation while it is
    // open.
    const auto editor = std::make_unique<LumoChorusAudioProcessorEditor> (processor.get());

    const auto noise = AudioFixtures::makeNoise (2, ProcessorFixtures::blockSize * blocksPerRun, 0.7f, 11);
    juce::AudioBuffer<float> block (2, ProcessorFixtures::blockSize);
    juce::MidiBuffer midi;
    const auto& parameters = processor->getParameters();
    long allocations = 0;

    // A host's audio thread: every parameter moves before every block, as automation does.
    std::thread audio ([&] {
        for (int b = 0; b < blocksPerRun; ++b)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, noise, channel, b * ProcessorFixtures::blockSize, ProcessorFixtures::blockSize);

            // Here the scope also covers the parameter changes, because setValueNotifyingHost runs
            // on the audio thread as host automation would.
            const AllocationCounter::Scope scope;
            for (int i = 0; i < parameters.size(); ++i)
                parameters[i]->setValueNotifyingHost (i == dspBypassIndex ? 0.0f : (float) ((b + i) % 10) / 10.0f);
            processor->processBlock (block, midi);
            allocations += scope.count();
        }
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (processor->takeChangeMadeOffMessageThread()) << "the editor's timer must still learn of the changes";
}

TEST (LumoChorusAudioProcessor, PreparingAgainUnchangedAllocatesNothing)
{
    using Processor = LumoChorusAudioProcessor;
    constexpr double rate = 48000.0;
    constexpr int blockSize = ProcessorFixtures::blockSize;

    for (int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (testing::Message() << numChannels << " channel(s)");
        auto processor = std::make_unique<LumoChorusAudioProcessor>();
        // Tail and envelope are on before configure, so the preparations below cover them as well.
        processor->chorusTail->setValue (1.0f);
        processor->envelopeSwitch->setValue (1.0f);
        ASSERT_TRUE (ProcessorFixtures::configure (*processor, numChannels, numChannels, rate));
        ProcessorFixtures::runStartup (*processor);

        // A host re-activating the plug-in on its audio thread, with nothing changed.
        const std::vector<Setting> repreparations = {
            { "second", [&] (Processor& p) { p.prepareToPlay (rate, blockSize); } },
            { "third", [&] (Processor& p) { p.prepareToPlay (rate, blockSize); } },
            { "after releaseResources", [&] (Processor& p) { p.releaseResources(); p.prepareToPlay (rate, blockSize); } },
            { "shorter blocks", [&] (Processor& p) { p.prepareToPlay (rate, blockSize / 2); } },
            { "back to the first block size", [&] (Processor& p) { p.prepareToPlay (rate, blockSize); } },
        };
        for (const auto& reprepare : repreparations)
        {
            // Each re-preparation runs on a thread of its own, like a host's audio thread. Both it
            // and the blocks after it must allocate nothing.
            EXPECT_EQ (AllocationCounter::countOnThreadOfItsOwn ([&] { reprepare.apply (*processor); }), 0) << reprepare.name;
            EXPECT_EQ (countBlockAllocations (*processor, numChannels, blockSize), 0) << reprepare.name;
        }

        // Only a new rate or longer blocks build new objects; the counter sees prepareToPlay's work.
        EXPECT_GT (AllocationCounter::countOnThreadOfItsOwn ([&] { processor->prepareToPlay (44100.0, blockSize); }), 0);
        EXPECT_GT (AllocationCounter::countOnThreadOfItsOwn ([&] { processor->prepareToPlay (44100.0, 2 * blockSize); }), 0);
    }
}
