#pragma once

#include <cstddef>

/** Whether JUCE's VST3 wrapper can restore a component state of size bytes without reading
    outside it, judged before the wrapper sees the state.

    JUCE's wrapper writes the plug-in's own bytes, 8 zero bytes, its private data, the private
    data's size as a little-endian 64-bit number and the 15 characters "JUCEPrivateData". When a
    state of 23 bytes or more ends in those characters, it trusts the size it reads before them
    and cuts the state by it unchecked. Such a state is accepted only if the size leaves room for
    the 8 bytes before the private data (so that the wrapper's own count never goes below zero)
    and the private data is one of the forms the wrapper writes: none, or its private value tree
    with the single property "Bypass" set to true or to false. Anything else that ends in the
    characters is refused. A state that does not end in them is accepted: the wrapper hands it to
    the plug-in as it is, which checks its own bytes. Reads no byte beyond size. */
bool isRestorableVst3State (const void* data, std::size_t size) noexcept;
