/*
 * Checks the Lfo's wavetables and phase increments through LfoTestAccess, whose static functions
 * read Lfo's tables and increment members and copy or compare the whole tables array. Tables are
 * indexed as tables[shape][point] for points 0 to tableSize. The tests fix the four fixed shapes
 * at key points, the random table's two levels and its refill, the shape codes fillTable accepts
 * and how the increments scale with the sample rate.
 */
#include "dsp/Lfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TindralDSP
{
// Reading the members directly lets the tests check table contents without running the oscillator;
// memcmp and memcpy cover the tables array byte for byte.
struct LfoTestAccess
{
    static float point (const Lfo& lfo, int table, int index) { return lfo.tables[table][index]; }
    static float tableIncrement (const Lfo& lfo) { return lfo.tableIncrement; }
    static float increment600 (const Lfo& lfo) { return lfo.increment600; }
    static float increment226800 (const Lfo& lfo) { return lfo.increment226800; }
    static bool tablesEqual (const Lfo& a, const Lfo& b) { return std::memcmp (a.tables, b.tables, sizeof (a.tables)) == 0; }
    static void copyTables (const Lfo& from, Lfo& to) { std::memcpy (to.tables, from.tables, sizeof (from.tables)); }
};
} // namespace TindralDSP

using TindralDSP::Lfo;
using Access = TindralDSP::LfoTestAccess;

TEST (Lfo, TablesHoldTheirShapesAtTheQuarterPoints)
{
    enum
    {
        sine,
        triangle,
        saw,
        square
    };
    struct Case
    {
        int table, index;
        float expected;
    };
    // The saw runs from -1 at point 0 to 1 at point 255, the square is 1 on points 0 to 127 and -1
    // from 128, and the extra point 256 holds 0 in each of these four shapes.
    const Case cases[] = {
        { sine, 0, 0.0f },
        { sine, 64, 1.0f },
        { sine, 128, 0.0f },
        { sine, 192, -1.0f },
        { sine, 256, 0.0f },
        { triangle, 0, 0.0f },
        { triangle, 32, 0.5f },
        { triangle, 64, 1.0f },
        { triangle, 128, 0.0f },
        { triangle, 192, -1.0f },
        { triangle, 224, -0.5f },
        { triangle, 256, 0.0f },
        { saw, 0, -1.0f },
        { saw, 255, 1.0f },
        { saw, 256, 0.0f },
        { square, 0, 1.0f },
        { square, 127, 1.0f },
        { square, 128, -1.0f },
        { square, 255, -1.0f },
        { square, 256, 0.0f },
    };

    const Lfo lfo (44100.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "table " << c.table << " point " << c.index);
        EXPECT_NEAR (Access::point (lfo, c.table, c.index), c.expected, 1.0e-6f);
    }

    // The saw rises by the same step everywhere: 2 / 255 per point, not an integer-divided 0.
    EXPECT_NEAR (Access::point (lfo, saw, 1) - Access::point (lfo, saw, 0), 2.0f / 255.0f, 1.0e-6f);
}

TEST (Lfo, RandomTableIsTwoLevelsInRangeAndChangesOnRefill)
{
    Lfo lfo (44100.0f);
    const float first[2] = { Access::point (lfo, 4, 0), Access::point (lfo, 4, 128) };
    lfo.fillTable (4);
    // Table 4 is read at points 0 and 128 before and after a refill, and at least one of the two
    // levels must change.
    const float second[2] = { Access::point (lfo, 4, 0), Access::point (lfo, 4, 128) };

    EXPECT_TRUE (first[0] != second[0] || first[1] != second[1]);

    // Each point from 0 to tableSize, the last one included, holds the first level below point 128
    // and the second from 128 on, and both lie within -1 to 1.
    for (int i = 0; i <= Lfo::tableSize; ++i)
    {
        const float expected = i < 128 ? second[0] : second[1];
        ASSERT_EQ (Access::point (lfo, 4, i), expected) << "point " << i;
        ASSERT_GE (expected, -1.0f);
        ASSERT_LE (expected, 1.0f);
    }
}

TEST (Lfo, FillTableOnlyKnowsItsShapeCodes)
{
    Lfo lfo (44100.0f);
    Lfo untouched (44100.0f);
    Access::copyTables (lfo, untouched);

    // Each of these codes must leave every table as it was; untouched holds the copy taken before.
    for (int unknownType : { 5, -1, 6, 98, 100 })
    {
        lfo.fillTable (unknownType);
        EXPECT_TRUE (Access::tablesEqual (lfo, untouched)) << "type " << unknownType;
    }

    EXPECT_EQ (Access::point (lfo, 5, 0), 0.0f);
    // Table 5 starts at 0, and code 99 sets every point of it to -1, while code 5 itself changes
    // nothing.
    lfo.fillTable (99);
    for (int i = 0; i <= Lfo::tableSize; ++i)
        ASSERT_EQ (Access::point (lfo, 5, i), -1.0f) << "point " << i;
}

TEST (Lfo, IncrementsFollowTheSampleRateAtOneHertz)
{
    Lfo lfo (44100.0f);
    // At 1 Hz the 256 table steps of one cycle are spread over 44100 samples, so 256 / 44100 per
    // sample; setSampleRate rescales this and the other two increments by the new rate.
    EXPECT_FLOAT_EQ (Access::tableIncrement (lfo), 256.0f / 44100.0f);

    lfo.setSampleRate (48000.0);
    EXPECT_FLOAT_EQ (Access::tableIncrement (lfo), 256.0f / 48000.0f);
    EXPECT_FLOAT_EQ (Access::increment600 (lfo), 600.0f / 48000.0f);
    EXPECT_FLOAT_EQ (Access::increment226800 (lfo), 226800.0f / 48000.0f);
}
