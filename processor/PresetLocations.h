#pragma once

#include <juce_core/juce_core.h>

/** Where the user's presets live and what their files are called.

    The preset folder is <user music folder>/Audio Music Apps/Lumotek/Presets/Quillon, where the
    user music folder is JUCE's userMusicDirectory (on Linux the XDG music folder, or ~/Music when
    none is configured). Immutable after construction; getPresetsFolder() touches the file system
    on the caller's thread, so never call it from the audio thread. */
class PresetLocations
{
public:
    PresetLocations();

    /** ".tnb", the extension of preset-bank files, with its leading point. */
    static juce::String getBankExtension();

    /** ".tnp", the extension of single-preset files, with its leading point. */
    static juce::String getPresetExtension();

    /** The preset folder, with every missing folder of its chain created first. Every call walks
        the whole chain again, so a folder deleted meanwhile is made anew. Returns an empty File
        when the folder does not exist afterwards (a plain file in the way, no permission). */
    juce::File getPresetsFolder() const;

    /** The preset folder when it exists already, else an empty File. Creates nothing, so it is
        safe wherever the plug-in is merely instantiated (host scans, build tools). */
    juce::File findPresetsFolder() const;

    /** The factory bank file inside the preset folder, whether or not it exists. Only the folder
        is created. With an empty preset folder this names "/FactoryBank.tnb". */
    juce::File getDefaultBankFile() const;

    juce::String factoryBankFileName;
    juce::String productFolderName;
    juce::String makerFolderName;

private:
    struct FolderChain
    {
        juce::File music, apps, presets, product;
    };

    FolderChain getFolderChain() const;
};
