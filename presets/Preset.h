#pragma once

#include "presets/PresetAuthor.h"
#include "presets/PresetParam.h"

/** A named preset of a bank: a description, tags, an author and a list of parameter values.

    Data only: nothing applies the values to the processor. Used on the message thread; the
    parameter list's lock makes each single addition and indexed read atomic, no more. */
class Preset
{
public:
    /** A preset with this name and nothing else: no description, tags, values or author. */
    explicit Preset (const juce::String& name);

    void setName (const juce::String& newName);
    juce::String getName() const;

    void setDescription (const juce::String& newDescription);
    juce::String getDescription() const;

    void setAuthor (const PresetAuthor& newAuthor);
    PresetAuthor& getAuthor();
    const PresetAuthor& getAuthor() const;

    /** Read without taking the parameter list's lock. */
    int getNumParams() const;

    /** Appends a new value; the preset keeps ownership of the returned object. */
    PresetParam* addParam (const juce::String& name, float value);

    /** The value at index, or nullptr when the index is outside 0 to getNumParams() - 1. */
    PresetParam* getParam (int index) const;

    int getNumTags() const;

    /** Appends the tag as it is: duplicates and empty tags are kept. */
    void addTag (const juce::String& tag);

    /** The tag at index, or an empty text when the index is out of range. */
    juce::String getTag (int index) const;

    /** The tags joined by ", " (comma and one blank); empty for no tags. */
    juce::String getTagsAsString() const;

    /** Replaces the tags: an empty text gives none; any other text is split at every comma and
        each piece, trimmed of white space at both ends, becomes a tag, empty pieces included.
        The inverse of getTagsAsString() for tags without commas and edge blanks. */
    void setTagsFromString (const juce::String& text);

    /** True when names, descriptions, authors and tags (in order) are equal, letter case
        included, and the values are equal in number, order, name and float value (0.0 equals
        -0.0; a NaN equals nothing, not even itself). */
    bool isEqualTo (const Preset& other) const;

private:
    bool hasEqualParams (const Preset& other) const;

    juce::OwnedArray<PresetParam, juce::CriticalSection> params;
    juce::StringArray tags;
    juce::String name;
    juce::String description;
    PresetAuthor author;

    JUCE_DECLARE_NON_COPYABLE (Preset)
};
