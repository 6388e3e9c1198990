#pragma once

#include <array>

/** The plug-in's 13 parameters in index order, as hosts, settings files and the editor know them:
    the name, the string ID that hosts and settings store them under, and the default value.
    Written out by hand, so that tests compare the plug-in against it rather than against itself. */
struct ParameterTable
{
    struct Row
    {
        const char* name;
        const char* id;
        float defaultValue;
    };

    static constexpr std::array<Row, 13> rows { {
        { "Chorus Frequency", "ChorusFrequency", 0.2f },
        { "Chorus Depth", "ChorusDepth", 0.5f },
        { "Chorus Waveform", "ChorusWaveform", 0.0f },
        { "Chorus Voices", "ChorusVoices", 0.5f },
        { "Chorus Stereo", "ChorusStereo", 0.5f },
        { "Chorus Interpolation", "ChorusInterpolation", 0.0f },
        { "Chorus Tail", "ChorusTail", 0.0f },
        { "Envelope Switch", "EnvelopeSwitch", 0.0f },
        { "Envelope Destination", "EnvelopeDestination", 0.0f },
        { "Envelope Attack", "EnvelopeAttack", 0.5f },
        { "Envelope Release", "EnvelopeRelease", 0.5f },
        { "Output", "Output", 0.5f },
        { "DSP Bypass", "DSPBypass", 0.0f },
    } };
};
