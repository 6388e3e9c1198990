#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** Helpers for the settings tests: a processor and its 13 parameter values. */
namespace StateFixtures
{
using Values = std::array<float, 13>;

/** The defaults, in index order. */
constexpr Values defaultValues { 0.2f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f };

/** A new plug-in processor. */
std::unique_ptr<juce::AudioProcessor> makeProcessor();

Values getValues (const juce::AudioProcessor& processor);
void setValues (juce::AudioProcessor& processor, const Values& values);

/** The values as text, for failure messages. */
std::string describe (const Values& values);
} // namespace StateFixtures
