/*
 * Gives the state tests a processor whose only behaviour is parameter storage. The constructor
 * adds thirteen plain parameters, and the host-facing overrides do nothing, or report one empty
 * program and no editor. getStateInformation and setStateInformation hand the whole processor to
 * SettingsXml.
 */
#pragma once

#include "processor/SettingsXml.h"

/** A processor with the plug-in's name and its 13 parameters, names and defaults, whose state
    goes through SettingsXml; stands in for the plug-in's processor. */
class SettingsTestProcessor : public juce::AudioProcessor
{
public:
    SettingsTestProcessor()
    {
        /* Array order is parameter index order, and it matches the rows of ParameterTable, names
           and defaults alike. */
        const std::pair<const char*, float> parameters[] = {
            { "Chorus Frequency", 0.2f }, { "Chorus Depth", 0.5f }, { "Chorus Waveform", 0.0f },
            { "Chorus Voices", 0.5f }, { "Chorus Stereo", 0.5f }, { "Chorus Interpolation", 0.0f },
            { "Chorus Tail", 0.0f }, { "Envelope Switch", 0.0f }, { "Envelope Destination", 0.0f },
            { "Envelope Attack", 0.5f }, { "Envelope Release", 0.5f }, { "Output", 0.5f },
            { "DSP Bypass", 0.0f }
        };

        /* addParameter gives ownership of each raw new Parameter to the AudioProcessor, which
           deletes them with itself. */
        for (const auto& [name, defaultValue] : parameters)
            addParameter (new Parameter (name, defaultValue));
    }

    const juce::String getName() const override { return "Quillon"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    /* The using-declaration above keeps the inherited double-precision processBlock overload
       visible beside this empty float one. */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    /* One unnamed program that cannot be switched or renamed. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override { SettingsXml::getState (*this, destData); }
    void setStateInformation (const void* data, int sizeInBytes) override { SettingsXml::setState (*this, data, sizeInBytes); }

private:
    /** Holds the value it is given as it is, like the plug-in's parameters within 0..1. */
    class Parameter : public juce::AudioProcessorParameter
    {
    public:
        /* Starts at its default, and setValue stores any float unchecked, so a value outside 0..1
           stays exactly as given. */
        Parameter (juce::String parameterName, float defaultValueToUse)
            : name (std::move (parameterName)), defaultValue (defaultValueToUse), value (defaultValueToUse) {}

        float getValue() const override { return value; }
        void setValue (float newValue) override { value = newValue; }
        float getDefaultValue() const override { return defaultValue; }
        /* Truncates the stored name to the length the caller allows. */
        juce::String getName (int maximumStringLength) const override { return name.substring (0, maximumStringLength); }
        juce::String getLabel() const override { return {}; }
        /* Parses the text as a number, and JUCE's getFloatValue gives 0 when the text holds none. */
        float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

    private:
        juce::String name;
        float defaultValue, value;
    };
};
