#pragma once

#include "tests/support/ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>

/** Points HOME at a fresh temporary folder, and XDG_DATA_HOME at its ".local/share", for its
    lifetime, and restores the old values after. Tests must never read or write the real home
    folder, nor the user's data folder (the trash lives there). */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
    ScopedEnvironmentVariable home, dataHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
