#pragma once

#include "editor/FilmStripSlider.h"
#include "editor/ImageButtonW.h"
#include "tests/editor/EditorTestSupport.h"

#include <functional>
#include <vector>

/** The controls as the tests set them up, with their menus answered by the test. */
namespace ControlFixtures
{
/** A record of each menu a control launched, with the call that answers it. */
struct LaunchedMenu
{
    juce::PopupMenu menu;
    std::function<void (int)> onChosen;
};

/** A slider whose menus are answered by the test instead of the user. */
class AnsweredFilmStripSlider : public FilmStripSlider
{
public:
    AnsweredFilmStripSlider()
        : FilmStripSlider ({}) {}

    std::vector<LaunchedMenu> launchedMenus;

    /** Right-clicks and returns what the menu this opens shows; empty if none opens. */
    std::vector<EditorTestSupport::MenuLine> openMenu();

    /** Answers the menu launched last. */
    void choose (int itemId) { launchedMenus.back().onChosen (itemId); }

protected:
    void launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen) override;
};

/** A button whose menu is answered by the test instead of the user. */
class AnsweredImageButton : public ImageButtonW
{
public:
    std::vector<LaunchedMenu> launchedMenus;

    std::vector<EditorTestSupport::MenuLine> openMenu();
    void choose (int itemId) { launchedMenus.back().onChosen (itemId); }

protected:
    void launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen) override;
};

/** A strip whose frame k is a solid colour with red channel k, so a painted pixel names its frame. */
juce::Image makeColourCodedStrip (int numFrames, int frameWidth, int frameHeight, bool horizontal);

/** A knob as the editor sets one up: 70 by 67 at 69, 51, 0 to 1 in steps of 0.01, 0.5 on
    double-click, no text box, at 0.3. */
void setUpLikeAKnob (FilmStripSlider& slider);

/** Counts the value changes and drag starts a slider reports to its listeners. */
struct DragCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++valueChanges; }
    void sliderDragStarted (juce::Slider*) override { ++dragStarts; }

    int valueChanges = 0;
    int dragStarts = 0;
};

/** How the editor's buttons react: push buttons click on release, switches toggle on press. */
enum class Trigger
{
    onRelease,
    toggleOnPress
};

/** Gives the button faces and the reaction, as the editor does. */
void setUpAs (ImageButtonW& button, Trigger trigger);

const char* nameOf (Trigger trigger);
} // namespace ControlFixtures
