#pragma once

#include "presets/Preset.h"
#include "processor/PresetLocations.h"

/** A list of presets and the bank file (".tnb", JSON as PresetBankJson describes) it was loaded
    from.

    Every operation that can fail returns a Result whose message can be shown to the user as it
    is. Failures change nothing: a failed load keeps the presets and the file, a failed save
    keeps whatever file was there. Call from the message thread. */
class PresetBank
{
public:
    PresetBank();

    int getNumPresets() const;

    /** The preset at index, or nullptr when the index is outside 0 to getNumPresets() - 1. */
    Preset* getPreset (int index) const;

    bool hasPresets() const;

    /** The file of the last successful load; an empty File before any. */
    const juce::File& getFile() const;

    /** Replaces the presets with a bank file's and makes it the bank's file. Fails with
        "File doesn't exists" for anything but an existing file, with "File can't be written to"
        for a file the user may not write (a read-only bank never loads), with a message naming
        the file for a pipe, a device or a file over maximumFileBytes, with the JSON parser's
        message for text that is not JSON, with "Json error: ..." for text nested too deeply or
        holding numbers too long for the parser, and with "Json error: presets array couldn't
        load" when no preset array with at least one element is there. */
    juce::Result loadFromFile (const juce::File& bankFile);

    /** Writes the presets to a bank file, replacing it whole once the new text is safely on
        disk; the bank's own file stays as it was. Fails, writing nothing, with "File can't be
        written to: " and the path when the user may not write there, with "File to save must
        have extension: .tnb" when the name does not end in exactly ".tnb" (letter case
        included), and with a message naming the file when the writing fails. A bank without
        presets is written with "presets" null, so its file never loads back. */
    juce::Result saveToFile (const juce::File& bankFile);

    /** Saves to the bank's file. A bank that never had a file saves to the default bank file in
        the presets folder, still without a file of its own afterwards; a bank whose file has
        gone is written there anew, never to another bank's file. */
    juce::Result save();

    /** Saves to the chosen file, its extension replaced by ".tnb" first when it is not exactly
        that (withBankExtension), and then loads the file back, which makes it the bank's file.
        The result is the save's: a bank without presets keeps its old file, since a file without
        presets does not load. */
    juce::Result saveAs (const juce::File& chosenFile);

    /** Removes the preset from the bank and deletes it. Nothing is written: the removal is an
        unsaved change until the next save. Fails, changing nothing, for a preset the bank does
        not hold. */
    juce::Result removePreset (Preset* preset);

    /** True unless the bank's file loads and holds exactly these presets. Also true for a bank
        without a file, and for one whose file cannot be loaded (read-only, no presets). */
    bool hasUnsavedChanges() const;

    /** True when the files, the bank authors and the presets (in order) are equal. */
    bool isEqualTo (const PresetBank& other) const;

    /** The chosen file when its extension is exactly ".tnb", else the file beside it whose name
        is the chosen name without its extension followed by ".tnb" ('Live.json' and 'Live'
        give 'Live.tnb'). */
    static juce::File withBankExtension (const juce::File& chosenFile);

    /** Larger files are refused unread; a bank of a thousand presets takes about 2 MB. */
    static constexpr size_t maximumFileBytes = 16 * 1024 * 1024;

    /** The presets in file order; the bank owns them. Open to the bank's editor, which removes
        presets through it. */
    juce::OwnedArray<Preset, juce::CriticalSection> presets;

private:
    juce::CriticalSection saveLock;
    juce::File file;
    PresetLocations locations;

    // Nothing sets it and bank files hold no bank author, but it takes part in isEqualTo.
    PresetAuthor author;

    JUCE_DECLARE_NON_COPYABLE (PresetBank)
};
