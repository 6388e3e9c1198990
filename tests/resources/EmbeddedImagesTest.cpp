/*
 * Checks every embedded picture against a table of expected sizes, from the raw PNG header bytes
 * through decoding to what the pixels show. allImages pairs each resource's data and byte count
 * with its width, frame height and frame count. The helpers decode resources, slice strips into
 * frames, and measure or compare pixels. The tests require distinct resources, exact dimensions,
 * an opaque background, distinct frames that grow steadily brighter, different faces within each
 * control, and voice frames that agree with the click areas in PanelLayout.
 */
#include "QuillonResources.h"
#include "editor/PanelLayout.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace
{
// A strip stores its frames stacked vertically, so its full height is frameHeight * frames; single
// pictures have frames 1.
struct ImageResource
{
    const char* name;
    const char* data;
    int size;
    int width;
    int frameHeight;
    int frames;
};

// Turns the identifier into a string for messages and appends Size to it, so one name gives both
// the data pointer and its byte count.
#define QUILLON_IMAGE(name, width, frameHeight, frames) \
    ImageResource { #name, QuillonResources::name, QuillonResources::name##Size, width, frameHeight, frames }

// Every picture the editor, its controls and the About panel decode, with the size the layout
// depends on: buttons take their picture's size, and every strip frame is its slider's bounds.
const ImageResource allImages[] = {
    QUILLON_IMAGE (backgroundImage, 900, 257, 1),
    QUILLON_IMAGE (menuButtonImage, 78, 20, 1),
    QUILLON_IMAGE (previousPresetNormalImage, 14, 20, 1),
    QUILLON_IMAGE (previousPresetDownImage, 14, 20, 1),
    QUILLON_IMAGE (nextPresetNormalImage, 14, 20, 1),
    QUILLON_IMAGE (nextPresetDownImage, 14, 20, 1),
    QUILLON_IMAGE (savePresetNormalImage, 32, 15, 1),
    QUILLON_IMAGE (savePresetDownImage, 32, 15, 1),
    QUILLON_IMAGE (deletePresetNormalImage, 44, 16, 1),
    QUILLON_IMAGE (deletePresetDownImage, 44, 16, 1),
    QUILLON_IMAGE (bypassNormalImage, 28, 26, 1),
    QUILLON_IMAGE (bypassDownImage, 28, 26, 1),
    QUILLON_IMAGE (frequencyKnobStrip, 70, 67, 65),
    QUILLON_IMAGE (depthKnobStrip, 75, 67, 65),
    QUILLON_IMAGE (stereoKnobStrip, 72, 67, 65),
    QUILLON_IMAGE (voicesSwitchStrip, 150, 46, 4),
    QUILLON_IMAGE (attackKnobStrip, 56, 53, 65),
    QUILLON_IMAGE (releaseKnobStrip, 56, 52, 65),
    QUILLON_IMAGE (outputKnobStrip, 106, 102, 65),
    QUILLON_IMAGE (meterStrip, 54, 137, 14),
    QUILLON_IMAGE (waveformSineImage, 110, 76, 1),
    QUILLON_IMAGE (waveformSquareImage, 110, 76, 1),
    QUILLON_IMAGE (waveformTriangleImage, 110, 76, 1),
    QUILLON_IMAGE (waveformSawImage, 110, 76, 1),
    QUILLON_IMAGE (interpolationNormalImage, 95, 47, 1),
    QUILLON_IMAGE (interpolationDownImage, 95, 47, 1),
    QUILLON_IMAGE (tailNormalImage, 61, 46, 1),
    QUILLON_IMAGE (tailDownImage, 61, 46, 1),
    QUILLON_IMAGE (envelopeNormalImage, 57, 34, 1),
    QUILLON_IMAGE (envelopeDownImage, 57, 34, 1),
    QUILLON_IMAGE (destinationFrequencyImage, 77, 17, 1),
    QUILLON_IMAGE (destinationDepthImage, 77, 17, 1),
    QUILLON_IMAGE (aboutProductImage, 109, 77, 1),
    QUILLON_IMAGE (unlockRandomIcon, 12, 12, 1),
    QUILLON_IMAGE (lockRandomIcon, 12, 12, 1),
    QUILLON_IMAGE (headerSpareImage, 78, 20, 1),
    QUILLON_IMAGE (destinationSpareImage, 77, 17, 1),
};

#undef QUILLON_IMAGE

juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

juce::Image decode (const ImageResource& resource)
{
    return decode (resource.data, resource.size);
}

juce::Image frameOf (const juce::Image& strip, int frames, int k)
{
    // Integer division: a meter strip of 14 frames, each 137 rows tall, puts frame 3 at rows 411
    // to 547.
    const auto frameHeight = strip.getHeight() / frames;
    // The clipped image shares the strip's pixels, which is why the frame test copies each frame
    // before storing it.
    return strip.getClippedImage ({ 0, k * frameHeight, strip.getWidth(), frameHeight });
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Unequal bounds count as different, so frames of different sizes never compare equal.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Sum of brightness times opacity over all pixels: how much light a picture gives off. */
double lightOf (const juce::Image& image)
{
    double light = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Brightness and alpha both run 0..1, so a fully transparent pixel adds nothing
            // whatever its colour, and a half-transparent white pixel adds 0.5.
            light += (double) pixel.getBrightness() * (double) pixel.getFloatAlpha();
        }
    return light;
}

/** How much of a picture is lit in the panel's teal (a saturated blue-green), weighted by opacity. */
double tealOf (const juce::Image& image)
{
    double teal = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto hue = pixel.getHue();
            // JUCE hues run 0..1, so 0.40 to 0.55 is roughly 144 to 198 degrees. Grey or dark
            // pixels fail the saturation or brightness limits whatever their hue.
            if (hue > 0.40f && hue < 0.55f && pixel.getSaturation() > 0.4f && pixel.getBrightness() > 0.4f)
                teal += (double) pixel.getFloatAlpha();
        }
    return teal;
}

std::uint32_t bigEndian32 (const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    // PNG stores integers most significant byte first, so bytes 00 00 03 84 give 900.
    return (std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) | std::uint32_t (b[3]);
}

const ImageResource& find (const char* name)
{
    for (const auto& resource : allImages)
        if (std::strcmp (resource.name, name) == 0)
            return resource;

    // A name missing from the table is an error in the test itself, and gtest reports the thrown
    // exception as a failure.
    throw std::logic_error (name);
}
} // namespace

TEST (EmbeddedImages, ThereAreThirtySevenDistinctResources)
{
    // Comparing data pointers catches two rows that name the same resource, and the count pins the
    // table to the full list.
    ASSERT_EQ (std::size (allImages), 37u);

    for (size_t i = 0; i < std::size (allImages); ++i)
        for (size_t j = i + 1; j < std::size (allImages); ++j)
            EXPECT_NE (allImages[i].data, allImages[j].data) << allImages[i].name << " and " << allImages[j].name;
}

TEST (EmbeddedImages, EveryImageIsAnRgbaNonInterlacedPngOfItsListedSize)
{
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    for (const auto& resource : allImages)
    {
        SCOPED_TRACE (resource.name);
        // The 8-byte signature, the 4-byte chunk length, the 4-byte IHDR type, 13 bytes of header
        // data and the 4-byte CRC make 33 bytes. Requiring more than that keeps every offset read
        // below inside the data.
        ASSERT_GT (resource.size, 33);
        ASSERT_EQ (std::memcmp (resource.data, pngSignature, sizeof (pngSignature)), 0);
        // After the signature and the chunk length, the first chunk's type starts at offset 12 and
        // its data at offset 16.
        ASSERT_EQ (std::memcmp (resource.data + 12, "IHDR", 4), 0);

        // IHDR: width, height, bit depth, colour type, compression, filter, interlace.
        EXPECT_EQ (bigEndian32 (resource.data + 16), (std::uint32_t) resource.width);
        // The stored height covers the whole strip, for example 137 * 14 = 1918 rows for
        // meterStrip.
        EXPECT_EQ (bigEndian32 (resource.data + 20), (std::uint32_t) (resource.frameHeight * resource.frames));
        EXPECT_EQ (resource.data[24], 8) << "bit depth";
        EXPECT_EQ (resource.data[25], 6) << "colour type (RGBA)";
        EXPECT_EQ (resource.data[28], 0) << "interlace";
    }
}

TEST (EmbeddedImages, EveryImageDecodesToItsListedSize)
{
    for (const auto& resource : allImages)
    {
        SCOPED_TRACE (resource.name);
        const auto image = decode (resource);

        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (image.hasAlphaChannel());
        EXPECT_EQ (image.getWidth(), resource.width);
        EXPECT_EQ (image.getHeight(), resource.frameHeight * resource.frames);
        // These last checks compare decoded results, apart from the header bytes checked earlier.
        EXPECT_EQ (image.getHeight() % resource.frames, 0);
        EXPECT_EQ (image.getHeight() / resource.frames, resource.frameHeight);
    }
}

TEST (EmbeddedImages, BackgroundCoversTheWholeEditor)
{
    // Transparent pixels would let whatever the host paints behind the editor show through.
    const auto background = decode (find ("backgroundImage"));
    ASSERT_TRUE (background.isValid());

    // ASSERT stops at the first transparent pixel, instead of logging one failure for every pixel.
    for (int y = 0; y < background.getHeight(); ++y)
        for (int x = 0; x < background.getWidth(); ++x)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << "at " << x << ", " << y;
}

TEST (EmbeddedImages, EveryFrameOfEveryStripIsDistinct)
{
    // A knob whose picture does not change between two positions looks stuck there.
    for (const auto* name : { "frequencyKnobStrip", "depthKnobStrip", "stereoKnobStrip", "attackKnobStrip",
                              "releaseKnobStrip", "outputKnobStrip", "voicesSwitchStrip", "meterStrip" })
    {
        SCOPED_TRACE (name);
        const auto& resource = find (name);
        const auto strip = decode (resource);
        ASSERT_TRUE (strip.isValid());

        std::vector<juce::Image> frames;
        for (int k = 0; k < resource.frames; ++k)
            frames.push_back (frameOf (strip, resource.frames, k).createCopy());

        // Every pair is compared, not just neighbours: a 65-frame strip gives 65 * 64 / 2 = 2080
        // comparisons.
        for (int a = 0; a < resource.frames; ++a)
            for (int b = a + 1; b < resource.frames; ++b)
                EXPECT_FALSE (samePixels (frames[(size_t) a], frames[(size_t) b])) << "frames " << a << " and " << b;
    }
}

TEST (EmbeddedImages, KnobValueArcGrowsFromFirstFrameToLast)
{
    // Frame 0 is the knob at its minimum: a strip stored the other way round would show every
    // value mirrored.
    for (const auto* name : { "frequencyKnobStrip", "depthKnobStrip", "stereoKnobStrip", "attackKnobStrip",
                              "releaseKnobStrip", "outputKnobStrip" })
    {
        SCOPED_TRACE (name);
        const auto& resource = find (name);
        const auto strip = decode (resource);
        ASSERT_TRUE (strip.isValid());

        // Each frame needs strictly more teal than the one before it, so a frame that merely
        // equals its predecessor also fails.
        for (int k = 1; k < resource.frames; ++k)
            EXPECT_GT (tealOf (frameOf (strip, resource.frames, k)), tealOf (frameOf (strip, resource.frames, k - 1))) << "frame " << k;
    }
}

TEST (EmbeddedImages, MeterLightsMoreWithEveryFrame)
{
    const auto& resource = find ("meterStrip");
    const auto strip = decode (resource);
    ASSERT_TRUE (strip.isValid());

    // The meter is measured by total light over every colour, not only teal.
    for (int k = 1; k < resource.frames; ++k)
        EXPECT_GT (lightOf (frameOf (strip, resource.frames, k)), lightOf (frameOf (strip, resource.frames, k - 1))) << "frame " << k;
}

TEST (EmbeddedImages, ChoicesOfOneControlLookDifferent)
{
    // Toggle off and on, and the faces a selector switches between.
    const std::vector<std::vector<const char*>> groups = {
        { "previousPresetNormalImage", "previousPresetDownImage" },
        { "nextPresetNormalImage", "nextPresetDownImage" },
        { "savePresetNormalImage", "savePresetDownImage" },
        { "deletePresetNormalImage", "deletePresetDownImage" },
        { "bypassNormalImage", "bypassDownImage" },
        { "interpolationNormalImage", "interpolationDownImage" },
        { "tailNormalImage", "tailDownImage" },
        { "envelopeNormalImage", "envelopeDownImage" },
        { "waveformSineImage", "waveformSquareImage", "waveformTriangleImage", "waveformSawImage" },
        { "destinationFrequencyImage", "destinationDepthImage" },
        { "unlockRandomIcon", "lockRandomIcon" },
    };

    for (const auto& group : groups)
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j)
                EXPECT_FALSE (samePixels (decode (find (group[i])), decode (find (group[j])))) << group[i] << " and " << group[j];
}

TEST (EmbeddedImages, LitStatesGiveOffMoreLightThanUnlitOnes)
{
    // Down images are the pressed or on state: the lit one must be the brighter of the pair.
    for (const auto* stem : { "bypass", "tail", "envelope" })
    {
        // The two names are built from the stem, so each stem must have both a Normal and a Down
        // entry in the table.
        const auto normal = decode (find ((juce::String (stem) + "NormalImage").toRawUTF8()));
        const auto down = decode (find ((juce::String (stem) + "DownImage").toRawUTF8()));
        EXPECT_GT (lightOf (down), lightOf (normal)) << stem;
    }
}

TEST (EmbeddedImages, VoicesFrameLightsTheKeyThatAClickThereChooses)
{
    // The editor takes a click in the k-th quarter of the keys' area as step k; frame k must show
    // that very key lit, and no other.
    const auto& resource = find ("voicesSwitchStrip");
    const auto strip = decode (resource);
    ASSERT_TRUE (strip.isValid());

    const auto& keys = PanelLayout::voicesKeys;
    // Integer division splits the keys' area into one slice per frame: an area 120 pixels wide
    // would give 30-pixel keys, with key 2 covering x + 60 to x + 89.
    const auto keyWidth = keys.getWidth() / resource.frames;
    for (int frame = 0; frame < resource.frames; ++frame)
    {
        const auto picture = frameOf (strip, resource.frames, frame);
        std::vector<double> light;
        for (int key = 0; key < resource.frames; ++key)
            light.push_back (tealOf (picture.getClippedImage (keys.withX (keys.getX() + key * keyWidth).withWidth (keyWidth))));

        // On a tie, max_element returns the first index, so two equally lit keys pass only when
        // the first of them is the expected one.
        EXPECT_EQ (std::max_element (light.begin(), light.end()) - light.begin(), frame) << "frame " << frame;
    }
}

TEST (EmbeddedImages, UndecodableBytesGiveANullImage)
{
    const char garbage[] = "not a picture at all";
    // sizeof counts the terminating zero, so all 21 bytes go to the decoder, which must return an
    // invalid image.
    EXPECT_FALSE (decode (garbage, (int) sizeof (garbage)).isValid());
}
