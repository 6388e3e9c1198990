#pragma once

#include <juce_core/juce_core.h>

/** Who made a preset: four texts, all empty until set. Copied by value. */
class PresetAuthor
{
public:
    void setName (const juce::String& newName);
    void setEmail (const juce::String& newEmail);
    void setWebsite (const juce::String& newWebsite);
    void setBio (const juce::String& newBio);

    juce::String getName() const;
    juce::String getEmail() const;
    juce::String getWebsite() const;
    juce::String getBio() const;

    /** True when all four texts are equal, letter case included. */
    bool isEqualTo (const PresetAuthor& other) const;

private:
    juce::String name, email, website, bio;
};
