#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Reads and writes a processor's parameter values as one XML settings element, for host state
    and for single-preset files.

    The element's tag is the processor's name without spaces followed by "_SETTINGS"; it carries
    one attribute per parameter in index order, named after the parameter without spaces, whose
    value is the parameter's value as a double written with up to 20 significant digits.

    Reading applies attribute i to parameter i only when its name is that parameter's name, so
    reordered, missing, unknown and surplus attributes change nothing. A value that is not a
    finite number is ignored; a finite one is limited to 0..1. Texts that are too large, cut off,
    not well-formed UTF-8, not XML or carry a document type definition change nothing at all.
    Only the outer element is read; whatever it contains is ignored.

    Every operation holds the processor's callback lock only while it reads or sets the parameter
    values; parsing, formatting and file work happen outside it. Call from any thread but the
    audio thread. */
class SettingsXml
{
public:
    /** Fills destData with the packed state: the 32-bit little-endian number 0x21324356, the
        length n of the text as a 32-bit little-endian number, n bytes of the element as one line
        of UTF-8 XML without a declaration, and a zero byte. */
    static void getState (juce::AudioProcessor& processor, juce::MemoryBlock& destData);

    /** Applies packed state as getState writes it; a text with an XML declaration is read too.
        Anything else (too short, another number, a length that is not positive, a foreign tag,
        text that does not parse) changes nothing. */
    static void setState (juce::AudioProcessor& processor, const void* data, int sizeInBytes);

    /** Reads a preset file and applies its element. Fails, changing nothing, when the file is not
        a plain file, cannot be read, is too large, is not XML or holds another element; the
        message names the file. */
    static juce::Result loadFile (juce::AudioProcessor& processor, const juce::File& file);

    /** Writes the current values as a UTF-8 XML preset file, creating missing parent folders.
        The text goes to a temporary file beside the target first, which then replaces the target,
        so a failed save leaves any old file as it was and no partial file behind. A failure's
        message names the file and the reason. */
    static juce::Result saveFile (juce::AudioProcessor& processor, const juce::File& file);

    //==============================================================================
    /** The settings element with the current values. */
    static std::unique_ptr<juce::XmlElement> createElement (juce::AudioProcessor& processor);

    /** The exact text of a preset file holding the element: an XML declaration, a blank line,
        the element with its attributes wrapped after 60 characters, CR LF line ends. */
    static juce::String createPresetText (const juce::XmlElement& element);

    /** Applies the element when its tag is the settings tag, ignoring letter case. */
    static juce::Result applyElement (juce::AudioProcessor& processor, const juce::XmlElement& element);

    /** Parses UTF-8 text (a leading byte order mark is skipped, a zero byte ends it) and applies
        its outer element. The bytes need not end with a zero. */
    static juce::Result applyText (juce::AudioProcessor& processor, const void* utf8Bytes, size_t numBytes);

    /** The settings tag for this processor: its name without spaces followed by "_SETTINGS". */
    static juce::String getTagName (const juce::AudioProcessor& processor);

    /** A value as the element stores it: up to 20 significant digits, a point as decimal
        separator, no trailing zeros, exponent notation only for very small or large values. */
    static juce::String formatValue (double value);

    /** The number in an attribute's text, or nothing when the whole text (less surrounding
        white space) is not one finite decimal number. */
    static std::optional<double> parseValue (const juce::String& text);

    /** Texts longer than this are refused unparsed; a settings element takes about 500 bytes. */
    static constexpr size_t maximumTextBytes = 1024 * 1024;
};
