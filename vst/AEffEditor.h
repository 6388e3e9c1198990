#pragma once

#include "vst/VstInterface.h"

/** The editor interface the effect base forwards its editor opcodes to. The base owns the
    editor it holds and deletes it through the virtual destructor. */
class AEffEditor
{
public:
    virtual ~AEffEditor() = default;

    /** Stores the address of the editor's size rectangle in *rect; the rectangle must outlive the call. */
    virtual bool getRect (ERect** rect) = 0;

    /** Opens the editor inside the host's parent window. */
    virtual bool open (void* parentWindow) = 0;

    virtual void close() = 0;
    virtual void idle() = 0;
    virtual bool onKeyDown (VstKeyCode& keyCode) = 0;
    virtual bool onKeyUp (VstKeyCode& keyCode) = 0;
    virtual bool setKnobMode (VstInt32 mode) = 0;
};
