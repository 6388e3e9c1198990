/*
 * Bounded copy into fixed buffers: at most maxLen characters, then zeros through text[maxLen], so
 * "abcd" with maxLen 3 gives "abc".
 */
#include "vst/BoundedText.h"

void copyBoundedText (const char* source, char* text, VstInt32 maxLen) noexcept
{
    if (text == nullptr || maxLen < 0)
        return;

    VstInt32 i = 0;

    if (source != nullptr)
        for (; i < maxLen && source[i] != 0; ++i)
            text[i] = source[i];

    for (; i <= maxLen; ++i)
        text[i] = 0;
}
