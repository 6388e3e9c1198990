#include "tests/support/TemporaryHome.h"

#include <cstdlib>

TemporaryHome::TemporaryHome()
{
    if (const char* home = std::getenv ("HOME"))
    {
        previousHome = home;
        hadPreviousHome = true;
    }

    folder = juce::File::createTempFile ("quillon-home");
    folder.createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    if (hadPreviousHome)
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");

    folder.deleteRecursively();
}
