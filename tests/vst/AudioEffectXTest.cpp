/*
 * Checks the extended effect class: its dispatcher's extra opcodes, the defaults it answers when a
 * subclass overrides nothing, its extra flag setters, the events request made on resume, and the
 * helpers that allocate, copy and match speaker arrangements. The fixture builds a logging
 * ProbeEffect and a DefaultEffectX against the recording host and closes both with effClose when
 * each test ends. Dispatch rows compare the answer and the single logged call, with probe answers
 * of -1, true and 1 << 40, so that sign extension and truncation show in the results. Arrangement
 * tests release every block through deallocateArrangement and include hostile channel counts.
 */
#include "tests/vst/VstTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
/** An AudioEffectX with every default in place. */
class DefaultEffectX : public AudioEffectX
{
public:
    using AudioEffectX::AudioEffectX;
    // Leaves every extended operation at its default, so tests read the base answers.
    void processReplacing (float**, float**, VstInt32) override {}
};

class AudioEffectXDispatcher : public testing::Test
{
protected:
    // Takes the target as a parameter, so one helper can drive both fixture effects.
    VstIntPtr dispatch (AudioEffect& target, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        AEffect* e = target.getAeffect();
        return e->dispatcher (e, opcode, index, value, ptr, opt);
    }

    // Both effects were created with new and are deleted by effClose here; tests in this fixture
    // never close them themselves.
    ~AudioEffectXDispatcher() override
    {
        dispatch (*effect, effClose);
        dispatch (*defaults, effClose);
    }

    RecordingHost host;
    CallLog log;
    int destructions = 0;
    ProbeEffect* effect = new ProbeEffect (RecordingHost::callback, 1, 4, log, destructions);
    DefaultEffectX* defaults = new DefaultEffectX (RecordingHost::callback, 1, 4);
};

// One extended-opcode call: the arguments as the host sends them, the single log entry expected,
// and the answer.
struct Row
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    bool passMarker;
    float opt;
    std::string expectedCall; // empty: nothing is called
    VstIntPtr expectedAnswer;
};

// Builds a filled arrangement for the copy tests. The block is allocated through a temporary
// effect but outlives it, since the test later frees it through another effect. Each speaker gets
// index-dependent values in every field, future bytes included, so a copy that drops or swaps a
// field fails the memcmp.
VstSpeakerArrangement* makeArrangement (VstInt32 numChannels, VstInt32 type)
{
    VstSpeakerArrangement* arrangement = nullptr;
    DefaultEffectX helper (nullptr, 1, 1);
    helper.allocateArrangement (&arrangement, numChannels);
    arrangement->type = type;

    for (VstInt32 i = 0; i < numChannels; ++i)
    {
        auto& speaker = arrangement->speakers[i];
        speaker.azimuth = 0.1f * static_cast<float> (i);
        speaker.elevation = -0.5f;
        speaker.radius = 2.0f + static_cast<float> (i);
        speaker.reserved = 7.0f;
        std::snprintf (speaker.name, sizeof (speaker.name), "Speaker %d", static_cast<int> (i));
        speaker.type = 10 + i;
        std::memset (speaker.future, 0x30 + i, sizeof (speaker.future));
    }

    return arrangement;
}
} // namespace

//==============================================================================
TEST_F (AudioEffectXDispatcher, ExtendedOpcodesReachTheirOperations)
{
    // Used as the value for the speaker-arrangement opcodes, which read one arrangement pointer
    // from value and the other from ptr; with ptr null, the log shows (p,null).
    const auto markerValue = reinterpret_cast<VstIntPtr> (CallLog::marker);
    // Bit 40 alone, with zero low 32 bits: setBypass with high answers true, so the full value is
    // tested. getProgramNameIndexed and setTotalSampleToProcess keep only the low 32 bits of their
    // values (3 and 44100).
    const VstIntPtr high = VstIntPtr (1) << 40;

    // The probe answers true for bools and -1 for integers, so each row also shows the widening.
    const Row rows[] = {
        { effProcessEvents, 0, 0, true, 0, "processEvents(p)", -1 },
        { effCanBeAutomated, 4, 0, false, 0, "canParameterBeAutomated(4)", 1 },
        { effString2Parameter, 2, 0, true, 0, "string2parameter(2,p)", 1 },
        { effString2Parameter, 2, 0, false, 0, "", 0 },
        { effGetProgramNameIndexed, 5, high + 3, true, 0, "getProgramNameIndexed(3,5,p)", 1 },
        { effGetProgramNameIndexed, 5, 3, false, 0, "", 0 },
        { effGetInputProperties, 1, 0, true, 0, "getInputProperties(1,p)", 1 },
        { effGetOutputProperties, 1, 0, true, 0, "getOutputProperties(1,p)", 1 },
        { effGetPlugCategory, 0, 0, false, 0, "getPlugCategory()", 0xFFFFFFFFll },
        { effOfflineNotify, 1, 2, true, 0, "offlineNotify(p,2,true)", 1 },
        { effOfflineNotify, 0, 2, true, 0, "offlineNotify(p,2,false)", 1 },
        { effOfflinePrepare, 0, 3, true, 0, "offlinePrepare(p,3)", 1 },
        { effOfflineRun, 0, 3, true, 0, "offlineRun(p,3)", 1 },
        { effProcessVarIo, 0, 0, true, 0, "processVariableIo(p)", 1 },
        { effSetSpeakerArrangement, 0, markerValue, false, 0, "setSpeakerArrangement(p,null)", 1 },
        { effSetBypass, 0, high, false, 0, "setBypass(true)", 1 },
        { effSetBypass, 0, 0, false, 0, "setBypass(false)", 1 },
        { effGetEffectName, 0, 0, true, 0, "getEffectName(p)", 1 },
        { effGetEffectName, 0, 0, false, 0, "", 0 },
        { effGetVendorString, 0, 0, true, 0, "getVendorString(p)", 1 },
        { effGetVendorString, 0, 0, false, 0, "", 0 },
        { effGetProductString, 0, 0, true, 0, "getProductString(p)", 1 },
        { effGetProductString, 0, 0, false, 0, "", 0 },
        { effGetVendorVersion, 0, 0, false, 0, "getVendorVersion()", -1 },
        { effVendorSpecific, 1, -5, true, 0.25f, "vendorSpecific(1,-5,p,0.25)", high },
        { effCanDo, 0, 0, true, 0, "canDo(p)", -1 },
        { effCanDo, 0, 0, false, 0, "", 0 },
        { effGetTailSize, 0, 0, false, 0, "getGetTailSize()", -1 },
        { effGetParameterProperties, 2, 0, true, 0, "getParameterProperties(2,p)", 1 },
        { effGetVstVersion, 0, 0, false, 0, "getVstVersion()", -1 },
        { effGetMidiProgramName, 3, 0, true, 0, "getMidiProgramName(3,p)", -1 },
        { effGetCurrentMidiProgram, 3, 0, true, 0, "getCurrentMidiProgram(3,p)", -1 },
        { effGetMidiProgramCategory, 3, 0, true, 0, "getMidiProgramCategory(3,p)", -1 },
        { effHasMidiProgramsChanged, 3, 0, false, 0, "hasMidiProgramsChanged(3)", 1 },
        { effGetMidiKeyName, 3, 0, true, 0, "getMidiKeyName(3,p)", 1 },
        { effBeginSetProgram, 0, 0, false, 0, "beginSetProgram()", 1 },
        { effEndSetProgram, 0, 0, false, 0, "endSetProgram()", 1 },
        { effGetSpeakerArrangement, 0, markerValue, false, 0, "getSpeakerArrangement(p,null)", 1 },
        { effShellGetNextPlugin, 0, 0, true, 0, "getNextShellPlugin(p)", -1 },
        { effShellGetNextPlugin, 0, 0, false, 0, "", 0 },
        { effStartProcess, 0, 0, false, 0, "startProcess()", -1 },
        { effStopProcess, 0, 0, false, 0, "stopProcess()", -1 },
        { effSetTotalSampleToProcess, 0, high + 44100, false, 0, "setTotalSampleToProcess(44100)", -1 },
        { effSetPanLaw, 0, 2, false, 0.5f, "setPanLaw(2,0.5)", 1 },
        { effBeginLoadBank, 0, 0, true, 0, "beginLoadBank(p)", -1 },
        { effBeginLoadProgram, 0, 0, true, 0, "beginLoadProgram(p)", -1 },
        { effSetProcessPrecision, 0, 1, false, 0, "setProcessPrecision(1)", 1 },
        { effGetNumMidiInputChannels, 0, 0, false, 0, "getNumMidiInputChannels()", -1 },
        { effGetNumMidiOutputChannels, 0, 0, false, 0, "getNumMidiOutputChannels()", -1 },
    };

    // The probe's answers for the rows: -1 for integers, true for bools and high for
    // vendorSpecific. getPlugCategory's -1 comes back as 0xFFFFFFFF, so that answer is
    // zero-extended while the other integer answers are sign-extended. A nonzero index on
    // offlineNotify becomes true, and each null text address skips its call and answers 0.
    effect->intAnswer = -1;
    effect->boolAnswer = true;
    effect->ptrAnswer = high;

    for (const auto& row : rows)
    {
        // Rows that expect no call are labelled by their opcode number.
        SCOPED_TRACE (row.expectedCall.empty() ? std::to_string (row.opcode) : row.expectedCall);
        log.calls.clear();
        EXPECT_EQ (dispatch (*effect, row.opcode, row.index, row.value, row.passMarker ? CallLog::marker : nullptr, row.opt), row.expectedAnswer);
        EXPECT_EQ (log.calls, row.expectedCall.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.expectedCall });
    }
}

TEST_F (AudioEffectXDispatcher, UnlistedOpcodesFallThroughToTheCoreDispatcher)
{
    // Opcodes the extended dispatcher does not handle go on to the core dispatcher, which answers
    // 0 without calling anything.
    for (VstInt32 opcode : { 28, 30, 31, 32, 36, 37, 43, 46, 53, 54, 55, 57, 80, -1 })
    {
        log.calls.clear();
        EXPECT_EQ (dispatch (*effect, opcode, 1, 1, CallLog::marker, 1.0f), 0) << opcode;
        EXPECT_TRUE (log.calls.empty()) << opcode;
    }

    // effIdentify is still answered by the core dispatcher.
    EXPECT_EQ (dispatch (*effect, effIdentify), 0x4E764566);

    // Core opcodes still reach their operations through the extended dispatcher.
    log.calls.clear();
    dispatch (*effect, effGetParamName, 2, 0, CallLog::marker);
    EXPECT_EQ (log.calls, std::vector<std::string> { "getParameterName(2,p)" });
}

TEST_F (AudioEffectXDispatcher, DefaultsAnswerThatFeaturesAreUnsupported)
{
    EXPECT_EQ (dispatch (*defaults, effGetVstVersion), 2400);
    EXPECT_EQ (dispatch (*defaults, effGetCurrentMidiProgram, 0, 0, CallLog::marker), -1);
    // Index 123 is past the four parameters, yet the default still answers 1, so it does not check
    // the range.
    EXPECT_EQ (dispatch (*defaults, effCanBeAutomated, 123), 1);
    // The default answers with the same sample total it was given.
    EXPECT_EQ (dispatch (*defaults, effSetTotalSampleToProcess, 0, 44100), 44100);
    EXPECT_EQ (dispatch (*defaults, effGetPlugCategory), 0);
    defaults->isSynth (true);
    // isSynth changes the default category from 0 to 2.
    EXPECT_EQ (dispatch (*defaults, effGetPlugCategory), 2);

    // The text defaults answer 0 and leave the buffer as it was.
    char text[16] = "untouched";
    for (VstInt32 opcode : { effString2Parameter, effGetEffectName, effGetVendorString, effGetProductString, effCanDo, effShellGetNextPlugin })
        EXPECT_EQ (dispatch (*defaults, opcode, 0, 0, text), 0) << opcode;
    EXPECT_STREQ (text, "untouched");

    VstSpeakerArrangement someArrangement {};
    VstSpeakerArrangement* input = &someArrangement;
    VstSpeakerArrangement* output = &someArrangement;
    // The input address arrives in value and the output address in ptr; the default writes null
    // through both and answers 0.
    EXPECT_EQ (dispatch (*defaults, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&input), &output), 0);
    EXPECT_EQ (input, nullptr);
    EXPECT_EQ (output, nullptr);

    // A host passing no addresses gets the same answer and nothing is written.
    EXPECT_EQ (dispatch (*defaults, effGetSpeakerArrangement), 0);
}

TEST_F (AudioEffectXDispatcher, FlagSettersChangeOnlyTheirOwnBits)
{
    // The starting flags come from the base constructor, so the checks below are relative to them.
    const VstInt32 start = defaults->getAeffect()->flags;
    defaults->isSynth (true);
    defaults->noTail (true);
    defaults->wantAsyncOperation (true);
    defaults->hasExternalBuffer (true);
    // Together, the four setters add 256, 512, 1024 and 2048; clearing noTail and isSynth then
    // removes 256 and 512 and leaves the other two bits.
    EXPECT_EQ (defaults->getAeffect()->flags, start | 256 | 512 | 1024 | 2048);
    defaults->noTail (false);
    defaults->isSynth (false);
    EXPECT_EQ (defaults->getAeffect()->flags, start | 1024 | 2048);
}

TEST_F (AudioEffectXDispatcher, SetBlockSizeAndSampleRateStoresBoth)
{
    effect->setBlockSizeAndSampleRate (256, 96000.0f);
    // Both values are stored without any host call.
    EXPECT_EQ (effect->blockSizeField(), 256);
    EXPECT_EQ (effect->sampleRateField(), 96000.0f);
}

//==============================================================================
TEST_F (AudioEffectXDispatcher, ResumeAsksForEventsOnlyWhenTheEffectWantsThem)
{
    struct Case
    {
        bool synth;
        VstInt32 canDoAnswer;
        bool expectCanDo;
        bool expectWantEvents;
    };

    // A synth asks for events without consulting canDo. Any other effect asks canDo and wants
    // events only when it answers exactly 1, so -1, 2 and 0 all mean no request.
    const Case cases[] = {
        { true, 0, false, true },
        { false, 1, true, true },
        { false, -1, true, false },
        { false, 2, true, false },
        { false, 0, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "synth " << c.synth << ", canDo " << c.canDoAnswer);
        host.requests.clear();
        log.calls.clear();
        effect->isSynth (c.synth);
        effect->intAnswer = c.canDoAnswer;

        // Value 1 switches mains on, which makes the effect resume; the checks below observe what
        // resume did.
        dispatch (*effect, effMainsChanged, 0, 1);

        // canDo(other) means canDo received a pointer other than the marker.
        EXPECT_EQ (log.calls, c.expectCanDo ? std::vector<std::string> { "canDo(other)" } : std::vector<std::string> {});
        ASSERT_EQ (host.requests.size(), c.expectWantEvents ? 1u : 0u);

        if (c.expectWantEvents)
        {
            EXPECT_EQ (host.requests[0].opcode, audioMasterWantMidi);
            // The events request carries value 1.
            EXPECT_EQ (host.requests[0].value, 1);
        }
    }
}

//==============================================================================
TEST (AudioEffectXArrangement, AllocationGivesAZeroedBlockAndReleasesTheOldOne)
{
    DefaultEffectX effect (nullptr, 1, 1);
    VstSpeakerArrangement* arrangement = nullptr;

    ASSERT_TRUE (effect.allocateArrangement (&arrangement, 2));
    ASSERT_NE (arrangement, nullptr);
    EXPECT_EQ (arrangement->numChannels, 2);
    EXPECT_EQ (arrangement->type, 0);

    // 8 header bytes and two 112-byte speakers; the leak checker sees the first block freed.
    const auto* bytes = reinterpret_cast<const unsigned char*> (arrangement);
    for (std::size_t i = 8; i < 232; ++i)
        ASSERT_EQ (bytes[i], 0) << i;

    // Reallocating through the same address replaces the block with a one-channel one.
    ASSERT_TRUE (effect.allocateArrangement (&arrangement, 1));
    EXPECT_EQ (arrangement->numChannels, 1);

    EXPECT_TRUE (effect.deallocateArrangement (&arrangement));
    EXPECT_EQ (arrangement, nullptr);
    // Deallocating a pointer that is already null still answers true.
    EXPECT_TRUE (effect.deallocateArrangement (&arrangement));
}

TEST (AudioEffectXArrangement, HostileChannelCountsFailWithoutThrowing)
{
    DefaultEffectX effect (nullptr, 1, 1);

    // Negative counts, one more than maxArrangementChannels, 2^27 and both 32-bit extremes must
    // all be refused.
    for (VstInt32 count : { -1, AudioEffectX::maxArrangementChannels + 1, 1 << 27, std::numeric_limits<VstInt32>::max(), std::numeric_limits<VstInt32>::min() })
    {
        SCOPED_TRACE (count);
        VstSpeakerArrangement* arrangement = nullptr;
        // Each case starts from a live one-channel block, so the test can see that a failed
        // allocation releases it.
        ASSERT_TRUE (effect.allocateArrangement (&arrangement, 1));

        bool answer = true;
        EXPECT_NO_THROW (answer = effect.allocateArrangement (&arrangement, count));
        EXPECT_FALSE (answer);
        EXPECT_EQ (arrangement, nullptr); // the earlier block is released, not left dangling
    }

    // A null address is refused.
    EXPECT_FALSE (effect.allocateArrangement (nullptr, 2));
}

TEST (AudioEffectXArrangement, CopySpeakerCutsTheNameAndCopiesEveryField)
{
    DefaultEffectX effect (nullptr, 1, 1);
    VstSpeakerProperties from {};
    VstSpeakerProperties to {};

    const std::string longName (70, 'n');
    std::memcpy (from.name, longName.data(), sizeof (from.name)); // 64 bytes, no terminator
    from.azimuth = 1.5f;
    from.elevation = -0.25f;
    from.radius = 3.0f;
    from.reserved = 4.0f;
    from.type = 9;
    std::memset (from.future, 0x7E, sizeof (from.future));
    // to.name is filled with 'z', so any leftover bytes from an old name would show.
    std::memset (to.name, 'z', sizeof (to.name));

    ASSERT_TRUE (effect.copySpeaker (&to, &from));
    // A 64-byte name with no terminator is cut to 63 characters, with the terminator at byte 63.
    EXPECT_EQ (std::string (to.name), std::string (63, 'n'));
    EXPECT_EQ (to.name[63], 0);
    EXPECT_EQ (to.azimuth, 1.5f);
    EXPECT_EQ (to.elevation, -0.25f);
    EXPECT_EQ (to.radius, 3.0f);
    EXPECT_EQ (to.reserved, 4.0f);
    EXPECT_EQ (to.type, 9);
    EXPECT_EQ (std::memcmp (to.future, from.future, sizeof (to.future)), 0);

    // A short name leaves zero bytes after it.
    std::strcpy (from.name, "L");
    ASSERT_TRUE (effect.copySpeaker (&to, &from));
    for (std::size_t i = 1; i < sizeof (to.name); ++i)
        EXPECT_EQ (to.name[i], 0) << i;

    // The snapshot proves that the failed calls below leave to unchanged.
    const VstSpeakerProperties before = to;
    EXPECT_FALSE (effect.copySpeaker (&to, nullptr));
    EXPECT_FALSE (effect.copySpeaker (nullptr, &from));
    EXPECT_EQ (std::memcmp (&to, &before, sizeof (to)), 0);
}

TEST (AudioEffectXArrangement, MatchArrangementCopiesTypeCountAndSpeakers)
{
    DefaultEffectX effect (nullptr, 1, 1);
    VstSpeakerArrangement* from = makeArrangement (3, 42);
    VstSpeakerArrangement* to = makeArrangement (1, 5);

    // to starts as a separate one-channel block of type 5, so matching must resize it to three
    // channels.
    ASSERT_TRUE (effect.matchArrangement (&to, from));
    ASSERT_NE (to, from);
    EXPECT_EQ (to->type, 42);
    ASSERT_EQ (to->numChannels, 3);
    // Speakers are compared byte for byte, names and future bytes included.
    EXPECT_EQ (std::memcmp (to->speakers, from->speakers, 3 * sizeof (VstSpeakerProperties)), 0);

    VstSpeakerArrangement* const kept = to;
    // A null source fails and leaves to exactly as it was.
    EXPECT_FALSE (effect.matchArrangement (&to, nullptr));
    EXPECT_EQ (to, kept);
    EXPECT_EQ (to->numChannels, 3);

    // A source claiming a hostile count fails cleanly.
    from->numChannels = -4;
    // A count of -4 fails and releases to, leaving it null; the later deallocate accepts a null
    // pointer.
    EXPECT_FALSE (effect.matchArrangement (&to, from));
    EXPECT_EQ (to, nullptr);

    effect.deallocateArrangement (&from);
    effect.deallocateArrangement (&to);
}
