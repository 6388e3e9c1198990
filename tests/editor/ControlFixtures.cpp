/*
 * Holds the setups the control tests share. The slider and button subclasses record each menu
 * instead of showing it. There is also a film strip whose frames name themselves by colour, and
 * the knob and button settings the editor uses. openMenu right-clicks and describes the newest
 * recorded menu, and choose answers that menu through its stored callback.
 */
#include "tests/editor/ControlFixtures.h"

using namespace EditorTestSupport;

namespace ControlFixtures
{
std::vector<MenuLine> AnsweredFilmStripSlider::openMenu()
{
    // If a right-click launches no menu, the count stays the same and an empty list is returned
    // rather than a description of an older menu.
    const auto launchedBefore = launchedMenus.size();
    click (*this, juce::ModifierKeys::rightButtonModifier);
    return launchedMenus.size() > launchedBefore ? describeMenu (launchedMenus.back().menu) : std::vector<MenuLine>();
}

void AnsweredFilmStripSlider::launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen)
{
    // The menu is stored instead of shown, so nothing modal runs; the test answers later through
    // choose.
    launchedMenus.push_back ({ std::move (menu), std::move (onChosen) });
}

std::vector<MenuLine> AnsweredImageButton::openMenu()
{
    const auto launchedBefore = launchedMenus.size();
    click (*this, juce::ModifierKeys::rightButtonModifier);
    return launchedMenus.size() > launchedBefore ? describeMenu (launchedMenus.back().menu) : std::vector<MenuLine>();
}

void AnsweredImageButton::launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen)
{
    launchedMenus.push_back ({ std::move (menu), std::move (onChosen) });
}

juce::Image makeColourCodedStrip (int numFrames, int frameWidth, int frameHeight, bool horizontal)
{
    // Frames run left to right when horizontal and top to bottom otherwise. For example, 3 frames
    // of 10 by 8 give a strip of 30 by 8 or 10 by 24.
    juce::Image strip (juce::Image::ARGB, horizontal ? frameWidth * numFrames : frameWidth,
                       horizontal ? frameHeight : frameHeight * numFrames, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        // Red is the frame number cast to uint8, so it names a frame uniquely only for up to 256
        // frames.
        g.setColour (juce::Colour ((juce::uint8) frame, 200, 100));
        g.fillRect (horizontal ? frame * frameWidth : 0, horizontal ? 0 : frame * frameHeight, frameWidth, frameHeight);
    }

    return strip;
}

void setUpLikeAKnob (FilmStripSlider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (69, 51, 70, 67);
    slider.setRange (0.0, 1.0, 0.01);
    slider.setValue (0.3, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 0.5);
}

namespace
{
juce::Image makeFace (juce::Colour colour)
{
    juce::Image face (juce::Image::ARGB, 60, 30, true);
    juce::Graphics (face).fillAll (colour);
    return face;
}
} // namespace

void setUpAs (ImageButtonW& button, Trigger trigger)
{
    button.setVisible (true);
    // The normal and over faces are grey and the down face is white, so a pressed state shows in
    // the painted pixels.
    button.setImages (false, true, true, makeFace (juce::Colours::grey), 1.0f, {}, makeFace (juce::Colours::grey), 1.0f, {},
                      makeFace (juce::Colours::white), 1.0f, {});
    // A switch toggles on mouse-down, while a push button fires on release and does not toggle.
    button.setClickingTogglesState (trigger == Trigger::toggleOnPress);
    button.setTriggeredOnMouseDown (trigger == Trigger::toggleOnPress);
}

const char* nameOf (Trigger trigger)
{
    return trigger == Trigger::onRelease ? "push button" : "switch";
}
} // namespace ControlFixtures
