/*
 * Tests for Preset: the empty state of a new preset, values kept in the order they were added,
 * out-of-range indices that give null or an empty tag, tags converted to and from one
 * comma-separated line, and equality through isEqualTo over the texts, the author, the tags and
 * the values. Table-driven cases run under SCOPED_TRACE, so a failure names its row.
 */
#include "presets/Preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
// Reads the tags back by index, so whole lists can be compared with EXPECT_EQ.
std::vector<juce::String> getTags (const Preset& preset)
{
    std::vector<juce::String> tags;
    for (int i = 0; i < preset.getNumTags(); ++i)
        tags.push_back (preset.getTag (i));
    return tags;
}

// Sets every text of the preset and of its author, two tags and two values, so the equality test
// can change each one on its own.
void fill (Preset& preset)
{
    preset.setDescription ("Slow and wide");
    preset.getAuthor().setName ("Ann");
    preset.getAuthor().setEmail ("ann@example.com");
    preset.getAuthor().setWebsite ("example.com");
    preset.getAuthor().setBio ("Plays bass");
    preset.addTag ("pad");
    preset.addTag ("Soft");
    preset.addParam ("Chorus Depth", 0.5f);
    preset.addParam ("Output", 0.25f);
}
} // namespace

TEST (Preset, StartsWithItsNameAlone)
{
    const Preset preset ("Pad");

    EXPECT_EQ (preset.getName(), "Pad");
    EXPECT_EQ (preset.getDescription(), "");
    EXPECT_EQ (preset.getNumTags(), 0);
    EXPECT_EQ (preset.getNumParams(), 0);
    EXPECT_TRUE (preset.getAuthor().isEqualTo (PresetAuthor()));
    EXPECT_EQ (preset.getParam (0), nullptr);
    EXPECT_EQ (preset.getTag (0), "");
}

TEST (Preset, ValuesKeepTheirOrderAndOutOfRangeIndicesGiveNothing)
{
    Preset preset ("Pad");
    auto* first = preset.addParam ("Output", 2.5f);
    preset.addParam ("Output", -1.0f);

    ASSERT_EQ (preset.getNumParams(), 2);
    EXPECT_EQ (preset.getParam (0), first);
    // 2.5 lies above the 0..1 range and -1.0 below it, yet both come back as they were given.
    EXPECT_EQ (preset.getParam (0)->getValue(), 2.5f) << "values are stored unchecked";
    EXPECT_EQ (preset.getParam (1)->getValue(), -1.0f);
    EXPECT_EQ (preset.getParam (1)->getName(), "Output");
    EXPECT_EQ (preset.getParam (-1), nullptr);
    EXPECT_EQ (preset.getParam (2), nullptr);
    EXPECT_EQ (preset.getTag (-1), "");
}

TEST (Preset, TagsAsOneLineOfText)
{
    struct Case
    {
        std::vector<juce::String> tags;
        juce::String text;
    };

    // Both ways: the tags give the text and the text gives the tags back.
    const Case inverses[] = {
        { {}, "" },
        { { "a" }, "a" },
        { { "a", "b", "c" }, "a, b, c" },
        { { "rock", "soft pad" }, "rock, soft pad" },
    };

    for (const auto& [tags, text] : inverses)
    {
        SCOPED_TRACE (text);
        Preset preset ("Pad");
        for (const auto& tag : tags)
            preset.addTag (tag);

        // Tags are joined with ", ", so { "a", "b", "c" } gives "a, b, c" and no tags give "".
        EXPECT_EQ (preset.getTagsAsString(), text);
        preset.setTagsFromString (text);
        EXPECT_EQ (getTags (preset), tags);
    }

    // Text to tags only: every comma splits, pieces are trimmed and empty ones kept.
    const Case parsed[] = {
        { { "a", "b" }, " a , b " },
        { { "", "" }, "," },
        { { "a", "", "b" }, "a,,b" },
        { { "a", "" }, "a," },
        { { "" }, "   " },
        { { "tab" }, "\ttab\n" },
    };

    // An empty text gives no tags, but "   " gives one empty tag, because the split happens before
    // the trim.
    for (const auto& [tags, text] : parsed)
    {
        SCOPED_TRACE (text);
        Preset preset ("Pad");
        // Adding "old" first shows that setTagsFromString replaces the tags and does not append to
        // them.
        preset.addTag ("old");
        preset.setTagsFromString (text);
        EXPECT_EQ (getTags (preset), tags);
    }
}

TEST (Preset, EveryDifferenceInTextsOrTagsMakesPresetsUnequal)
{
    // The "tag order" and "tag case" changes rebuild fill's tags "pad", "Soft" from text, so only
    // the order or the case of one letter differs.
    const std::pair<const char*, std::function<void (Preset&)>> changes[] = {
        { "name case", [] (Preset& p) { p.setName ("pad"); } },
        { "description", [] (Preset& p) { p.setDescription ("Slow and wide "); } },
        { "author name", [] (Preset& p) { p.getAuthor().setName ("ann"); } },
        { "author email", [] (Preset& p) { p.getAuthor().setEmail (""); } },
        { "author website", [] (Preset& p) { p.getAuthor().setWebsite ("example.org"); } },
        { "author bio", [] (Preset& p) { p.getAuthor().setBio ("Plays Bass"); } },
        { "tag order", [] (Preset& p) { p.setTagsFromString ("Soft, pad"); } },
        { "tag case", [] (Preset& p) { p.setTagsFromString ("pad, soft"); } },
        { "one more tag", [] (Preset& p) { p.addTag ("pad"); } },
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        Preset base ("Pad"), changed ("Pad");
        fill (base);
        fill (changed);
        // The two presets must be equal before the change, so any inequality found afterwards
        // comes from the change alone.
        ASSERT_TRUE (base.isEqualTo (changed));

        change (changed);
        // Both directions are checked, since either preset can be the one isEqualTo is called on.
        EXPECT_FALSE (base.isEqualTo (changed));
        EXPECT_FALSE (changed.isEqualTo (base));
    }
}

TEST (Preset, ValuesCompareInOrderByNameAndFloatValue)
{
    using Params = std::vector<std::pair<juce::String, float>>;
    const Params base { { "Chorus Depth", 0.5f }, { "Output", 0.0f } };

    // "-0.0 for 0.0" must be equal, so values compare as floats and not by their bits. The float
    // just after 0.5 must differ, so no tolerance is allowed.
    const std::tuple<const char*, Params, bool> cases[] = {
        { "the same values", base, true },
        { "-0.0 for 0.0", { { "Chorus Depth", 0.5f }, { "Output", -0.0f } }, true },
        { "another order", { { "Output", 0.0f }, { "Chorus Depth", 0.5f } }, false },
        { "a name in another case", { { "chorus Depth", 0.5f }, { "Output", 0.0f } }, false },
        { "the next float", { { "Chorus Depth", std::nextafter (0.5f, 1.0f) }, { "Output", 0.0f } }, false },
        { "one value fewer", { { "Chorus Depth", 0.5f } }, false },
    };

    // Every comparison builds fresh presets with the same name "Pad", so only the values differ.
    const auto make = [] (const Params& params) {
        auto preset = std::make_unique<Preset> ("Pad");
        for (const auto& [name, value] : params)
            preset->addParam (name, value);
        return preset;
    };

    for (const auto& [name, params, isEqual] : cases)
    {
        SCOPED_TRACE (name);
        // Both sides are checked, so a shorter list must not match the longer one whichever preset
        // holds it.
        EXPECT_EQ (make (base)->isEqualTo (*make (params)), isEqual);
        EXPECT_EQ (make (params)->isEqualTo (*make (base)), isEqual);
    }

    const auto withNaN = make ({ { "Output", std::numeric_limits<float>::quiet_NaN() } });
    // Comparing the preset with itself must give false, so isEqualTo has to compare the values and
    // cannot return early because both sides are the same object.
    EXPECT_FALSE (withNaN->isEqualTo (*withNaN)) << "a NaN equals nothing, not even itself";
}
