// Draws the editor's pictures and writes them as PNG files, one per embedded image, plus a
// contact sheet of the whole set for review.
//
//   quillon_assetgen <font file> <images folder> <contact sheet file>

#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/ContactSheet.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream writes after any existing content, so an older file is deleted first to be
    // replaced rather than extended.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

juce::Typeface::Ptr loadTypeface (const juce::File& fontFile)
{
    juce::MemoryBlock data;
    if (! fontFile.loadFileAsData (data) || data.isEmpty())
        return nullptr;
    // Builds the typeface from the bytes in memory; an unreadable or empty file has already
    // returned null.
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: quillon_assetgen <font file> <images folder> <contact sheet file>\n";
        return 2;
    }

    // Lives until main returns, since typefaces and image drawing need JUCE's GUI side set up.
    juce::ScopedJuceInitialiser_GUI juceLifetime;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto fontFile = cwd.getChildFile (argv[1]);
    const auto imagesFolder = cwd.getChildFile (argv[2]);
    const auto sheetFile = cwd.getChildFile (argv[3]);

    auto typeface = loadTypeface (fontFile);
    if (typeface == nullptr)
    {
        std::cerr << "cannot load the font " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    // createDirectory also succeeds when the folder exists already.
    if (! imagesFolder.createDirectory() || ! sheetFile.getParentDirectory().createDirectory())
    {
        std::cerr << "cannot create the output folders\n";
        return 1;
    }

    // Each asset is written as its name plus .png; the first failure stops the run, leaving
    // earlier files in place.
    const auto assets = AssetGenerator (typeface).drawAll();
    for (const auto& asset : assets)
    {
        const auto file = imagesFolder.getChildFile (asset.name + ".png");
        if (! writePng (asset.image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    if (! writePng (ContactSheet (typeface).render (assets), sheetFile))
    {
        std::cerr << "cannot write " << sheetFile.getFullPathName() << "\n";
        return 1;
    }

    // Two editor previews sit beside the sheet under its base name: knobs at 0.2 with switches in
    // their first state as -editor-off.png, at 0.75 with the second as -editor-on.png; sheet.png
    // gives sheet-editor-off.png.
    for (const bool alternate : { false, true })
    {
        const auto preview = ContactSheet::composeEditor (assets, alternate ? 0.75f : 0.2f, alternate);
        if (! writePng (preview, sheetFile.getSiblingFile (sheetFile.getFileNameWithoutExtension() + (alternate ? "-editor-on.png" : "-editor-off.png"))))
            return 1;
    }

    std::cout << "wrote " << assets.size() << " images to " << imagesFolder.getFullPathName() << "\n";
    return 0;
}
