// The plug-in in a host without an X display, as scanners and servers run it. This executable
// holds only these tests, so the plug-in is first loaded with the display already unreachable.

#include "tests/vst/MiniHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (QuillonVstWithoutDisplay, EditorOpcodesAnswerZeroAndTheRestWorks)
{
    // JUCE falls back to ":0.0" when DISPLAY is unset; point it at a display that cannot exist.
    ::setenv ("DISPLAY", "unix:54321", 1);

    PluginLibrary library;
    ASSERT_TRUE (library.isLoaded()) << dlerror();
    PluginInstance plugin (library);
    ASSERT_NE (plugin.effect, nullptr);
    EXPECT_EQ (plugin.effect->numParams, 13);

    ERect* rect = nullptr;
    EXPECT_EQ (plugin.dispatch (effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ (rect, nullptr);
    EXPECT_EQ (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (std::uintptr_t (0x400001))), 0);
    EXPECT_EQ (plugin.dispatch (effEditIdle), 0);
    EXPECT_EQ (plugin.dispatch (effEditClose), 0);

    plugin.start (44100.0f, 64);
    float left[64] = {}, right[64] = {};
    float* channels[] = { left, right };
    plugin.process (channels, channels, 64);
    EXPECT_EQ (plugin.text (effGetParamName, 0), "Chorus Frequency");
    EXPECT_EQ (plugin.close(), 1);
}
