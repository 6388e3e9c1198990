#pragma once

#include <cstddef>

/** Whether JUCE's LV2 wrapper can decode a state string value as the host's retrieve gave it:
    sizeInBytes bytes at value, read up to the first zero byte among them (with or without one).

    JUCE stores "<byte count>.<body>", the body in its own base64 alphabet, and decodes it by
    allocating the byte count before it reads the body. A text is accepted only if its byte count
    is a plain decimal number (digits alone) from 1 to INT_MAX, and the body has at least that
    many bytes' worth of characters that JUCE decodes (each of codes 43 to 122 carries 6 bits;
    the rest are skipped). Anything else (no '.', a sign, a space, an empty or missing body, a
    count beyond the body, an empty or null value) is refused, so that JUCE never allocates more
    than the text can fill nor decodes an empty state. Reads no byte beyond sizeInBytes. */
bool isDecodableStateText (const void* value, std::size_t sizeInBytes) noexcept;
