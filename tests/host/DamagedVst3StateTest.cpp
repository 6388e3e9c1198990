#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

// Damaged component state handed to the built VST3 plug-in's IComponent::setState, as a host
// restores it from a damaged session.
//
// The component state is the plug-in's own bytes (a 4-byte number, the text's length as 4 bytes,
// the text, a zero), then what JUCE's VST3 wrapper adds: 8 zero bytes, its private data, the
// private data's size as 8 bytes and the 15 characters "JUCEPrivateData". The wrapper cuts its
// part off by that size before the plug-in sees the rest, and reads its private data wherever
// the size points. The plug-in's VST3 layer refuses, before the wrapper sees it, a state whose
// size or private data is not what the wrapper writes; each such case runs as a test of its own,
// so that one that brought the host down would not hide the others.

namespace
{
using Bytes = juce::MemoryBlock;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr size_t headerSize = 8;
constexpr size_t trailerSize = 8 + 15; // the private data's size and "JUCEPrivateData"

/** The component state inside the state JUCE's VST3 hosting saves. */
Bytes componentStateOf (const Bytes& hostState)
{
    Bytes component;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

/** A state for JUCE's VST3 hosting that hands exactly these bytes to IComponent::setState. */
Bytes hostStateWith (const Bytes& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    Bytes hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

juce::uint8* bytesOf (Bytes& block)
{
    return static_cast<juce::uint8*> (block.getData());
}

Bytes withLittleEndian (Bytes block, size_t offset, juce::uint64 value, size_t numBytes)
{
    for (size_t i = 0; i < numBytes; ++i)
        bytesOf (block)[offset + i] = (juce::uint8) (value >> (8 * i));
    return block;
}

Bytes withByte (Bytes block, size_t offset, juce::uint8 value)
{
    bytesOf (block)[offset] = value;
    return block;
}

Bytes slice (const Bytes& block, size_t start, size_t end)
{
    return Bytes (static_cast<const char*> (block.getData()) + start, end - start);
}

Bytes concatenated (Bytes a, const Bytes& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

Bytes filled (size_t count, juce::uint8 value)
{
    Bytes bytes (count);
    bytes.fillWith (value);
    return bytes;
}

Bytes randomBytes (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    Bytes bytes (count);
    for (size_t i = 0; i < count; ++i)
        bytesOf (bytes)[i] = (juce::uint8) random();
    return bytes;
}

Bytes withPrivateDataSizeIn (const Bytes& state, juce::uint64 size)
{
    return withLittleEndian (state, state.getSize() - trailerSize, size, 8);
}

/** The plug-in's own bytes with the wrapper's part around other private data. */
Bytes withPrivateData (const Bytes& own, const Bytes& privateData)
{
    juce::MemoryOutputStream out;
    out.write (own.getData(), own.getSize());
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 ((juce::int64) privateData.getSize());
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

/** The wrapper's value tree whose bypass is an array that claims 2^31 - 1 elements and has
    none: ValueTree::readFromData would add an empty value for each. */
Bytes privateDataWithAHugeArray()
{
    juce::MemoryOutputStream out;
    out.writeString ("JUCEPrivateData");
    out.writeCompressedInt (1);
    out.writeString ("Bypass");
    out.writeCompressedInt (6); // the value's size in bytes, which the reader does not check
    out.writeByte (7);          // the marker of an array
    out.writeCompressedInt (0x7fffffff);
    out.writeCompressedInt (0); // no children
    return out.getMemoryBlock();
}

/** The wrapper's value tree with children nested this deep: read recursively, one call each. */
Bytes privateDataNested (int depth)
{
    juce::MemoryOutputStream out;
    out.writeString ("JUCEPrivateData");

    for (int level = 0; level < depth; ++level)
    {
        out.writeCompressedInt (0); // no properties
        out.writeCompressedInt (1); // one child
        out.writeString ("a");
    }

    out.writeCompressedInt (0);
    out.writeCompressedInt (0);
    return out.getMemoryBlock();
}

class DamagedVst3State : public testing::Test
{
protected:
    void SetUp() override
    {
        source = createPlugin();
        target = createPlugin();
        ASSERT_TRUE (source != nullptr && target != nullptr);

        for (const auto& [name, value] : { std::pair { "Chorus Depth", 0.8125f }, { "Chorus Voices", 0.75f }, { "Output", 0.3f } })
            ASSERT_TRUE (source->setParameterValue (name, value));
        good = componentStateOf (source->getState());

        ASSERT_TRUE (target->setParameterValue ("Chorus Depth", 0.1f));
        ASSERT_TRUE (target->setParameterValue ("Envelope Switch", 1.0f));
        other = componentStateOf (target->getState());

        ASSERT_GT (good.getSize(), headerSize + trailerSize);
        ASSERT_NE (good, other);
        ownSize = headerSize + juce::ByteOrder::littleEndianInt (bytesOf (good) + 4) + 1;
        ASSERT_LT (ownSize + trailerSize, good.getSize());
        ASSERT_EQ (bytesOf (good)[ownSize - 1], 0) << "the plug-in's text ends with a zero";
    }

    std::unique_ptr<HostedPlugin> createPlugin()
    {
        juce::String error;
        auto instance = loader.load (juce::File (QUILLON_VST3_BUNDLE), {}, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance == nullptr ? nullptr : std::make_unique<HostedPlugin> (std::move (instance));
    }

    /** The target, set to the other settings, takes the damaged state, then the good one. */
    void expectState (const Bytes& damaged, bool restores)
    {
        target->setState (hostStateWith (other));
        ASSERT_EQ (componentStateOf (target->getState()), other);

        target->setState (hostStateWith (damaged));
        EXPECT_EQ (componentStateOf (target->getState()), restores ? good : other);

        target->setState (hostStateWith (good));
        EXPECT_EQ (componentStateOf (target->getState()), good) << "the good state afterwards";
    }

    Bytes ownPart() const { return slice (good, 0, ownSize); }
    Bytes wrapperPart() const { return slice (good, ownSize, good.getSize()); }

    Bytes withPrivateDataSize (juce::uint64 size) const { return withPrivateDataSizeIn (good, size); }

    PluginLoader loader;
    std::unique_ptr<HostedPlugin> source, target;
    Bytes good, other;
    size_t ownSize = 0;
};
} // namespace

TEST_F (DamagedVst3State, DamagedOwnBytesChangeNothing)
{
    const auto textSize = (juce::uint32) (ownSize - headerSize - 1);
    const auto withTextSize = [&] (juce::uint32 size) { return withLittleEndian (good, 4, size, 4); };

    const std::pair<const char*, Bytes> cases[] = {
        { "nothing", {} },
        { "the wrapper's part alone", wrapperPart() },
        { "the header and the wrapper's part", concatenated (slice (good, 0, headerSize), wrapperPart()) },
        { "a text length of 0", withTextSize (0) },
        { "a negative text length", withTextSize (0xffffffffu) },
        { "the most negative text length", withTextSize (0x80000000u) },
        { "a text length that cuts the text", withTextSize (textSize - 3) },
        { "another number", withByte (good, 0, 'X') },
        { "a text that is not UTF-8", withByte (good, headerSize + 12, 0xff) },
        { "a cut-off text with the wrapper's part", concatenated (slice (good, 0, ownSize / 2), wrapperPart()) },
        { "garbage", randomBytes (good.getSize(), 1) },
        { "garbage with the wrapper's part", concatenated (randomBytes (ownSize, 2), wrapperPart()) },
        // Program and bank headers of the older format: the wrapper must not try to read them.
        { "a program wrapper with a huge header size", concatenated (Bytes ("VstW\x7f\xff\xff\xff", 8), Bytes (56, true)) },
        { "a bank header with sizes of all ones", concatenated (Bytes ("CcnK", 4), filled (196, 0xff)) },
    };

    for (const auto& [name, damaged] : cases)
    {
        SCOPED_TRACE (name);
        expectState (damaged, false);
    }

    // Every cut before the end of the text leaves the text incomplete.
    for (size_t size = 0; size + 1 < ownSize; size += 7)
    {
        SCOPED_TRACE (testing::Message() << "cut to " << size << " bytes");
        expectState (slice (good, 0, size), false);
    }
}

// The plug-in's own bytes are all of its settings; when they are whole, damage in the wrapper's
// part costs nothing but the wrapper's own bypass switch.
TEST_F (DamagedVst3State, DamagedWrapperBytesThatReachThePluginKeepItsWholeSettings)
{
    const auto privateSize = juce::ByteOrder::littleEndianInt64 (bytesOf (good) + good.getSize() - trailerSize);
    ASSERT_GT (privateSize, 0);

    struct Case
    {
        const char* name;
        Bytes state;
        bool restores;
    };
    const Case cases[] = {
        { "the plug-in's bytes alone", ownPart(), true },
        { "the plug-in's bytes without their closing zero", slice (good, 0, ownSize - 1), true },
        { "cut after the wrapper's zeros", slice (good, 0, ownSize + 8), true },
        { "cut within the wrapper's closing name", slice (good, 0, good.getSize() - 1), true },
        { "a private data size of 0", withPrivateDataSize (0), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectState (c.state, c.restores);
    }
}

// What the wrapper writes, with its bypass switch on and off, restores whole: the plug-in's
// settings and the switch.
TEST_F (DamagedVst3State, StatesTheWrapperWritesRestoreWithTheBypassOnAndOff)
{
    auto* sourceBypass = source->getInstance().getBypassParameter();
    auto* targetBypass = target->getInstance().getBypassParameter();
    ASSERT_TRUE (sourceBypass != nullptr && targetBypass != nullptr);

    for (const bool bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed ? "the bypass on" : "the bypass off");
        sourceBypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        const auto written = componentStateOf (source->getState());

        // The switch's marker (2 for true, 3 for false) comes before the tree's child count.
        ASSERT_GT (written.getSize(), trailerSize + 2);
        ASSERT_EQ (static_cast<const juce::uint8*> (written.getData())[written.getSize() - trailerSize - 2], bypassed ? 2 : 3);

        target->setState (hostStateWith (other));
        targetBypass->setValueNotifyingHost (bypassed ? 0.0f : 1.0f);
        ASSERT_NE (componentStateOf (target->getState()), written);

        target->setState (hostStateWith (written));
        EXPECT_EQ (componentStateOf (target->getState()), written);
    }
}

//==============================================================================
namespace
{
struct DamagedTrailer
{
    const char* name;
    Bytes (*make) (const Bytes& good, const Bytes& own);
};

juce::uint64 sizeOf (const Bytes& block)
{
    return (juce::uint64) block.getSize();
}

juce::uint64 writtenPrivateSize (const Bytes& state)
{
    return (juce::uint64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (state.getData()) + state.getSize() - trailerSize);
}

Bytes randomBytesBeforeTheName (const Bytes& good, unsigned seed)
{
    return concatenated (randomBytes (good.getSize() - 15, seed), Bytes ("JUCEPrivateData", 15));
}

// Sizes from 2^31 - 1 up, and far beyond the state, brought the host down inside the wrapper
// before the plug-in's VST3 layer refused them; the smaller wrong ones passed by luck.
const DamagedTrailer damagedTrailers[] = {
    { "SizeOneTooLarge", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, writtenPrivateSize (good) + 1); } },
    { "SizeOneTooSmall", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, writtenPrivateSize (good) - 1); } },
    { "SizeOf2To32", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, 1ull << 32); } },
    { "SizeOfAllButTheTrailer", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, sizeOf (good) - trailerSize); } },
    { "SizeOfAllButTheTrailerAndOne", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, sizeOf (good) - trailerSize + 1); } },
    { "SizeOfAllAndAMebibyte", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, sizeOf (good) + (1ull << 20)); } },
    { "SizeOf2To31Minus1", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, 0x7fffffffull); } },
    { "SizeOf2To31", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, 0x80000000ull); } },
    { "SizeOf2To32Minus1", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, 0xffffffffull); } },
    { "SizeOf2To32Plus29", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, (1ull << 32) + 29); } },
    { "SizeOfAllAnd2To24", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, sizeOf (good) + (1ull << 24)); } },
    { "SizeOf2To64Minus2To20", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, 0ull - (1ull << 20)); } },
    { "SizeOf2To64Minus2To31", [] (const Bytes& good, const Bytes&) { return withPrivateDataSizeIn (good, 0ull - (1ull << 31)); } },
    { "RandomBytesBeforeTheName1", [] (const Bytes& good, const Bytes&) { return randomBytesBeforeTheName (good, 11); } },
    { "RandomBytesBeforeTheName2", [] (const Bytes& good, const Bytes&) { return randomBytesBeforeTheName (good, 12); } },
    { "RandomBytesBeforeTheName3", [] (const Bytes& good, const Bytes&) { return randomBytesBeforeTheName (good, 13); } },
    { "PrivateArrayOf2To31Minus1Elements", [] (const Bytes&, const Bytes& own) { return withPrivateData (own, privateDataWithAHugeArray()); } },
    { "PrivateChildrenNested200000Deep", [] (const Bytes&, const Bytes& own) { return withPrivateData (own, privateDataNested (200000)); } },
};

class DamagedVst3Trailer : public DamagedVst3State, public testing::WithParamInterface<DamagedTrailer>
{
};
} // namespace

// The host lives on, the settings stay as they were, and a good state restores afterwards.
TEST_P (DamagedVst3Trailer, ChangesNothing)
{
    expectState (GetParam().make (good, ownPart()), false);
}

INSTANTIATE_TEST_SUITE_P (DamagedVst3State, DamagedVst3Trailer, testing::ValuesIn (damagedTrailers),
                          [] (const testing::TestParamInfo<DamagedTrailer>& trailer) { return std::string (trailer.param.name); });
