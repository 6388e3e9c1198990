// Damaged chunks handed to the built plug-in as a host restores them from a damaged session.
// Every chunk lies right before a page that cannot be read, so that reading a byte beyond the
// size the host gives crashes the test instead of passing unnoticed.

#include "tests/support/GuardedBytes.h"
#include "tests/vst/MiniHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

namespace
{
using Bytes = std::vector<unsigned char>;
using Values = std::array<float, 13>;

Values getValues (PluginInstance& plugin)
{
    Values values {};
    for (VstInt32 i = 0; i < 13; ++i)
        values[static_cast<size_t> (i)] = plugin.effect->getParameter (plugin.effect, i);
    return values;
}

void setValues (PluginInstance& plugin, const Values& values)
{
    for (VstInt32 i = 0; i < 13; ++i)
        plugin.effect->setParameter (plugin.effect, i, values[static_cast<size_t> (i)]);
}

Bytes getChunk (PluginInstance& plugin, bool isPreset)
{
    void* data = nullptr;
    const auto size = plugin.dispatch (effGetChunk, isPreset ? 1 : 0, 0, &data);

    if (data == nullptr || size <= 0)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    return Bytes (bytes, bytes + size);
}

/** Hands the bytes over as a chunk of exactly their size. */
void setChunk (PluginInstance& plugin, const Bytes& bytes, bool isPreset)
{
    const GuardedBytes guarded (bytes.data(), bytes.size());
    ASSERT_NE (guarded.get(), nullptr) << "no guarded pages";
    EXPECT_EQ (plugin.dispatch (effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr> (bytes.size()), guarded.get()), 0);
}

// The chunk's layout: a 4-byte number, the text's length as 4 bytes, both little-endian, the text.
constexpr size_t headerSize = 8;

Bytes withLength (Bytes chunk, std::uint32_t length)
{
    for (size_t i = 0; i < 4; ++i)
        chunk[4 + i] = static_cast<unsigned char> (length >> (8 * i));
    return chunk;
}

Bytes firstBytes (const Bytes& chunk, size_t count)
{
    return Bytes (chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t> (count));
}

Bytes randomBytes (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    Bytes bytes (count);
    for (auto& b : bytes)
        b = static_cast<unsigned char> (random());
    return bytes;
}

Bytes concatenated (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes withByte (Bytes chunk, size_t index, unsigned char value)
{
    chunk[index] = value;
    return chunk;
}

const Values savedValues { 0.9f, 0.1f, 0.35f, 0.8f, 0.6f, 0.7f, 1.0f, 1.0f, 0.3f, 0.2f, 0.75f, 0.4f, 0.0f };
const Values otherValues { 0.15f, 0.85f, 0.05f, 0.25f, 0.45f, 0.0f, 0.0f, 0.0f, 0.9f, 0.65f, 0.1f, 0.55f, 0.0f };

class QuillonVstDamagedChunk : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded()) << dlerror();
        PluginInstance source (library);
        setValues (source, savedValues);
        savedValuesAsRead = getValues (source);
        good = getChunk (source, false);
        ASSERT_GT (good.size(), headerSize + 1);
        ASSERT_EQ (good.back(), 0) << "the text ends with a zero";
    }

    /** For each way of handing the chunk over: a fresh instance with other values takes it, then
        the good chunk. Expects the host alive, the damaged chunk applied or not as restores says,
        and the good chunk applied afterwards. */
    void expectChunk (const Bytes& damaged, bool restores)
    {
        for (const bool isPreset : { false, true })
        {
            SCOPED_TRACE (isPreset ? "as a preset" : "as a bank");
            PluginInstance plugin (library);
            setValues (plugin, otherValues);
            const auto before = getValues (plugin);

            setChunk (plugin, damaged, isPreset);
            EXPECT_EQ (getValues (plugin), restores ? savedValuesAsRead : before);

            setChunk (plugin, good, isPreset);
            EXPECT_EQ (getValues (plugin), savedValuesAsRead) << "the good chunk afterwards";
        }
    }

    PluginLibrary library;
    Bytes good;
    Values savedValuesAsRead {};
};
} // namespace

TEST_F (QuillonVstDamagedChunk, DamagedChunksAreReadWithinTheirSizeAndRestoreOnlyAWholeText)
{
    const auto textSize = static_cast<std::uint32_t> (good.size() - headerSize - 1);
    const auto header = firstBytes (good, headerSize);
    const auto textWithoutZero = Bytes (good.begin() + headerSize, good.end() - 1);

    struct Case
    {
        const char* name;
        Bytes chunk;
        bool restores;
    };
    const Case cases[] = {
        { "nothing", {}, false },
        { "the header alone", header, false },
        { "the header and one byte", firstBytes (good, headerSize + 1), false },
        { "a text length of 0", withLength (good, 0), false },
        { "a negative text length", withLength (good, 0xffffffffu), false },
        { "the most negative text length", withLength (good, 0x80000000u), false },
        { "a text length that cuts the text", withLength (good, textSize - 3), false },
        { "another number", withByte (good, 0, 'X'), false },
        { "garbage", randomBytes (good.size(), 1), false },
        { "garbage after the header", concatenated (header, randomBytes (good.size() - headerSize, 2)), false },
        { "a text that is not UTF-8", withByte (good, headerSize + 12, 0xff), false },
        { "an endless text without a zero", concatenated (withLength (header, 0x7fffffffu), Bytes (8192, 'x')), false },
        { "the text without its closing zero", firstBytes (good, good.size() - 1), true },
        { "a text length beyond the data", withLength (good, 0x7fffffffu), true },
        { "a text length beyond the data, without the closing zero",
          concatenated (withLength (header, textSize + 100), textWithoutZero), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectChunk (c.chunk, c.restores);
    }

    // Every cut before the end of the text leaves the text incomplete.
    PluginInstance plugin (library);
    setValues (plugin, otherValues);
    const auto before = getValues (plugin);

    for (size_t size = 0; size < good.size() - 1; ++size)
    {
        setChunk (plugin, firstBytes (good, size), false);
        ASSERT_EQ (getValues (plugin), before) << "cut to " << size << " bytes";
    }
}

TEST_F (QuillonVstDamagedChunk, SizesNoChunkCanHaveChangeNothing)
{
    const GuardedBytes guarded (good.data(), good.size());
    ASSERT_NE (guarded.get(), nullptr);
    PluginInstance plugin (library);
    setValues (plugin, otherValues);
    const auto before = getValues (plugin);

    // Only the low 32 bits of the host's size count, as in a 32-bit host.
    for (const VstIntPtr size : { VstIntPtr (0), VstIntPtr (-1), VstIntPtr (INT32_MIN), VstIntPtr (0xffffffffu), VstIntPtr (0x80000000u) })
        for (const VstInt32 isPreset : { 0, 1 })
            EXPECT_EQ (plugin.dispatch (effSetChunk, isPreset, size, guarded.get()), 0) << size;

    EXPECT_EQ (getValues (plugin), before);
}
