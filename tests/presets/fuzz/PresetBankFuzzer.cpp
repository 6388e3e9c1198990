// Feeds arbitrary bytes to a bank as a bank file. A bank that loads must save, load back equal
// (values that are not finite floats come back as 0) and report no unsaved changes; a failed
// load must leave the bank empty.
#include "presets/PresetBank.h"
#include "tests/support/FuzzScratchFolder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool haveSameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

bool valuesSurvived (const Preset& written, const Preset& read)
{
    if (written.getNumParams() != read.getNumParams())
        return false;

    for (int i = 0; i < written.getNumParams(); ++i)
    {
        const auto value = written.getParam (i)->getValue();
        const auto expected = std::isfinite (value) ? value : 0.0f;

        if (written.getParam (i)->getName() != read.getParam (i)->getName()
            || ! haveSameBits (read.getParam (i)->getValue(), expected))
            return false;
    }

    return true;
}

bool textsSurvived (const Preset& written, const Preset& read)
{
    return written.getName() == read.getName() && written.getDescription() == read.getDescription()
           && written.getTagsAsString() == read.getTagsAsString() && written.getNumTags() == read.getNumTags()
           && written.getAuthor().isEqualTo (read.getAuthor());
}

void checkRoundTrip (const PresetBank& bank, const juce::File& copy)
{
    PresetBank reloaded;
    const auto loaded = reloaded.loadFromFile (copy);

    // A bank whose presets were all skipped is written with null presets, which never load.
    if (! bank.hasPresets())
    {
        if (loaded.wasOk())
            fail ("a bank without presets loaded back");
        return;
    }

    if (loaded.failed() || reloaded.getNumPresets() != bank.getNumPresets())
        fail ("a saved bank does not load back whole");

    for (int i = 0; i < bank.getNumPresets(); ++i)
        if (! textsSurvived (*bank.getPreset (i), *reloaded.getPreset (i))
            || ! valuesSurvived (*bank.getPreset (i), *reloaded.getPreset (i)))
            fail ("a preset changed on its way through a file");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto folder = FuzzScratchFolder::create ("quillon-bank-fuzz");
    const auto input = folder.getChildFile ("Fuzzed.tnb");

    if (! input.replaceWithData (data, size))
        fail ("the input cannot be written");

    PresetBank bank;

    if (bank.loadFromFile (input).failed())
    {
        if (bank.hasPresets() || bank.getFile() != juce::File())
            fail ("a failed load changed the bank");
        return 0;
    }

    if (bank.hasUnsavedChanges())
        fail ("a bank just loaded has unsaved changes");

    const auto copy = folder.getChildFile ("Copy.tnb");

    if (bank.saveToFile (copy).failed())
        fail ("a loaded bank cannot be saved");

    checkRoundTrip (bank, copy);
    return 0;
}
