/*
 * Checks the shipped factory preset files against the table in this file. The folder must hold
 * exactly the listed names, loading each file must set every parameter to its listed value or to
 * its default, and saving a processor set to those values must write the shipped file byte for
 * byte. Each preset gets a fresh TemporaryHome before its processor is built.
 */
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// The factory presets shipped in presets/factory, each with the settings it stands for. Anything
// a preset does not name stays at its default.

namespace
{
// One row of the table: a file name without its extension, and the values that file should load.
struct FactoryPreset
{
    const char* name;
    std::map<juce::String, float> settings; // parameter name to normalised value
};

// The names must be written in sorted order, because the shipped-folder test compares them as a
// whole array with the sorted file names.
const std::vector<FactoryPreset> factoryPresets {
    { "01 Default", {} },
    { "02 Subtle Doubling",
      {
          { "Chorus Frequency", 0.27f },
          { "Chorus Depth", 0.45f },
          { "Chorus Voices", 0.0f }, // two
          { "Chorus Stereo", 0.4f },
          { "Output", 0.55f },
      } },
    { "03 Wide Stereo",
      {
          { "Chorus Frequency", 0.3f },
          { "Chorus Depth", 0.85f },
          { "Chorus Waveform", 0.1f }, // triangle
          { "Chorus Voices", 0.5f },   // four
          { "Chorus Stereo", 1.0f },
          { "Chorus Interpolation", 1.0f }, // cubic
          { "Output", 0.7f },
      } },
    { "04 Slow Lush",
      {
          { "Chorus Frequency", 0.12f },
          { "Chorus Depth", 0.9f },
          { "Chorus Waveform", 0.1f },
          { "Chorus Voices", 0.75f }, // five
          { "Chorus Stereo", 0.75f },
          { "Chorus Interpolation", 1.0f },
          { "Output", 0.65f },
      } },
    { "05 Fast Vibrato",
      {
          { "Chorus Frequency", 0.68f },
          { "Chorus Depth", 0.7f },
          { "Chorus Voices", 0.0f },
          { "Chorus Interpolation", 1.0f },
          { "Output", 1.0f }, // no dry signal
      } },
    { "06 Chorus Tail",
      {
          { "Chorus Frequency", 0.3f },
          { "Chorus Depth", 0.6f },
          { "Chorus Voices", 0.25f }, // three
          { "Chorus Stereo", 0.8f },
          { "Chorus Interpolation", 1.0f },
          { "Chorus Tail", 1.0f },
          { "Output", 0.7f },
      } },
    { "07 Dynamic Depth",
      {
          { "Chorus Frequency", 0.35f },
          { "Chorus Depth", 0.6f },
          { "Chorus Waveform", 0.1f },
          { "Chorus Voices", 0.5f },
          { "Chorus Stereo", 0.7f },
          { "Chorus Interpolation", 1.0f },
          { "Envelope Switch", 1.0f },
          { "Envelope Destination", 0.3f }, // depth
          { "Envelope Attack", 0.4f },      // 200 ms
          { "Envelope Release", 0.6f },     // 600 ms
          { "Output", 0.5f },
      } },
    { "08 Dynamic Rate",
      {
          { "Chorus Frequency", 0.4f },
          { "Chorus Depth", 0.7f },
          { "Chorus Voices", 0.25f },
          { "Chorus Stereo", 0.6f },
          { "Envelope Switch", 1.0f },
          { "Envelope Destination", 0.0f }, // rate
          { "Envelope Attack", 0.02f },     // 10 ms
          { "Envelope Release", 0.2f },     // 200 ms
          { "Output", 0.55f },
      } },
};

// The folder path comes from the macro QUILLON_FACTORY_PRESETS.
const juce::File factoryFolder (QUILLON_FACTORY_PRESETS);

juce::File fileOf (const FactoryPreset& preset)
{
    // The file name is the preset's name plus the extension PresetLocations gives, for example "01
    // Default" followed by that extension.
    return factoryFolder.getChildFile (juce::String (preset.name) + PresetLocations::getPresetExtension());
}

float expectedValue (const FactoryPreset& preset, const juce::AudioProcessorParameter& parameter)
{
    // The parameter is looked up by its name cut to 64 characters. A name missing from the map
    // falls back to the parameter's own default, so for "01 Default" every parameter expects its
    // default.
    const auto named = preset.settings.find (parameter.getName (64));
    // A dynamic_cast to a reference throws std::bad_cast if the parameter is not a FloatParameter.
    return named != preset.settings.end() ? named->second : dynamic_cast<const FloatParameter&> (parameter).getDefaultValue();
}
} // namespace

TEST (FactoryPresets, EveryShippedFileIsListedHere)
{
    juce::StringArray listed, shipped;
    for (const auto& preset : factoryPresets)
        listed.add (preset.name);
    // The search is not recursive and takes every file in the folder, whatever its extension.
    for (const auto& file : factoryFolder.findChildFiles (juce::File::findFiles, false))
        shipped.add (file.getFileNameWithoutExtension());
    // Only the shipped names are sorted. The listed names are compared in table order.
    shipped.sort (true);

    EXPECT_EQ (shipped, listed);
}

TEST (FactoryPresets, EachLoadsTheSettingsItStandsFor)
{
    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        TemporaryHome home;
        LumoChorusAudioProcessor processor;

        // From the other end of every range first, so that each value must come from the file.
        for (auto* parameter : processor.getParameters())
            parameter->setValue (expectedValue (preset, *parameter) < 0.5f ? 1.0f : 0.0f);

        // Parameters the file leaves out also start away from their defaults, so the check below
        // requires the load to reset them as well.
        const auto result = processor.loadSettingsFile (fileOf (preset).getFullPathName());
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        for (auto* parameter : processor.getParameters())
            EXPECT_EQ (parameter->getValue(), expectedValue (preset, *parameter)) << parameter->getName (64);
    }
}

TEST (FactoryPresets, EachIsTheFileTheProcessorWritesForIt)
{
    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        TemporaryHome home;
        LumoChorusAudioProcessor processor;
        for (auto* parameter : processor.getParameters())
            parameter->setValue (expectedValue (preset, *parameter));

        const auto written = home.getFolder().getChildFile ("written.tnp");
        ASSERT_TRUE (processor.saveSettingsFile (written).wasOk());

        juce::MemoryBlock shippedBytes, writtenBytes;
        ASSERT_TRUE (fileOf (preset).loadFileAsData (shippedBytes));
        ASSERT_TRUE (written.loadFileAsData (writtenBytes));
        // Raw bytes are compared, so the shipped files must match the writer's formatting, line
        // endings included, and not just its values. On failure the written text is printed so the
        // difference can be seen.
        EXPECT_TRUE (shippedBytes == writtenBytes) << written.loadFileAsString();
    }
}
