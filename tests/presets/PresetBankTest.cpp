/*
 * Tests how PresetBank writes and reads its files. Saving writes exact JSON with CR LF line ends
 * that loads back bit for bit. Reading skips entries of the wrong type but rejects broken, too
 * deep or too long input, and a failed load or save leaves the bank and the files on disk as they
 * were. The helpers make a fresh folder per call, write exact bytes, compare float bits and list a
 * folder's whole content, so a test can show that nothing was left behind. Further tests cover
 * which file a bank adopts, when saving falls back to the default bank file, and how banks
 * compare.
 */
#include "presets/PresetBank.h"
#include "presets/PresetBankJson.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace
{
juce::File makeTemporaryFolder()
{
    // getNonexistentChildFile picks a name not yet taken, so each call gives a fresh, empty folder
    // and tests never see each other's files.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("banks", "");
    folder.createDirectory();
    return folder;
}

juce::File writeFile (const juce::File& file, const std::string& bytes)
{
    // replaceWithData deletes the file for no bytes.
    if (bytes.empty())
    {
        // Deleting and then creating leaves an existing file of zero bytes, whether or not a file
        // was there before.
        file.deleteFile();
        file.create();
    }
    else
        file.replaceWithData (bytes.data(), bytes.size());

    return file;
}

juce::String fromUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

bool haveSameBits (float a, float b)
{
    // Compares bit patterns rather than values, so -0 differs from 0 and a NaN equals itself; ==
    // would hide both.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

Preset& addPreset (PresetBank& bank, const juce::String& name)
{
    // The bank's presets array takes ownership of the new preset, and the returned reference stays
    // valid while the bank holds it.
    return *bank.presets.add (new Preset (name));
}

// Every file and folder below the folder, hidden ones included, with its content.
std::map<juce::String, juce::String> snapshot (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;
    // The search is recursive and finds folders too, so an empty folder or a stray temporary file
    // also shows up in the map; a folder has no content, so its value is a marker.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        files[entry.getFile().getRelativePathFrom (folder)] = entry.isDirectory() ? "<folder>" : entry.getFile().loadFileAsString();
    return files;
}

// Two presets with names only. It loads, and several tests use it as a known good file or as old
// content that a failed write must keep.
const std::string twoPresetText = R"({"presets": [{"name": "Warm"}, {"name": "Bright"}]})";

/** Root may write any file, so a read-only file means something only to another user: while it
    exists, a test run by root runs as "nobody" (real and effective ids, which the write-access
    check uses), able to go back to root afterwards. */
class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser()
    {
        if (::geteuid() != 0)
            return;

        // The group is switched first, while the process is still root. Both calls keep the saved
        // id at 0, which is what lets the destructor switch back, and the user is switched only if
        // the group switch worked.
        hasSwitchedGroup = ::setresgid (nobody, nobody, 0) == 0;
        hasSwitchedUser = hasSwitchedGroup && ::setresuid (nobody, nobody, 0) == 0;
    }

    ~AsUnprivilegedUser()
    {
        // The user first: only root may change the group back.
        if (hasSwitchedUser)
            [[maybe_unused]]
            const auto uidResult = ::setresuid (0, 0, 0);

        if (hasSwitchedGroup)
            [[maybe_unused]]
            const auto gidResult = ::setresgid (0, 0, 0);
    }

    // Reads the effective id afterwards, so a test that needs the switch can assert that it
    // happened instead of running on as root.
    bool isUnprivileged() const { return ::geteuid() != 0; }

private:
    static constexpr uid_t nobody = 65534;
    bool hasSwitchedGroup = false, hasSwitchedUser = false;
};
} // namespace

//==============================================================================
TEST (PresetBank, EveryFieldAndEveryFloatSurvivesASaveAndALoad)
{
    PresetBank bank;
    // The name, description, tags and author fields contain quotes, backslashes, control
    // characters and multi-byte UTF-8, so both the writer's escaping and the reader's decoding are
    // exercised.
    auto& full = addPreset (bank, fromUtf8 ("Guitar \xf0\x9f\x8e\xb8 \xc3\xa9t\xc3\xa9"));
    full.setDescription (fromUtf8 ("\"Quoted\", back\\slash, /, tab\t, CR LF\r\n, bell \x07, \xe2\x82\xac and \xf0\x9f\x98\x80"));
    full.addTag (fromUtf8 ("\xf0\x9f\x8e\xb8"));
    full.addTag ("soft pad");
    // An empty tag is kept as a tag of its own and must survive the round trip too.
    full.addTag ("");
    full.getAuthor().setName (fromUtf8 ("Ann \xf0\x9f\x98\x80"));
    full.getAuthor().setEmail ("ann@example.com");
    full.getAuthor().setWebsite ("https://example.com/~ann?a=1&b=2");
    full.getAuthor().setBio (fromUtf8 ("Line one\nline two \xf0\x9d\x84\x9e"));

    // Signed zeros, the smallest denormals, the float limits and std::nextafter (1.0f, 0.0f), the
    // largest float below 1. All of them share one name, since param names need not be unique.
    const float extremes[] = { 0.0f, -0.0f, 0.1f, 1.0f, -1.0f, 1.0e-6f, 16777217.0f,
                               std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(), std::nextafter (1.0f, 0.0f) };
    for (auto value : extremes)
        full.addParam ("extreme", value);

    // And a few thousand finite floats of every magnitude, by their bit patterns.
    std::mt19937 random (14);
    // Random 32-bit patterns are read as floats, and infinities and NaNs are skipped, so the loop
    // runs until 5000 params exist. Each param is named by the count before it is added: after the
    // 13 extremes, the first one is named "13".
    while (full.getNumParams() < 5000)
    {
        const auto bits = (juce::uint32) random();
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        if (std::isfinite (value))
            full.addParam (juce::String (full.getNumParams()), value);
    }

    addPreset (bank, "Bare");

    // A longer old file is replaced whole, not appended to.
    const auto file = writeFile (makeTemporaryFolder().getChildFile ("Full.tnb"), std::string (2'000'000, 'x'));
    const auto saved = bank.saveToFile (file);
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
    // The file must hold exactly PresetBankJson::write's text, so save adds nothing around it and
    // leaves none of the old bytes.
    EXPECT_EQ (file.loadFileAsString(), PresetBankJson::write (bank.presets));
    EXPECT_EQ (bank.getFile(), juce::File()) << "saving to a file does not make it the bank's";

    PresetBank loaded;
    // Unlike saving, loading adopts the file, as the next check shows.
    const auto result = loaded.loadFromFile (file);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (loaded.getFile(), file);
    ASSERT_EQ (loaded.getNumPresets(), 2);

    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE (loaded.getPreset (i)->isEqualTo (*bank.getPreset (i))) << bank.getPreset (i)->getName();

    // Each value is also checked bit for bit, since == counts 0 and -0 as equal. ASSERT stops at
    // the first mismatch instead of reporting thousands.
    for (int i = 0; i < full.getNumParams(); ++i)
        ASSERT_TRUE (haveSameBits (loaded.getPreset (0)->getParam (i)->getValue(), full.getParam (i)->getValue()))
            << "value " << i << ": " << full.getParam (i)->getValue();

    EXPECT_FALSE (loaded.hasUnsavedChanges());
    EXPECT_FALSE (bank.isEqualTo (loaded)) << "the banks' files differ";
    // Changing a loaded preset is enough for the bank to report unsaved changes, even though
    // nothing has been written.
    loaded.getPreset (1)->addTag ("new");
    EXPECT_TRUE (loaded.hasUnsavedChanges());
}

TEST (PresetBank, WritesThisExactText)
{
    PresetBank bank;
    auto& warm = addPreset (bank, "Warm");
    warm.addParam ("Chorus Depth", 0.5f);
    warm.addParam ("Output", 0.25f);
    warm.addTag ("pad");
    auto& bare = addPreset (bank, "Bare");
    bare.setDescription ("No values");
    bare.getAuthor().setEmail ("ann@example.com");
    // Author fields that were never set are written as "undefined", so in the file this bio looks
    // the same as one that was never set.
    bare.getAuthor().setBio ("undefined");

    const auto file = makeTemporaryFolder().getChildFile ("Small.tnb");
    ASSERT_TRUE (bank.saveToFile (file).wasOk());

    // Two-space indents and keys in a fixed order. An empty description is written as "", no
    // params or tags as null, and every author field is always present.
    const juce::String expected = "{\n"
                                  "  \"presets\": [\n"
                                  "    {\n"
                                  "      \"name\": \"Warm\",\n"
                                  "      \"description\": \"\",\n"
                                  "      \"params\": [\n"
                                  "        {\n"
                                  "          \"name\": \"Chorus Depth\",\n"
                                  "          \"value\": 0.5\n"
                                  "        },\n"
                                  "        {\n"
                                  "          \"name\": \"Output\",\n"
                                  "          \"value\": 0.25\n"
                                  "        }\n"
                                  "      ],\n"
                                  "      \"tags\": [\n"
                                  "        {\n"
                                  "          \"name\": \"pad\"\n"
                                  "        }\n"
                                  "      ],\n"
                                  "      \"author\": {\n"
                                  "        \"name\": \"undefined\",\n"
                                  "        \"email\": \"undefined\",\n"
                                  "        \"bio\": \"undefined\",\n"
                                  "        \"website\": \"undefined\"\n"
                                  "      }\n"
                                  "    },\n"
                                  "    {\n"
                                  "      \"name\": \"Bare\",\n"
                                  "      \"description\": \"No values\",\n"
                                  "      \"params\": null,\n"
                                  "      \"tags\": null,\n"
                                  "      \"author\": {\n"
                                  "        \"name\": \"undefined\",\n"
                                  "        \"email\": \"ann@example.com\",\n"
                                  "        \"bio\": \"undefined\",\n"
                                  "        \"website\": \"undefined\"\n"
                                  "      }\n"
                                  "    }\n"
                                  "  ]\n"
                                  "}";
    // Lines in the file end in CR LF, so the expected text is converted before comparing.
    EXPECT_EQ (file.loadFileAsString(), expected.replace ("\n", "\r\n"));

    // Without a name the author's other fields are dropped on reading.
    PresetBank loaded;
    ASSERT_TRUE (loaded.loadFromFile (file).wasOk());
    EXPECT_TRUE (loaded.getPreset (1)->getAuthor().isEqualTo (PresetAuthor()));
    // The null params and tags read back as none.
    EXPECT_EQ (loaded.getPreset (1)->getNumParams(), 0);
    EXPECT_EQ (loaded.getPreset (1)->getNumTags(), 0);
}

TEST (PresetBank, ReadsAnAuthorOnlyWithAName)
{
    struct Case
    {
        const char* json;
        const char* name;
        const char* email;
        const char* bio;
        const char* website;
    };

    // A name of "undefined" or an empty name drops the whole author. Any other field whose text is
    // exactly "undefined" reads as empty, but "Undefined" differs in case and is kept. An author
    // that is not an object reads as the empty author.
    const Case cases[] = {
        { R"({"name": "undefined", "email": "undefined", "bio": "undefined", "website": "undefined"})", "", "", "", "" },
        { R"({"name": "", "email": "ann@example.com"})", "", "", "", "" },
        { R"({"name": "undefined", "bio": "Plays bass"})", "", "", "", "" },
        { R"({"name": "Ann", "email": "undefined", "bio": "Plays bass"})", "Ann", "", "Plays bass", "" },
        { R"({"website": "example.com", "name": "Ann", "email": "Undefined"})", "Ann", "Undefined", "", "example.com" },
        { R"("Ann")", "", "", "", "" },
    };

    const auto folder = makeTemporaryFolder();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        // Each case overwrites the same file with one preset, and a fresh bank reads it.
        const auto file = writeFile (folder.getChildFile ("Author.tnb"),
                                     std::string (R"({"presets": [{"name": "A", "author": )") + c.json + "}]}");
        PresetBank bank;
        ASSERT_TRUE (bank.loadFromFile (file).wasOk());

        const auto& author = bank.getPreset (0)->getAuthor();
        EXPECT_EQ (author.getName(), c.name);
        EXPECT_EQ (author.getEmail(), c.email);
        EXPECT_EQ (author.getBio(), c.bio);
        EXPECT_EQ (author.getWebsite(), c.website);
    }
}

TEST (PresetBank, ReadingSkipsWhatIsNoPresetValueOrTag)
{
    const auto folder = makeTemporaryFolder();
    PresetBank bank;
    // Empty objects each count as a preset, so all five load; the next load must replace them.
    ASSERT_TRUE (bank.loadFromFile (writeFile (folder.getChildFile ("Five.tnb"),
                                               R"({"presets": [{}, {}, {}, {}, {"name": "Fifth"}]})"))
                     .wasOk());
    ASSERT_EQ (bank.getNumPresets(), 5);

    // The text, number, null and boolean entries are dropped, while the array entry becomes an
    // unnamed preset with no params, which is why two presets load. Text after the closing brace
    // of the root is ignored.
    const auto file = writeFile (folder.getChildFile ("Odd.tnb"), R"({"presets": [
        "text", 5, null, true, ["an", "array"],
        {"name": "A", "description": {"an": "object"},
         "params": [1, "x", {"name": "x"}, {"name": "y", "value": "0.25"}, {"name": ["z"], "value": 1e400}],
         "tags": ["t", {"name": "u"}, {}, {"name": 7}],
         "author": ["Ann"],
         "unknown": [[[[]]]]}
    ]} and whatever follows the root)");

    const auto result = bank.loadFromFile (file);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (bank.getNumPresets(), 2) << "the five presets are replaced";

    const auto& fromArray = *bank.getPreset (0);
    EXPECT_EQ (fromArray.getName(), "");
    EXPECT_EQ (fromArray.getNumParams(), 0);

    const auto& a = *bank.getPreset (1);
    EXPECT_EQ (a.getName(), "A");
    EXPECT_EQ (a.getDescription(), "") << "an object is no text";
    // Of the five params, 1 and "x" are not objects and are skipped. A missing value reads as 0,
    // the text "0.25" is converted, an array name reads as "[Array]", and 1e400, beyond float
    // range, becomes infinity.
    ASSERT_EQ (a.getNumParams(), 3);
    EXPECT_EQ (a.getParam (0)->getName(), "x");
    EXPECT_EQ (a.getParam (0)->getValue(), 0.0f);
    EXPECT_EQ (a.getParam (1)->getValue(), 0.25f);
    EXPECT_EQ (a.getParam (2)->getName(), "[Array]");
    EXPECT_EQ (a.getParam (2)->getValue(), std::numeric_limits<float>::infinity());
    // The bare text "t" is skipped, an empty object gives an empty tag and the number 7 becomes
    // the text "7", and the tags are joined with ", ".
    EXPECT_EQ (a.getTagsAsString(), "u, , 7");
    EXPECT_TRUE (a.getAuthor().isEqualTo (PresetAuthor()));
}

TEST (PresetBank, ReadsCharactersOfEveryPlaneEscapedOrNot)
{
    const auto guitar = fromUtf8 ("\xf0\x9f\x8e\xb8");

    // The first two cases give the same character, once escaped as a surrogate pair and once
    // written raw; the third has two escapes below the surrogate range. The fourth has three
    // surrogates that do not pair up; each is expected to give one character of its own, and the
    // letters between them are kept.
    const std::pair<const char*, juce::String> cases[] = {
        { R"("\ud83c\udfb8")", guitar },
        { "\"\xf0\x9f\x8e\xb8\"", guitar },
        { R"("\u00e9\u20ac")", fromUtf8 ("\xc3\xa9\xe2\x82\xac") },
        { R"("a\ud83c b\udfb8\ud83c")", fromUtf8 ("a\xef\xbf\xbd b\xef\xbf\xbd\xef\xbf\xbd") },
    };

    const auto file = makeTemporaryFolder().getChildFile ("Escapes.tnb");

    for (const auto& [json, expected] : cases)
    {
        SCOPED_TRACE (json);
        // Only the name changes between cases; the file is rewritten each time and read by a fresh
        // bank.
        writeFile (file, std::string (R"({"presets": [{"name": )") + json + "}]}");
        PresetBank bank;
        ASSERT_TRUE (bank.loadFromFile (file).wasOk());
        EXPECT_EQ (bank.getPreset (0)->getName(), expected);
    }
}

TEST (PresetBank, ReadsTheLongerNumbersOfOlderFiles)
{
    // 20 significant digits, as older versions wrote them.
    const auto file = writeFile (makeTemporaryFolder().getChildFile ("Old.tnb"), R"({"presets": [{"name": "Old", "params": [
        {"name": "a", "value": 0.10000000149011611938}, {"name": "b", "value": 9.9999999747524270788e-07},
        {"name": "c", "value": 1}, {"name": "d", "value": -0}]}]})");

    PresetBank bank;
    // Each 20-digit text must round to the same float bits as the short literal, and "-0" must
    // load with the bits of positive zero.
    ASSERT_TRUE (bank.loadFromFile (file).wasOk());
    const auto& preset = *bank.getPreset (0);
    EXPECT_TRUE (haveSameBits (preset.getParam (0)->getValue(), 0.1f));
    EXPECT_TRUE (haveSameBits (preset.getParam (1)->getValue(), 1.0e-6f));
    EXPECT_TRUE (haveSameBits (preset.getParam (2)->getValue(), 1.0f));
    EXPECT_TRUE (haveSameBits (preset.getParam (3)->getValue(), 0.0f));
}

TEST (PresetBank, FailedLoadLeavesTheBankAsItWas)
{
    const auto folder = makeTemporaryFolder();
    const auto original = writeFile (folder.getChildFile ("Original.tnb"), twoPresetText);
    const auto write = [&folder] (const char* name, const std::string& bytes) { return writeFile (folder.getChildFile (name), bytes); };
    // nested (2) gives "[[]]": n opening brackets, then n closing ones, n levels deep.
    const auto nested = [] (int levels) { return std::string ((size_t) levels, '[') + std::string ((size_t) levels, ']'); };

    // A file that parses but has no non-empty presets array gets this one message: an empty,
    // mark-only or blank file, an array root, the key in another case, or presets given as null,
    // an empty array, an object or a text.
    const juce::String noPresets ("Json error: presets array couldn't load");
    // The root object, the presets array and the preset object count as three levels, so nested
    // (62) makes 65 and is rejected, while nested (61) makes 64 and loads. Brackets inside a
    // quoted text, even one holding an escaped quote, count for nothing.
    const juce::String tooDeep ("Json error: nested deeper than 64 levels");
    // The digit cases expect this message even for malformed numbers: a sign followed by another
    // character or by a quote, and a 10-digit exponent.
    const juce::String tooLong ("Json error: a number with too many digits");

    struct Case
    {
        const char* name;
        juce::File file;
        juce::String message; // exact, or for messages naming the file the part after the path
        bool namesTheFile = false;
    };

    // A missing file and a folder give the same message. Parse errors carry line:column. The
    // cut-off text ends after the 20 characters {"presets": [{"name", so ':' is expected at column
    // 21, and NaN starts at column 36 of its line.
    const Case cases[] = {
        { "a missing file", folder.getChildFile ("Missing.tnb"), "File doesn't exists" },
        { "a folder", folder, "File doesn't exists" },
        { "an empty file", write ("Empty.tnb", ""), noPresets },
        { "a byte order mark alone", write ("Mark.tnb", "\xEF\xBB\xBF"), noPresets },
        { "white space", write ("Blank.tnb", " \r\n\t"), noPresets },
        { "an array as root", write ("Array.tnb", "[]"), noPresets },
        { "no presets key", write ("NoKey.tnb", "{\"Presets\": [{}]}"), noPresets },
        { "null presets", write ("Null.tnb", "{\"presets\": null}"), noPresets },
        { "an empty array", write ("EmptyArray.tnb", "{\"presets\": []}"), noPresets },
        { "an object", write ("Object.tnb", "{\"presets\": {\"name\": \"A\"}}"), noPresets },
        { "a text", write ("Text.tnb", "{\"presets\": \"A\"}"), noPresets },
        { "cut off", write ("Cut.tnb", twoPresetText.substr (0, 20)), "1:21: error: Expected ':'" },
        { "not JSON", write ("Xml.tnb", "<Quillon_SETTINGS/>"), "1:1: error: Expected '{' or '['" },
        { "a NaN", write ("NaN.tnb", "{\"presets\": [{\"params\": [{\"value\": NaN}]}]}"), "1:36: error: Syntax error" },
        { "100000 open brackets", write ("Deep.tnb", std::string (100'000, '[')), tooDeep },
        { "65 levels", write ("Levels.tnb", "{\"presets\": [{\"x\": " + nested (62) + "}]}"), tooDeep },
        { "brackets in texts do not count", write ("Quoted.tnb", "{\"presets\": [{\"x\": \"" + std::string (100, '[') + "\\\"\", \"y\": " + nested (61) + "}]}"), "" },
        { "19 digits", write ("Digits.tnb", "{\"presets\": [{\"value\": 1234567890123456789}]}"), tooLong },
        { "19 digits after a sign", write ("Sign.tnb", "{\"presets\": [{\"value\": -.1234567890123456789}]}"), tooLong },
        { "a sign, another character and 18 digits", write ("SignJunk.tnb", "{\"presets\": [{\"value\": -;500000149011611938}]}"), tooLong },
        { "a sign, a quote and 18 digits", write ("SignQuote.tnb", "{\"presets\": [{\"value\": - \"500000149011611938}]}"), tooLong },
        { "a 10-digit exponent", write ("Exponent.tnb", "{\"presets\": [{\"value\": 1.5e-1234567890}]}"), tooLong },
        { "a named pipe", [&folder] {
             // mkfifo makes a named pipe at this path; the load must reject it by its kind, with
             // the path in the message.
             const auto pipe = folder.getChildFile ("Pipe.tnb");
             ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);
             return pipe;
         }(),
          "it is not a plain file", true },
        { "a file over 16 MiB", write ("Large.tnb", twoPresetText + std::string (PresetBank::maximumFileBytes, ' ')), "it is larger than 16777216 bytes", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBank bank, unchanged;
        // Both banks load the same file, so isEqualTo, which compares files and presets, holds
        // before the load under test.
        ASSERT_TRUE (bank.loadFromFile (original).wasOk());
        ASSERT_TRUE (unchanged.loadFromFile (original).wasOk());

        const auto result = bank.loadFromFile (c.file);

        // An empty message marks the one case that must load.
        if (c.message.isEmpty())
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            continue;
        }

        EXPECT_TRUE (result.failed());
        if (c.namesTheFile)
            EXPECT_EQ (result.getErrorMessage(), "Could not read the bank file \"" + c.file.getFullPathName() + "\": " + c.message);
        else
            EXPECT_EQ (result.getErrorMessage(), c.message);

        // A failed load must keep the bank's old file and presets, not just report the failure.
        EXPECT_TRUE (bank.isEqualTo (unchanged));
    }
}

TEST (PresetBank, ReadOnlyBankNeverLoadsNorSaves)
{
    // Readable and writable by everyone, so that only the write permission decides.
    const auto folder = makeTemporaryFolder();
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    const auto file = writeFile (folder.getChildFile ("Bank.tnb"), twoPresetText);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0666), 0);

    PresetBank bank;
    ASSERT_TRUE (bank.loadFromFile (file).wasOk());
    // The file becomes read-only only after this first load, so the bank already holds it as its
    // own when the permission changes.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    // Written so that a save falling back to the default bank would show up as a change here.
    const auto defaultBankFile = writeFile (PresetLocations().getDefaultBankFile(), "another bank");

    const AsUnprivilegedUser user;
    ASSERT_TRUE (user.isUnprivileged());

    PresetBank other;
    // Loading needs write access as well: the load fails and the new bank adopts no file.
    EXPECT_EQ (other.loadFromFile (file).getErrorMessage(), "File can't be written to");
    EXPECT_EQ (other.getFile(), juce::File());
    EXPECT_TRUE (bank.hasUnsavedChanges()) << "its file no longer loads";
    // The save's message carries the full path, unlike the load's.
    EXPECT_EQ (bank.save().getErrorMessage(), "File can't be written to: " + file.getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), juce::String (twoPresetText));
    EXPECT_EQ (defaultBankFile.loadFileAsString(), "another bank") << "no fallback to another bank's file";
}

TEST (PresetBank, SaveNeedsExactlyTheBankExtension)
{
    const auto folder = makeTemporaryFolder();
    PresetBank bank;
    addPreset (bank, "Warm");

    // The extension must be exactly ".tnb"; another case, no extension, another extension, a
    // trailing extension and a longer one are all refused.
    for (const auto* name : { "Bank.TNB", "Bank.Tnb", "Bank", "Bank.json", "Bank.tnb.old", "Bank.tnbx" })
    {
        SCOPED_TRACE (name);
        const auto existing = writeFile (folder.getChildFile (name), "old");
        const auto before = snapshot (folder);

        EXPECT_EQ (bank.saveToFile (existing).getErrorMessage(), "File to save must have extension: .tnb");
        // Refused both when the file exists and when it would be new, and nothing in the folder is
        // created or changed.
        EXPECT_EQ (bank.saveToFile (folder.getChildFile (juce::String ("New") + name)).getErrorMessage(),
                   "File to save must have extension: .tnb");
        EXPECT_EQ (snapshot (folder), before);
    }
}

TEST (PresetBank, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    PresetBank bank;
    // Ten presets make a text longer than the 64-byte limit of the first case.
    for (int i = 0; i < 10; ++i)
        addPreset (bank, "Preset " + juce::String (i)).addParam ("Output", 0.5f);

    struct Case
    {
        const char* name;
        std::function<juce::File (const juce::File& folder)> makeTarget;
        // RLIM_INFINITY leaves file size unlimited for the cases that fail for other reasons.
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };

    const Case cases[] = {
        { "a write cut short", [] (const juce::File& folder) { return writeFile (folder.getChildFile ("Bank.tnb"), "old bank"); }, 64 },
        { "a plain file where the folder should be", [] (const juce::File& folder) {
             return writeFile (folder.getChildFile ("Banks"), "a plain file").getChildFile ("Bank.tnb");
         } },
        { "a missing folder", [] (const juce::File& folder) { return folder.getChildFile ("Missing/Bank.tnb"); } },
        { "a folder of the bank's name", [] (const juce::File& folder) {
             const auto target = folder.getChildFile ("Bank.tnb");
             target.createDirectory();
             return target;
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = makeTemporaryFolder();
        const auto target = c.makeTarget (folder);
        const auto before = snapshot (folder);

        // The limit lives inside the lambda, so it covers only the save and is gone before the
        // folder is read again.
        const auto result = [&] {
            const FileSizeLimit limit (c.fileSizeLimit);
            EXPECT_TRUE (limit.isActive());
            return bank.saveToFile (target);
        }();

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("Could not write the bank file \"" + target.getFullPathName() + "\": "))
            << result.getErrorMessage();
        // The same snapshot shows that the old file was kept and no temporary file was left beside
        // it.
        EXPECT_EQ (snapshot (folder), before);
    }
}

TEST (PresetBank, SaveFallsBackToTheDefaultBankOnlyForABankThatNeverHadAFile)
{
    // TemporaryHome gives the test a home folder of its own, so the default bank path below lies
    // inside it.
    const TemporaryHome home;
    const auto defaultBankFile = PresetLocations().getDefaultBankFile();
    ASSERT_EQ (defaultBankFile, home.getFolder().getChildFile ("Music/Audio Music Apps/Lumotek/Presets/Quillon/FactoryBank.tnb"));

    PresetBank fresh;
    addPreset (fresh, "Warm");
    // A bank that never had a file saves to the default bank file but does not adopt it.
    ASSERT_TRUE (fresh.save().wasOk());
    EXPECT_TRUE (defaultBankFile.loadFileAsString().contains ("\"Warm\""));
    EXPECT_EQ (fresh.getFile(), juce::File());
    EXPECT_TRUE (fresh.hasUnsavedChanges()) << "a bank without a file always has unsaved changes";

    // A bank whose file was deleted writes it anew; the default bank stays as it was.
    const auto ownFile = writeFile (makeTemporaryFolder().getChildFile ("Mine.tnb"), twoPresetText);
    PresetBank mine;
    ASSERT_TRUE (mine.loadFromFile (ownFile).wasOk());
    // With its file gone the bank reports unsaved changes; save writes to its own path again, and
    // the default bank keeps the first text.
    ASSERT_TRUE (ownFile.deleteFile());
    EXPECT_TRUE (mine.hasUnsavedChanges());
    ASSERT_TRUE (mine.save().wasOk());
    EXPECT_FALSE (mine.hasUnsavedChanges());
    EXPECT_TRUE (defaultBankFile.loadFileAsString().contains ("\"Warm\""));

    // Without a presets folder there is nowhere to fall back to, not even the file system's root.
    ASSERT_TRUE (home.getFolder().getChildFile ("Music").deleteRecursively());
    // A plain file named Music keeps the presets folder from being created, and the error gives
    // only the file's name.
    writeFile (home.getFolder().getChildFile ("Music"), "a plain file where the music folder should be");
    EXPECT_EQ (fresh.save().getErrorMessage(),
               "Could not write the bank file \"FactoryBank.tnb\": the presets folder cannot be created");
    EXPECT_FALSE (juce::File ("/FactoryBank.tnb").exists());
}

TEST (PresetBank, EmptyBankIsWrittenWithNullPresetsAndNeverLoadsBack)
{
    const auto file = writeFile (makeTemporaryFolder().getChildFile ("Bank.tnb"), twoPresetText);
    PresetBank bank;
    ASSERT_TRUE (bank.loadFromFile (file).wasOk());

    // Removes the first preset until none is left; each removal must succeed.
    while (bank.hasPresets())
        ASSERT_TRUE (bank.removePreset (bank.getPreset (0)).wasOk());

    EXPECT_EQ (file.loadFileAsString(), juce::String (twoPresetText)) << "removing writes nothing";
    EXPECT_TRUE (bank.hasUnsavedChanges());

    ASSERT_TRUE (bank.save().wasOk());
    // An empty bank is written with presets as null, which the loader rejects, so the bank still
    // reports unsaved changes.
    EXPECT_EQ (file.loadFileAsString(), "{\r\n  \"presets\": null\r\n}");
    EXPECT_TRUE (bank.hasUnsavedChanges()) << "its file no longer loads";

    PresetBank other;
    EXPECT_EQ (other.loadFromFile (file).getErrorMessage(), "Json error: presets array couldn't load");
}

TEST (PresetBank, RemovesOnlyItsOwnPresets)
{
    PresetBank bank, other;
    auto& warm = addPreset (bank, "Warm");
    addPreset (bank, "Bright");
    auto& foreign = addPreset (other, "Foreign");

    // Only a pointer to one of its own presets is removed; a preset of another bank and nullptr
    // both give the same error and change nothing.
    EXPECT_EQ (bank.removePreset (&foreign).getErrorMessage(), "The preset is not in this bank");
    EXPECT_EQ (bank.removePreset (nullptr).getErrorMessage(), "The preset is not in this bank");
    EXPECT_EQ (bank.getNumPresets(), 2);

    EXPECT_TRUE (bank.removePreset (&warm).wasOk());
    ASSERT_EQ (bank.getNumPresets(), 1);
    EXPECT_EQ (bank.getPreset (0)->getName(), "Bright");
    // Indices out of range, above or below, return nullptr.
    EXPECT_EQ (bank.getPreset (1), nullptr);
    EXPECT_EQ (bank.getPreset (-1), nullptr);
}

TEST (PresetBank, SaveAsGivesTheFileTheBankExtensionAndAdoptsIt)
{
    const auto folder = makeTemporaryFolder();

    // withBankExtension replaces only the last extension, whatever its case, or adds one where
    // there is none: "a.b.c" becomes "a.b.tnb".
    const std::pair<const char*, const char*> names[] = {
        { "Live.tnb", "Live.tnb" },
        { "Live.json", "Live.tnb" },
        { "Live", "Live.tnb" },
        { "Live.TNB", "Live.tnb" },
        { "a.b.c", "a.b.tnb" },
    };

    for (const auto& [chosen, expected] : names)
        EXPECT_EQ (PresetBank::withBankExtension (folder.getChildFile (chosen)), folder.getChildFile (expected)) << chosen;

    PresetBank bank;
    addPreset (bank, "Warm");
    // saveAs writes Live.tnb rather than the chosen name and adopts it, so nothing is left
    // unsaved.
    ASSERT_TRUE (bank.saveAs (folder.getChildFile ("Live.json")).wasOk());
    EXPECT_EQ (bank.getFile(), folder.getChildFile ("Live.tnb"));
    EXPECT_FALSE (folder.getChildFile ("Live.json").exists());
    EXPECT_FALSE (bank.hasUnsavedChanges());

    // An empty bank is written, but its file does not load back, so the bank keeps its old one.
    bank.removePreset (bank.getPreset (0));
    ASSERT_TRUE (bank.saveAs (folder.getChildFile ("Empty")).wasOk());
    EXPECT_EQ (folder.getChildFile ("Empty.tnb").loadFileAsString(), "{\r\n  \"presets\": null\r\n}");
    EXPECT_EQ (bank.getFile(), folder.getChildFile ("Live.tnb"));

    // A missing folder fails with a message naming the corrected file and its folder, and the bank
    // keeps Live.tnb.
    EXPECT_EQ (bank.saveAs (folder.getChildFile ("Missing/Live")).getErrorMessage(),
               "Could not write the bank file \"" + folder.getChildFile ("Missing/Live.tnb").getFullPathName()
                   + "\": its folder \"" + folder.getChildFile ("Missing").getFullPathName() + "\" does not exist");
    EXPECT_EQ (bank.getFile(), folder.getChildFile ("Live.tnb"));
}

TEST (PresetBank, BanksCompareTheirFilesAndPresetsInOrder)
{
    const auto folder = makeTemporaryFolder();
    const auto file = writeFile (folder.getChildFile ("A.tnb"), twoPresetText);

    EXPECT_TRUE (PresetBank().isEqualTo (PresetBank())) << "two empty banks without files";

    // Banks loaded from the same file are equal; the same text in another file is not, since files
    // are compared.
    PresetBank a, sameFile, otherFile;
    ASSERT_TRUE (a.loadFromFile (file).wasOk());
    ASSERT_TRUE (sameFile.loadFromFile (file).wasOk());
    ASSERT_TRUE (otherFile.loadFromFile (writeFile (folder.getChildFile ("C.tnb"), twoPresetText)).wasOk());
    EXPECT_TRUE (a.isEqualTo (sameFile));
    EXPECT_FALSE (a.isEqualTo (otherFile));

    // The same presets in another order.
    writeFile (file, R"({"presets": [{"name": "Bright"}, {"name": "Warm"}]})");
    ASSERT_TRUE (sameFile.loadFromFile (file).wasOk());
    EXPECT_FALSE (a.isEqualTo (sameFile));
    // The bank now differs from what its file loads as, so it reports unsaved changes.
    EXPECT_TRUE (a.hasUnsavedChanges());
}
