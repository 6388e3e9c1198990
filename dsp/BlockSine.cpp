#include "dsp/BlockSine.h"

#include "dsp/VectorInstructions.h"

#include <cmath>
#include <cstdint>

#if QUILLON_DSP_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    #include <immintrin.h>
    #define QUILLON_BLOCK_SINE_FUSED 1
#else
    #define QUILLON_BLOCK_SINE_FUSED 0
#endif

namespace TindralDSP
{
namespace
{
// The constants of the library's reduction and polynomials, as stored there.
constexpr double scaledInverseHalfPi = 0x1.45f306dc9c883p+23; // 2 / pi, times 2^24
constexpr double halfPi = 0x1.921fb54442d18p+0;
constexpr double c0 = 0x1.0p+0, c1 = -0x1.ffffffd0c621cp-2, c2 = 0x1.55553e1068f19p-5,
                 c3 = -0x1.6c087e89a359dp-10, c4 = 0x1.99343027bf8c3p-16;
constexpr double s1 = -0x1.555545995a603p-3, s2 = 0x1.1107605230bc4p-7, s3 = -0x1.994eb3774cf24p-13;

// Beyond this magnitude the library reduces differently; smaller than this it returns the angle.
constexpr float largestFastAngle = 120.0f;
constexpr float smallestPolynomialAngle = 0x1.0p-12f;

void computeWithTheLibrary (const float* angles, float* sines, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        sines[i] = std::sin (angles[i]);
}

#if QUILLON_DSP_SSE2
inline __m128d selectDouble (__m128d mask, __m128d ifTrue, __m128d ifFalse) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, ifTrue), _mm_andnot_pd (mask, ifFalse));
}

// Two angles, widened to double, through the library's steps, each product rounded before it
// is added. Returns the two results still in double.
inline __m128d sineOfTwoInSeparateSteps (__m128d x) noexcept
{
    const auto mulAdd = [] (__m128d a, __m128d b, __m128d c) { return _mm_add_pd (_mm_mul_pd (a, b), c); };
    const auto constant = [] (double value) { return _mm_set1_pd (value); };

    // The quadrant n = nearest integer to x * 2 / pi, by truncating a value scaled by 2^24.
    auto quadrant = _mm_cvttpd_epi32 (_mm_mul_pd (x, constant (scaledInverseHalfPi)));
    quadrant = _mm_srai_epi32 (_mm_add_epi32 (quadrant, _mm_set1_epi32 (0x800000)), 24);
    const auto r = _mm_sub_pd (x, _mm_mul_pd (_mm_cvtepi32_pd (quadrant), constant (halfPi)));

    // One 64-bit lane per angle: quadrant bits moved to the sign bit.
    const auto wide = _mm_shuffle_epi32 (quadrant, _MM_SHUFFLE (1, 1, 0, 0));
    const auto sineSign = _mm_castsi128_pd (_mm_slli_epi64 (_mm_add_epi32 (wide, _mm_set1_epi32 (1)), 62));
    const auto cosineSign = _mm_castsi128_pd (_mm_slli_epi64 (wide, 62));
    const auto signBit = _mm_castsi128_pd (_mm_set1_epi64x (INT64_MIN));
    const auto useCosine = _mm_castsi128_pd (_mm_cmpeq_epi32 (_mm_and_si128 (wide, _mm_set1_epi32 (1)), _mm_set1_epi32 (1)));

    const auto r2 = _mm_mul_pd (r, r);

    const auto signedR = _mm_xor_pd (r, _mm_and_pd (sineSign, signBit));
    const auto sinePolynomial = mulAdd (r2, constant (s3), constant (s2));
    const auto r3 = _mm_mul_pd (r2, signedR);
    const auto r5 = _mm_mul_pd (r3, r2);
    const auto sine = mulAdd (sinePolynomial, r5, mulAdd (r3, constant (s1), signedR));

    const auto r4 = _mm_mul_pd (r2, r2);
    const auto cosineLow = mulAdd (r2, constant (c1), constant (c0));
    const auto cosineHigh = mulAdd (r2, constant (c4), constant (c3));
    const auto r6 = _mm_mul_pd (r2, r4);
    auto cosine = mulAdd (cosineHigh, r6, mulAdd (r4, constant (c2), cosineLow));
    cosine = _mm_xor_pd (cosine, _mm_and_pd (cosineSign, signBit));

    return selectDouble (useCosine, cosine, sine);
}

// Lanes whose angle the library treats otherwise: the tiny ones it returns as they are, and the
// huge or non-finite ones (the caller hands those to std::sin).
inline bool allFast (__m128 magnitude) noexcept
{
    return _mm_movemask_ps (_mm_cmplt_ps (magnitude, _mm_set1_ps (largestFastAngle))) == 0xf;
}

inline __m128 absolute (__m128 angles) noexcept
{
    return _mm_and_ps (angles, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
}

inline __m128 keepTinyAngles (__m128 angles, __m128 magnitude, __m128 sines) noexcept
{
    const auto tiny = _mm_cmplt_ps (magnitude, _mm_set1_ps (smallestPolynomialAngle));
    return _mm_or_ps (_mm_and_ps (tiny, angles), _mm_andnot_ps (tiny, sines));
}

void computeInSeparateSteps (const float* angles, float* sines, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
    {
        const auto y = _mm_loadu_ps (angles + i);
        const auto magnitude = absolute (y);

        if (! allFast (magnitude))
        {
            computeWithTheLibrary (angles + i, sines + i, 4);
            continue;
        }

        const auto low = _mm_cvtpd_ps (sineOfTwoInSeparateSteps (_mm_cvtps_pd (y)));
        const auto high = _mm_cvtpd_ps (sineOfTwoInSeparateSteps (_mm_cvtps_pd (_mm_movehl_ps (y, y))));
        _mm_storeu_ps (sines + i, keepTinyAngles (y, magnitude, _mm_movelh_ps (low, high)));
    }
}
#endif

#if QUILLON_BLOCK_SINE_FUSED
    #define QUILLON_FUSED_TARGET __attribute__ ((target ("avx2,fma")))

QUILLON_FUSED_TARGET inline __m256d constant (double value) noexcept
{
    return _mm256_set1_pd (value);
}

// Four angles in double through the library's steps with every product-plus-sum fused.
QUILLON_FUSED_TARGET inline __m256d sineOfFourFused (__m256d x) noexcept
{
    auto quadrant = _mm256_cvttpd_epi32 (_mm256_mul_pd (x, constant (scaledInverseHalfPi)));
    quadrant = _mm_srai_epi32 (_mm_add_epi32 (quadrant, _mm_set1_epi32 (0x800000)), 24);
    const auto r = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (quadrant), constant (halfPi), x);

    const auto wide = _mm256_cvtepi32_epi64 (quadrant);
    const auto sineSign = _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_add_epi64 (wide, _mm256_set1_epi64x (1)), 62));
    const auto cosineSign = _mm256_castsi256_pd (_mm256_slli_epi64 (wide, 62));
    const auto signBit = _mm256_castsi256_pd (_mm256_set1_epi64x (INT64_MIN));
    const auto useCosine = _mm256_castsi256_pd (_mm256_slli_epi64 (wide, 63));

    const auto r2 = _mm256_mul_pd (r, r);

    const auto signedR = _mm256_xor_pd (r, _mm256_and_pd (sineSign, signBit));
    const auto sinePolynomial = _mm256_fmadd_pd (r2, constant (s3), constant (s2));
    const auto r3 = _mm256_mul_pd (r2, signedR);
    const auto r5 = _mm256_mul_pd (r3, r2);
    const auto sine = _mm256_fmadd_pd (sinePolynomial, r5, _mm256_fmadd_pd (r3, constant (s1), signedR));

    const auto r4 = _mm256_mul_pd (r2, r2);
    const auto cosineLow = _mm256_fmadd_pd (r2, constant (c1), constant (c0));
    const auto cosineHigh = _mm256_fmadd_pd (r2, constant (c4), constant (c3));
    const auto r6 = _mm256_mul_pd (r2, r4);
    auto cosine = _mm256_fmadd_pd (cosineHigh, r6, _mm256_fmadd_pd (r4, constant (c2), cosineLow));
    cosine = _mm256_xor_pd (cosine, _mm256_and_pd (cosineSign, signBit));

    // The lowest quadrant bit, now the sign bit of each lane, picks the cosine.
    return _mm256_blendv_pd (sine, cosine, useCosine);
}

QUILLON_FUSED_TARGET void computeFused (const float* angles, float* sines, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
    {
        const auto y = _mm_loadu_ps (angles + i);
        const auto magnitude = absolute (y);

        if (! allFast (magnitude))
        {
            computeWithTheLibrary (angles + i, sines + i, 4);
            continue;
        }

        const auto result = _mm256_cvtpd_ps (sineOfFourFused (_mm256_cvtps_pd (y)));
        _mm_storeu_ps (sines + i, keepTinyAngles (y, magnitude, result));
    }
}

bool processorCanFuse() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
}
#else
bool processorCanFuse() noexcept
{
    return false;
}
#endif

void computeInForm (BlockSine::Form form, bool canFuse, const float* angles, float* sines, int count) noexcept
{
#if QUILLON_BLOCK_SINE_FUSED
    if (form == BlockSine::Form::fused && canFuse)
        return computeFused (angles, sines, count);
#endif
#if QUILLON_DSP_SSE2
    (void) form;
    (void) canFuse;
    computeInSeparateSteps (angles, sines, count);
#else
    (void) form;
    (void) canFuse;
    computeWithTheLibrary (angles, sines, count);
#endif
}

// Angles at which the two forms give different floats (found by comparing them over every float
// up to 120): whichever agrees with the library there is the one it uses. If neither does (another
// library), the processor decides. Below 2 pi the two forms agree on every float.
constexpr float probeAngles[] = { 0x1.ab6152p+5f, 0x1.46b80ep+6f, 0x1.46ba88p+6f, 0x1.52e6cp+6f };

struct Choice
{
    bool canFuse;
    BlockSine::Form form;
};

Choice choose() noexcept
{
    const bool canFuse = processorCanFuse();
    if (! canFuse)
        return { false, BlockSine::Form::separateSteps };

    // Read through volatile, so that the compiler cannot work the library's sines out itself
    // (it would round them its own way).
    constexpr int numProbes = (int) (sizeof (probeAngles) / sizeof (probeAngles[0]));
    float angles[numProbes], expected[numProbes], fused[numProbes], separate[numProbes];
    for (int i = 0; i < numProbes; ++i)
        angles[i] = static_cast<const volatile float&> (probeAngles[i]);

    computeWithTheLibrary (angles, expected, numProbes);
    computeInForm (BlockSine::Form::fused, true, angles, fused, numProbes);
    computeInForm (BlockSine::Form::separateSteps, true, angles, separate, numProbes);

    bool fusedMatches = true, separateMatches = true;
    for (int i = 0; i < numProbes; ++i)
    {
        fusedMatches = fusedMatches && fused[i] == expected[i];
        separateMatches = separateMatches && separate[i] == expected[i];
    }

    return { true, separateMatches && ! fusedMatches ? BlockSine::Form::separateSteps : BlockSine::Form::fused };
}

// Decided while the program starts, before any audio thread can run.
const Choice choice = choose();
} // namespace

void BlockSine::compute (const float* angles, float* sines, int count) noexcept
{
    computeInForm (choice.form, choice.canFuse, angles, sines, count);
}

void BlockSine::compute (Form form, const float* angles, float* sines, int count) noexcept
{
    computeInForm (form, choice.canFuse, angles, sines, count);
}

BlockSine::Form BlockSine::chosenForm() noexcept
{
    return choice.form;
}

bool BlockSine::canFuse() noexcept
{
    return choice.canFuse;
}
} // namespace TindralDSP
