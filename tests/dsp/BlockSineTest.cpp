#include "dsp/BlockSine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using TindralDSP::BlockSine;

namespace
{
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

float floatOf (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

struct Mismatch
{
    std::uint64_t count = 0;
    float firstAngle = 0.0f;
};

/** Compares BlockSine with std::sin, bit for bit, over the floats first, first + stride, ...
    up to and including last (bit patterns of one sign), on a few threads. */
Mismatch compareWithTheLibrary (std::uint32_t first, std::uint32_t last, std::uint32_t stride)
{
    constexpr int numThreads = 4;
    constexpr int blockSize = 4096;
    const std::uint64_t numAngles = ((std::uint64_t) last - first) / stride + 1;
    Mismatch results[numThreads];

    const auto work = [&] (int thread) {
        std::vector<float> angles (blockSize), actual (blockSize);
        auto& result = results[thread];
        const std::uint64_t begin = numAngles * (std::uint64_t) thread / numThreads;
        const std::uint64_t end = numAngles * (std::uint64_t) (thread + 1) / numThreads;

        for (std::uint64_t start = begin; start < end; start += blockSize)
        {
            const int count = (int) std::min<std::uint64_t> (blockSize, end - start);
            const int paddedCount = (count + 3) / 4 * 4;
            for (int i = 0; i < paddedCount; ++i)
                angles[(size_t) i] = floatOf ((std::uint32_t) (first + (std::uint64_t) stride * (start + (std::uint64_t) std::min (i, count - 1))));

            BlockSine::compute (angles.data(), actual.data(), paddedCount);

            for (int i = 0; i < count; ++i)
            {
                if (bitsOf (actual[(size_t) i]) != bitsOf (std::sin (angles[(size_t) i])) && result.count++ == 0)
                    result.firstAngle = angles[(size_t) i];
            }
        }
    };

    std::vector<std::thread> threads;
    for (int thread = 0; thread < numThreads; ++thread)
        threads.emplace_back (work, thread);
    for (auto& thread : threads)
        thread.join();

    Mismatch total;
    for (const auto& result : results)
    {
        if (total.count == 0)
            total.firstAngle = result.firstAngle;
        total.count += result.count;
    }
    return total;
}
} // namespace

// The chorus asks for float (2 pi w) with w in [0, 1): every float from 0 up to just below 2 pi.
// Below 2^-12 the library returns the angle itself; those are sampled, every other float is tried.
TEST (BlockSine, MatchesTheLibraryOnEveryAngleTheChorusUsesAndUpTo120)
{
    const std::uint32_t tinyLimit = bitsOf (0x1.0p-12f);
    const float largestFastAngle = std::nextafter (120.0f, 0.0f);
    const std::uint32_t fastLimit = bitsOf (largestFastAngle);

    const auto polynomial = compareWithTheLibrary (tinyLimit, fastLimit, 1);
    EXPECT_EQ (polynomial.count, 0u) << "first at " << polynomial.firstAngle;

    const auto tiny = compareWithTheLibrary (0, tinyLimit, 97);
    EXPECT_EQ (tiny.count, 0u) << "first at " << tiny.firstAngle;

    // Negative angles, sampled: the reduction truncates towards zero and must round them alike.
    const auto negative = compareWithTheLibrary (bitsOf (-0.0f), bitsOf (-largestFastAngle), 61);
    EXPECT_EQ (negative.count, 0u) << "first at " << negative.firstAngle;
}

TEST (BlockSine, HugeAndNonFiniteAnglesGetTheLibraryResult)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Each group of four shares one fast check, so ordinary angles sit beside the odd ones.
    // On the heap, so that the compiler cannot fold the library's sines at build time.
    const std::vector<float> angles { 120.0f, 1.0f, -120.0f, 2.0f, 1.0e30f, -3.0f, 0.5f, 4.0e9f,
                                      infinity, 3.0f, -infinity, 0.25f, nan, 5.0f, 6.0f, 7.0f,
                                      -0.0f, 0.0f, 1.0e-40f, -1.0e-40f };
    const int count = (int) angles.size();
    std::vector<float> sines ((size_t) count);
    BlockSine::compute (angles.data(), sines.data(), count);

    for (size_t i = 0; i < angles.size(); ++i)
    {
        const float expected = std::sin (angles[i]);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (sines[i])) << "angle " << angles[i];
        else
            EXPECT_EQ (bitsOf (sines[i]), bitsOf (expected)) << "angle " << angles[i];
    }
}

// Away from the angles where rounding is on a knife edge, both forms are within a float step of
// the true sine, whichever one this machine uses.
TEST (BlockSine, BothFormsAreWithinOneStepOfTheTrueSine)
{
    constexpr int count = 4096;
    std::vector<float> angles (count), fused (count), separate (count);
    for (int i = 0; i < count; ++i)
        angles[(size_t) i] = -100.0f + 200.0f * (float) i / (float) count;

    BlockSine::compute (BlockSine::Form::fused, angles.data(), fused.data(), count);
    BlockSine::compute (BlockSine::Form::separateSteps, angles.data(), separate.data(), count);

    for (int i = 0; i < count; ++i)
    {
        const double truth = std::sin ((double) angles[(size_t) i]);
        const double step = std::nextafter (std::abs ((float) truth), 1.0f) - std::abs ((float) truth);
        EXPECT_LE (std::abs (fused[(size_t) i] - truth), step) << "angle " << angles[(size_t) i];
        EXPECT_LE (std::abs (separate[(size_t) i] - truth), step) << "angle " << angles[(size_t) i];
    }
}
