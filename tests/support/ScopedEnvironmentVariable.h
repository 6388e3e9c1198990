#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/** Sets an environment variable for its lifetime, or unsets it when the value is null, and puts
    back the old value, or its absence, after. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const char* value);
    ~ScopedEnvironmentVariable();

private:
    std::string name;
    std::optional<std::string> previousValue;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
