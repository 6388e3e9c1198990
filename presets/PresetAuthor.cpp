/*
 * Stores a preset author's name, email, website and bio as four texts, read and written only
 * through plain setters and getters, and compares two authors by all four at once, so two authors
 * count as the same only when every field matches exactly.
 */
#include "presets/PresetAuthor.h"

void PresetAuthor::setName (const juce::String& newName)
{
    name = newName;
}

void PresetAuthor::setEmail (const juce::String& newEmail)
{
    email = newEmail;
}

void PresetAuthor::setWebsite (const juce::String& newWebsite)
{
    website = newWebsite;
}

void PresetAuthor::setBio (const juce::String& newBio)
{
    bio = newBio;
}

juce::String PresetAuthor::getName() const
{
    return name;
}

juce::String PresetAuthor::getEmail() const
{
    return email;
}

juce::String PresetAuthor::getWebsite() const
{
    return website;
}

juce::String PresetAuthor::getBio() const
{
    return bio;
}

bool PresetAuthor::isEqualTo (const PresetAuthor& other) const
{
    // String's == compares exactly, letter case included.
    return name == other.name && email == other.email && website == other.website && bio == other.bio;
}
