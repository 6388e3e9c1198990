/*
 * Lays out a fixed 336 × 325 about panel: a product image at the top, then six centred labels
 * built from a table of rows and drawn in one text colour on a dark fill. The name and version
 * labels receive their real text later, through setPluginName() and setVersion(). The version line
 * adds the platform and bitness fixed at build time. resized() and buttonClicked() are empty
 * because every bound is set once, at construction.
 */
#include "editor/AboutWindowComponent.h"

#include "QuillonResources.h"
#include "editor/DialogFont.h"
#include "editor/MakerWebSite.h"

namespace
{
constexpr int panelWidth = 336;
constexpr int panelHeight = 325;

const juce::Colour backgroundColour (0xff1e1e1e);
const juce::Colour textColour (0xffb5bac0);

// One line per credit; the empty lines after them lift the block above its label's centre.
constexpr const char* creditsText = "Programming: Lumotek Audio Lab\n"
                                    "GUI Design: Lumotek Design Studio\n"
                                    "Production: Lumotek\n"
                                    "\n\n";

constexpr const char* rightsText = "Copyright (c) Lumotek. All rights reserved.";

/** The platform this binary was built for, as the version line names it. */
juce::String platformText()
{
#if JUCE_MAC
    juce::String platform ("Mac");
#elif JUCE_WINDOWS
    juce::String platform ("Windows");
#else
    juce::String platform ("Linux");
#endif

#if JUCE_64BIT
    // A 64-bit Windows build reads "Windows 64 Bits".
    return platform + " 64 Bits";
#else
    return platform + " 32 Bits";
#endif
}

juce::Font aboutFont (float heightPx, int styleFlags)
{
    return DialogFont::create ("Arial", heightPx, styleFlags);
}
} // namespace

AboutWindowComponent::AboutWindowComponent()
{
    setSize (panelWidth, panelHeight);
    // Built with every editor, shown rarely: decoded once and shared like the editor's own pictures.
    productImage = juce::ImageCache::getFromMemory (QuillonResources::aboutProductImage,
                                                    QuillonResources::aboutProductImageSize);
    setupComponents();
}

AboutWindowComponent::~AboutWindowComponent() = default;

void AboutWindowComponent::setupComponents()
{
    addAndMakeVisible (imageComponent);
    imageComponent.setImage (productImage);
    imageComponent.setBounds (115, 2, 109, 77);

    // The row holds a reference, so the loop below configures the member labels themselves.
    struct Row
    {
        juce::Label& label;
        juce::Rectangle<int> bounds;
        float fontHeightPx;
        int fontStyle;
        juce::String text;
    };

    const auto websiteText = "Visit " + juce::String (MakerWebSite::host) + " for more information";

    // The name label stays empty until setPluginName(), and the version label shows only "Version:
    // " until setVersion().
    const Row rows[] = {
        { nameLabel, { 0, 89, panelWidth, 21 }, 12.0f, juce::Font::bold, {} },
        { versionLabel, { 0, 105, panelWidth, 21 }, 11.0f, juce::Font::plain, "Version: " },
        { creditsHeaderLabel, { 0, 130, panelWidth, 30 }, 16.0f, juce::Font::bold, "- Credits -" },
        { creditsLabel, { 6, 155, panelWidth - 6, 90 }, 14.0f, juce::Font::bold, creditsText },
        { websiteLabel, { 0, 240, panelWidth, 60 }, 13.0f, juce::Font::plain, websiteText },
        { rightsLabel, { 0, 295, panelWidth, 21 }, 11.0f, juce::Font::plain, rightsText },
    };

    for (const auto& row : rows)
    {
        addAndMakeVisible (row.label);
        row.label.setJustificationType (juce::Justification::centred);
        row.label.setBounds (row.bounds);
        row.label.setFont (aboutFont (row.fontHeightPx, row.fontStyle));
        row.label.setColour (juce::Label::textColourId, textColour);
        // dontSendNotification keeps setting the text from calling any label listeners.
        row.label.setText (row.text, juce::dontSendNotification);
    }
}

void AboutWindowComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void AboutWindowComponent::resized()
{
}

void AboutWindowComponent::buttonClicked (juce::Button*)
{
}

// Stores the name and shows it as given in the bold name row.
void AboutWindowComponent::setPluginName (const juce::String& name)
{
    pluginName = name;
    nameLabel.setText (pluginName, juce::dontSendNotification);
}

void AboutWindowComponent::setVersion (const juce::String& newVersion)
{
    version = newVersion;
    // A version v on a 64-bit Mac build shows "Version: v (Mac 64 Bits)".
    versionLabel.setText ("Version: " + version + " (" + platformText() + ")", juce::dontSendNotification);
}
