#pragma once

/** Which vector instructions the DSP code may use, decided once for every DSP class.

    QUILLON_DSP_SSE2 is 1 where SSE2 is available (every x86-64 processor) and the build has not
    asked for the portable code with QUILLON_PORTABLE_DSP; <emmintrin.h> is then included.
    Otherwise it is 0, and each class takes its plain C++ branch, which gives the same results. */

#if (defined(__SSE2__) || defined(_M_X64)) && ! defined(QUILLON_PORTABLE_DSP)
    #include <emmintrin.h>
    #define QUILLON_DSP_SSE2 1
#else
    #define QUILLON_DSP_SSE2 0
#endif
