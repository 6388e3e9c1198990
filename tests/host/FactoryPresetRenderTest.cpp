#include "tests/support/AudioFixtures.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>

// Every factory preset rendered through the built VST3 exactly as a host plays it: its values are
// set by parameter name, then three seconds of noise (the same on both channels) and one second
// of silence go through. The measurements are what a listener would notice: level, clipping, how
// far the sound is from the dry signal, stereo width, and what rings on after the input stops.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numInputSamples = 3 * (int) sampleRate;
constexpr int numSilentSamples = (int) sampleRate;
// The start-up blocks and the first glide of the settings are left out of the measurements.
constexpr int measureStart = (int) sampleRate / 2;

const juce::File factoryFolder (QUILLON_FACTORY_PRESETS);

struct Measurements
{
    float peak = 0.0f;
    float rmsRatio = 0.0f;          // output level over input level, while the input plays
    float dryCorrelation = 0.0f;    // of the left output with the input, 1 when untouched
    float stereoCorrelation = 0.0f; // of left with right output, 1 for mono
    float tailRms = 0.0f;           // level from 0.1 s to 1 s after the input stops
    bool allFinite = true;
};

double correlation (const float* a, const float* b, int numSamples)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        ab += (double) a[i] * b[i];
        aa += (double) a[i] * a[i];
        bb += (double) b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}

Measurements measure (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    Measurements m;
    m.allFinite = AudioFixtures::allFinite (output);
    m.peak = output.getMagnitude (0, output.getNumSamples());

    const int numMeasured = numInputSamples - measureStart;
    const auto outputRms = 0.5f * (output.getRMSLevel (0, measureStart, numMeasured) + output.getRMSLevel (1, measureStart, numMeasured));
    m.rmsRatio = outputRms / input.getRMSLevel (0, measureStart, numMeasured);
    m.dryCorrelation = (float) correlation (output.getReadPointer (0, measureStart), input.getReadPointer (0, measureStart), numMeasured);
    m.stereoCorrelation = (float) correlation (output.getReadPointer (0, measureStart), output.getReadPointer (1, measureStart), numMeasured);

    const int tailStart = numInputSamples + (int) sampleRate / 10;
    m.tailRms = output.getRMSLevel (0, tailStart, output.getNumSamples() - tailStart);
    return m;
}

/** Sets every attribute of the preset file on the parameter of that name (less its spaces). */
void applyPreset (HostedPlugin& plugin, const juce::File& presetFile)
{
    const auto element = juce::parseXML (presetFile);
    ASSERT_NE (element, nullptr) << presetFile.getFullPathName();

    for (int i = 0; i < element->getNumAttributes(); ++i)
    {
        bool found = false;
        for (const auto& parameter : plugin.getParameters())
        {
            if (parameter.name.removeCharacters (" ") == element->getAttributeName (i))
            {
                found = plugin.setParameterValue (parameter.name, (float) element->getAttributeValue (i).getDoubleValue());
                break;
            }
        }
        EXPECT_TRUE (found) << element->getAttributeName (i);
    }
}

juce::AudioBuffer<float> makeInput (float gain)
{
    auto noise = AudioFixtures::makeNoise (1, numInputSamples, 0.5f * gain, 11);
    juce::AudioBuffer<float> input (2, numInputSamples + numSilentSamples);
    input.clear();
    for (int channel = 0; channel < 2; ++channel)
        input.copyFrom (channel, 0, noise, 0, 0, numInputSamples);
    return input;
}

Measurements renderPreset (const juce::File& presetFile, float inputGain)
{
    PluginLoader loader;
    juce::String error;
    auto instance = loader.load (juce::File (QUILLON_VST3_BUNDLE), {}, sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    if (instance == nullptr)
        return {};

    HostedPlugin plugin (std::move (instance));
    plugin.prepare (sampleRate, blockSize);
    applyPreset (plugin, presetFile);

    const auto input = makeInput (inputGain);
    return measure (input, plugin.render (input));
}

juce::File presetFile (const char* name)
{
    return factoryFolder.getChildFile (juce::String (name) + ".tnp");
}
} // namespace

TEST (FactoryPresetRender, EachSoundsAsItsNameSays)
{
    std::map<juce::String, Measurements> results;
    for (const auto& file : factoryFolder.findChildFiles (juce::File::findFiles, false, "*.tnp"))
        results[file.getFileNameWithoutExtension()] = renderPreset (file, 1.0f);
    ASSERT_EQ (results.size(), 8u);

    for (const auto& [name, m] : results)
    {
        std::cout << std::setw (20) << std::left << name << std::right << std::fixed << std::setprecision (3)
                  << " peak " << m.peak << "  level " << m.rmsRatio << "  dry corr " << m.dryCorrelation
                  << "  stereo corr " << m.stereoCorrelation << "  tail " << m.tailRms << "\n";

        SCOPED_TRACE (name);
        EXPECT_TRUE (m.allFinite);
        // Input peaks at -6 dBFS: no preset may clip it, and none may jump in level against another.
        EXPECT_LT (m.peak, 0.95f);
        EXPECT_GT (m.rmsRatio, 0.8f);
        EXPECT_LT (m.rmsRatio, 1.25f);
        // Only the tail preset rings on once the input stops.
        if (name == "06 Chorus Tail")
            EXPECT_GT (m.tailRms, 0.003f);
        else
            EXPECT_LT (m.tailRms, 0.0001f);
    }

    const auto& subtle = results["02 Subtle Doubling"];
    EXPECT_GT (subtle.dryCorrelation, 0.98f);
    EXPECT_LT (subtle.dryCorrelation, 0.999f); // still audibly doubled

    const auto& wide = results["03 Wide Stereo"];
    for (const auto& [name, m] : results)
        if (name != "03 Wide Stereo")
            EXPECT_LT (wide.stereoCorrelation, m.stereoCorrelation - 0.05f) << "wider than " << name;

    EXPECT_LT (results["04 Slow Lush"].dryCorrelation, 0.95f);
    EXPECT_LT (results["04 Slow Lush"].stereoCorrelation, 0.9f);
    EXPECT_LT (results["05 Fast Vibrato"].dryCorrelation, 0.87f); // no dry signal in the mix
}

TEST (FactoryPresetRender, DynamicDepthFollowsTheInputLevel)
{
    const auto quiet = renderPreset (presetFile ("07 Dynamic Depth"), 0.05f);
    const auto loud = renderPreset (presetFile ("07 Dynamic Depth"), 1.0f);

    // Quiet playing stays close to the dry sound; loud playing brings the chorus in.
    EXPECT_GT (quiet.dryCorrelation, loud.dryCorrelation + 0.05f)
        << "quiet " << quiet.dryCorrelation << ", loud " << loud.dryCorrelation;
}
