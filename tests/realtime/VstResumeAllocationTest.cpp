// The VST 2.4 adapter's own resume path: hosts switch the effect off and on again, on their audio
// thread too, without changing its settings, and the adapter prepares the processor each time.

#include "tests/realtime/AllocationCounter.h"
#include "tests/support/AudioFixtures.h"
#include "vst/QuillonVstAdapter.h"

#include <gtest/gtest.h>

#include <thread>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;

VstIntPtr quietHost (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** Drives one instance through its block, as a host does. */
class HostedEffect
{
public:
    HostedEffect()
        : effect ((new QuillonVstAdapter (quietHost, std::unique_ptr<juce::AudioProcessor> (createPluginFilter())))->getAeffect()),
          noise (AudioFixtures::makeNoise (2, blockSize, 0.5f, 7)),
          block (2, blockSize)
    {
    }

    ~HostedEffect() { dispatch (effClose); }

    void dispatch (VstInt32 opcode, VstIntPtr value = 0, float opt = 0.0f)
    {
        effect->dispatcher (effect, opcode, 0, value, nullptr, opt);
    }

    void setMains (bool isOn) { dispatch (effMainsChanged, isOn ? 1 : 0); }

    /** One block of noise, processed in place as many hosts do. */
    void processBlock()
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, noise, channel, 0, blockSize);

        float* channels[] = { block.getWritePointer (0), block.getWritePointer (1) };
        effect->processReplacing (effect, channels, channels, blockSize);
    }

private:
    AEffect* effect;
    const juce::AudioBuffer<float> noise;
    juce::AudioBuffer<float> block;
};
} // namespace

TEST (QuillonVstAdapter, SwitchingOffAndOnAgainUnchangedAllocatesNothing)
{
    HostedEffect host;
    host.dispatch (effOpen);
    host.dispatch (effSetSampleRate, 0, sampleRate);
    host.dispatch (effSetBlockSize, blockSize);
    host.setMains (true);
    for (int i = 0; i < 4; ++i)
        host.processBlock();

    for (int round = 1; round <= 3; ++round)
    {
        const auto allocations = AllocationCounter::countOnThreadOfItsOwn ([&] {
            host.setMains (false);
            host.setMains (true);
            host.processBlock();
        });
        EXPECT_EQ (allocations, 0) << "round " << round;
    }

    // A smaller block size, and back to the first: both fit in what the first switch-on built.
    for (const auto newBlockSize : { blockSize / 2, blockSize })
    {
        const auto allocations = AllocationCounter::countOnThreadOfItsOwn ([&] {
            host.setMains (false);
            host.dispatch (effSetBlockSize, newBlockSize);
            host.setMains (true);
            host.processBlock();
        });
        EXPECT_EQ (allocations, 0) << "block size " << newBlockSize;
    }

    // A new rate builds the processor's objects anew; the counter sees the resume's work.
    EXPECT_GT (AllocationCounter::countOnThreadOfItsOwn ([&] {
                   host.setMains (false);
                   host.dispatch (effSetSampleRate, 0, 44100.0f);
                   host.setMains (true);
                   host.processBlock();
               }),
               0);

    // Real-time hosts send the rate they play at again while the effect is on.
    EXPECT_EQ (AllocationCounter::countOnThreadOfItsOwn ([&] {
                   host.dispatch (effSetSampleRate, 0, 44100.0f);
                   host.processBlock();
               }),
               0);
}
