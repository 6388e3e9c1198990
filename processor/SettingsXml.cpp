#include "processor/SettingsXml.h"

#include "processor/SafeFile.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
constexpr juce::uint32 stateMagicNumber = 0x21324356;
constexpr int stateHeaderBytes = 8;

// Names are asked for whole: a length limit would cut the attribute names short.
constexpr int maximumNameLength = 1024;

juce::String getAttributeName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (maximumNameLength).removeCharacters (" ");
}

juce::Result failFor (const juce::File& file, const juce::String& action, const juce::String& reason)
{
    return juce::Result::fail ("Could not " + action + " the preset file \"" + file.getFullPathName() + "\": " + reason);
}

juce::String describe (const juce::Result& result, const juce::String& fallback)
{
    return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : fallback;
}

// The values to set, found outside the callback lock so that the lock covers only the setting.
std::vector<std::pair<int, float>> findValuesToApply (const juce::AudioProcessor& processor,
                                                      const juce::XmlElement& element)
{
    const auto& parameters = processor.getParameters();
    const auto count = juce::jmin (element.getNumAttributes(), parameters.size());
    std::vector<std::pair<int, float>> values;
    values.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        if (element.getAttributeName (i) != getAttributeName (*parameters[i]))
            continue;

        if (const auto value = SettingsXml::parseValue (element.getAttributeValue (i)))
            values.emplace_back (i, (float) juce::jlimit (0.0, 1.0, *value));
    }

    return values;
}

// JUCE's XML parser steps over a multi-byte character by its first byte alone, so a malformed
// sequence would carry it past the end of the text; only well-formed UTF-8 reaches it.
bool isWellFormedUtf8 (const juce::uint8* text, size_t numBytes)
{
    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = text[i++];
        size_t numContinuationBytes = 0;

        if (lead < 0x80)
            continue;
        else if (lead >= 0xc2 && lead <= 0xdf)
            numContinuationBytes = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            numContinuationBytes = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            numContinuationBytes = 3;
        else
            return false;

        for (; numContinuationBytes > 0; --numContinuationBytes, ++i)
            if (i >= numBytes || (text[i] & 0xc0) != 0x80)
                return false;
    }

    return true;
}
} // namespace

//==============================================================================
void SettingsXml::getState (juce::AudioProcessor& processor, juce::MemoryBlock& destData)
{
    const auto element = createElement (processor);

    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) stateMagicNumber);
        out.writeInt (0);
        element->writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }

    // The length is known only now; it counts the text alone, without its closing zero.
    const auto textLength = (juce::uint32) (destData.getSize() - stateHeaderBytes - 1);
    auto* lengthBytes = static_cast<juce::uint8*> (destData.getData()) + 4;

    for (int i = 0; i < 4; ++i)
        lengthBytes[i] = (juce::uint8) (textLength >> (8 * i));
}

void SettingsXml::setState (juce::AudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderBytes)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagicNumber)
        return;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return;

    applyText (processor, bytes + stateHeaderBytes,
               (size_t) juce::jmin (storedLength, sizeInBytes - stateHeaderBytes));
}

juce::Result SettingsXml::loadFile (juce::AudioProcessor& processor, const juce::File& file)
{
    if (file == juce::File())
        return juce::Result::fail ("Could not read a preset file: no file was given");

    juce::MemoryBlock bytes;
    const auto read = SafeFile::read (file, maximumTextBytes, bytes);

    if (read.failed())
        return failFor (file, "read", read.getErrorMessage());

    const auto result = applyText (processor, bytes.getData(), bytes.getSize());

    if (result.failed())
        return failFor (file, "load", result.getErrorMessage());

    return result;
}

juce::Result SettingsXml::saveFile (juce::AudioProcessor& processor, const juce::File& file)
{
    if (file == juce::File())
        return juce::Result::fail ("Could not save a preset file: no file was given");

    const auto text = createPresetText (*createElement (processor));

    if (file.isDirectory())
        return failFor (file, "save", "a folder of that name is in the way");

    const auto folder = file.getParentDirectory();
    const auto folderResult = folder.createDirectory();

    if (folderResult.failed())
    {
        const auto reason = "its folder \"" + folder.getFullPathName() + "\" cannot be created: "
                            + describe (folderResult, "unknown reason");
        return failFor (file, "save", reason);
    }

    const auto written = SafeFile::replace (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));

    if (written.failed())
        return failFor (file, "save", written.getErrorMessage());

    return juce::Result::ok();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SettingsXml::createElement (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    std::vector<double> values ((size_t) parameters.size());

    {
        const juce::ScopedLock lock (processor.getCallbackLock());

        for (int i = 0; i < parameters.size(); ++i)
            values[(size_t) i] = (double) parameters[i]->getValue();
    }

    auto element = std::make_unique<juce::XmlElement> (getTagName (processor));

    for (int i = 0; i < parameters.size(); ++i)
        element->setAttribute (juce::Identifier (getAttributeName (*parameters[i])), formatValue (values[(size_t) i]));

    return element;
}

juce::String SettingsXml::createPresetText (const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return element.toString (format);
}

juce::Result SettingsXml::applyElement (juce::AudioProcessor& processor, const juce::XmlElement& element)
{
    // Not XmlElement::hasTagName: it asserts when only the letter case differs, which is allowed.
    if (! element.getTagName().equalsIgnoreCase (getTagName (processor)))
        return juce::Result::fail ("it holds \"" + element.getTagName() + "\" rather than \"" + getTagName (processor) + "\"");

    const auto values = findValuesToApply (processor, element);
    const auto& parameters = processor.getParameters();

    const juce::ScopedLock lock (processor.getCallbackLock());

    for (const auto& [index, value] : values)
        parameters[index]->setValue (value);

    return juce::Result::ok();
}

juce::Result SettingsXml::applyText (juce::AudioProcessor& processor, const void* utf8Bytes, size_t numBytes)
{
    if (utf8Bytes == nullptr || numBytes == 0)
        return juce::Result::fail ("it is empty");

    if (numBytes > maximumTextBytes)
        return juce::Result::fail ("it is too large (" + juce::String ((juce::int64) numBytes) + " bytes)");

    const auto* start = static_cast<const char*> (utf8Bytes);
    auto length = numBytes;

    if (length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
    {
        start += 3;
        length -= 3;
    }

    // The text ends at a zero byte, as a C string would.
    if (const auto* zero = static_cast<const char*> (std::memchr (start, 0, length)))
        length = (size_t) (zero - start);

    if (! isWellFormedUtf8 (reinterpret_cast<const juce::uint8*> (start), length))
        return juce::Result::fail ("it is not UTF-8 text");

    // JUCE's constructor looks at the first byte even of an empty range, which for a text that is
    // nothing but a byte order mark lies beyond the data.
    const auto text = length == 0 ? juce::String()
                                  : juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + length));

    // The parser expands the entities of a document type definition recursively and, for a file,
    // would follow its references to other files.
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return juce::Result::fail ("it holds a document type definition");

    // The parser accepts a text cut off right after an attribute as a whole element; a cut-off
    // text must change nothing rather than part of the settings.
    if (! text.trimEnd().endsWithChar ('>'))
        return juce::Result::fail ("it is cut off");

    // Only the outer element is read: the settings are all in its attributes, and the parser's
    // reading of child elements recurses without a bound and loops forever on some malformed
    // content.
    juce::XmlDocument document (text);
    const auto element = document.getDocumentElement (true);

    if (element == nullptr)
        return juce::Result::fail ("it is not XML (" + document.getLastParseError() + ")");

    return applyElement (processor, *element);
}

juce::String SettingsXml::getTagName (const juce::AudioProcessor& processor)
{
    return processor.getName().removeCharacters (" ") + "_SETTINGS";
}

juce::String SettingsXml::formatValue (double value)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream.precision (20);
    stream << value;
    return juce::String (stream.str());
}

std::optional<double> SettingsXml::parseValue (const juce::String& text)
{
    std::istringstream stream (text.trim().toStdString());
    stream.imbue (std::locale::classic());

    double value = 0.0;
    stream >> value;

    if (stream.fail() || stream.peek() != std::char_traits<char>::eof() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}
