/*
 * Exercises the chorus processor through its host-facing interface and the ProcessorTestAccess
 * helper. The areas covered are start-up staging, re-preparation, bypass, channel layouts,
 * envelope routing, clamping of parameter values, non-finite input and sample rates, presets,
 * change notification across threads and the reported tail. Most tests build processors with the
 * makePrepared fixture, drive audio through render, which hands the signal to process one block at
 * a time, and compare results with identical or against maxDifference thresholds. turnEverythingOn
 * puts the voice, stereo, tail, envelope and interpolation parameters at the top of their
 * normalised range before a render.
 */
#include "tests/processor/ProcessorFixtures.h"
#include "tests/processor/ProcessorTestAccess.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <thread>

namespace
{
using namespace ProcessorFixtures;
using AudioFixtures::identical;
using Access = ProcessorTestAccess;
using Chorus = TindralDSP::Chorus;

// Non-finite values used to poison input samples, sample rates and parameter values in the
// robustness tests below.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** Accepts any bus layout, to reach the paths for channel counts hosts are not offered. */
struct AnyLayoutProcessor : LumoChorusAudioProcessor
{
    // Accepting every layout lets configure succeed for pairs such as 2 in and 3 out, which
    // HostFacingProperties shows the real processor rejects, so the code that clears surplus
    // outputs can be reached.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

/** Runs the whole signal through the processor block by block and returns the output. */
juce::AudioBuffer<float> render (LumoChorusAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                 int samplesPerBlock = blockSize)
{
    // Works on a copy, so the caller's input stays intact as a reference to compare the output
    // against.
    juce::AudioBuffer<float> result (input);
    AudioFixtures::processInSlices (result, { samplesPerBlock }, [&] (juce::AudioBuffer<float>& block) {
        process (processor, block);
    });
    return result;
}

// A normalised value of 1.0 is past the 0.5 point that TailAtExactlyHalfIsOff and
// SwitchAtExactlyHalfIsOff treat as "off", so both the tail and the envelope are switched on here.
void turnEverythingOn (LumoChorusAudioProcessor& processor)
{
    processor.chorusVoices->setValue (1.0f);
    processor.chorusStereo->setValue (1.0f);
    processor.chorusTail->setValue (1.0f);
    processor.envelopeSwitch->setValue (1.0f);
    processor.chorusInterpolation->setValue (1.0f);
}
} // namespace

//==============================================================================
TEST (LumoChorusAudioProcessor, FirstBlockIsSilentSecondFadesInThirdIsProcessed)
{
    // Runs for mono and stereo, because the start-up stages must behave the same for every channel
    // count.
    for (const int numChannels : { 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << numChannels << " channel(s)");
        constexpr int n = 256;
        const auto input = AudioFixtures::makeNoise (numChannels, n, 0.5f, 7);

        auto dryOnly = makePrepared (numChannels, numChannels);
        dryOnly->output->setValue (0.0f); // wet gain 0, dry gain 1: a processed block equals its input

        auto block = input;
        process (*dryOnly, block);
        // getMagnitude over the whole block spans every channel, so a zero result means the first
        // block is silent on all of them.
        EXPECT_EQ (block.getMagnitude (0, n), 0.0f);

        block = input;
        process (*dryOnly, block);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int k = 0; k < n; ++k)
                ASSERT_NEAR (block.getSample (channel, k), input.getSample (channel, k) * (float) k / (float) n, 1.0e-6f) << k;

        block = input;
        process (*dryOnly, block);
        // From the third block on, the dry-only setting must reproduce the input exactly, which
        // proves the ramp has finished.
        EXPECT_TRUE (identical (block, input));

        dryOnly->prepareToPlay (sampleRate, blockSize); // does not start over
        block = input;
        process (*dryOnly, block);
        EXPECT_TRUE (identical (block, input));

        auto defaults = makePrepared (numChannels, numChannels);
        block = input;
        process (*defaults, block);
        // The assignment inside the call resets block to the input before each pass, so all three
        // calls see the same signal.
        process (*defaults, block = input);
        process (*defaults, block = input);
        // With the default Output value the wet signal is mixed in, so by the third block the
        // output has to differ audibly from the input.
        EXPECT_GT (maxDifference (block, input), 0.01f);
    }
}

// Covers block lengths from 8192 down to one sample past a single start-up stage, for mono and
// stereo.
TEST (LumoChorusAudioProcessor, LongBlocksLoseOnlyTheStartupStagesAtTheirHead)
{
    // Offline renders start a fresh instance and call it with long blocks. The start-up must take
    // at most its two stages' worth of samples there, and the rest of the block must come out as
    // the chain would have processed it after short start-up blocks.
    constexpr auto stage = LumoChorusAudioProcessor::startupStageSamples;

    for (const int numChannels : { 1, 2 })
    {
        for (const int blockLength : { 8192, 4096, 1000, stage + 1 })
        {
            SCOPED_TRACE (testing::Message() << numChannels << " channel(s), blocks of " << blockLength);
            const auto input = AudioFixtures::makeNoise (numChannels, 3 * blockLength, 0.5f, 11);
            // The fade is cut short when the block cannot hold a full second stage. For
            // blockLength = stage + 1 it is one sample long at gain 0/1 = 0, and chainStart then
            // equals blockLength, so the later "rest is processed" check is skipped.
            const auto fadeLength = juce::jmin (stage, blockLength - stage);

            auto longBlocks = makePrepared (numChannels, numChannels);
            // Prepares again for the long block length, since makePrepared set the processor up
            // for blockSize.
            longBlocks->prepareToPlay (sampleRate, blockLength);
            const auto output = render (*longBlocks, input, blockLength);

            // The silent stage takes exactly the first stage samples of the long block.
            EXPECT_EQ (output.getMagnitude (0, stage), 0.0f);
            for (int channel = 0; channel < numChannels; ++channel)
                for (int k = 0; k < fadeLength; ++k)
                    ASSERT_NEAR (output.getSample (channel, stage + k),
                                 input.getSample (channel, stage + k) * (float) k / (float) fadeLength, 1.0e-5f)
                        << k;

            // The same signal in blocks that the start-up stages fill exactly, as a real-time
            // host's short blocks do.
            auto shortStart = makePrepared (numChannels, numChannels);
            shortStart->prepareToPlay (sampleRate, blockLength);
            // The lengths add up to stage + fadeLength + (blockLength - stage - fadeLength) =
            // blockLength, followed by two full blocks, which covers all 3 * blockLength input
            // samples.
            const std::vector<int> shortStartBlocks { stage, fadeLength, blockLength - stage - fadeLength, blockLength, blockLength };
            auto expected = input;
            AudioFixtures::processInSlices (expected, shortStartBlocks, [&] (juce::AudioBuffer<float>& block) {
                process (*shortStart, block);
            });
            // The long-block render must match the short-block render sample for sample, so
            // cutting the start-up inside one block may change nothing after it.
            EXPECT_TRUE (identical (output, expected));

            const auto chainStart = stage + fadeLength;
            if (chainStart < blockLength)
            {
                const auto rest = blockLength - chainStart;
                EXPECT_GT (maxDifference (slice (output, chainStart, rest), slice (input, chainStart, rest)), 0.01f)
                    << "the rest of the first block is processed";
            }
        }
    }
}

TEST (LumoChorusAudioProcessor, EmptyBlocksLeaveTheStartupForTheFirstRealBlocks)
{
    // Some hosts flush parameter changes with empty process calls before any audio.
    const auto input = AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, 21);
    // plain is the reference and never sees an empty call.
    auto plain = makePrepared();
    auto flushed = makePrepared();

    // A buffer with two channels and zero samples, standing in for a host's parameter-flush call.
    juce::AudioBuffer<float> empty (2, 0);
    for (int i = 0; i < 3; ++i)
        process (*flushed, empty);
    // Zero-length calls must not move the processor out of its start-up, nor create the output
    // envelope.
    EXPECT_EQ (flushed->getOutputEnvelope(), nullptr) << "the meter must not start before real audio";

    const auto output = render (*flushed, input);
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f) << "the first real block is the silent one";
    // After the empty calls, the output must match a processor that never received them.
    EXPECT_TRUE (identical (output, render (*plain, input)));
}

TEST (LumoChorusAudioProcessor, OutputEnvelopeAppearsAfterTheFirstBlockAndStays)
{
    LumoChorusAudioProcessor processor;
    // The follower pointer stays null both before configuration and after configure; only a
    // processed block creates it.
    EXPECT_EQ (processor.getOutputEnvelope(), nullptr);

    configure (processor, 2, 2);
    EXPECT_EQ (processor.getOutputEnvelope(), nullptr);

    auto block = AudioFixtures::makeNoise (2, blockSize, 0.5f, 1);
    process (processor, block);
    auto* follower = processor.getOutputEnvelope();
    ASSERT_NE (follower, nullptr);

    runStartup (processor);
    for (int i = 0; i < 20; ++i)
        process (processor, block = AudioFixtures::makeNoise (2, blockSize, 0.5f, i));
    // After the start-up and twenty noise blocks, the meter must have risen above its silence
    // floor.
    EXPECT_GT (follower->getLevelDb (0), TindralDSP::EnvelopeFollower::silenceDb);

    processor.prepareToPlay (48000.0, 256);
    // Preparing again at a different rate and block size keeps the same follower object, so an
    // editor holding the pointer stays valid.
    EXPECT_EQ (processor.getOutputEnvelope(), follower);
}

TEST (LumoChorusAudioProcessor, PreparingAgainUnchangedRestartsLikeBuildingAnew)
{
    // Hosts re-activate with nothing changed; the processor then keeps its objects, and must leave
    // them exactly as a preparation that builds new ones would. The reference is prepared for
    // shorter blocks first, so that the same call builds anew there.
    for (const bool releasedFirst : { false, true })
    {
        for (const int numChannels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << numChannels << " channel(s)" << (releasedFirst ? ", released first" : ""));
            LumoChorusAudioProcessor restarted;
            LumoChorusAudioProcessor rebuilt;
            turnEverythingOn (restarted);
            turnEverythingOn (rebuilt);
            configure (restarted, numChannels, numChannels, sampleRate, blockSize);
            // Preparing rebuilt for blockSize / 2 first means that the later prepareToPlay with
            // blockSize is a real change for rebuilt and no change for restarted.
            configure (rebuilt, numChannels, numChannels, sampleRate, blockSize / 2);

            const auto played = AudioFixtures::makeNoise (numChannels, 40 * blockSize, 0.7f, 31);
            // As a precondition, both processors must produce the same output before
            // re-preparation is tested.
            ASSERT_TRUE (identical (render (restarted, played, blockSize / 2), render (rebuilt, played, blockSize / 2)));

            const auto* keptChorus = Access::chorus (restarted);
            const auto* replacedChorus = Access::chorus (rebuilt);
            for (auto* processor : { &restarted, &rebuilt })
            {
                if (releasedFirst)
                    processor->releaseResources();
                processor->prepareToPlay (sampleRate, blockSize);
            }
            // Preparing unchanged must keep the same chorus object, while the changed block size
            // must replace it.
            ASSERT_EQ (Access::chorus (restarted), keptChorus);
            ASSERT_NE (Access::chorus (rebuilt), replacedChorus);
            for (const int channel : { 0, 1 })
            {
                // Both meters must be back at the silence floor after preparation, whichever path
                // was taken.
                EXPECT_EQ (restarted.getOutputEnvelope()->getLevelDb (channel), TindralDSP::EnvelopeFollower::silenceDb);
                EXPECT_EQ (rebuilt.getOutputEnvelope()->getLevelDb (channel), TindralDSP::EnvelopeFollower::silenceDb);
            }

            // Two seconds of noise after re-preparation must come out identically, so a kept
            // object carries no state over from earlier playback.
            const auto next = AudioFixtures::makeNoise (numChannels, 2 * (int) sampleRate, 0.7f, 32);
            EXPECT_TRUE (identical (render (restarted, next), render (rebuilt, next)));
        }
    }
}

TEST (LumoChorusAudioProcessor, BypassPassesTheBlockUntouchedAndHoldsTheStartup)
{
    auto processor = makePrepared();
    processor->dspBypass->setValue (1.0f);

    auto input = AudioFixtures::makeNoise (2, blockSize, 0.5f, 3);
    // The NaN and infinity samples check that bypass copies the block as it is, without cleaning
    // it.
    input.setSample (0, 10, notANumber);
    input.setSample (1, 20, infinity);

    for (int i = 0; i < 3; ++i)
    {
        auto block = input;
        process (*processor, block);
        // Three bypassed blocks are passed through unchanged, and the start-up stages do not
        // advance meanwhile.
        EXPECT_TRUE (identical (block, input));
    }

    processor->dspBypass->setValue (0.0f);
    auto block = input;
    process (*processor, block);
    EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f); // the start-up silence comes only now
}

TEST (LumoChorusAudioProcessor, MonoOutputIsTheLeftChannelOfTheStereoChain)
{
    auto mono = makePrepared (1, 1);
    auto stereo = makePrepared (2, 2);
    // Both processors get the same heavy settings with the envelope on depth (destination 0.3), so
    // the stereo chain actually spreads its channels.
    for (auto* processor : { mono.get(), stereo.get() })
    {
        turnEverythingOn (*processor);
        processor->envelopeDestination->setValue (0.3f);
    }

    const auto signal = AudioFixtures::makeNoise (1, 8 * blockSize, 0.5f, 11);
    // Feeds the mono signal to both stereo inputs, so the left output is what the stereo chain
    // makes of that signal.
    juce::AudioBuffer<float> both (2, signal.getNumSamples());
    both.copyFrom (0, 0, signal, 0, 0, signal.getNumSamples());
    both.copyFrom (1, 0, signal, 0, 0, signal.getNumSamples());

    const auto monoOut = render (*mono, signal);
    const auto stereoOut = render (*stereo, both);

    juce::AudioBuffer<float> left (1, stereoOut.getNumSamples());
    left.copyFrom (0, 0, stereoOut, 0, 0, stereoOut.getNumSamples());
    // Mono output must be bit for bit the left channel of the stereo chain fed the same signal on
    // both inputs.
    EXPECT_TRUE (identical (monoOut, left));
    // Rules out a mono path that passes the input through unprocessed.
    EXPECT_GT (maxDifference (monoOut, signal), 0.01f);
}

TEST (LumoChorusAudioProcessor, ClearsOutputsBeyondTheInputs)
{
    struct Row
    {
        int inputs;
        int outputs;
        bool bypass;
    };
    // Each row has more outputs than inputs; the last row repeats the mono-to-stereo case with
    // bypass on.
    const Row rows[] = { { 1, 2, false }, { 2, 3, false }, { 3, 4, false }, { 1, 2, true } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.inputs << " in, " << row.outputs << " out, bypass " << row.bypass);
        AnyLayoutProcessor processor;
        ASSERT_TRUE (configure (processor, row.inputs, row.outputs));
        // Output 0 keeps the signal dry, so input channels must come out unchanged once the
        // start-up has run.
        processor.output->setValue (0.0f);
        processor.dspBypass->setValue (row.bypass ? 1.0f : 0.0f);
        runStartup (processor);

        // The noise fills every output channel, so the surplus channels start out non-zero and
        // must be cleared.
        const auto input = AudioFixtures::makeNoise (row.outputs, blockSize, 0.5f, 5);
        auto block = input;
        process (processor, block);

        for (int channel = 0; channel < row.outputs; ++channel)
        {
            if (channel < row.inputs)
                EXPECT_EQ (std::memcmp (block.getReadPointer (channel), input.getReadPointer (channel), sizeof (float) * blockSize), 0) << channel;
            else
                EXPECT_EQ (block.getMagnitude (channel, 0, blockSize), 0.0f) << channel;
        }
    }
}

//==============================================================================
TEST (LumoChorusAudioProcessor, EnvelopeDestinationSelectsTheRateBelowATenthAndTheDepthAbove)
{
    // As the parameter's text says: every value moves one of the two.
    enum Target
    {
        rate,
        depth
    };
    struct Row
    {
        float destination;
        Target target;
    };
    // The rows bracket the 0.1 boundary: 0.0999 still selects the rate, while 0.1 already selects
    // the depth.
    const Row rows[] = {
        { 0.0f, rate },
        { 0.05f, rate },
        { 0.0999f, rate },
        { 0.1f, depth },
        { 0.15f, depth },
        { 0.2f, depth },
        { 0.3f, depth },
        { 0.4f, depth },
        { 1.0f, depth },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "destination " << row.destination);
        auto processor = makePrepared();
        runStartup (*processor);
        processor->envelopeSwitch->setValue (1.0f);
        processor->envelopeDestination->setValue (row.destination);
        render (*processor, AudioFixtures::makeNoise (2, 4 * blockSize, 0.8f, 9));

        const auto level = Access::envelopeLevel (*processor);
        const auto unmodulatedRate = Access::baseRate (*processor);
        const auto unmodulatedGain = processor->chorusDepth->getValue();
        // Loud noise at 0.8 amplitude must lift the follower above 0.1, whichever destination is
        // chosen, so the products checked below are meaningful.
        ASSERT_GT (level, 0.1f); // the follower follows whatever the destination

        EXPECT_EQ (processor->envelopeDestination->getCurrentValueAsText(), row.target == rate ? "Frequency" : "Depth");
        const auto appliedRate = Access::chorusSetting (*processor, Chorus::rateIndex);
        const auto appliedGain = Access::chorusSetting (*processor, Chorus::gainIndex);
        // The selected target receives its unmodulated value times the envelope level, and the
        // other one stays unmodulated. With destination 0.3, for example, the applied gain is
        // chorusDepth times the level and the rate stays at its base value.
        EXPECT_FLOAT_EQ (appliedRate, row.target == rate ? unmodulatedRate * level : unmodulatedRate);
        EXPECT_FLOAT_EQ (appliedGain, row.target == depth ? unmodulatedGain * level : unmodulatedGain);
    }
}

TEST (LumoChorusAudioProcessor, SwitchAtExactlyHalfIsOffAndRestoresRateAndDepth)
{
    auto processor = makePrepared();
    runStartup (*processor);
    processor->envelopeSwitch->setValue (1.0f);
    processor->envelopeDestination->setValue (0.3f);
    const auto loud = AudioFixtures::makeNoise (2, 4 * blockSize, 0.8f, 2);
    render (*processor, loud);
    // As a precondition, the envelope must be modulating the depth before the switch is set to
    // half.
    ASSERT_NE (Access::chorusSetting (*processor, Chorus::gainIndex), processor->chorusDepth->getValue());

    // "off", as its text says.
    processor->envelopeSwitch->setValue (0.5f);
    const auto levelBefore = Access::envelopeLevel (*processor);
    render (*processor, loud);
    // With the switch off the follower does not update, and no reapply stays pending.
    EXPECT_EQ (Access::envelopeLevel (*processor), levelBefore);
    EXPECT_FALSE (Access::isReapplyPending (*processor));
    // Turning the envelope off puts the unmodulated depth and rate back into the chorus at once.
    EXPECT_EQ (Access::chorusSetting (*processor, Chorus::gainIndex), processor->chorusDepth->getValue());
    EXPECT_EQ (Access::chorusSetting (*processor, Chorus::rateIndex), Access::baseRate (*processor));
}

TEST (LumoChorusAudioProcessor, TailAtExactlyHalfIsOff)
{
    EXPECT_EQ (LumoChorusAudioProcessor().chorusTail->getText (0.5f, 8), "off");
    const auto input = AudioFixtures::makeImpulse (2, 16 * blockSize);
    // Each call builds a fresh processor, so the renders differ only in the tail value.
    auto renderWithTail = [&] (float tail) {
        auto processor = makePrepared();
        processor->chorusTail->setValue (tail);
        runStartup (*processor);
        return render (*processor, input);
    };

    const auto off = renderWithTail (0.0f);
    // A tail value of 0.5 must match fully off exactly, while 0.51 must change the impulse
    // response by more than 1e-3.
    EXPECT_TRUE (identical (renderWithTail (0.5f), off));
    EXPECT_GT (maxDifference (renderWithTail (0.51f), off), 1.0e-3f);
}

TEST (LumoChorusAudioProcessor, NoStereoSpreadGivesEqualChannels)
{
    auto processor = makePrepared();
    processor->chorusStereo->setValue (0.0f);
    // A stereo value of 0 with identical processing on both sides must give matching channels.
    processor->output->setValue (1.0f); // the processed signal only
    const auto output = render (*processor, AudioFixtures::makeNoise (2, 8 * blockSize, 0.5f, 4));

    // Looks only at the second half of the render, well after the start-up stages.
    const auto late = slice (output, 4 * blockSize, 4 * blockSize);
    juce::AudioBuffer<float> left (1, late.getNumSamples()), right (1, late.getNumSamples());
    left.copyFrom (0, 0, late, 0, 0, late.getNumSamples());
    right.copyFrom (0, 0, late, 1, 0, late.getNumSamples());
    EXPECT_LT (maxDifference (left, right), 1.0e-6f);
    // Guards against the channels being equal only because both are silent.
    EXPECT_GT (left.getMagnitude (0, late.getNumSamples()), 0.1f);
}

//==============================================================================
TEST (LumoChorusAudioProcessor, HostileParameterValuesKeepTheOutputFinite)
{
    // Covers NaN, both infinities and values below and above the normalised range.
    for (const auto junk : { notANumber, infinity, -infinity, -1.0f, 2.0f })
    {
        SCOPED_TRACE (testing::Message() << "value " << junk);
        auto processor = makePrepared();
        turnEverythingOn (*processor);
        for (auto* parameter : processor->getParameters())
        {
            // Every parameter except the bypass and the envelope switch gets the junk value. The
            // bounds are then checked for all of them, including the two that were skipped.
            if (parameter != processor->dspBypass && parameter != processor->envelopeSwitch)
                parameter->setValue (junk);
            EXPECT_GE (parameter->getValue(), 0.0f);
            EXPECT_LE (parameter->getValue(), 1.0f);
        }

        // One second at 44.1 kHz of loud noise through every clamped parameter must give finite
        // output.
        const auto output = render (*processor, AudioFixtures::makeNoise (2, 44100, 0.9f, 8));
        EXPECT_TRUE (AudioFixtures::allFinite (output));
    }
}

TEST (LumoChorusAudioProcessor, HostilePresetValuesKeepTheOutputFinite)
{
    TemporaryHome home;
    const auto preset = home.getFolder().getChildFile ("hostile.tnp");
    // Writes a preset whose attribute values are infinite, NaN, negative or far out of range.
    ASSERT_TRUE (preset.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Quillon_SETTINGS ChorusFrequency=\"inf\" ChorusDepth=\"nan\" ChorusWaveform=\"-1\" ChorusVoices=\"2\" "
        "ChorusStereo=\"1e30\" ChorusInterpolation=\"-inf\" ChorusTail=\"1\" EnvelopeSwitch=\"1\" "
        "EnvelopeDestination=\"0.3\" EnvelopeAttack=\"-1\" EnvelopeRelease=\"-5\" Output=\"nan\" DSPBypass=\"0\"/>\n"));

    auto processor = makePrepared();
    processor->loadSettingsFile (preset.getFullPathName());
    // The tail value of 1 is in range, so finding it applied shows the file was loaded and not
    // rejected as a whole.
    EXPECT_EQ (processor->chorusTail->getValue(), 1.0f); // the file was applied
    for (auto* parameter : processor->getParameters())
    {
        EXPECT_GE (parameter->getValue(), 0.0f) << parameter->getName (64);
        EXPECT_LE (parameter->getValue(), 1.0f) << parameter->getName (64);
    }

    EXPECT_TRUE (AudioFixtures::allFinite (render (*processor, AudioFixtures::makeNoise (2, 44100, 0.9f, 6))));
}

TEST (LumoChorusAudioProcessor, NonFiniteInputSamplesCountAsSilence)
{
    auto poisoned = makePrepared();
    auto reference = makePrepared();
    for (auto* processor : { poisoned.get(), reference.get() })
        turnEverythingOn (*processor);

    auto input = AudioFixtures::makeNoise (2, 16 * blockSize, 0.5f, 12);
    auto silenced = input;
    // Each bad value goes to channel 0 at the given position and to channel 1 one sample later;
    // the reference buffer gets zeros at the same places.
    const std::pair<int, float> hits[] = { { 3 * blockSize + 5, notANumber }, { 3 * blockSize + 6, infinity }, { 5 * blockSize, -infinity } };
    for (const auto& [position, value] : hits)
    {
        input.setSample (0, position, value);
        input.setSample (1, position + 1, value);
        silenced.setSample (0, position, 0.0f);
        silenced.setSample (1, position + 1, 0.0f);
    }

    const auto output = render (*poisoned, input);
    EXPECT_TRUE (AudioFixtures::allFinite (output));
    // The poisoned render must equal the render of the signal with zeros in place of the bad
    // samples, so a bad sample counts as silence and leaves no other trace.
    EXPECT_TRUE (identical (output, render (*reference, silenced)));

    auto huge = AudioFixtures::makeNoise (2, 4 * blockSize, 1.0e30f, 13);
    // The same processor must survive noise at 1e30 amplitude and then still give finite output on
    // ordinary noise.
    EXPECT_TRUE (AudioFixtures::allFinite (render (*poisoned, huge)));
    EXPECT_TRUE (AudioFixtures::allFinite (render (*poisoned, AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, 14))));
}

TEST (LumoChorusAudioProcessor, InvalidSampleRatesCountAs44100)
{
    const auto input = AudioFixtures::makeImpulse (2, 16 * blockSize);
    auto renderAt = [&] (double rate) {
        auto processor = std::make_unique<LumoChorusAudioProcessor>();
        // The tail is switched on so that the impulse response depends on the sample rate.
        processor->chorusTail->setValue (1.0f);
        processor->prepareToPlay (rate, blockSize);
        runStartup (*processor);
        return render (*processor, input);
    };

    const auto expected = renderAt (44100.0);
    // Zero, negative and non-finite rates must behave exactly like 44100 Hz.
    for (const auto rate : { 0.0, -48000.0, (double) notANumber, (double) infinity, (double) -infinity })
        EXPECT_TRUE (identical (renderAt (rate), expected)) << rate;
    // A valid rate such as 48000 Hz must change the output, which shows the rate is actually used.
    EXPECT_FALSE (identical (renderAt (48000.0), expected));
    EXPECT_TRUE (AudioFixtures::allFinite (renderAt (1.0e12))); // limited, not allocated
}

TEST (LumoChorusAudioProcessor, CopesWithAnyBlockLengthAndNoPreparation)
{
    LumoChorusAudioProcessor unprepared;
    const auto noise = AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, 15);
    // Processing without any preparation must still give finite output, and it does not create the
    // meter.
    EXPECT_TRUE (AudioFixtures::allFinite (render (unprepared, noise)));
    EXPECT_EQ (unprepared.getOutputEnvelope(), nullptr);

    auto processor = makePrepared();
    // The block-size estimates INT_MAX and -1 must not break processing; blocks larger than any
    // estimate follow.
    processor->prepareToPlay (sampleRate, std::numeric_limits<int>::max()); // a bogus estimate
    processor->prepareToPlay (sampleRate, -1);
    turnEverythingOn (*processor);
    // The lengths include zero, one, an odd length and 4096, longer than blockSize.
    for (const int length : { 0, 1, 7, 4096, 0, 512, 33 })
    {
        auto block = AudioFixtures::makeNoise (2, length, 0.5f, length);
        process (*processor, block);
        EXPECT_TRUE (AudioFixtures::allFinite (block)) << length;
    }
}

//==============================================================================
TEST (LumoChorusAudioProcessor, ConstructionLoadsTheDefaultPresetWithoutCreatingFolders)
{
    TemporaryHome home;
    {
        LumoChorusAudioProcessor processor;
        // Constructing a processor must not create the Music folder inside the temporary home.
        EXPECT_FALSE (home.getFolder().getChildFile ("Music").exists());
        EXPECT_FALSE (processor.isBypassed());

        processor.dspBypass->setValue (1.0f);
        processor.chorusVoices->setValue (0.75f);
        const auto preset = PresetLocations().getPresetsFolder().getChildFile ("01 Default.tnp");
        // Saves a bypassed preset with changed voices under the default preset's name in the
        // presets folder.
        ASSERT_TRUE (processor.saveSettingsFile (preset).wasOk());
    }

    // A new processor loads "01 Default" at construction, so it comes up bypassed with 0.75
    // voices.
    LumoChorusAudioProcessor processor;
    EXPECT_EQ (processor.currentPresetName, "01 Default");
    EXPECT_TRUE (processor.isBypassed());
    EXPECT_EQ (processor.chorusVoices->getValue(), 0.75f);
}

TEST (LumoChorusAudioProcessor, ChangesOffTheMessageThreadPostNoMessageAndAreMarkedOnce)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
        int messages = 0;
    };

    LumoChorusAudioProcessor processor;
    Counter counter;
    processor.addChangeListener (&counter);
    // Dispatches anything pending and clears the flag before counting starts, so counting begins
    // from a clean state.
    processor.dispatchPendingMessages();
    processor.takeChangeMadeOffMessageThread();
    counter.messages = 0;

    // As a host's audio thread automates.
    std::thread audio ([&] {
        // Parameter changes made from a thread other than the message thread.
        processor.chorusDepth->setValueNotifyingHost (0.9f);
        processor.dspBypass->setValueNotifyingHost (1.0f);
    });
    audio.join();
    processor.dispatchPendingMessages();
    // Changes off the message thread send no change message; they raise a flag instead, which take
    // reads once and then resets.
    EXPECT_EQ (counter.messages, 0);
    EXPECT_TRUE (processor.takeChangeMadeOffMessageThread());
    EXPECT_FALSE (processor.takeChangeMadeOffMessageThread());
    // The bypass change made on the other thread is still applied.
    EXPECT_TRUE (processor.isBypassed());

    // The message thread's own changes still send the message.
    processor.chorusDepth->setValueNotifyingHost (0.1f);
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.messages, 1);
    // A change on the message thread sends exactly one message and leaves the flag lowered.
    EXPECT_FALSE (processor.takeChangeMadeOffMessageThread());
    processor.removeChangeListener (&counter);
}

TEST (LumoChorusAudioProcessor, ReportedTailCoversTheLongestRingOut)
{
    // Full-scale input through the heaviest settings: five voices at full depth, fully wet, the
    // tail on. With the envelope on the depth, loud steady input lifts the taps far above unity,
    // so more than an impulse's worth reaches the tail.
    struct Case
    {
        const char* name;
        double rate;
        bool isDepthFromEnvelope;
        int numInputSamples;
        std::function<float (int)> input;
    };
    juce::Random random (11);
    const auto impulse = [] (int i) { return i == 0 ? 1.0f : 0.0f; };
    const auto noise = [&random] (int) { return 2.0f * random.nextFloat() - 1.0f; };
    const auto fullScaleDc = [] (int) { return 1.0f; };
    // The impulse cases vary the sample rate and the envelope; noise and full-scale DC push the
    // taps above unity for one second.
    const Case cases[] = { { "impulse", 44100.0, false, 1, impulse },
                           { "impulse at 96 kHz", 96000.0, false, 1, impulse },
                           { "impulse, depth from the envelope", 44100.0, true, 1, impulse },
                           { "1 s of noise, depth from the envelope", 48000.0, true, 48000, noise },
                           { "1 s of full-scale DC, depth from the envelope", 44100.0, true, 44100, fullScaleDc } };

    // The audibility floor: -90 dB is about 3.16e-5 in linear gain.
    const auto silence = juce::Decibels::decibelsToGain (-90.0f);
    double longestRingOutSeconds = 0.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LumoChorusAudioProcessor processor;
        ASSERT_TRUE (configure (processor, 2, 2, c.rate));
        turnEverythingOn (processor);
        processor.chorusDepth->setValue (1.0f);
        processor.envelopeSwitch->setValue (c.isDepthFromEnvelope ? 1.0f : 0.0f);
        processor.envelopeDestination->setValue (0.3f);
        processor.output->setValue (1.0f);
        runStartup (processor);

        // Five seconds of silence follow the input so that the ring-out can decay inside the
        // render.
        juce::AudioBuffer<float> signal (2, c.numInputSamples + (int) (5.0 * c.rate));
        signal.clear();
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < c.numInputSamples; ++i)
                signal.setSample (channel, i, c.input (i));

        const auto output = render (processor, signal);
        int lastAudible = -1;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = output.getNumSamples(); --i > lastAudible;)
                if (std::abs (output.getSample (channel, i)) >= silence)
                    lastAudible = i;

        // Counts from the end of the input. For the 44.1 kHz impulse, a last audible index of
        // 22049 gives (22049 + 1 - 1) / 44100, just under 0.5 s.
        const auto ringOutSeconds = (lastAudible + 1 - c.numInputSamples) / c.rate;
        EXPECT_LE (ringOutSeconds, processor.getTailLengthSeconds());
        longestRingOutSeconds = std::max (longestRingOutSeconds, ringOutSeconds);
    }

    // Covered with a margin, but not padded far beyond what rings.
    LumoChorusAudioProcessor processor;
    // The reported tail must not exceed the longest measured ring-out by more than 25 percent, so
    // 0.8 times the report is still reached.
    EXPECT_GE (longestRingOutSeconds, 0.8 * processor.getTailLengthSeconds());

    // Hosts may ask before the tail is switched on.
    const auto reportedWithTailOff = processor.getTailLengthSeconds();
    processor.chorusTail->setValue (1.0f);
    // The report must not depend on the tail switch, since a host may ask for it before the tail
    // is turned on.
    EXPECT_EQ (processor.getTailLengthSeconds(), reportedWithTailOff);
}

TEST (LumoChorusAudioProcessor, HostFacingProperties)
{
    LumoChorusAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quillon");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // Returning nullptr means the processor has no host bypass parameter of its own; bypass goes
    // through the dspBypass parameter instead.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    struct Row
    {
        int inputs;
        int outputs;
        bool supported;
    };
    // Only mono to mono and stereo to stereo are accepted; mixed counts and six channels are
    // refused.
    for (const auto row : { Row { 1, 1, true }, Row { 2, 2, true }, Row { 1, 2, false }, Row { 2, 1, false }, Row { 6, 6, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (row.inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (row.outputs));
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), row.supported) << row.inputs << " -> " << row.outputs;
    }

    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    // The plugin entry point must create this processor class.
    EXPECT_NE (dynamic_cast<LumoChorusAudioProcessor*> (created.get()), nullptr);
}
