/*
 * Tests isRestorableVst3State, the check run before JUCE's VST3 wrapper restores a state. Helpers
 * build states as the wrapper writes them: the plug-in's own bytes, eight zero bytes, a serialised
 * ValueTree, that tree's size as an int64, then the trailer name. A table of cases then varies
 * each part. The check must accept JUCE's own forms and states that lack a trailer, and refuse
 * each trailer whose size, tree or layout does not match.
 */
#include "plugin/Vst3StateCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

// The check in front of JUCE's VST3 wrapper, on states built as the wrapper writes them: with
// JUCE's own ValueTree and stream writers, so that the forms the check accepts are JUCE's.

namespace
{
using Bytes = juce::MemoryBlock;

const juce::String trailerName ("JUCEPrivateData");

Bytes ownBytes()
{
    // The explicit length of 14 keeps the embedded zero bytes that a C-string constructor would
    // stop at.
    return Bytes ("\x01\0\0\0\x05\0\0\0Hello\0", 14);
}

Bytes bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    // Serialises the tree with JUCE's own writer, so the accepted bytes are what the wrapper
    // itself would store.
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// An empty bypass leaves the tree without the property, and another type gives a tree the check
// must refuse.
juce::ValueTree privateTree (std::optional<juce::var> bypass, const juce::String& type = trailerName)
{
    juce::ValueTree tree (type);
    if (bypass.has_value())
        tree.setProperty ("Bypass", *bypass, nullptr);
    return tree;
}

juce::ValueTree withChild (juce::ValueTree tree)
{
    tree.appendChild (juce::ValueTree ("Child"), nullptr);
    return tree;
}

/** As the wrapper's getStateInformation: own bytes, int64 0, the private data, its size (or the
    given one), the name. */
Bytes stateWith (const Bytes& own, const Bytes& privateData, std::optional<juce::uint64> sizeField = {})
{
    juce::MemoryOutputStream out;
    out.write (own.getData(), own.getSize());
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    // The size field defaults to the tree's real length; passing another value forges a trailer
    // whose size does not match.
    out.writeInt64 ((juce::int64) sizeField.value_or (privateData.getSize()));
    out << trailerName;
    return out.getMemoryBlock();
}

Bytes concatenated (Bytes a, const Bytes& b)
{
    // a is taken by value, so the caller's block is left as it was.
    a.append (b.getData(), b.getSize());
    return a;
}

Bytes text (const char* characters)
{
    // strlen leaves out the terminating zero, so only the letters enter the state.
    return Bytes (characters, std::strlen (characters));
}

bool check (const Bytes& state)
{
    return isRestorableVst3State (state.getData(), state.getSize());
}
} // namespace

TEST (Vst3StateCheck, AcceptsWhatJuceWritesAndRefusesTrailersItCannotRead)
{
    const auto bypassOn = bytesOf (privateTree (true));
    const auto bypassOff = bytesOf (privateTree (false));
    // The true tree length, from which the off-by-one and overflowing size cases are built.
    const auto size = (juce::uint64) bypassOn.getSize();
    const auto juceState = stateWith (ownBytes(), bypassOn);

    struct Case
    {
        const char* name;
        Bytes state;
        bool accepted;
    };
    // The trailer is the 8-byte size plus the 15-letter name, 23 bytes, and 31 with the zeros
    // before the tree. With only 7 bytes before the name, no size field fits, so the name cannot
    // be a trailer and the state is accepted. From 8 bytes on, the name counts as a trailer whose
    // size and tree must then match.
    const Case cases[] = {
        // Without the trailer the wrapper hands the bytes on whole; the plug-in checks them.
        { "nothing", {}, true },
        { "the plug-in's bytes alone", ownBytes(), true },
        { "the name alone", text ("JUCEPrivateData"), true },
        { "the name after 7 bytes", concatenated (Bytes (7, true), text ("JUCEPrivateData")), true },
        { "the name with its last letter changed", concatenated (ownBytes(), text ("JUCEPrivateDatb")), true },
        { "cut within the name", Bytes (juceState.getData(), juceState.getSize() - 1), true },

        { "the bypass on", juceState, true },
        { "the bypass off", stateWith (ownBytes(), bypassOff), true },
        { "no private data", stateWith (ownBytes(), {}), true },
        { "no private data and no own bytes", stateWith ({}, {}), true },
        { "the bypass on and no own bytes", stateWith ({}, bypassOn), true },

        { "the name after 8 bytes", concatenated (Bytes (8, true), text ("JUCEPrivateData")), false },
        { "no room for the zeros before the private data", concatenated (Bytes (15, true), text ("JUCEPrivateData")), false },
        { "a size of all but the trailer", stateWith (ownBytes(), bypassOn, juceState.getSize() - 23), false },
        { "a size of all but the trailer and the zeros", stateWith (ownBytes(), bypassOn, juceState.getSize() - 31), false },
        { "a size one too large", stateWith (ownBytes(), bypassOn, size + 1), false },
        { "a size one too small", stateWith (ownBytes(), bypassOn, size - 1), false },
        { "a size of 2^32 and the real one", stateWith (ownBytes(), bypassOn, (1ull << 32) + size), false },
        { "a size of 2^31 - 1", stateWith (ownBytes(), bypassOn, 0x7fffffffull), false },
        { "a size of 2^64 - 1", stateWith (ownBytes(), bypassOn, ~0ull), false },
        { "a size of 2^64 - 2^20", stateWith (ownBytes(), bypassOn, 0ull - (1ull << 20)), false },
        { "a bypass that is a number", stateWith (ownBytes(), bytesOf (privateTree (1))), false },
        { "a bypass that is text", stateWith (ownBytes(), bytesOf (privateTree ("true"))), false },
        { "a tree without the bypass", stateWith (ownBytes(), bytesOf (privateTree ({}))), false },
        { "a tree of another type", stateWith (ownBytes(), bytesOf (privateTree (true, "JUCEPrivateDatb"))), false },
        { "a tree with a child", stateWith (ownBytes(), bytesOf (withChild (privateTree (true)))), false },
        { "a tree with a second property", stateWith (ownBytes(), bytesOf (privateTree (true).setProperty ("X", 1, nullptr))), false },
        { "garbage of the tree's size", stateWith (ownBytes(), Bytes (size, true)), false },
    };

    for (const auto& c : cases)
    {
        // Names the case in any failure, since all cases share one assertion.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (check (c.state), c.accepted);
    }
}

TEST (Vst3StateCheck, TakesANullPointerOnlyForNoBytes)
{
    // A null pointer is accepted only with a size of zero; with 64 bytes claimed it must be
    // refused rather than read.
    EXPECT_TRUE (isRestorableVst3State (nullptr, 0));
    EXPECT_FALSE (isRestorableVst3State (nullptr, 64));
}
