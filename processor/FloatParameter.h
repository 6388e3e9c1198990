#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class LumoChorusAudioProcessor;

/** The parameters' fixed indices, in the order the processor creates them. Hosts, the settings
    element and the editor's controls all address parameters by these numbers. */
enum ParameterIndex
{
    chorusFrequencyIndex = 0,
    chorusDepthIndex,
    chorusWaveformIndex,
    chorusVoicesIndex,
    chorusStereoIndex,
    chorusInterpolationIndex,
    chorusTailIndex,
    envelopeSwitchIndex,
    envelopeDestinationIndex,
    envelopeAttackIndex,
    envelopeReleaseIndex,
    outputIndex,
    dspBypassIndex
};

/** One of the processor's 13 automatable parameters: a value from 0 to 1 whose index (0 to 12,
    the order in which the processor creates them) decides how the value is shown as text and read
    back from text. What a new value does to the processor is the processor's own business: setValue()
    hands it on through LumoChorusAudioProcessor::applyParameterChange().

    The string ID is the name without spaces ("ChorusFrequency"); hosts store automation and
    sessions under it, so it must never change.

    Threads: setValue() and getValue() may be called from any thread, also with the processor's
    callback lock held; setValue() takes no lock and never touches a DSP object directly (the
    processor hands the settings on at its next block). getText() and getValueForText() read
    nothing but their argument and the index. */
class FloatParameter : public juce::AudioProcessorParameterWithID
{
public:
    /** Stores the default and pushes it through setValue() at once. The owner must outlive the
        parameter and must already hold the parameters of the lower indices. */
    FloatParameter (const juce::String& parameterName, int indexToUse,
                    LumoChorusAudioProcessor* owner, float defaultValue);

    float getValue() const override;

    /** Stores the value, clamped to 0..1 (non-finite values are ignored and leave the parameter
        as it was), and passes it with this parameter's index to the processor's
        applyParameterChange(). */
    void setValue (float newValue) override;

    float getDefaultValue() const override;

    /** The whole name; the length limit is ignored, because the settings are stored under it. */
    juce::String getName (int maximumStringLength) const override;

    /** Empty: the unit is part of the text. */
    juce::String getLabel() const override;

    /** 1000 for every parameter. */
    int getNumSteps() const override;

    /** The display text of a value ("0.32Hz", "50%", "Saw", "250ms", ...). */
    juce::String getText (float value, int maximumStringLength) const override;

    /** The value of a typed text, always within 0..1; texts that do not parse give the lowest
        value of the percentage, time and frequency parameters. */
    float getValueForText (const juce::String& text) const override;

    /** The parameter's fixed index, 0 to 12. */
    int getIndex() const noexcept { return index; }

    //==============================================================================
    /** What a value means, for the text and for the processor's settings alike. */
    static constexpr float maxAttackMs = 500.0f;
    static constexpr float maxReleaseMs = 1000.0f;

    /** "Chorus Frequency": the chorus rate in Hz, from 0.01 up to about 50 in whole taper steps. */
    static float chorusRateHzForValue (float value);

    /** "Chorus Waveform": 1 sine, 2 triangle, 3 square, 4 saw. */
    static int waveformCodeForValue (float value);

    /** "Chorus Voices": 2 to 5. */
    static int voiceCountForValue (float value);

    /** "Chorus Interpolation": linear below 0.5, cubic from 0.5 up. */
    static bool isLinearInterpolationForValue (float value) noexcept { return value < 0.5f; }

    /** "Chorus Tail" and "Envelope Switch": on above 0.5, off up to 0.5. */
    static bool isSwitchOnForValue (float value) noexcept { return value > 0.5f; }

    /** "Envelope Destination": the envelope moves the chorus rate below 0.1 and the depth from
        0.1 up (compared in double, so that the stored float 0.1 means the depth). */
    static bool isRateDestinationForValue (float value) noexcept { return (double) value < 0.1; }

    /** "DSP Bypass": bypassed from 0.5 up. */
    static bool isBypassedForValue (float value) noexcept { return value >= 0.5f; }

private:
    const float defaultValue;
    std::atomic<float> value;
    const int index;
    LumoChorusAudioProcessor* const owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
};
