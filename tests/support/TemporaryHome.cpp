#include "tests/support/TemporaryHome.h"

#include <cstdlib>

namespace
{
std::optional<std::string> replaceVariable (const char* name, const juce::String& value)
{
    std::optional<std::string> previous;
    if (const char* old = std::getenv (name))
        previous = std::string (old);

    ::setenv (name, value.toRawUTF8(), 1);
    return previous;
}

void restoreVariable (const char* name, const std::optional<std::string>& previous)
{
    if (previous)
        ::setenv (name, previous->c_str(), 1);
    else
        ::unsetenv (name);
}
} // namespace

TemporaryHome::TemporaryHome()
{
    folder = juce::File::createTempFile ("quillon-home");
    folder.createDirectory();
    previousHome = replaceVariable ("HOME", folder.getFullPathName());
    previousDataHome = replaceVariable ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName());
}

TemporaryHome::~TemporaryHome()
{
    restoreVariable ("XDG_DATA_HOME", previousDataHome);
    restoreVariable ("HOME", previousHome);
    folder.deleteRecursively();
}
