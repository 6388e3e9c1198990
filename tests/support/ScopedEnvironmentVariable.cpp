/*
 * Saves any old value of the variable, then sets or unsets it. The destructor restores the saved
 * value, or unsets the variable when there was none.
 */
#include "tests/support/ScopedEnvironmentVariable.h"

#include <cstdlib>

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* nameToSet, const char* value)
    : name (nameToSet)
{
    // Copied before setenv, which may invalidate the pointer getenv returned. The optional keeps
    // an unset variable apart from an empty one.
    if (const char* old = std::getenv (nameToSet))
        previousValue = std::string (old);

    if (value != nullptr)
        ::setenv (nameToSet, value, 1);
    else
        ::unsetenv (nameToSet);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (previousValue)
        ::setenv (name.c_str(), previousValue->c_str(), 1);
    else
        ::unsetenv (name.c_str());
}
