#pragma once

#include "processor/LumoChorusAudioProcessor.h"

#include <cstddef>
#include <cstdint>

/** The one processor a fuzzer feeds, made on first use in a scratch home folder (removed at
    exit) and prepared for audio, so that applied values reach the DSP objects. */
LumoChorusAudioProcessor& getFuzzedProcessor();

/** Stops the fuzzer (a crash it reports) unless every parameter holds a value within 0..1, a
    block processed after the input stays finite, and the state written now restores to exactly
    the same values. */
void checkFuzzedProcessor (LumoChorusAudioProcessor& processor);
