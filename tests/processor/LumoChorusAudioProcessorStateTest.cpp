/*
 * Tests how the processor gets and keeps its values. A usable "01 Default.tnp" in the presets
 * folder is applied at construction, settings files save and load with a reason given on failure
 * and no value changed, and state calls made while another thread processes audio write back what
 * was restored and keep the output finite. Most tests work inside a TemporaryHome, and
 * StateFixtures supplies the value helpers and defaultValues.
 */
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/processor/StateFixtures.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace StateFixtures;

namespace
{
// ChorusWaveform and EnvelopeDestination hold 0.3f written out in full, which defaultPresetValues
// lists as 0.3f.
const char* const defaultPresetText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<Quillon_SETTINGS ChorusFrequency=\"0.5\" ChorusDepth=\"0.25\" ChorusWaveform=\"0.30000001192092895508\"\r\n"
    "                  ChorusVoices=\"1\" ChorusStereo=\"0.75\" ChorusInterpolation=\"1\"\r\n"
    "                  ChorusTail=\"1\" EnvelopeSwitch=\"1\" EnvelopeDestination=\"0.30000001192092895508\"\r\n"
    "                  EnvelopeAttack=\"0.125\" EnvelopeRelease=\"0.625\" Output=\"0.875\"\r\n"
    "                  DSPBypass=\"1\"/>\r\n";

// Values in parameter index order, from frequency to bypass. The final 1.0 turns bypass on, which
// the tests check through isBypassed.
const Values defaultPresetValues { 0.5f, 0.25f, 0.3f, 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 0.3f, 0.125f, 0.625f, 0.875f, 1.0f };

juce::File getDefaultPresetFile()
{
    // Each test calls this only after creating its TemporaryHome.
    return PresetLocations().getPresetsFolder().getChildFile ("01 Default.tnp");
}
} // namespace

TEST (LumoChorusAudioProcessorState, DefaultPresetIsAppliedAtConstruction)
{
    TemporaryHome home;
    // The file is written before the processor is built, because the default preset is read at
    // construction.
    ASSERT_TRUE (getDefaultPresetFile().replaceWithText (defaultPresetText));

    LumoChorusAudioProcessor processor;

    EXPECT_EQ (getValues (processor), defaultPresetValues) << describe (getValues (processor));
    EXPECT_TRUE (processor.isBypassed());
}

TEST (LumoChorusAudioProcessorState, WithoutAUsableDefaultPresetTheDefaultsStand)
{
    // The cases are no file at all, a different root element, a cut-off document and bytes that
    // are not XML.
    const std::pair<const char*, const char*> cases[] = {
        { "no file", nullptr },
        { "a foreign element", "<?xml version=\"1.0\"?>\n<Quillon_BANK ChorusFrequency=\"1\"/>" },
        { "a cut-off file", "<?xml version=\"1.0\"?>\n<Quillon_SETTINGS ChorusFrequency=\"1\" Chorus" },
        { "binary noise", "\x7f"
                          "ELF\x02\x01\x01" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        TemporaryHome home;
        // For the "no file" case nothing is written.
        if (text != nullptr)
        {
            ASSERT_TRUE (getDefaultPresetFile().replaceWithText (text));
        }

        LumoChorusAudioProcessor processor;

        EXPECT_EQ (getValues (processor), defaultValues);
        // defaultValues leave bypass off.
        EXPECT_FALSE (processor.isBypassed());
    }
}

TEST (LumoChorusAudioProcessorState, SavedPresetLoadsIntoAnotherInstanceAndTakesEffectAtOnce)
{
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("Presets/Wide.tnp");

    LumoChorusAudioProcessor source;
    setValues (source, defaultPresetValues);
    const auto saved = source.saveSettingsFile (file);
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();

    LumoChorusAudioProcessor target;
    ASSERT_FALSE (target.isBypassed());
    // The result is not checked here. The values and isBypassed show that the load took effect
    // without any block being processed.
    target.loadSettingsFile (file.getFullPathName());

    EXPECT_EQ (getValues (target), defaultPresetValues);
    EXPECT_TRUE (target.isBypassed());
}

TEST (LumoChorusAudioProcessorState, FailedLoadSaysWhyAndChangesNoValue)
{
    TemporaryHome home;
    const auto folder = home.getFolder().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("Foreign.tnp").replaceWithText ("<?xml version=\"1.0\"?>\n<Other_SETTINGS ChorusFrequency=\"1\"/>"));
    ASSERT_TRUE (folder.getChildFile ("Corrupt.tnp").replaceWithText ("<?xml version=\"1.0\"?>\n<Quillon_SETTINGS ChorusFrequency=\"1\" Cho"));
    ASSERT_TRUE (folder.getChildFile ("Folder.tnp").createDirectory().wasOk());

    struct Case
    {
        const char* name;
        juce::String path;
        juce::String reason;
    };
    // Each reason is a piece the error message must contain: the file's name when it is missing,
    // "cut off" for broken XML, the foreign root element's name, "folder" for a directory and
    // "full path" for a relative path.
    const Case cases[] = {
        { "a removed file", folder.getChildFile ("Removed.tnp").getFullPathName(), "Removed.tnp" },
        { "a corrupt file", folder.getChildFile ("Corrupt.tnp").getFullPathName(), "cut off" },
        { "another plug-in's file", folder.getChildFile ("Foreign.tnp").getFullPathName(), "Other_SETTINGS" },
        { "a folder", folder.getChildFile ("Folder.tnp").getFullPathName(), "folder" },
        { "a relative path", "Presets/Corrupt.tnp", "full path" },
    };

    LumoChorusAudioProcessor processor;
    // The values are set away from the defaults, so a change made by any failed load would show in
    // the check after each case.
    setValues (processor, defaultPresetValues);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = processor.loadSettingsFile (c.path);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_EQ (getValues (processor), defaultPresetValues);
    }
}

TEST (LumoChorusAudioProcessorState, SuccessfulLoadSaysSo)
{
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("Wide.tnp");
    // The default preset's text, written outside the presets folder and loaded by its full path.
    ASSERT_TRUE (file.replaceWithText (defaultPresetText));

    LumoChorusAudioProcessor processor;
    const auto result = processor.loadSettingsFile (file.getFullPathName());

    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (getValues (processor), defaultPresetValues);
}

TEST (LumoChorusAudioProcessorState, FailedSaveReportsTheFileAndChangesNoValue)
{
    TemporaryHome home;
    const auto blocker = home.getFolder().getChildFile ("Presets");
    // A plain file named Presets stands where the folder would go, so the save cannot create the
    // folder and fails.
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));
    const auto file = blocker.getChildFile ("Wide.tnp");

    LumoChorusAudioProcessor processor;
    setValues (processor, defaultPresetValues);
    const auto result = processor.saveSettingsFile (file);

    EXPECT_TRUE (result.failed());
    // The message must name the full path of the file that could not be written.
    EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ (getValues (processor), defaultPresetValues);
}

TEST (LumoChorusAudioProcessorState, StateCallsWhileAudioRunsKeepTheOutputFinite)
{
    LumoChorusAudioProcessor source;
    juce::MemoryBlock plainState, busyState;
    // plainState holds the values right after construction and busyState the values set below. The
    // loop alternates between the two.
    source.getStateInformation (plainState);
    // Envelope modulation of the depth, tail on, five voices: every path a restore can switch.
    setValues (source, { 1.0f, 1.0f, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.3f, 0.0f, 0.0f, 1.0f, 0.0f });
    source.getStateInformation (busyState);

    LumoChorusAudioProcessor processor;
    processor.prepareToPlay (44100.0, 128);
    std::atomic<bool> isDone { false };
    // numBadBlocks counts non-finite samples, not blocks, and any count above zero fails the test.
    std::atomic<int> numBadBlocks { 0 };

    std::thread audioThread ([&] {
        juce::AudioBuffer<float> block (2, 128);
        juce::MidiBuffer midi;
        // The fixed seed 7 gives the same noise input on every run.
        juce::Random random (7);

        while (! isDone.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            // processBlock runs with the processor's callback lock held, while the state calls
            // below run on this thread without taking the lock here.
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    if (! std::isfinite (block.getSample (channel, i)))
                        ++numBadBlocks;
        }
    });

    // 400 rounds alternate the two states, so each restore switches envelope, tail and voice count
    // while blocks are being processed.
    for (int round = 0; round < 400; ++round)
    {
        const auto& state = round % 2 == 0 ? busyState : plainState;
        processor.setStateInformation (state.getData(), (int) state.getSize());

        juce::MemoryBlock written;
        processor.getStateInformation (written);
        // Reading the state right after restoring it must give back exactly the bytes that were
        // restored.
        if (written != state)
        {
            ADD_FAILURE() << "the state written in round " << round << " is not the one restored";
            // The loop stops at the first mismatch, so one failure is reported and not one per
            // round.
            break;
        }
    }

    // Setting the flag ends the thread's loop, and join waits for its last block before the count
    // is read.
    isDone = true;
    audioThread.join();

    EXPECT_EQ (numBadBlocks.load(), 0);
}
