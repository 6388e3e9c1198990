/*
 * Checks how LumoChorusAudioProcessor takes its state from preset files. A readable default preset
 * in the presets folder is applied when the processor is constructed, while a missing, foreign,
 * cut-off or non-XML one leaves the parameter defaults. A preset saved by one instance loads into
 * another, bypass included. A save that cannot create its file reports the path and leaves the
 * values alone. Each test runs inside its own TemporaryHome and writes its files before
 * constructing the processor that should see them.
 */
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/state/StateFixtures.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace StateFixtures;

namespace
{
const char* const defaultPresetText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<Quillon_SETTINGS ChorusFrequency=\"0.5\" ChorusDepth=\"0.25\" ChorusWaveform=\"0.30000001192092895508\"\r\n"
    "                  ChorusVoices=\"1\" ChorusStereo=\"0.75\" ChorusInterpolation=\"1\"\r\n"
    "                  ChorusTail=\"1\" EnvelopeSwitch=\"1\" EnvelopeDestination=\"0.30000001192092895508\"\r\n"
    "                  EnvelopeAttack=\"0.125\" EnvelopeRelease=\"0.625\" Output=\"0.875\"\r\n"
    "                  DSPBypass=\"1\"/>\r\n";

// The thirteen values in the order of the attributes above, the last being the bypass.
const Values defaultPresetValues { 0.5f, 0.25f, 0.3f, 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 0.3f, 0.125f, 0.625f, 0.875f, 1.0f };

juce::File getDefaultPresetFile()
{
    // Resolved on every call rather than once, so the TemporaryHome of the calling test is already
    // in place when it is asked.
    return PresetLocations().getPresetsFolder().getChildFile ("01 Default.tnp");
}
} // namespace

TEST (LumoChorusAudioProcessorState, DefaultPresetIsAppliedAtConstruction)
{
    TemporaryHome home;
    ASSERT_TRUE (getDefaultPresetFile().replaceWithText (defaultPresetText));

    LumoChorusAudioProcessor processor;

    EXPECT_EQ (getValues (processor), defaultPresetValues) << describe (getValues (processor));
    EXPECT_TRUE (processor.isBypassed());
}

TEST (LumoChorusAudioProcessorState, WithoutAUsableDefaultPresetTheDefaultsStand)
{
    // The binary case is two adjacent literals because, written as one, the hex escape would
    // swallow the following E as a further hex digit.
    const std::pair<const char*, const char*> cases[] = {
        { "no file", nullptr },
        { "a foreign element", "<?xml version=\"1.0\"?>\n<Quillon_BANK ChorusFrequency=\"1\"/>" },
        { "a cut-off file", "<?xml version=\"1.0\"?>\n<Quillon_SETTINGS ChorusFrequency=\"1\" Chorus" },
        { "binary noise", "\x7f" "ELF\x02\x01\x01" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        // A fresh home for each case, so a file written for an earlier case never reaches the next
        // processor.
        TemporaryHome home;
        if (text != nullptr)
        {
            ASSERT_TRUE (getDefaultPresetFile().replaceWithText (text));
        }

        LumoChorusAudioProcessor processor;

        EXPECT_EQ (getValues (processor), defaultValues);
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
    // The target starts unbypassed, so the bypass check after loading shows the file took effect
    // with no further call.
    ASSERT_FALSE (target.isBypassed());
    target.loadSettingsFile (file.getFullPathName());

    EXPECT_EQ (getValues (target), defaultPresetValues);
    EXPECT_TRUE (target.isBypassed());
}

TEST (LumoChorusAudioProcessorState, FailedSaveReportsTheFileAndChangesNoValue)
{
    TemporaryHome home;
    // A plain file named Presets makes that folder impossible to create, so the save has to fail.
    const auto blocker = home.getFolder().getChildFile ("Presets");
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));
    const auto file = blocker.getChildFile ("Wide.tnp");

    LumoChorusAudioProcessor processor;
    setValues (processor, defaultPresetValues);
    const auto result = processor.saveSettingsFile (file);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ (getValues (processor), defaultPresetValues);
}
