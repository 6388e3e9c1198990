#pragma once

namespace TindralDSP
{
/** Single-precision sines of a block of angles, several lanes at a time, each result bit for bit
    what the C library's sinf gives on x86-64 glibc: the angle is widened to double, reduced by the
    nearest multiple of pi/2 and put through the same sine or cosine polynomial, with the same
    operations in the same order. glibc evaluates those with fused multiply-adds on processors that
    have them and with separate steps elsewhere; both forms are here, and the one whose results match
    the library's std::sin is chosen once, when the program starts. Angles of magnitude 120 or more,
    infinities and NaNs are handed to std::sin itself. Without SSE2 every angle goes to std::sin.

    Stateless; any thread may call it. Allocates nothing, takes no lock. */
class BlockSine
{
public:
    /** The two ways the polynomials can be evaluated. */
    enum class Form
    {
        separateSteps, // every product rounded before it is added
        fused          // products added without rounding in between (needs FMA and AVX2)
    };

    /** sines[i] = sin (angles[i]) for 0 <= i < count, with the form chosen at start-up. count must
        be a multiple of 4; the arrays may be the same but must not otherwise overlap. */
    static void compute (const float* angles, float* sines, int count) noexcept;

    /** As compute(), in the given form; the fused form falls back to separate steps on a processor
        without FMA and AVX2. */
    static void compute (Form form, const float* angles, float* sines, int count) noexcept;

    /** The form compute() uses on this machine. */
    static Form chosenForm() noexcept;

    /** True if this processor can evaluate the fused form. */
    static bool canFuse() noexcept;
};
} // namespace TindralDSP
