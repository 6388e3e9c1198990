#pragma once

#include "presets/Preset.h"

/** The text of a preset-bank file: JSON whose root object holds "presets", an array with one
    object per preset ("name", "description", "params", "tags", "author", in this order), or
    null for a bank without presets. A preset's "params" is an array of {"name", "value"}
    objects and its "tags" an array of {"name"} objects, each null when empty; its "author" holds
    "name", "email", "bio" and "website", an empty field written as "undefined". */
class PresetBankJson
{
public:
    using PresetList = juce::OwnedArray<Preset, juce::CriticalSection>;

    /** The bank file's text: JUCE's multi-line JSON with CR LF line ends and no line end after
        the last brace. A value goes through a double and comes back as the same float; a value
        that is not finite is written as null, which reads back as 0. */
    static juce::String write (const PresetList& presets);

    /** Reads a bank file's text, filling an empty list; on failure the list is left empty.
        Elements that are not objects are skipped, as are params and tags that are not objects
        (an array counts as an object whose keys are all missing). Missing texts, and objects
        where a text belongs, read as empty; other values as JUCE writes them as text; a missing
        value reads as 0. An author is taken only when its name is neither empty nor
        "undefined", and then without the fields that read "undefined". Fails when the text
        could harm the parser (nested too deeply, numbers with too many digits), is not JSON
        (with the parser's message) or holds no "presets" array with at least one element. */
    static juce::Result read (const juce::String& text, PresetList& presets);

    /** Deeper text is refused unparsed: JUCE's parser recurses once per level without a limit,
        and a bank needs five levels. */
    static constexpr int maximumNestingDepth = 64;
};
