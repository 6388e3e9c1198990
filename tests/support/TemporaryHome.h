#pragma once

#include <juce_core/juce_core.h>

/** Points HOME at a fresh temporary folder for its lifetime and restores the old value after.
    Tests must never read or write the real home folder. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
    juce::String previousHome;
    bool hadPreviousHome = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
