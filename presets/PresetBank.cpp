#include "presets/PresetBank.h"

#include "presets/PresetBankJson.h"
#include "processor/SafeFile.h"

namespace
{
juce::Result failFor (const juce::File& bankFile, const juce::String& action, const juce::String& reason)
{
    return juce::Result::fail ("Could not " + action + " the bank file \"" + bankFile.getFullPathName() + "\": " + reason);
}
} // namespace

PresetBank::PresetBank() = default;

int PresetBank::getNumPresets() const
{
    return presets.size();
}

Preset* PresetBank::getPreset (int index) const
{
    // OwnedArray's operator[] checks the range under the list's lock.
    return presets[index];
}

bool PresetBank::hasPresets() const
{
    return getNumPresets() > 0;
}

const juce::File& PresetBank::getFile() const
{
    return file;
}

juce::Result PresetBank::loadFromFile (const juce::File& bankFile)
{
    if (! bankFile.existsAsFile())
        return juce::Result::fail ("File doesn't exists");

    if (! bankFile.hasWriteAccess())
        return juce::Result::fail ("File can't be written to");

    juce::MemoryBlock bytes;

    if (const auto read = SafeFile::read (bankFile, maximumFileBytes, bytes); read.failed())
        return failFor (bankFile, "read", read.getErrorMessage());

    // As File::loadFileAsString reads it: UTF-8 or, with a byte order mark, UTF-16; bytes that
    // are not UTF-8 are taken as Windows-1252. JUCE looks one byte beyond a text that is nothing
    // but a UTF-8 byte order mark, so a zero that is not counted follows the bytes.
    const auto numBytes = (int) bytes.getSize();
    bytes.append ("", 1);
    const auto text = juce::String::createStringFromData (bytes.getData(), numBytes);

    PresetBankJson::PresetList loaded;

    if (const auto read = PresetBankJson::read (text, loaded); read.failed())
        return read;

    presets.swapWith (loaded);
    file = bankFile;
    return juce::Result::ok();
}

juce::Result PresetBank::saveToFile (const juce::File& bankFile)
{
    const juce::ScopedLock lock (saveLock);

    if (! bankFile.hasWriteAccess())
        return juce::Result::fail ("File can't be written to: " + bankFile.getFullPathName());

    // Not File::hasFileExtension, which ignores letter case.
    if (bankFile.getFileExtension() != PresetLocations::getBankExtension())
        return juce::Result::fail ("File to save must have extension: " + PresetLocations::getBankExtension());

    const auto text = PresetBankJson::write (presets);
    const auto written = SafeFile::replace (bankFile, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));

    if (written.failed())
        return failFor (bankFile, "write", written.getErrorMessage());

    return juce::Result::ok();
}

juce::Result PresetBank::save()
{
    // Only a bank that never had a file goes to the default one: a bank whose own file has gone
    // or turned read-only must not silently overwrite another bank.
    if (file != juce::File())
        return saveToFile (file);

    // Without the folder the default file would land in the file system's root.
    if (locations.getPresetsFolder() == juce::File())
        return juce::Result::fail ("Could not write the bank file \"" + locations.factoryBankFileName
                                   + "\": the presets folder cannot be created");

    return saveToFile (locations.getDefaultBankFile());
}

juce::Result PresetBank::saveAs (const juce::File& chosenFile)
{
    const auto bankFile = withBankExtension (chosenFile);
    const auto saved = saveToFile (bankFile);

    if (saved.wasOk())
        loadFromFile (bankFile);

    return saved;
}

juce::Result PresetBank::removePreset (Preset* preset)
{
    if (preset == nullptr || ! presets.contains (preset))
        return juce::Result::fail ("The preset is not in this bank");

    presets.removeObject (preset);
    return juce::Result::ok();
}

bool PresetBank::hasUnsavedChanges() const
{
    if (! file.existsAsFile())
        return true;

    PresetBank saved;
    return saved.loadFromFile (file).failed() || ! saved.isEqualTo (*this);
}

bool PresetBank::isEqualTo (const PresetBank& other) const
{
    if (file != other.file || ! author.isEqualTo (other.author) || getNumPresets() != other.getNumPresets())
        return false;

    for (int i = 0; i < getNumPresets(); ++i)
    {
        const auto* mine = getPreset (i);
        const auto* theirs = other.getPreset (i);

        // Null only when a list shrank after its count was read.
        if (mine == nullptr || theirs == nullptr || ! mine->isEqualTo (*theirs))
            return false;
    }

    return true;
}

juce::File PresetBank::withBankExtension (const juce::File& chosenFile)
{
    const auto extension = PresetLocations::getBankExtension();

    if (chosenFile.getFileExtension() == extension)
        return chosenFile;

    return chosenFile.getSiblingFile (chosenFile.getFileNameWithoutExtension() + extension);
}
