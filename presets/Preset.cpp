/*
 * Holds a preset's name, description, author, tags and parameter values, and compares two presets
 * field by field. The parameters sit in a locked OwnedArray that deletes them with the preset.
 * setTagsFromString rebuilds the tags from comma-separated text.
 */
#include "presets/Preset.h"

Preset::Preset (const juce::String& newName)
    : name (newName)
{
}

void Preset::setName (const juce::String& newName)
{
    name = newName;
}

juce::String Preset::getName() const
{
    return name;
}

void Preset::setDescription (const juce::String& newDescription)
{
    description = newDescription;
}

juce::String Preset::getDescription() const
{
    return description;
}

void Preset::setAuthor (const PresetAuthor& newAuthor)
{
    author = newAuthor;
}

// Returns the stored author itself, so edits through it change this preset.
PresetAuthor& Preset::getAuthor()
{
    return author;
}

const PresetAuthor& Preset::getAuthor() const
{
    return author;
}

int Preset::getNumParams() const
{
    return params.size();
}

PresetParam* Preset::addParam (const juce::String& paramName, float value)
{
    // OwnedArray::add takes the list's lock.
    return params.add (new PresetParam (paramName, value));
}

PresetParam* Preset::getParam (int index) const
{
    // OwnedArray's operator[] checks the range under the list's lock.
    return params[index];
}

int Preset::getNumTags() const
{
    return tags.size();
}

void Preset::addTag (const juce::String& tag)
{
    tags.add (tag);
}

juce::String Preset::getTag (int index) const
{
    return tags[index];
}

juce::String Preset::getTagsAsString() const
{
    return tags.joinIntoString (", ");
}

void Preset::setTagsFromString (const juce::String& text)
{
    tags.clear();

    if (text.isEmpty())
        return;

    // No quote characters: every comma splits, and empty pieces stay.
    tags.addTokens (text, ",", "");
    // Example: "a, b,,c " splits into "a", " b", "" and "c ", and trimming gives "a", "b", "" and
    // "c"; getTagsAsString then returns "a, b, , c".
    tags.trim();
}

bool Preset::isEqualTo (const Preset& other) const
{
    return name == other.name
           && description == other.description
           && author.isEqualTo (other.author)
           && tags == other.tags
           && hasEqualParams (other);
}

bool Preset::hasEqualParams (const Preset& other) const
{
    // Different counts end the comparison before any value is read.
    if (getNumParams() != other.getNumParams())
        return false;

    for (int i = 0; i < getNumParams(); ++i)
    {
        const auto* mine = getParam (i);
        const auto* theirs = other.getParam (i);

        // Null only when a list shrank after its count was read.
        if (mine == nullptr || theirs == nullptr)
            return false;

        // Plain float ==: values 0.0 and -0.0 under the same name match, while a NaN makes the
        // presets unequal.
        if (mine->getName() != theirs->getName() || mine->getValue() != theirs->getValue())
            return false;
    }

    return true;
}
