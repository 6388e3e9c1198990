#include "presets/PresetBankJson.h"

namespace
{
const juce::String undefinedText ("undefined");

//==============================================================================
// Refuses text that would harm JUCE's JSON parser before the parser sees it: the parser recurses
// once per nesting level without a limit, and adds up the digits of a whole number in a 64-bit
// integer (and of an exponent in a 32-bit one) without a check for overflow. Only characters
// outside string literals count; the parser stops at the first one where its reading and this
// one could part.
class ParserGuard
{
public:
    juce::Result check (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (quote != 0)
                readStringCharacter (c);
            else if (! readCharacter (c))
                return juce::Result::fail (problem);
        }

        return juce::Result::ok();
    }

private:
    // The parser's digits: ASCII only.
    static bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    void readStringCharacter (juce::juce_wchar c)
    {
        if (isEscaped)
            isEscaped = false;
        else if (c == '\\')
            isEscaped = true;
        else if (c == quote)
            quote = 0;
    }

    bool readCharacter (juce::juce_wchar c)
    {
        const auto isSpace = juce::CharacterFunctions::isWhitespace (c);

        // After a minus sign (and any white space) the parser takes the next character as the
        // number's first digit, whatever it is: up to 1114111 - '0', which leaves room for twelve
        // real digits after it.
        const auto isDigitAfterSign = signAwaitsDigit && ! isSpace && ! isDigit (c);
        const auto isDigitNow = isDigit (c) || isDigitAfterSign;

        if (isDigitNow && ! previousWasDigit)
        {
            digitsInRun = 0;
            allowedDigitsInRun = isDigitAfterSign ? 13 : getAllowedDigitsInRun();
        }

        if (isDigitNow)
            ++digitsInRun;

        if (! isSpace)
            signAwaitsDigit = c == '-' && ! isExponentMark (previous) && ! isDigitAfterSign;

        previousWasDigit = isDigitNow;
        beforePrevious = previous;
        previous = c;

        // Read as a number's first digit, a quote or a bracket is neither to the parser.
        if (! isDigitAfterSign)
            followQuotesAndNesting (c);

        if (depth > PresetBankJson::maximumNestingDepth)
            problem = "Json error: nested deeper than " + juce::String (PresetBankJson::maximumNestingDepth) + " levels";
        else if (isDigitNow && digitsInRun > allowedDigitsInRun)
            problem = "Json error: a number with too many digits";

        return problem.isEmpty();
    }

    void followQuotesAndNesting (juce::juce_wchar c)
    {
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            depth = juce::jmax (0, depth - 1);
    }

    static bool isExponentMark (juce::juce_wchar c) { return c == 'e' || c == 'E'; }

    // For a run of digits that starts after previous and beforePrevious.
    int getAllowedDigitsInRun() const
    {
        // The decimals after a number's point are read without overflow.
        if (previous == '.' && isDigit (beforePrevious))
            return std::numeric_limits<int>::max();

        if (isExponentMark (previous) || ((previous == '+' || previous == '-') && isExponentMark (beforePrevious)))
            return 9;

        return 18;
    }

    juce::juce_wchar quote = 0, previous = 0, beforePrevious = 0;
    bool isEscaped = false, previousWasDigit = false, signAwaitsDigit = false;
    int depth = 0, digitsInRun = 0, allowedDigitsInRun = 0;
    juce::String problem;
};

//==============================================================================
// JUCE's writer escapes a character beyond the basic plane as a UTF-16 surrogate pair, and its
// parser reads such a pair back as two separate characters, which are no text at all. They are
// joined again here; a surrogate without its partner becomes the replacement character.
juce::String joinSurrogatePairs (const juce::String& text)
{
    const auto isHigh = [] (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdbff; };
    const auto isLow = [] (juce::juce_wchar c) { return c >= 0xdc00 && c <= 0xdfff; };

    juce::MemoryOutputStream joined;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (isHigh (c) && isLow (*p))
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
        else if (isHigh (c) || isLow (c))
            c = 0xfffd;

        joined.appendUTF8Char (c);
    }

    return joined.toUTF8();
}

juce::String readText (const juce::var& object, const char* key)
{
    const auto& value = object[key];

    // JUCE writes an object as text by its memory address: a different text at every reading.
    if (value.getDynamicObject() != nullptr)
        return {};

    return joinSurrogatePairs (value.toString());
}

//==============================================================================
juce::var withProperties (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* object = new juce::DynamicObject();

    // A DynamicObject keeps its properties in the order they were set.
    for (const auto& [key, value] : properties)
        object->setProperty (key, value);

    return object;
}

// An array of the elements writeElement gives for the indices 0 to count - 1, leaving out void
// ones (the lists are read one element at a time, so one may have gone); null for no elements.
template <typename WriteElement>
juce::var writeList (int count, WriteElement&& writeElement)
{
    juce::Array<juce::var> elements;

    for (int i = 0; i < count; ++i)
        if (auto element = writeElement (i); ! element.isVoid())
            elements.add (std::move (element));

    return elements.isEmpty() ? juce::var() : juce::var (elements);
}

juce::var writeParams (const Preset& preset)
{
    return writeList (preset.getNumParams(), [&preset] (int i) {
        const auto* param = preset.getParam (i);
        return param == nullptr ? juce::var()
                                : withProperties ({ { "name", param->getName() }, { "value", (double) param->getValue() } });
    });
}

juce::var writeTags (const Preset& preset)
{
    return writeList (preset.getNumTags(), [&preset] (int i) { return withProperties ({ { "name", preset.getTag (i) } }); });
}

juce::var writeAuthor (const PresetAuthor& author)
{
    const auto orUndefined = [] (const juce::String& text) { return text.isEmpty() ? undefinedText : text; };

    return withProperties ({ { "name", orUndefined (author.getName()) },
                             { "email", orUndefined (author.getEmail()) },
                             { "bio", orUndefined (author.getBio()) },
                             { "website", orUndefined (author.getWebsite()) } });
}

juce::var writePreset (const Preset& preset)
{
    return withProperties ({ { "name", preset.getName() },
                             { "description", preset.getDescription() },
                             { "params", writeParams (preset) },
                             { "tags", writeTags (preset) },
                             { "author", writeAuthor (preset.getAuthor()) } });
}

//==============================================================================
void readParams (const juce::var& params, Preset& preset)
{
    if (const auto* elements = params.getArray())
        for (const auto& param : *elements)
            if (param.isObject())
                preset.addParam (readText (param, "name"), (float) (double) param["value"]);
}

void readTags (const juce::var& tags, Preset& preset)
{
    if (const auto* elements = tags.getArray())
        for (const auto& tag : *elements)
            if (tag.isObject())
                preset.addTag (readText (tag, "name"));
}

void readAuthor (const juce::var& object, Preset& preset)
{
    if (! object.isObject())
        return;

    const auto name = readText (object, "name");

    // Without a name, the other fields are dropped too.
    if (name.isEmpty() || name == undefinedText)
        return;

    const auto unlessUndefined = [] (const juce::String& text) { return text == undefinedText ? juce::String() : text; };

    PresetAuthor author;
    author.setName (name);
    author.setEmail (unlessUndefined (readText (object, "email")));
    author.setBio (unlessUndefined (readText (object, "bio")));
    author.setWebsite (unlessUndefined (readText (object, "website")));
    preset.setAuthor (author);
}

// Arrays pass var::isObject too; their keys read as missing, giving a preset with empty texts.
std::unique_ptr<Preset> readPreset (const juce::var& object)
{
    auto preset = std::make_unique<Preset> (readText (object, "name"));
    preset->setDescription (readText (object, "description"));
    readParams (object["params"], *preset);
    readTags (object["tags"], *preset);
    readAuthor (object["author"], *preset);
    return preset;
}
} // namespace

//==============================================================================
juce::String PresetBankJson::write (const PresetList& presets)
{
    const auto presetArray = writeList (presets.size(), [&presets] (int i) {
        const auto* preset = presets[i];
        return preset == nullptr ? juce::var() : writePreset (*preset);
    });

    juce::MemoryOutputStream text;
    juce::JSON::writeToStream (text, withProperties ({ { "presets", presetArray } }), false);
    return text.toUTF8();
}

juce::Result PresetBankJson::read (const juce::String& text, PresetList& presets)
{
    presets.clear();

    if (const auto guard = ParserGuard().check (text); guard.failed())
        return guard;

    juce::var root;

    if (const auto parsed = juce::JSON::parse (text, root); parsed.failed())
        return parsed;

    // operator[] with a key gives void for anything but an object, so no check of the root.
    const auto* elements = root["presets"].getArray();

    if (elements == nullptr || elements->isEmpty())
        return juce::Result::fail ("Json error: presets array couldn't load");

    for (const auto& element : *elements)
        if (element.isObject())
            presets.add (readPreset (element).release());

    return juce::Result::ok();
}
