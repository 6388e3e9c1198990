/*
 * Converts the 0..1 value of each of the 13 parameters to display text and back, picking the
 * conversion by index. The helpers in the anonymous namespace parse and format each kind of
 * parameter, and the static ...ForValue readings are shared with the processor, so text and sound
 * agree on thresholds. setValue() drops non-finite input, clamps, stores atomically and forwards
 * the value.
 */
#include "processor/FloatParameter.h"

#include "processor/FrequencyTaper.h"
#include "processor/LumoChorusAudioProcessor.h"

#include <cmath>

namespace
{
// "Chorus Frequency": the chorus rate and the displayed number are two linear readings of the
// taper's step.
constexpr float rateHzPerStep = 0.002502002f;
constexpr float displayPerStep = 0.005004504f;
constexpr float lowestRateHz = 0.01f;
constexpr float lowestDisplay = 0.01f;
constexpr int lowestStep = FrequencyTaper::lowestStep;

// The taper is indexed in percent, so a value of 0.5 is asked for as 50.
double frequencyStep (float value)
{
    const float percent = 100.0f * value;
    return FrequencyTaper::stepForPercent ((double) percent);
}

float frequencyDisplayNumber (float value)
{
    // Counts steps up from the taper's lowest step, so the lowest step shows 0.01 and each step
    // above it adds displayPerStep.
    return (float) (frequencyStep (value) - lowestStep) * displayPerStep + lowestDisplay;
}

// Inverse of the display: aims at the middle of the step the text names, so that a text produced
// by getText() reads back to a value that shows the very same text.
float valueForFrequencyText (const juce::String& text)
{
    // Strips "hz" in any case and all whitespace, so "0.5 Hz", "0.5hz" and "0.5" all read as 0.5.
    const auto number = text.replace ("hz", "", true).removeCharacters (" \t\r\n").getFloatValue();
    if (std::isnan (number))
        return 0.0f;

    // Numbers outside the range land on the nearer end: 250 reads as 100, and 0 reads as 0.01.
    const auto display = juce::jlimit (0.01f, 100.0f, number);
    // Rounds to a whole step, so a number that falls between two displayed values picks the nearer
    // step.
    const auto step = std::round ((display - lowestDisplay) / displayPerStep) + lowestStep;
    const auto percent = FrequencyTaper::percentForStep (step + 0.5);
    return juce::jlimit (0.0f, 1.0f, (float) (percent / 100.0));
}

//==============================================================================
juce::String percentText (float value)
{
    // Truncates toward zero: 0.999 shows "99%", and only 1.0 shows "100%".
    return juce::String ((int) (100.0f * value)) + "%";
}

// The rest of the text after removing the unit characters, limited to the top of the range.
float valueForLimitedNumber (const juce::String& text, const juce::String& unitCharacters, float maximum)
{
    // removeCharacters drops each listed character wherever it occurs rather than removing the
    // unit as a word; "250 ms" still reads as 250.
    const auto number = text.removeCharacters (unitCharacters).getFloatValue();
    if (std::isnan (number))
        return 0.0f;

    const auto limited = juce::jmin (number, maximum);
    // Negative numbers give 0. With a maximum of 500, "250ms" gives 0.5 and "900ms" is capped to
    // 1.
    return limited < 0.0f ? 0.0f : limited / maximum;
}

float valueForSwitchText (const juce::String& text, const char* word)
{
    // Matches anywhere in the text and ignores case, so "ON", "turn on" and "mono" all count as
    // containing the word.
    return text.containsIgnoreCase (word) ? 1.0f : 0.0f;
}

float valueForWaveformText (const juce::String& text)
{
    // These values sit exactly on the thresholds of waveformCodeForValue(), so each name reads
    // back to its own code; any other text, "Saw" included, gives 0.3.
    if (text.equalsIgnoreCase ("sine"))
        return 0.0f;
    if (text.equalsIgnoreCase ("triangle"))
        return 0.1f;
    if (text.equalsIgnoreCase ("square"))
        return 0.2f;
    return 0.3f;
}

float valueForVoicesText (const juce::String& text)
{
    // Only a leading whole number counts: "3 voices" gives 0.25, while "5", empty text or text
    // that does not parse falls to 0.75, which reads as five voices.
    switch (text.getIntValue())
    {
        case 2: return 0.0f;
        case 3: return 0.25f;
        case 4: return 0.5f;
        default: return 0.75f;
    }
}

float valueForDestinationText (const juce::String& text)
{
    // 0.3 is above the 0.1 boundary of isRateDestinationForValue(), so "Depth" reads back as
    // depth; any other text selects the rate.
    if (text.equalsIgnoreCase ("depth"))
        return 0.3f;
    return 0.0f;
}
} // namespace

//==============================================================================
FloatParameter::FloatParameter (const juce::String& parameterName, int indexToUse,
                                LumoChorusAudioProcessor* ownerToUse, float defaultValueToUse)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (parameterName.removeCharacters (" "), 1), parameterName),
      defaultValue (defaultValueToUse),
      value (defaultValueToUse),
      index (indexToUse),
      owner (ownerToUse)
{
    jassert (owner != nullptr);
    // Sends the default through the same clamp and processor hand-off as a host change, so the
    // processor gets each parameter's starting setting during construction.
    setValue (defaultValue);
}

float FloatParameter::getValue() const
{
    return value.load (std::memory_order_relaxed);
}

void FloatParameter::setValue (float newValue)
{
    // Hosts, host state and hand-edited preset files can all deliver junk; out-of-range values would
    // drive the delay-line read position out of its buffer.
    if (! std::isfinite (newValue))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, newValue);
    value.store (clamped, std::memory_order_relaxed);
    owner->applyParameterChange (index, clamped);
}

float FloatParameter::chorusRateHzForValue (float v)
{
    return (float) (frequencyStep (v) - lowestStep) * rateHzPerStep + lowestRateHz;
}

int FloatParameter::waveformCodeForValue (float v)
{
    const auto v64 = (double) v;
    // Compared in double: the float 0.1f is slightly above 0.1, so the text value 0.1f still
    // reaches code 2; a negative value gives 0.
    return v64 >= 0.3   ? 4
           : v64 >= 0.2 ? 3
           : v64 >= 0.1 ? 2
           : v64 >= 0.0 ? 1
                        : 0;
}

int FloatParameter::voiceCountForValue (float v)
{
    const auto v64 = (double) v;
    return v64 >= 0.75   ? 5
           : v64 >= 0.5  ? 4
           : v64 >= 0.25 ? 3
           : v64 >= 0.0  ? 2
                         : 0;
}

float FloatParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String FloatParameter::getName (int) const
{
    return name;
}

juce::String FloatParameter::getLabel() const
{
    return {};
}

int FloatParameter::getNumSteps() const
{
    return 1000;
}

juce::String FloatParameter::getText (float v, int) const
{
    switch (index)
    {
        case chorusFrequencyIndex: return juce::String (frequencyDisplayNumber (v), 2) + "Hz";
        case chorusDepthIndex:
        case chorusStereoIndex:
        case outputIndex: return percentText (v);
        case chorusWaveformIndex:
        {
            static const char* const names[] = { "Sine", "Sine", "Triangle", "Square", "Saw" };
            // Code 0 (negative values) and code 1 both print "Sine".
            return names[waveformCodeForValue (v)];
        }
        case chorusVoicesIndex:
        {
            const auto voices = voiceCountForValue (v);
            return juce::String (voices < 2 ? 2 : voices);
        }
        case chorusInterpolationIndex: return isLinearInterpolationForValue (v) ? "Linear" : "Cubic";
        case chorusTailIndex:
        case envelopeSwitchIndex: return isSwitchOnForValue (v) ? "on" : "off";
        case envelopeDestinationIndex: return isRateDestinationForValue (v) ? "Frequency" : "Depth";
        // A value of 0.5 shows as 250 ms, and 1 shows as the full 500 ms.
        case envelopeAttackIndex: return juce::String (maxAttackMs * v) + "ms";
        case envelopeReleaseIndex: return juce::String (maxReleaseMs * v) + "ms";
        // Shows the processing state: bypassed shows "off", and getValueForText() maps "off" back
        // to bypassed.
        case dspBypassIndex: return isBypassedForValue (v) ? "off" : "on";
        default: return {};
    }
}

float FloatParameter::getValueForText (const juce::String& text) const
{
    switch (index)
    {
        case chorusFrequencyIndex: return valueForFrequencyText (text);
        case chorusDepthIndex:
        case chorusStereoIndex:
        case outputIndex: return valueForLimitedNumber (text, "%", 100.0f);
        case chorusWaveformIndex: return valueForWaveformText (text);
        case chorusVoicesIndex: return valueForVoicesText (text);
        case chorusInterpolationIndex: return text.equalsIgnoreCase ("cubic") ? 1.0f : 0.0f;
        case chorusTailIndex:
        case envelopeSwitchIndex: return valueForSwitchText (text, "on");
        case envelopeDestinationIndex: return valueForDestinationText (text);
        case envelopeAttackIndex: return valueForLimitedNumber (text, "ms", maxAttackMs);
        case envelopeReleaseIndex: return valueForLimitedNumber (text, "ms", maxReleaseMs);
        case dspBypassIndex: return valueForSwitchText (text, "off");
        default: return 0.0f;
    }
}
