/*
 * Checks a film strip slider shown in a real window, driven by real pointer clicks from the X test
 * driver rather than by calling its mouse callbacks. One test shows that right-clicks and
 * control-clicks start no drag and move no value, while an ordinary press still reaches the
 * slider. The other shows that a menu window opened from a slider closes once that slider is
 * destroyed.
 */
#include "tests/editor/ControlFixtures.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlFixtures;
using namespace EditorTestSupport;

namespace
{
class FilmStripSliderOnScreen : public OnScreen
{
protected:
    /** A knob as the editor sets one up, in a window of its own. */
    struct ShownKnob
    {
        ShownKnob()
        {
            setUpLikeAKnob (knob);
            knob.setFilmStrip (makeColourCodedStrip (65, 70, 67, false), 65, false);
        }

        AnsweredFilmStripSlider knob;
        // Declared after knob, so the window is built around a knob that the constructor above has
        // already set up.
        ControlWindow window { knob, { 69, 51, 70, 67 } };
    };
};

/** A knob that shows its menus for real. */
class KnobWithRealMenus : public FilmStripSlider
{
public:
    // Unlike the answered slider the other test uses, this one records nothing, so a popup click
    // opens a real menu window.
    KnobWithRealMenus()
        : FilmStripSlider ({}) { setUpLikeAKnob (*this); }
};
} // namespace

TEST_F (FilmStripSliderOnScreen, RealPopupClicksLeaveTheValueAlone)
{
    ShownKnob shown;
    DragCounter counter;
    shown.knob.addListener (&counter);
    pointAt (shown.knob);

    realClick (shown.knob, XTestDriver::Button::left, {}, true);
    EXPECT_EQ (counter.dragStarts, 1) << "an ordinary press must reach the slider";
    // Reset so that the counts below come only from the two popup clicks.
    counter = {};

    realClick (shown.knob, XTestDriver::Button::right, {}, true);
    realClick (shown.knob, XTestDriver::Button::left, { XTestDriver::Key::control }, true);

    EXPECT_EQ (counter.dragStarts, 0);
    EXPECT_EQ (counter.valueChanges, 0);
    EXPECT_TRUE (shown.knob.launchedMenus.empty());
    shown.knob.removeListener (&counter);
}

TEST_F (FilmStripSliderOnScreen, DestroyingTheSliderClosesItsMenu)
{
    auto knob = std::make_unique<KnobWithRealMenus>();
    knob->setMidiLearnEnabled (true);
    ControlWindow window (*knob, { 69, 51, 70, 67 });
    pointAt (*knob);

    realClick (*knob, XTestDriver::Button::right, {}, false);
    ASSERT_NE (waitForMenuWindow (window), nullptr) << "no menu appeared";

    // Taken out of the window first, so the window never holds a pointer to a destroyed child.
    window.removeChildComponent (knob.get());
    knob.reset();

    // One component on the desktop means only the control window is left, so the menu window has
    // gone.
    EXPECT_TRUE (dispatchUntil ([] { return juce::Desktop::getInstance().getNumComponents() == 1; }))
        << "the menu stayed open without its slider";
}
