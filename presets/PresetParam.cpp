/*
 * Stores a name and a value given at construction and returns copies of them.
 */
#include "presets/PresetParam.h"

PresetParam::PresetParam (const juce::String& newName, float newValue)
    : value (newValue), name (newName)
{
}

float PresetParam::getValue() const
{
    return value;
}

juce::String PresetParam::getName() const
{
    return name;
}
