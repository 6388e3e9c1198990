/*
 * Tests the processor's thirteen FloatParameters. They check the order, names, ids and defaults
 * against ParameterTable, the text shown for values and the value read from typed text, clamping
 * in setValue, and how values reach the processor's fields and its chorus. ProcessorTestAccess
 * reads the internal gains, rates and chorus settings. The chorus tests first prepare the
 * processor and run its startup, then process a block, since settings reach the chorus at the next
 * block.
 */
#include "tests/processor/ProcessorFixtures.h"
#include "tests/processor/ProcessorTestAccess.h"
#include "tests/support/ParameterTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Access = ProcessorTestAccess;

// The index is one of the Index values below, the parameter's position in getParameters.
FloatParameter& parameterAt (LumoChorusAudioProcessor& processor, int index)
{
    auto* parameter = dynamic_cast<FloatParameter*> (processor.getParameters()[index]);
    EXPECT_NE (parameter, nullptr);
    return *parameter;
}

// Positions in getParameters(), from 0 for frequency to 12 for bypass. The first test checks this
// order against the processor's fields.
enum Index
{
    frequency,
    depth,
    waveform,
    voices,
    stereo,
    interpolation,
    tail,
    envelopeSwitch,
    destination,
    attack,
    release,
    output,
    bypass
};
} // namespace

TEST (FloatParameter, NamesIdsAndDefaultsInIndexOrder)
{
    const auto& rows = ParameterTable::rows;

    LumoChorusAudioProcessor processor;
    // Thirteen parameters, matching the enumerators 0 to 12. The loop reads rows and fields at
    // each of them.
    ASSERT_EQ (processor.getParameters().size(), 13);
    const FloatParameter* const fields[] = {
        processor.chorusFrequency, processor.chorusDepth, processor.chorusWaveform, processor.chorusVoices,
        processor.chorusStereo, processor.chorusInterpolation, processor.chorusTail, processor.envelopeSwitch,
        processor.envelopeDestination, processor.envelopeAttack, processor.envelopeRelease, processor.output,
        processor.dspBypass
    };

    for (int i = 0; i < 13; ++i)
    {
        SCOPED_TRACE (rows[(size_t) i].name);
        auto& parameter = parameterAt (processor, i);
        EXPECT_EQ (&parameter, fields[i]);
        EXPECT_EQ (parameter.getIndex(), i);
        EXPECT_EQ (parameter.getParameterIndex(), i);
        EXPECT_EQ (parameter.getName (12), rows[(size_t) i].name); // whole, despite the limit
        EXPECT_EQ (parameter.getParameterID(), rows[(size_t) i].id);
        EXPECT_EQ (parameter.getDefaultValue(), rows[(size_t) i].defaultValue);
        EXPECT_EQ (parameter.getValue(), rows[(size_t) i].defaultValue);
        // Every parameter has 1000 steps, the switches and choices included.
        EXPECT_EQ (parameter.getNumSteps(), 1000);
        EXPECT_EQ (parameter.getLabel(), "");
    }
}

TEST (FloatParameter, DisplayTexts)
{
    struct Row
    {
        int index;
        float value;
        const char* text;
    };
    // Thresholds shown by the rows: waveform is Sine at 0, Triangle from 0.1 to 0.15, Square at
    // 0.2 and Saw from 0.3 upward; voices still shows "4" at 0.74 and "5" at 0.75; tail is "off"
    // at 0.5 and "on" at 0.51, while interpolation is already Cubic at 0.5. Depth 0.999 shows
    // "99%", so percentages are not rounded up. Attack 0.123 shows 61.5ms, so attack spans 0 to
    // 500 ms. Bypass shows "on" below 0.5 and "off" from 0.5, naming the effect's state and not
    // the parameter's value.
    const Row rows[] = {
        { frequency, 0.0f, "0.01Hz" },
        { frequency, 0.2f, "0.32Hz" },
        { frequency, 1.0f, "100.00Hz" },
        { depth, 0.999f, "99%" },
        { depth, 0.0f, "0%" },
        { depth, 1.0f, "100%" },
        { waveform, 0.0f, "Sine" },
        { waveform, 0.1f, "Triangle" },
        { waveform, 0.15f, "Triangle" },
        { waveform, 0.2f, "Square" },
        { waveform, 0.3f, "Saw" },
        { waveform, 1.0f, "Saw" },
        { voices, 0.0f, "2" },
        { voices, 0.25f, "3" },
        { voices, 0.74f, "4" },
        { voices, 0.75f, "5" },
        { stereo, 0.5f, "50%" },
        { output, 0.25f, "25%" },
        { interpolation, 0.49f, "Linear" },
        { interpolation, 0.5f, "Cubic" },
        { tail, 0.5f, "off" },
        { tail, 0.51f, "on" },
        { envelopeSwitch, 0.0f, "off" },
        { envelopeSwitch, 1.0f, "on" },
        { destination, 0.0f, "Frequency" },
        { destination, 0.099f, "Frequency" },
        { destination, 0.1f, "Depth" },
        { destination, 0.3f, "Depth" },
        { attack, 0.5f, "250ms" },
        { attack, 0.123f, "61.5ms" },
        { attack, 1.0f, "500ms" },
        { release, 0.5f, "500ms" },
        { release, 0.0f, "0ms" },
        { bypass, 0.0f, "on" },
        { bypass, 0.49f, "on" },
        { bypass, 0.5f, "off" },
        { bypass, 1.0f, "off" },
    };

    LumoChorusAudioProcessor processor;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "index " << row.index << " value " << row.value);
        // getText is given a length of 4, yet texts such as "100.00Hz" come back whole.
        EXPECT_EQ (parameterAt (processor, row.index).getText (row.value, 4), row.text);
    }
}

TEST (FloatParameter, ValuesForTypedTexts)
{
    struct Row
    {
        int index;
        const char* text;
        float value;
    };
    // Numbers are clamped: "150%" gives 1 and "-5%" gives 0. Unreadable numbers give 0, "nan"
    // gives 0 and "inf" gives 1. Names match in any case. Unknown words give the last choice for
    // waveform and voices, "on" for tail and Frequency for destination. Voices "7" clamps to five
    // voices. Attack "1000" caps at 500 ms, while release "250ms" is a quarter of its range.
    // Bypass "Off" gives 1.
    const Row rows[] = {
        { depth, "42%", 0.42f },
        { depth, "150%", 1.0f },
        { depth, "-5%", 0.0f },
        { depth, "abc", 0.0f },
        { depth, "nan", 0.0f },
        { depth, "inf", 1.0f },
        { stereo, "75", 0.75f },
        { output, "100 %", 1.0f },
        { waveform, "sine", 0.0f },
        { waveform, "TRIANGLE", 0.1f },
        { waveform, "Square", 0.2f },
        { waveform, "SAW", 0.3f },
        { waveform, "Saw", 0.3f },
        { waveform, "xyz", 0.3f },
        { voices, "2", 0.0f },
        { voices, "3", 0.25f },
        { voices, "4", 0.5f },
        { voices, "7", 0.75f },
        { voices, "abc", 0.75f },
        { interpolation, "CUBIC", 1.0f },
        { interpolation, "Linear", 0.0f },
        { tail, "on", 1.0f },
        { tail, "None", 1.0f },
        { tail, "off", 0.0f },
        { envelopeSwitch, "ON", 1.0f },
        { destination, "Depth", 0.3f },
        { destination, "frequency", 0.0f },
        { destination, "xyz", 0.0f },
        { attack, "250ms", 0.5f },
        { attack, "1000", 1.0f },
        { attack, "-3ms", 0.0f },
        { attack, "abc", 0.0f },
        { release, "250ms", 0.25f },
        { release, "2000ms", 1.0f },
        { bypass, "Off", 1.0f },
        { bypass, "on", 0.0f },
    };

    LumoChorusAudioProcessor processor;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "index " << row.index << " text " << row.text);
        // EXPECT_FLOAT_EQ allows a few units in the last place, since "42%" need not give exactly
        // 0.42f.
        EXPECT_FLOAT_EQ (parameterAt (processor, row.index).getValueForText (row.text), row.value);
    }
}

TEST (FloatParameter, FrequencyTextReadsBackToTheSameText)
{
    LumoChorusAudioProcessor processor;
    auto& parameter = parameterAt (processor, frequency);

    // 20001 evenly spaced values from 0 to 1 are each turned into text, read back and shown again.
    // The second text must match the first, and the value read back must lie within 0..1.
    for (int step = 0; step <= 20000; ++step)
    {
        const auto value = (float) step / 20000.0f;
        const auto text = parameter.getText (value, 0);
        const auto readBack = parameter.getValueForText (text);
        ASSERT_GE (readBack, 0.0f);
        ASSERT_LE (readBack, 1.0f);
        ASSERT_EQ (parameter.getText (readBack, 0), text) << "value " << value;
    }

    struct Row
    {
        const char* typed;
        const char* shown;
    };
    // Typed rates below the range show the lowest rate and rates above it the highest. The case of
    // the unit and spaces do not matter.
    const Row rows[] = { { "abc", "0.01Hz" }, { "-5Hz", "0.01Hz" }, { "1000 Hz", "100.00Hz" }, { "0.32 HZ", "0.32Hz" } };
    for (const auto& row : rows)
        EXPECT_EQ (parameter.getText (parameter.getValueForText (row.typed), 0), row.shown) << row.typed;
}

TEST (FloatParameter, SetValueClampsAndIgnoresNonFiniteValues)
{
    LumoChorusAudioProcessor processor;
    auto& parameter = parameterAt (processor, depth);

    // Starting from 0.25 means any change made by a non-finite value would show.
    parameter.setValue (0.25f);
    for (const auto junk : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        parameter.setValue (junk);
        EXPECT_EQ (parameter.getValue(), 0.25f);
    }

    // Finite values outside 0..1 are clamped, not ignored.
    parameter.setValue (2.0f);
    EXPECT_EQ (parameter.getValue(), 1.0f);
    parameter.setValue (-1.0f);
    EXPECT_EQ (parameter.getValue(), 0.0f);
}

TEST (FloatParameter, ConstructionLeavesTheProcessorsFieldsAtTheirResetValues)
{
    LumoChorusAudioProcessor processor;

    EXPECT_EQ (Access::dryGain (processor), 0.5f);
    EXPECT_EQ (Access::wetGain (processor), 0.5f);
    EXPECT_EQ (Access::midGainTarget (processor), 1.0f);
    EXPECT_EQ (Access::sideGainTarget (processor), 1.0f);
    EXPECT_EQ (Access::baseRate (processor), 1.0f);
    EXPECT_FALSE (processor.isBypassed());

    processor.prepareToPlay (44100.0, 512); // the parameters reach the fields again
    // After prepareToPlay the fields match the rows of the next test for output 0.5 (wet 0.25, dry
    // 0.75) and frequency 0.2 (0.1626221 Hz).
    EXPECT_EQ (Access::wetGain (processor), 0.25f);
    EXPECT_EQ (Access::dryGain (processor), 0.75f);
    EXPECT_NEAR (Access::baseRate (processor), 0.1626221f, 1.0e-6f);
}

TEST (FloatParameter, MapsValuesOntoTheProcessor)
{
    auto processor = ProcessorFixtures::makePrepared();

    struct RateRow
    {
        float value;
        float rateHz;
    };
    // The rate runs from 0.01 Hz at 0 to 50 Hz at 1. At 0.2 it is 0.1626221 Hz, where a straight
    // line would give about 10 Hz, so the mapping is not linear.
    for (const auto row : { RateRow { 0.0f, 0.01f }, RateRow { 0.2f, 0.1626221f }, RateRow { 1.0f, 50.0f } })
    {
        processor->chorusFrequency->setValue (row.value);
        EXPECT_NEAR (Access::baseRate (*processor), row.rateHz, 1.0e-5f) << row.value;
    }

    struct GainRow
    {
        float value;
        float wet;
        float dry;
    };
    // Wet and dry add up to 1 in every row, and at 0.5 the wet gain is 0.25, not 0.5.
    for (const auto row : { GainRow { 0.0f, 0.0f, 1.0f }, GainRow { 0.5f, 0.25f, 0.75f }, GainRow { 1.0f, 1.0f, 0.0f } })
    {
        processor->output->setValue (row.value);
        EXPECT_FLOAT_EQ (Access::wetGain (*processor), row.wet) << row.value;
        EXPECT_FLOAT_EQ (Access::dryGain (*processor), row.dry) << row.value;
    }

    struct WidthRow
    {
        float value;
        float mid;
        float side;
    };
    // At 0.5 mid and side are equal. From there upward they add up to 1 and side grows to 2/3. At
    // 0 mid is 0.5 and side is 0.
    for (const auto row : { WidthRow { 0.0f, 0.5f, 0.0f }, WidthRow { 0.5f, 0.5f, 0.5f },
                            WidthRow { 0.75f, 0.4f, 0.6f }, WidthRow { 1.0f, 1.0f / 3.0f, 2.0f / 3.0f } })
    {
        processor->chorusStereo->setValue (row.value);
        EXPECT_FLOAT_EQ (Access::midGainTarget (*processor), row.mid) << row.value;
        EXPECT_FLOAT_EQ (Access::sideGainTarget (*processor), row.side) << row.value;
    }

    // Bypass is on from 0.5 upward. Going back to 0.0 last checks that it turns off again.
    for (const auto& row : { std::pair<float, bool> { 0.49f, false }, { 0.5f, true }, { 1.0f, true }, { 0.0f, false } })
    {
        processor->dspBypass->setValue (row.first);
        EXPECT_EQ (processor->isBypassed(), row.second) << row.first;
    }
}

TEST (FloatParameter, ChorusSettingsReachTheChorus)
{
    using Chorus = TindralDSP::Chorus;
    struct Row
    {
        int index;
        float value;
        int chorusIndex;
        float setting;
    };
    // Waveform maps to chorus settings 1 to 4 and voices to a count of 2 to 5. Interpolation gives
    // 2 below 0.5 and 3 from 0.5. Stereo becomes 1 only above 0.5. Depth passes through unchanged,
    // and frequency 1 gives the 50 Hz rate.
    const Row rows[] = {
        { depth, 0.7f, Chorus::gainIndex, 0.7f },
        { waveform, 0.0f, Chorus::waveformIndex, 1.0f },
        { waveform, 0.1f, Chorus::waveformIndex, 2.0f },
        { waveform, 0.15f, Chorus::waveformIndex, 2.0f },
        { waveform, 0.2f, Chorus::waveformIndex, 3.0f },
        { waveform, 0.3f, Chorus::waveformIndex, 4.0f },
        { voices, 0.0f, Chorus::voicesIndex, 2.0f },
        { voices, 0.25f, Chorus::voicesIndex, 3.0f },
        { voices, 0.74f, Chorus::voicesIndex, 4.0f },
        { voices, 0.75f, Chorus::voicesIndex, 5.0f },
        { interpolation, 0.49f, Chorus::interpolationIndex, 2.0f },
        { interpolation, 0.5f, Chorus::interpolationIndex, 3.0f },
        { stereo, 0.5f, Chorus::stereoIndex, 0.0f },
        { stereo, 0.51f, Chorus::stereoIndex, 1.0f },
        { frequency, 1.0f, Chorus::rateIndex, 50.0f }
    };

    auto processor = ProcessorFixtures::makePrepared();
    // Each row changes one parameter and is not undone, so every check also runs with the settings
    // of all the rows before it.
    ProcessorFixtures::runStartup (*processor);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "index " << row.index << " value " << row.value);
        parameterAt (*processor, row.index).setValue (row.value);

        // A silent block of two channels and 16 samples is enough, since only the settings it
        // hands on are checked.
        juce::AudioBuffer<float> block (2, 16);
        block.clear();
        ProcessorFixtures::process (*processor, block); // settings reach the chorus at the next block
        EXPECT_NEAR (Access::chorusSetting (*processor, row.chorusIndex), row.setting, 1.0e-5f);
    }
}

TEST (FloatParameter, EnvelopeSwitchMarksTheUnmodulatedSettingsForRestoring)
{
    auto processor = ProcessorFixtures::makePrepared();
    ProcessorFixtures::runStartup (*processor); // the first processed block consumes the mark

    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    ProcessorFixtures::process (*processor, block);
    // Once the mark has been consumed, a pending reapply after the switch can only come from
    // setValue.
    ASSERT_FALSE (Access::isReapplyPending (*processor));

    processor->envelopeSwitch->setValue (0.0f);
    EXPECT_TRUE (Access::isReapplyPending (*processor));
}
