#pragma once

#include "vst/VstInterface.h"

/** Copies at most maxLen characters of source into text, fills the rest of the first maxLen
    bytes with zero bytes and sets text[maxLen] to zero: the buffer needs maxLen + 1 bytes.
    A null text or a negative maxLen writes nothing; a null source writes an empty text. */
void copyBoundedText (const char* source, char* text, VstInt32 maxLen) noexcept;
