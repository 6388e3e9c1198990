/*
 * Builds processors for the settings tests and copies the first 13 normalised parameter values in
 * and out by parameter index. Tests can then compare whole states as Values arrays and print them
 * when a check fails.
 */
#include "tests/processor/StateFixtures.h"

#include "processor/LumoChorusAudioProcessor.h"

#include <sstream>

namespace StateFixtures
{
std::unique_ptr<juce::AudioProcessor> makeProcessor()
{
    return std::make_unique<LumoChorusAudioProcessor>();
}

Values getValues (const juce::AudioProcessor& processor)
{
    Values values {};
    const auto& parameters = processor.getParameters();

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameters[(int) i]->getValue();

    return values;
}

void setValues (juce::AudioProcessor& processor, const Values& values)
{
    const auto& parameters = processor.getParameters();

    for (size_t i = 0; i < values.size(); ++i)
        parameters[(int) i]->setValue (values[i]);
}

std::string describe (const Values& values)
{
    std::ostringstream text;
    // Nine significant digits tell any two distinct floats apart, so a failure message never
    // prints two different values alike.
    text.precision (9);

    for (auto value : values)
        text << value << ' ';

    return text.str();
}
} // namespace StateFixtures
