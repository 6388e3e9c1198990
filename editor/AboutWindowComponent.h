#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About dialog's panel, 336 by 325 pixels: the product image, the plug-in's name, its version
    and platform, the credits, the maker's web site and the rights notice, in centred labels on a
    dark background. It has no controls. Message thread only. */
class AboutWindowComponent : public juce::Component,
                             public juce::Button::Listener
{
public:
    AboutWindowComponent();
    ~AboutWindowComponent() override;

    void paint (juce::Graphics& g) override;

    /** Does nothing: every child has fixed bounds. */
    void resized() override;

    /** Does nothing: the panel has no buttons. */
    void buttonClicked (juce::Button*) override;

    /** Shows name in the name line. */
    void setPluginName (const juce::String& name);

    /** Shows "Version: ", newVersion, and the platform the plug-in was built for in brackets, e.g.
        "Version: 1.0.0 (Linux 64 Bits)". Until it is called the line reads "Version: ". */
    void setVersion (const juce::String& newVersion);

    void setupComponents();

private:
    juce::Image productImage;
    juce::ImageComponent imageComponent { juce::String() };
    juce::Label nameLabel, versionLabel, rightsLabel, creditsLabel, creditsHeaderLabel, websiteLabel;
    juce::String pluginName, version;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindowComponent)
};
