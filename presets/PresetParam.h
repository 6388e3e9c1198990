#pragma once

#include <juce_core/juce_core.h>

/** One stored parameter value of a bank preset: a name and a value, both unchecked (no range
    test, no comparison with the plug-in's parameters) and fixed at construction. */
class PresetParam
{
public:
    PresetParam (const juce::String& name, float value);

    float getValue() const;
    juce::String getName() const;

private:
    float value;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (PresetParam)
};
