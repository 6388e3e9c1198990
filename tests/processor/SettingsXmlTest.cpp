/*
 * Tests the text form of the settings: the element stored in host state and in preset files, the
 * value formatting and parsing it relies on, and how applying text, host state and files treats
 * damaged, foreign or hostile input. Every read starts from a fresh processor from makeProcessor.
 * A refused input must therefore leave getValues equal to defaultValues. Accepted input is checked
 * position by position against the 13 parameter slots. File tests write into their own new folder
 * in the home directory through saveFile and loadFile.
 */
#include "processor/SettingsXml.h"
#include "tests/processor/StateFixtures.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>

using namespace StateFixtures;

namespace
{
// The exact single-line element for the default values; 0.2 appears as its float value widened to
// double and printed to twenty significant digits.
const std::string defaultElementText =
    "<Quillon_SETTINGS ChorusFrequency=\"0.20000000298023223877\" ChorusDepth=\"0.5\" ChorusWaveform=\"0\""
    " ChorusVoices=\"0.5\" ChorusStereo=\"0.5\" ChorusInterpolation=\"0\" ChorusTail=\"0\" EnvelopeSwitch=\"0\""
    " EnvelopeDestination=\"0\" EnvelopeAttack=\"0.5\" EnvelopeRelease=\"0.5\" Output=\"0.5\" DSPBypass=\"0\"/>";

// 2^-16, written in exponent notation since it lies below 0.0001.
const float tinyValue = 1.0f / 65536.0f;

// One value per parameter, in order. Several values are not exact in binary, so they test the
// printed digits and exact restoring.
const Values knownValues { 0.2f, 0.75f, 0.3f, 1.0f, 0.25f, 1.0f, 1.0f, 0.0f, 0.3f, 0.125f, tinyValue, 0.1f, 0.0f };

std::string toString (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

juce::MemoryBlock wrapState (const std::string& text, juce::uint32 storedLength)
{
    juce::MemoryOutputStream out;
    // Packs text the way host state is laid out: the leading 32-bit number, a stored length and
    // the text with a closing zero, so tests can forge any length.
    out.writeInt ((int) 0x21324356);
    out.writeInt ((int) storedLength);
    out.write (text.data(), text.size());
    // The closing zero is not counted in storedLength; callers pass the text size, such as 28 for
    // the 28-character foreign element.
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock hostStateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** The element text a host state holds: what follows the number and the length, without the
    closing zero. */
std::string elementTextOf (const juce::MemoryBlock& state)
{
    // Skips the 8 header bytes and drops the final zero, so a 100-byte state yields bytes 8 to 98,
    // which is 91 characters.
    return toString (state).substr (8, state.getSize() - 9);
}

juce::Result applyText (juce::AudioProcessor& processor, const std::string& text)
{
    return SettingsXml::applyText (processor, text.data(), text.size());
}

bool sameBits (float a, float b)
{
    // Compares bit patterns, so 0 and -0 differ where == would call them equal.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

juce::File makeTemporaryFolder()
{
    // getNonexistentChildFile picks a name not yet taken, so each test gets its own empty folder.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("settings", "");
    folder.createDirectory();
    return folder;
}
} // namespace

//==============================================================================
TEST (SettingsXml, HostStateOfTheDefaultsIsTheElementInJucesBinaryLayout)
{
    auto processor = makeProcessor();
    const auto state = hostStateOf (*processor);

    const auto textLength = (juce::uint32) defaultElementText.size();
    // Builds the expected bytes by hand: the leading number and the text length, both
    // little-endian, then the text and a zero byte.
    std::string expected { '\x56', '\x43', '\x32', '\x21' };
    for (int i = 0; i < 4; ++i)
        expected += (char) ((textLength >> (8 * i)) & 0xff);
    expected += defaultElementText;
    expected += '\0';

    EXPECT_EQ (toString (state), expected);
}

TEST (SettingsXml, PresetFileHoldsTheDeclarationAndTheElementWrappedAfterSixtyCharacters)
{
    // Wrapping happens before an attribute once the attributes on the line have passed 60
    // characters: the first line holds 41 + 19 = 60, which is not past, so a third follows.
    const std::string indent (17, ' ');
    // Continuation lines are indented by the tag's 17 characters plus one space, which lines
    // attributes up under the first one. Lines end in CR LF.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<Quillon_SETTINGS ChorusFrequency=\"0.20000000298023223877\" ChorusDepth=\"0.75\" ChorusWaveform=\"0.30000001192092895508\"\r\n"
        + indent + " ChorusVoices=\"1\" ChorusStereo=\"0.25\" ChorusInterpolation=\"1\"\r\n"
        + indent + " ChorusTail=\"1\" EnvelopeSwitch=\"0\" EnvelopeDestination=\"0.30000001192092895508\"\r\n"
        + indent + " EnvelopeAttack=\"0.125\" EnvelopeRelease=\"1.52587890625e-05\" Output=\"0.10000000149011611938\"\r\n"
        + indent + " DSPBypass=\"0\"/>\r\n";

    auto processor = makeProcessor();
    setValues (*processor, knownValues);
    const auto file = makeTemporaryFolder().getChildFile ("Known.tnp");

    // The preset form written to disk starts with the declaration and a blank line, unlike the
    // host state.
    ASSERT_TRUE (SettingsXml::saveFile (*processor, file).wasOk());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (toString (bytes), expected);
}

TEST (SettingsXml, ValueTextHasTwentySignificantDigitsAndNoTrailingZeros)
{
    // 0.2f, 0.3f and 0.1f widened to double print their exact binary values to twenty digits,
    // while 0, 1 and 0.5 print without trailing zeros.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0" },
        { 1.0, "1" },
        { 0.5, "0.5" },
        { (double) 0.2f, "0.20000000298023223877" },
        { (double) 0.3f, "0.30000001192092895508" },
        { (double) 0.1f, "0.10000000149011611938" },
        // 2^-13, above 0.0001, in plain notation; 2^-14, below it, with an exponent
        { 1.0 / 8192.0, "0.0001220703125" },
        { 1.0 / 16384.0, "6.103515625e-05" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (SettingsXml::formatValue (value), juce::String (text)) << value;
}

TEST (SettingsXml, ValueTextIsReadOnlyWhenItIsOneFiniteNumber)
{
    // Accepted forms include surrounding whitespace, an explicit sign, a leading dot and an
    // upper-case exponent.
    const std::pair<const char*, double> numbers[] = {
        { "0.5", 0.5 },
        { " 0.25\t", 0.25 },
        { "1.0", 1.0 },
        { "1e-05", 1e-05 },
        { "-3", -3.0 },
        { "+.5", 0.5 },
        { "1E+2", 100.0 },
        { "0.20000000298023223877", (double) 0.2f },
    };
    for (const auto& [text, value] : numbers)
    {
        const auto parsed = SettingsXml::parseValue (text);
        ASSERT_TRUE (parsed.has_value()) << text;
        EXPECT_EQ (*parsed, value) << text;
    }

    // Refused: empty or blank text, spelled-out non-finite values, 1e999 overflowing to infinity,
    // trailing characters, hex floats, a decimal comma and two numbers.
    for (const auto* text : { "", " ", "abc", "nan", "NaN", "inf", "-inf", "Infinity", "1e999", "0.5abc",
                              "0x1p-2", "0,5", "1 2", "--1", "0.5%" })
        EXPECT_FALSE (SettingsXml::parseValue (text).has_value()) << '"' << text << '"';
}

TEST (SettingsXml, EveryFloatSurvivesTheValueTextBitForBit)
{
    // A fixed seed, so a failing value repeats from run to run.
    juce::Random random (20261212);

    for (int i = 0; i < 10000; ++i)
    {
        // The first two rounds pin 0 and 1 exactly; the rest are random floats from nextFloat.
        const auto value = i < 2 ? (float) i : random.nextFloat();
        const auto parsed = SettingsXml::parseValue (SettingsXml::formatValue ((double) value));
        ASSERT_TRUE (parsed.has_value());
        // Twenty significant digits are more than the nine a float needs, so the round trip
        // through double must give back the same bits.
        ASSERT_TRUE (sameBits ((float) *parsed, value)) << value;
    }
}

//==============================================================================
TEST (SettingsXml, AttributeIsAppliedOnlyAtItsOwnPositionUnderItsOwnName)
{
    struct Case
    {
        const char* name;
        std::string xml;
        std::map<int, float> changes;
    };

    // The tag matches in any letter case, but each attribute is applied only when its exact name
    // matches the name for its own position. A swap therefore skips both swapped attributes, while
    // position 3 after them still applies. A duplicate at position 1 is skipped, and a fourteenth
    // attribute is ignored. Out-of-range numbers are limited to 0 to 1, while text that is not a
    // finite number leaves only its own parameter unchanged.
    const Case cases[] = {
        { "the settings tag in small letters", R"(<quillon_settings ChorusFrequency="1"/>)", { { 0, 1.0f } } },
        { "a foreign tag", R"(<Other_SETTINGS ChorusFrequency="1"/>)", {} },
        { "the second attribute alone, at position 0", R"(<Quillon_SETTINGS ChorusDepth="1"/>)", {} },
        { "an attribute name in other letter case", R"(<Quillon_SETTINGS chorusfrequency="1"/>)", {} },
        { "two attributes swapped",
          R"(<Quillon_SETTINGS ChorusFrequency="1" ChorusWaveform="1" ChorusDepth="1" ChorusVoices="1"/>)",
          { { 0, 1.0f }, { 3, 1.0f } } },
        { "the first three only", R"(<Quillon_SETTINGS ChorusFrequency="0.25" ChorusDepth="0.75" ChorusWaveform="0.125"/>)", { { 0, 0.25f }, { 1, 0.75f }, { 2, 0.125f } } },
        { "a fourteenth attribute",
          R"(<Quillon_SETTINGS ChorusFrequency="1" ChorusDepth="1" ChorusWaveform="1" ChorusVoices="1" ChorusStereo="1")"
          R"( ChorusInterpolation="1" ChorusTail="1" EnvelopeSwitch="1" EnvelopeDestination="1" EnvelopeAttack="1")"
          R"( EnvelopeRelease="1" Output="1" DSPBypass="1" Extra="0"/>)",
          { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f }, { 3, 1.0f }, { 4, 1.0f }, { 5, 1.0f }, { 6, 1.0f }, { 7, 1.0f }, { 8, 1.0f }, { 9, 1.0f }, { 10, 1.0f }, { 11, 1.0f }, { 12, 1.0f } } },
        { "the same attribute twice", R"(<Quillon_SETTINGS ChorusFrequency="0.25" ChorusFrequency="0.75"/>)", { { 0, 0.25f } } },
        { "a declaration, a child and a comment",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quillon_SETTINGS ChorusFrequency=\"0.25\"><Child/><!-- note --></Quillon_SETTINGS>",
          { { 0, 0.25f } } },
        { "the number form of older writers", R"(<Quillon_SETTINGS ChorusFrequency="1.0" ChorusDepth="0.2000000029802322"/>)", { { 0, 1.0f }, { 1, 0.2f } } },
        { "a character reference", R"(<Quillon_SETTINGS ChorusFrequency="&#48;.25"/>)", { { 0, 0.25f } } },
        { "values outside 0 to 1 are limited",
          R"(<Quillon_SETTINGS ChorusFrequency="2" ChorusDepth="-3" ChorusWaveform="1e30" ChorusVoices="-1e30"/>)",
          { { 0, 1.0f }, { 1, 0.0f }, { 2, 1.0f }, { 3, 0.0f } } },
        { "values that are not finite numbers leave their parameters",
          R"(<Quillon_SETTINGS ChorusFrequency="nan" ChorusDepth="inf" ChorusWaveform="-inf" ChorusVoices="1e999")"
          R"( ChorusStereo="abc" ChorusInterpolation="" ChorusTail="0.5abc" EnvelopeSwitch="1"/>)",
          { { 7, 1.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeProcessor();
        auto expected = defaultValues;
        for (const auto& [index, value] : c.changes)
            expected[(size_t) index] = value;

        // The result is ignored because some cases succeed and some fail; only the resulting
        // values are checked.
        applyText (*processor, c.xml);

        EXPECT_EQ (getValues (*processor), expected) << describe (getValues (*processor));
    }
}

TEST (SettingsXml, ACutOffTextChangesNothing)
{
    auto source = makeProcessor();
    setValues (*source, knownValues);
    // Two forms of the same element: the preset text with its declaration and wrapping, and the
    // single-line state form without a header.
    const auto presetText = SettingsXml::createPresetText (*SettingsXml::createElement (*source)).toStdString();
    const auto stateText = SettingsXml::createElement (*source)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();

    for (const auto& text : { presetText, stateText })
    {
        // Every prefix stopping before the final '>' is incomplete; if '/>' starts at index 500,
        // lengths 0 to 501 are tried.
        const auto fullLength = text.find ("/>") + 2;

        for (size_t length = 0; length < fullLength; ++length)
        {
            auto processor = makeProcessor();
            const auto result = applyText (*processor, text.substr (0, length));

            ASSERT_TRUE (result.failed()) << length;
            // A cut-off text must fail as a whole, with no value applied from the part before the
            // cut.
            ASSERT_EQ (getValues (*processor), defaultValues) << "cut after " << length << " bytes";
        }

        auto processor = makeProcessor();
        EXPECT_TRUE (applyText (*processor, text).wasOk());
        EXPECT_EQ (getValues (*processor), knownValues);
    }
}

TEST (SettingsXml, WhateverTheElementContainsIsIgnored)
{
    std::string deepNesting = R"(<Quillon_SETTINGS ChorusFrequency="0.25">)";
    for (int i = 0; i < 50000; ++i) // far deeper than a parser recursing per level survives
        deepNesting += "<Quillon_SETTINGS>";
    // Closes only one level, so the rest stay open; the content is skipped, so this still
    // succeeds.
    deepNesting += "</Quillon_SETTINGS>";

    // Only the root's own attributes count: the child's ChorusDepth is not applied, and unclosed
    // children do not cause a failure.
    const std::pair<const char*, std::string> cases[] = {
        { "a child, a comment and character data",
          R"(<Quillon_SETTINGS ChorusFrequency="0.25"><Child ChorusDepth="1"/><!-- note --><![CDATA[x]]></Quillon_SETTINGS>)" },
        { "deep nesting", deepNesting },
        { "a processing instruction before text", R"(<Quillon_SETTINGS ChorusFrequency="0.25"><?x?>text</Quillon_SETTINGS>)" },
        { "unclosed children", R"(<Quillon_SETTINGS ChorusFrequency="0.25"><a><b>)" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        auto processor = makeProcessor();
        auto expected = defaultValues;
        expected[0] = 0.25f;

        EXPECT_TRUE (applyText (*processor, text).wasOk());
        EXPECT_EQ (getValues (*processor), expected);
    }
}

TEST (SettingsXml, HostileTextsAreRefusedWithoutHarm)
{
    // Recursive entity definitions in a document type definition, which must be refused rather
    // than expanded.
    const std::string entityBomb =
        R"(<!DOCTYPE Quillon_SETTINGS [<!ENTITY a "&a;&a;"><!ENTITY b "&a;">]><Quillon_SETTINGS ChorusFrequency="&b;"/>)";

    std::string oversized = R"(<Quillon_SETTINGS ChorusFrequency="1" )";
    // Pads with spaces past maximumTextBytes, so the text is otherwise valid and only its size
    // makes it fail.
    oversized += std::string (SettingsXml::maximumTextBytes, ' ');
    oversized += "/>";

    // The zero-byte case holds a usable opening tag, but the text ends at the zero before '/>', so
    // the element is never closed.
    const std::pair<const char*, std::string> cases[] = {
        { "plain text", "not a preset" },
        { "binary noise", std::string ("\xff\xfe\x00\x01<\x80\xc3", 7) },
        { "a zero byte ends the text", std::string ("<Quillon_SETTINGS ChorusFrequency=\"1\"\0/>", 40) },
        { "a cut-off multi-byte character", "<Quillon_SETTINGS ChorusFrequency=\"1\xf0" },
        { "malformed UTF-8 in the declaration", "<?\xff\xff\xff\xff xml?><Quillon_SETTINGS ChorusFrequency=\"1\"/>" },
        { "malformed UTF-8 in a value", "<Quillon_SETTINGS ChorusFrequency=\"1\" ChorusDepth=\"\xe2\x28\xa1\"/>" },
        { "entities defined in a document type definition", entityBomb },
        { "more than a megabyte", oversized },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        auto processor = makeProcessor();

        EXPECT_TRUE (applyText (*processor, text).failed());
        EXPECT_EQ (getValues (*processor), defaultValues);
    }
}

//==============================================================================
TEST (SettingsXml, HostStateRestoresAllValuesBitForBit)
{
    juce::Random random (42);

    // Each of the 20 rounds forces one index to 0.3f, and round % 13 reaches all 13 positions, so
    // each slot gets an inexact value at least once.
    for (int round = 0; round < 20; ++round)
    {
        Values values {};
        for (auto& value : values)
            value = random.nextFloat();
        values[(size_t) round % values.size()] = 0.3f;

        auto source = makeProcessor();
        setValues (*source, values);
        // The reference is what the source reports back, so only the state's round trip is tested,
        // not the setters.
        const auto written = getValues (*source);
        const auto state = hostStateOf (*source);

        auto target = makeProcessor();
        target->setStateInformation (state.getData(), (int) state.getSize());
        const auto restored = getValues (*target);

        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE (sameBits (restored[i], written[i])) << "parameter " << i << ": " << restored[i] << " != " << written[i];
    }
}

TEST (SettingsXml, HostStateThatIsNotOursChangesNothing)
{
    auto source = makeProcessor();
    setValues (*source, knownValues);
    const auto valid = hostStateOf (*source);
    const auto text = elementTextOf (valid);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "nothing", {} },
        { "the header alone", wrapState ("", (juce::uint32) 0) },
        { "another number", [&] { auto b = valid; static_cast<char*> (b.getData())[0] = 'X'; return b; }() },
        { "a length of 0", wrapState (text, 0) },
        { "a negative length", wrapState (text, 0xffffffffu) },
        { "a length that cuts the text", wrapState (text, (juce::uint32) text.size() - 3) },
        { "a foreign element", wrapState ("<Other ChorusFrequency=\"1\"/>", 28) },
        { "a JSON text", wrapState ("{\"ChorusFrequency\": 1}", 22) },
    };

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        auto processor = makeProcessor();
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (getValues (*processor), defaultValues);
    }

    // Every size short of the text's end leaves the text cut off.
    for (size_t size = 0; size < valid.getSize() - 1; ++size)
    {
        auto processor = makeProcessor();
        // Covers sizes inside the 8-byte header as well as every cut through the text.
        processor->setStateInformation (valid.getData(), (int) size);
        ASSERT_EQ (getValues (*processor), defaultValues) << size << " bytes";
    }
}

TEST (SettingsXml, HostStateIsReadWithinItsSizeAndItsStoredLength)
{
    auto source = makeProcessor();
    setValues (*source, knownValues);
    const auto valid = hostStateOf (*source);
    const auto text = elementTextOf (valid);

    // Reading is bounded both by the block size and by the stored length. A missing zero or a
    // length past the end still yields the whole text, and the declaration that copyXmlToBinary
    // adds is accepted.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "without the closing zero", juce::MemoryBlock (valid.getData(), valid.getSize() - 1) },
        { "a stored length beyond the data", wrapState (text, 0x7fffffffu) },
        { "text with a declaration, as JUCE packs it", [&] {
             juce::MemoryBlock block;
             juce::AudioProcessor::copyXmlToBinary (*SettingsXml::createElement (*source), block);
             return block;
         }() },
    };

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        auto processor = makeProcessor();
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (getValues (*processor), knownValues);
    }
}

//==============================================================================
TEST (SettingsXml, SaveCreatesTheMissingFolderChainAndLoadsBack)
{
    auto source = makeProcessor();
    setValues (*source, knownValues);
    // Three missing folder levels below the new folder, all of which saveFile must create.
    const auto file = makeTemporaryFolder().getChildFile ("a/b/c/Preset.tnp");

    const auto saved = SettingsXml::saveFile (*source, file);
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();

    auto target = makeProcessor();
    EXPECT_TRUE (SettingsXml::loadFile (*target, file).wasOk());
    EXPECT_EQ (getValues (*target), knownValues);
    // Exactly one entry is left, so no temporary file from the write remains beside the preset.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "nothing but the preset is left in the folder";
}

TEST (SettingsXml, SaveReplacesAnOldPreset)
{
    const auto file = makeTemporaryFolder().getChildFile ("Preset.tnp");
    // 5000 bytes of old content, far longer than a preset, so any leftover tail would show in the
    // size.
    ASSERT_TRUE (file.replaceWithText (std::string (5000, 'x')));

    auto source = makeProcessor();
    setValues (*source, knownValues);
    ASSERT_TRUE (SettingsXml::saveFile (*source, file).wasOk());

    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    EXPECT_LT (file.getSize(), 1000) << "the old, longer content is gone";
}

TEST (SettingsXml, SaveWhereAFolderCannotBeMadeFailsNamingTheFile)
{
    const auto folder = makeTemporaryFolder();
    const auto blocker = folder.getChildFile ("Presets");
    ASSERT_TRUE (blocker.replaceWithText ("a plain file where a folder should be"));
    // The path passes through a plain file, so the parent folder cannot be created.
    const auto file = blocker.getChildFile ("Quillon/Preset.tnp");

    auto processor = makeProcessor();
    const auto result = SettingsXml::saveFile (*processor, file);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ (blocker.loadFileAsString(), "a plain file where a folder should be");

    // Saving onto an existing folder also fails and leaves the folder in place.
    const auto onAFolder = SettingsXml::saveFile (*processor, folder);
    EXPECT_TRUE (onAFolder.failed());
    EXPECT_TRUE (folder.isDirectory());
}

TEST (SettingsXml, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const auto folder = makeTemporaryFolder();
    const auto file = folder.getChildFile ("Preset.tnp");
    const juce::String oldText ("old preset");
    ASSERT_TRUE (file.replaceWithText (oldText));

    auto processor = makeProcessor();

    const auto result = [&] {
        // While limit exists, writes past 64 bytes are expected to fail. It is scoped to the
        // lambda so the checks below run without it.
        const FileSizeLimit limit (64);
        EXPECT_TRUE (limit.isActive());
        return SettingsXml::saveFile (*processor, file);
    }();

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ (file.loadFileAsString(), oldText);
    // One entry remains, the old file, with no temporary file beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (SettingsXml, LoadOfAFileThatIsNotOurPresetFailsAndChangesNothing)
{
    const auto folder = makeTemporaryFolder();
    const auto write = [&folder] (const char* name, const std::string& bytes) {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    };

    // Each case must fail, put the path in the error message and leave the defaults. The large
    // file is a valid element apart from its size.
    const std::pair<const char*, juce::File> cases[] = {
        { "a missing file", folder.getChildFile ("Missing.tnp") },
        { "a folder", folder },
        { "an empty file", write ("Empty.tnp", "") },
        { "a byte order mark alone", write ("Mark.tnp", "\xef\xbb\xbf") },
        { "text that is not XML", write ("Text.tnp", "ChorusFrequency=1") },
        { "another element", write ("Bank.tnp", "<?xml version=\"1.0\"?>\n<Quillon_BANK ChorusFrequency=\"1\"/>") },
        { "a file over a megabyte", write ("Large.tnp", "<Quillon_SETTINGS ChorusFrequency=\"1\"/>" + std::string (1100000, ' ')) },
        { "a named pipe, which would block a reader", [&folder] {
             const auto pipe = folder.getChildFile ("Pipe.tnp");
             ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);
             return pipe;
         }() },
    };

    for (const auto& [name, file] : cases)
    {
        SCOPED_TRACE (name);
        auto processor = makeProcessor();
        const auto result = SettingsXml::loadFile (*processor, file);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        EXPECT_EQ (getValues (*processor), defaultValues);
    }
}

TEST (SettingsXml, LoadSkipsAByteOrderMark)
{
    const auto file = makeTemporaryFolder().getChildFile ("Marked.tnp");
    // The three UTF-8 byte order mark bytes come before the element.
    const std::string text = "\xef\xbb\xbf<Quillon_SETTINGS ChorusFrequency=\"0.25\"/>";
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    auto processor = makeProcessor();
    EXPECT_TRUE (SettingsXml::loadFile (*processor, file).wasOk());
    // The mark is skipped, so the attribute at position 0 is applied.
    EXPECT_EQ (processor->getParameters()[0]->getValue(), 0.25f);
}
