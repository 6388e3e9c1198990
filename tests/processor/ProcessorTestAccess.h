#pragma once

#include "processor/LumoChorusAudioProcessor.h"

/** Read access to the processor's mapped values, so tests can check the parameter mappings
    without reconstructing them from audio. */
struct ProcessorTestAccess
{
    using Processor = LumoChorusAudioProcessor;

    static float baseRate (const Processor& p) { return p.baseRate.load(); }
    static float dryGain (const Processor& p) { return p.dryGain.load(); }
    static float wetGain (const Processor& p) { return p.wetGain.load(); }
    static float midGainTarget (const Processor& p) { return p.midGainTarget.load(); }
    static float sideGainTarget (const Processor& p) { return p.sideGainTarget.load(); }
    static float envelopeLevel (const Processor& p) { return p.envelopeLevel; }
    static bool isReapplyPending (const Processor& p) { return p.reapplyPending.load(); }

    /** The chorus object itself, to tell a re-preparation that kept it from one that built anew. */
    static const TindralDSP::Chorus* chorus (const Processor& p) { return p.chorus.get(); }

    /** The value last handed to the chorus for one of its setting indices. */
    static float chorusSetting (const Processor& p, int chorusIndex) { return p.appliedChorusSettings[(size_t) chorusIndex]; }
};
