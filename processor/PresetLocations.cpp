/*
 * Works out where presets live: a chain of four folders from the user's music folder, through
 * "Audio Music Apps", the maker folder and "Presets", down to the product folder, which holds the
 * factory bank file. getFolderChain only computes paths; getPresetsFolder creates each missing
 * folder before checking the innermost one, while findPresetsFolder only checks.
 */
#include "processor/PresetLocations.h"

namespace
{
// The results of the individual creations are deliberately ignored: the final isDirectory()
// check of getPresetsFolder() alone decides whether the chain is usable.
void createFolderIfMissing (const juce::File& folder)
{
    if (! folder.isDirectory())
        folder.createDirectory();
}
} // namespace

// Spaces are stripped from both configured names, so a name such as "A B" becomes the folder "AB".
PresetLocations::PresetLocations()
    : factoryBankFileName ("FactoryBank" + getBankExtension()),
      productFolderName (juce::String (QUILLON_PRODUCT_NAME).removeCharacters (" ")),
      makerFolderName (juce::String (QUILLON_COMPANY_NAME).removeCharacters (" "))
{
}

juce::String PresetLocations::getBankExtension()
{
    return ".tnb";
}

juce::String PresetLocations::getPresetExtension()
{
    return ".tnp";
}

PresetLocations::FolderChain PresetLocations::getFolderChain() const
{
    FolderChain chain;
    chain.music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    chain.apps = chain.music.getChildFile ("Audio Music Apps");
    chain.presets = juce::File (chain.apps.getFullPathName() + "/" + makerFolderName + "/Presets");
    chain.product = juce::File (chain.presets.getFullPathName() + "/" + productFolderName);
    return chain;
}

juce::File PresetLocations::getPresetsFolder() const
{
    const auto chain = getFolderChain();
    // The list runs from outermost to innermost, so each folder's parent is attempted before the
    // folder itself.
    for (const auto& folder : { chain.music, chain.apps, chain.presets, chain.product })
        createFolderIfMissing (folder);

    return chain.product.isDirectory() ? chain.product : juce::File();
}

juce::File PresetLocations::findPresetsFolder() const
{
    const auto product = getFolderChain().product;
    return product.isDirectory() ? product : juce::File();
}

juce::File PresetLocations::getDefaultBankFile() const
{
    return juce::File (getPresetsFolder().getFullPathName() + "/" + factoryBankFileName);
}
