/*
 * Picks a plug-in format from the binary's extension, asks that format to describe the plug-ins
 * the file holds, then chooses one by name and creates it through the format manager. A .vst3 file
 * maps to VST3 and a .so file to LADSPA; .lv2 bundles take their own path, because JUCE's LV2
 * format knows plug-ins only by URI. For LV2, the bundle's parent folder is added to the format's
 * search at most once, and only URIs named in the bundle's manifest.ttl are kept. lv2FoldersLoaded
 * and lv2UrisLoaded persist across calls on one loader, recording which folders were searched and
 * which URIs those searches added.
 */
#include "tools/host/PluginLoader.h"

namespace
{
bool isSameFolder (const juce::File& a, const juce::File& b)
{
    // Both sides are compared after following links, so a symlinked default folder still counts as
    // the same folder.
    return a.getLinkedTarget() == b.getLinkedTarget();
}

juce::String describeNames (const juce::OwnedArray<juce::PluginDescription>& descriptions)
{
    juce::StringArray names;
    for (const auto* description : descriptions)
        names.add ("\"" + description->name + "\" (" + description->fileOrIdentifier + ")");
    return names.joinIntoString (", ");
}
} // namespace

PluginLoader::PluginLoader()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
    formats.addFormat (new juce::LADSPAPluginFormat());
}

juce::AudioPluginFormat* PluginLoader::findFormat (const juce::String& formatName) const
{
    for (auto* format : formats.getFormats())
        if (format->getName() == formatName)
            return format;

    // Reached only for a name the constructor did not register; in release builds it returns null.
    jassertfalse;
    return nullptr;
}

juce::Result PluginLoader::findPlugins (const juce::File& binary, juce::OwnedArray<juce::PluginDescription>& found)
{
    if (! binary.exists())
        return juce::Result::fail ("No such file or folder: " + binary.getFullPathName());

    // This is checked first because an LV2 bundle is a folder and needs its own URI-based lookup.
    if (binary.hasFileExtension (".lv2"))
        return findLv2Plugins (binary, found);

    // Any other extension gives an empty name, which fails just below.
    const juce::String formatName = binary.hasFileExtension (".vst3") ? "VST3"
                                    : binary.hasFileExtension (".so") ? "LADSPA"
                                                                      : "";
    if (formatName.isEmpty())
        return juce::Result::fail ("Not a .vst3 bundle, an .lv2 bundle or a LADSPA .so: " + binary.getFullPathName());

    // findAllTypesForFile appends its results to found.
    findFormat (formatName)->findAllTypesForFile (found, binary.getFullPathName());

    if (found.isEmpty())
        return juce::Result::fail ("No " + formatName + " plug-in found in " + binary.getFullPathName());

    return juce::Result::ok();
}

juce::Result PluginLoader::findLv2Plugins (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& found)
{
    // JUCE's LV2 format knows plug-ins by URI only, and has already loaded the default folders.
    // Loading the bundle's parent folder adds it; the bundle's manifest names the URIs it holds.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    if (manifest.isEmpty())
        return juce::Result::fail ("No manifest.ttl in " + bundle.getFullPathName());

    auto* lv2 = findFormat ("LV2");
    bool isInDefaultFolder = false;
    const auto defaults = lv2->getDefaultLocationsToSearch();
    // True when any default LV2 location resolves to the bundle's parent folder.
    for (int i = 0; i < defaults.getNumPaths(); ++i)
        isInDefaultFolder = isInDefaultFolder || isSameFolder (defaults[i], bundle.getParentDirectory());

    // An empty search path loads nothing and just lists what is known.
    const auto folder = bundle.getParentDirectory().getFullPathName();
    // This records what was known before, so the folder search below can tell which URIs it added.
    const auto knownBefore = lv2->searchPathsForPlugins ({}, false, false);
    auto knownAfter = knownBefore;
    // A folder is searched at most once per loader, and never when it is a default folder, since
    // the format has already loaded those.
    if (! isInDefaultFolder && ! lv2FoldersLoaded.contains (folder))
    {
        knownAfter = lv2->searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
        lv2FoldersLoaded.add (folder);
        // Only URIs that are new to the format count as loaded from this folder; a URI that was
        // known before came from somewhere else.
        for (const auto& uri : knownAfter)
            if (! knownBefore.contains (uri))
                lv2UrisLoaded.add (uri);
    }

    for (const auto& uri : knownAfter)
    {
        // The manifest writes URIs in angle brackets, so a plain text search decides which known
        // URIs belong to this bundle.
        if (! manifest.contains ("<" + uri + ">"))
            continue;

        // lilv keeps the first bundle it saw for a URI, so an installed copy would stand in for this one.
        if (! isInDefaultFolder && ! lv2UrisLoaded.contains (uri))
            return juce::Result::fail ("The LV2 plug-in " + uri + " is also installed in a default LV2 folder ("
                                       + defaults.toString() + "), so the copy in " + bundle.getFullPathName()
                                       + " cannot be loaded");

        // For LV2, the URI serves as the file-or-identifier.
        lv2->findAllTypesForFile (found, uri);
    }

    if (found.isEmpty())
        return juce::Result::fail ("No LV2 plug-in found in " + bundle.getFullPathName());

    return juce::Result::ok();
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::load (const juce::File& binary, const juce::String& pluginName,
                                                               double sampleRate, int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // Errors from findPlugins are passed through unchanged.
    if (const auto result = findPlugins (binary, descriptions); result.failed())
    {
        error = result.getErrorMessage();
        return {};
    }

    const juce::PluginDescription* chosen = nullptr;
    if (pluginName.isEmpty())
    {
        // With no name given, the binary must hold exactly one plug-in. An empty list cannot reach
        // this point, because findPlugins fails when it finds none.
        if (descriptions.size() != 1)
        {
            error = binary.getFullPathName() + " holds " + juce::String (descriptions.size())
                    + " plug-ins; choose one by name: " + describeNames (descriptions);
            return {};
        }
        chosen = descriptions.getFirst();
    }
    else
    {
        // A plug-in matches by name or by identifier, and because the loop never stops early, the
        // last match wins.
        for (const auto* description : descriptions)
            if (description->name == pluginName || description->fileOrIdentifier == pluginName)
                chosen = description;

        if (chosen == nullptr)
        {
            error = "No plug-in named \"" + pluginName + "\" in " + binary.getFullPathName()
                    + "; it holds " + describeNames (descriptions);
            return {};
        }
    }

    auto instance = formats.createPluginInstance (*chosen, sampleRate, blockSize, error);
    // createPluginInstance can fail without setting error, so a generic message makes sure a null
    // return always comes with text.
    if (instance == nullptr && error.isEmpty())
        error = "Could not create " + chosen->name;

    return instance;
}
