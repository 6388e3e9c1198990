/*
 * Checks the base effect class through the block a host sees: the byte image of a fresh block, the
 * flag and field setters, and how the block's dispatcher, process and parameter entry points route
 * each opcode to the effect's virtual operations. Host-style tests call only the block's function
 * pointers. Their numeric arguments are chosen to show where values are cut to 32 bits,
 * range-checked or tested as nonzero. Effects are created with new and released by sending
 * effClose, which deletes the instance and any installed editor; the fixture does this in its
 * destructor unless a test already closed the effect and cleared its pointer. The exception tests
 * show that entry points catch what a subclass throws and answer zero or silence.
 */
#include "tests/vst/VstTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
/** The smallest concrete effect: every operation keeps the base's default. */
class PlainEffect : public AudioEffect
{
public:
    using AudioEffect::AudioEffect;
    // Only processReplacing is overridden, so every other block entry point and dispatcher opcode
    // runs the base class's default.
    void processReplacing (float**, float**, VstInt32) override {}
};

// Writes v into four bytes starting at offset, lowest byte first, so putInt32 (image, 40, 3)
// stores 03 00 00 00 in bytes 40 to 43; the expected image is therefore little-endian.
void putInt32 (unsigned char* image, std::size_t offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        image[offset + static_cast<std::size_t> (i)] = static_cast<unsigned char> (v >> (8 * i));
}

// Marks the bytes that hold pointers in a block laid out with 8-byte pointers: the four function
// pointers at 8 to 39, plus the slots at 96, 120 and 128. Their values change from run to run, so
// the byte comparison skips them and the test checks them by field instead.
bool isPointerSlot (std::size_t offset)
{
    for (std::size_t slot : { 8u, 16u, 24u, 32u, 96u, 120u, 128u })
        if (offset >= slot && offset < slot + 8)
            return true;

    return false;
}

/** Drives a ProbeEffect through its block, as a host does. */
class AudioEffectDispatcher : public testing::Test
{
protected:
    // Calls the effect as a host would, through the dispatcher pointer stored in its block, with
    // zero and null for the arguments a test leaves out.
    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        AEffect* e = effect->getAeffect();
        return e->dispatcher (e, opcode, index, value, ptr, opt);
    }

    // effClose deletes the effect, so a test that closes it itself must set effect to nullptr
    // first, or this would dispatch to a deleted object.
    ~AudioEffectDispatcher() override
    {
        if (effect != nullptr)
            dispatch (effClose);
    }

    RecordingHost host;
    CallLog log;
    // Incremented by the probe's destructor, so a test can count how many times the instance was
    // deleted.
    int destructions = 0;
    // Counts ProbeEditor deletions in the same way.
    int editorDeletions = 0;
    // Five programs and thirteen parameters, so setProgram accepts 0 to 4, and the rows below
    // probe both ends of that range. It is never deleted directly; dispatching effClose releases
    // it.
    ProbeEffect* effect = new ProbeEffect (RecordingHost::callback, 5, 13, log, destructions);
};

// One host call and its expected outcome. passMarker sends CallLog::marker as the pointer, which
// the probe logs as p, instead of null. answerToGive is loaded into the probe's intAnswer before
// the call. expectedCalls lists the probe's log entries in order.
struct DispatchRow
{
    const char* what;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    bool passMarker;
    float opt;
    VstInt32 answerToGive;
    std::vector<std::string> expectedCalls;
    VstIntPtr expectedAnswer;
};
} // namespace

//==============================================================================
TEST (AudioEffect, FreshBlockHoldsTheInterfaceImage)
{
    // Null host, three programs and seven parameters; these two counts must appear at offsets 40
    // and 44 of the image.
    PlainEffect effect (nullptr, 3, 7);
    const AEffect* block = effect.getAeffect();

    // 192 bytes covers the whole block with 8-byte pointers; any byte not set below must be zero,
    // reserved and padding bytes included.
    unsigned char expected[192] = {};
    putInt32 (expected, 0, 0x56737450u);
    putInt32 (expected, 40, 3);
    putInt32 (expected, 44, 7);
    // Defaults written by the base constructor: 1 and 2 at 48 and 52, and 16 in the flags at 56,
    // the same 16 the flag test starts from.
    putInt32 (expected, 48, 1);
    putInt32 (expected, 52, 2);
    putInt32 (expected, 56, 16);
    putInt32 (expected, 92, 0x3F800000u); // 1.0f
    putInt32 (expected, 112, 0x4E6F4566u);
    putInt32 (expected, 116, 1);

    const auto* actual = reinterpret_cast<const unsigned char*> (block);

    // Compares byte by byte, so a misplaced field or a stray padding value is reported by its
    // offset.
    for (std::size_t offset = 0; offset < sizeof (expected); ++offset)
    {
        if (! isPointerSlot (offset))
        {
            EXPECT_EQ (actual[offset], expected[offset]) << "byte " << offset;
        }
    }

    // object must hold the effect's own address, and user starts out null.
    EXPECT_EQ (block->object, static_cast<void*> (&effect));
    EXPECT_EQ (block->user, nullptr);
    // The slots skipped above are checked here only for being set, because their addresses vary.
    EXPECT_NE (block->dispatcher, nullptr);
    EXPECT_NE (block->process, nullptr);
    EXPECT_NE (block->setParameter, nullptr);
    EXPECT_NE (block->getParameter, nullptr);
    EXPECT_NE (block->processReplacing, nullptr);
    EXPECT_NE (block->processDoubleReplacing, nullptr);
}

TEST (AudioEffect, EachFlagSetterChangesOnlyItsOwnBit)
{
    PlainEffect effect (nullptr, 1, 1);
    AudioEffect& e = effect;

    struct Step
    {
        void (*apply) (AudioEffect&, bool);
        bool state;
        VstInt32 expectedFlags;
    };

    // Each step changes one bit of the previous value, starting from 16. programsAreChunks adds 32
    // (48). Turning canProcessReplacing off drops 16 (32). hasClip, hasVu and canMono add 2, 4 and
    // 8 (46). canDoubleReplacing adds 4096 (4142). The last three steps clear 4 and 4096 and
    // restore 16, ending at 58.
    const Step steps[] = {
        { [] (AudioEffect& x, bool s) { x.programsAreChunks (s); }, true, 48 },
        { [] (AudioEffect& x, bool s) { x.canProcessReplacing (s); }, false, 32 },
        { [] (AudioEffect& x, bool s) { x.hasClip (s); }, true, 34 },
        { [] (AudioEffect& x, bool s) { x.hasVu (s); }, true, 38 },
        { [] (AudioEffect& x, bool s) { x.canMono (s); }, true, 46 },
        { [] (AudioEffect& x, bool s) { x.canDoubleReplacing (s); }, true, 4142 },
        { [] (AudioEffect& x, bool s) { x.hasVu (s); }, false, 4138 },
        { [] (AudioEffect& x, bool s) { x.canDoubleReplacing (s); }, false, 42 },
        { [] (AudioEffect& x, bool s) { x.canProcessReplacing (s); }, true, 58 },
    };

    // Checking after every step catches a setter that also sets or clears a neighbouring bit.
    for (const auto& step : steps)
    {
        step.apply (e, step.state);
        EXPECT_EQ (e.getAeffect()->flags, step.expectedFlags);
    }
}

TEST (AudioEffect, SettersWriteTheirBlockFields)
{
    PlainEffect effect (nullptr, 1, 1);
    effect.setUniqueID (0x714E7674);
    effect.setNumInputs (2);
    effect.setNumOutputs (6);
    effect.setInitialDelay (128);
    effect.setRealtimeQualities (3);
    effect.setOfflineQualities (4);

    // Each setter writes straight into the block, so the values are visible without any dispatch.
    const AEffect* block = effect.getAeffect();
    EXPECT_EQ (block->uniqueID, 0x714E7674);
    EXPECT_EQ (block->numInputs, 2);
    EXPECT_EQ (block->numOutputs, 6);
    EXPECT_EQ (block->initialDelay, 128);
    EXPECT_EQ (block->realQualities, 3);
    EXPECT_EQ (block->offQualities, 4);
}

TEST (AudioEffect, DefaultTextGettersWriteExactlyOneZeroByte)
{
    // Created with new because the effClose at the end of the test deletes it.
    PlainEffect* effect = new PlainEffect (nullptr, 1, 4);
    AEffect* block = effect->getAeffect();

    // These four opcodes fill a text buffer for the given index; with no override, the base
    // versions leave an empty string.
    for (VstInt32 opcode : { effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName })
    {
        SCOPED_TRACE (opcode);
        char text[8];
        // Filling the buffer with 'x' first shows that the default writes only the terminator and
        // nothing after it.
        std::memset (text, 'x', sizeof (text));
        EXPECT_EQ (block->dispatcher (block, opcode, 1, 0, text, 0.0f), 0);
        EXPECT_EQ (text[0], 0);

        for (std::size_t i = 1; i < sizeof (text); ++i)
            EXPECT_EQ (text[i], 'x');
    }

    block->dispatcher (block, effClose, 0, 0, nullptr, 0.0f);
}

TEST (AudioEffect, BaseDispatcherAnswersNothingAboveItsTable)
{
    PlainEffect* effect = new PlainEffect (nullptr, 1, 1);
    AEffect* block = effect->getAeffect();
    char text[32] = {};

    // Opcodes above the base table, as well as negative and minimum values, all answer 0, even
    // with a non-null pointer and nonzero arguments.
    for (VstInt32 opcode : { 25, 26, 45, 51, 58, 79, 80, -1, std::numeric_limits<VstInt32>::min() })
        EXPECT_EQ (block->dispatcher (block, opcode, 1, 1, text, 1.0f), 0) << opcode;

    block->dispatcher (block, effClose, 0, 0, nullptr, 0.0f);
}

//==============================================================================
TEST_F (AudioEffectDispatcher, CoreOpcodesReachTheirOperations)
{
    // Only bit 40 is set, so the low 32 bits are zero; rows add small values to it to see whether
    // a handler reads the full value or only its low 32 bits.
    const VstIntPtr high = VstIntPtr (1) << 40;
    // Negative at full width, while its low 32 bits equal 5.
    const VstIntPtr wrapsToFive = -(VstIntPtr (1) << 32) + 5;

    // Program rows: 4 is accepted, while 5, -1, wrapsToFive and high + 1 are refused, so the range
    // check uses the full value (high + 1 would be 1 if cut to 32 bits). Block size and setChunk's
    // size keep only their low 32 bits (512 and 12). Mains counts as on when the full value is
    // nonzero. A nonzero index marks a chunk as a preset. Null text or chunk addresses skip the
    // call and answer 0. With no editor, every editor opcode answers 0 without a call.
    const DispatchRow rows[] = {
        { "open", effOpen, 0, 0, false, 0, 0, { "open()" }, 0 },
        { "last program", effSetProgram, 0, 4, false, 0, 0, { "setProgram(4)" }, 0 },
        { "program count", effSetProgram, 0, 5, false, 0, 0, {}, 0 },
        { "negative program", effSetProgram, 0, -1, false, 0, 0, {}, 0 },
        { "program wrapping to 5", effSetProgram, 0, wrapsToFive, false, 0, 0, {}, 0 },
        { "program above 32 bits", effSetProgram, 0, high + 1, false, 0, 0, {}, 0 },
        { "get program widened", effGetProgram, 0, 0, false, 0, -1, { "getProgram()" }, -1 },
        { "set program name", effSetProgramName, 0, 0, true, 0, 0, { "setProgramName(p)" }, 0 },
        { "get program name", effGetProgramName, 0, 0, true, 0, 0, { "getProgramName(p)" }, 0 },
        { "label", effGetParamLabel, 3, 0, true, 0, 0, { "getParameterLabel(3,p)" }, 0 },
        { "display", effGetParamDisplay, 3, 0, true, 0, 0, { "getParameterDisplay(3,p)" }, 0 },
        { "name", effGetParamName, 12, 0, true, 0, 0, { "getParameterName(12,p)" }, 0 },
        { "null program name", effSetProgramName, 0, 0, false, 0, 0, {}, 0 },
        { "null get program name", effGetProgramName, 0, 0, false, 0, 0, {}, 0 },
        { "null label", effGetParamLabel, 3, 0, false, 0, 0, {}, 0 },
        { "null display", effGetParamDisplay, 3, 0, false, 0, 0, {}, 0 },
        { "null name", effGetParamName, 3, 0, false, 0, 0, {}, 0 },
        { "sample rate", effSetSampleRate, 0, 0, false, 48000.0f, 0, { "setSampleRate(48000)" }, 0 },
        { "block size low bits", effSetBlockSize, 0, high + 512, false, 0, 0, { "setBlockSize(512)" }, 0 },
        { "mains on, high bit only", effMainsChanged, 0, high, false, 0, 0, { "resume()" }, 0 },
        { "mains off", effMainsChanged, 0, 0, false, 0, 0, { "suspend()" }, 0 },
        { "identify", effIdentify, 9, 9, true, 9.0f, 0, {}, 0x4E764566 },
        { "chunk, program", effGetChunk, 0, 0, true, 0, 77, { "getChunk(p,false)" }, 77 },
        { "chunk, preset", effGetChunk, 7, 0, true, 0, 77, { "getChunk(p,true)" }, 77 },
        { "chunk, null address", effGetChunk, 0, 0, false, 0, 77, {}, 0 },
        { "set chunk", effSetChunk, 1, high + 12, true, 0, -2, { "setChunk(p,12,true)" }, -2 },
        { "no editor: rect", effEditGetRect, 0, 0, true, 0, 0, {}, 0 },
        { "no editor: open", effEditOpen, 0, 0, true, 0, 0, {}, 0 },
        { "no editor: close", effEditClose, 0, 0, false, 0, 0, {}, 0 },
        { "no editor: idle", effEditIdle, 0, 0, false, 0, 0, {}, 0 },
        { "no editor: key down", effEditKeyDown, 65, 1, false, 0, 0, {}, 0 },
        { "no editor: key up", effEditKeyUp, 65, 1, false, 0, 0, {}, 0 },
        { "no editor: knob mode", effSetEditKnobMode, 0, 1, false, 0, 0, {}, 0 },
    };

    // Opcodes that have no row here, including negative values and the top of the range, answer 0
    // and reach no operation, even when a marker pointer is passed.
    for (VstInt32 opcode : { 9, 16, 17, 18, 20, 21, -1, 80, 0x7fffffff })
        EXPECT_EQ (dispatch (opcode, 1, 1, CallLog::marker, 1.0f), 0) << opcode;

    EXPECT_TRUE (log.calls.empty());
    // Set only after the empty-log check; the mains-on row then expects resume() to appear in the
    // log.
    effect->recordResume = true;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Cleared for each row, so each row is judged only on its own calls.
        log.calls.clear();
        // For effGetProgram, -1 comes back as -1, so the int answer is sign-extended into
        // VstIntPtr; for the chunk rows, this value is the returned size.
        effect->intAnswer = row.answerToGive;
        EXPECT_EQ (dispatch (row.opcode, row.index, row.value, row.passMarker ? CallLog::marker : nullptr, row.opt), row.expectedAnswer);
        EXPECT_EQ (log.calls, row.expectedCalls);
    }

    // Of the program rows, only the one with 4 was accepted; the four refused values left the
    // current program at 4.
    EXPECT_EQ (effect->currentProgramField(), 4);
}

TEST_F (AudioEffectDispatcher, EditorOpcodesReachAnInstalledEditor)
{
    // Once installed, the editor is deleted along with the effect by effClose, which
    // editorDeletions counts.
    auto* editor = new ProbeEditor (log, editorDeletions);
    effect->installEditor (editor);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The key rows show how arguments are narrowed. Value 0x1FF gives 255 and 0x102 gives 2 (the
    // low 8 bits). opt 3.9 gives 3 and -1.5 gives 255: the float is cut toward zero and then taken
    // as a byte. NaN and 1e20 give 0. Knob mode keeps the low 32 bits of 2^32 + 2. getRect and
    // open answer 1 only while the editor reports success.
    const DispatchRow rows[] = {
        { "rect", effEditGetRect, 0, 0, true, 0, 0, { "editor.getRect(p)" }, 1 },
        { "rect, null address", effEditGetRect, 0, 0, false, 0, 0, {}, 0 },
        { "open", effEditOpen, 0, 0, true, 0, 0, { "editor.open(p)" }, 1 },
        { "close", effEditClose, 0, 0, false, 0, 0, { "editor.close()" }, 0 },
        { "idle", effEditIdle, 0, 0, false, 0, 0, { "editor.idle()" }, 0 },
        { "key down", effEditKeyDown, 65, 0x1FF, false, 3.9f, 0, { "editor.onKeyDown(65,255,3)" }, 1 },
        { "key up", effEditKeyUp, 66, 0x102, false, -1.5f, 0, { "editor.onKeyUp(66,2,255)" }, 1 },
        { "key with NaN modifier", effEditKeyDown, 65, 7, false, nan, 0, { "editor.onKeyDown(65,7,0)" }, 1 },
        { "key with huge modifier", effEditKeyDown, 65, 7, false, 1e20f, 0, { "editor.onKeyDown(65,7,0)" }, 1 },
        { "knob mode low bits", effSetEditKnobMode, 0, (VstIntPtr (1) << 32) + 2, false, 0, 0, { "editor.setKnobMode(2)" }, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        log.calls.clear();
        EXPECT_EQ (dispatch (row.opcode, row.index, row.value, row.passMarker ? CallLog::marker : nullptr, row.opt), row.expectedAnswer);
        EXPECT_EQ (log.calls, row.expectedCalls);
    }

    // Once the editor answers false, effEditOpen answers 0.
    editor->answer = false;
    EXPECT_EQ (dispatch (effEditOpen, 0, 0, CallLog::marker), 0);
}

TEST_F (AudioEffectDispatcher, CloseDeletesTheInstanceAndItsEditorOnce)
{
    effect->installEditor (new ProbeEditor (log, editorDeletions));

    // effClose answers 1 and deletes both the effect and its editor, with close() logged once.
    EXPECT_EQ (dispatch (effClose), 1);
    // Cleared so the fixture's destructor does not close the deleted effect a second time.
    effect = nullptr;

    EXPECT_EQ (log.calls, std::vector<std::string> { "close()" });
    EXPECT_EQ (destructions, 1);
    EXPECT_EQ (editorDeletions, 1);
}

//==============================================================================
namespace
{
/** An effect whose every operation throws, as a faulty subclass or library might. */
class ThrowingEffect : public AudioEffect
{
public:
    ThrowingEffect (int& destructionsToCount)
        : AudioEffect (nullptr, 1, 1), destructions (destructionsToCount)
    {
        // Two outputs, so the silence check covers both channels.
        setNumOutputs (2);
    }
    ~ThrowingEffect() override { ++destructions; }

    VstIntPtr dispatcher (VstInt32, VstInt32, VstIntPtr, void*, float) override { throw std::runtime_error ("dispatcher"); }
    // Writes 9s before throwing, so the test can tell whether the entry point clears the outputs
    // after catching.
    void processReplacing (float**, float** outputs, VstInt32 frames) override
    {
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[0][i] = 9.0f;
        throw std::runtime_error ("process");
    }
    // The entry points throw different kinds of object, including bad_alloc and a plain int, not
    // only runtime_error.
    void process (float**, float**, VstInt32) override { throw std::bad_alloc(); }
    void processDoubleReplacing (double**, double**, VstInt32) override { throw 42; }
    void setParameter (VstInt32, float) override { throw std::runtime_error ("set"); }
    float getParameter (VstInt32) override { throw std::runtime_error ("get"); }

private:
    int& destructions;
};

// Answers 42 to every opcode, effClose included, to show that closing does not depend on the
// overriding dispatcher's answer.
class ClosingEffect : public PlainEffect
{
public:
    ClosingEffect (int& destructionsToCount)
        : PlainEffect (nullptr, 1, 1), destructions (destructionsToCount) {}
    ~ClosingEffect() override { ++destructions; }
    VstIntPtr dispatcher (VstInt32, VstInt32, VstIntPtr, void*, float) override { return 42; }

private:
    int& destructions;
};
} // namespace

TEST (AudioEffect, NoExceptionCrossesAnEntryPoint)
{
    int destructions = 0;
    auto* effect = new ThrowingEffect (destructions);
    AEffect* block = effect->getAeffect();

    // Inputs and outputs share the same arrays, so the zero check covers everything written
    // through the outputs.
    float left[4] = { 1, 1, 1, 1 }, right[4] = { 1, 1, 1, 1 };
    float* outputs[] = { left, right };
    float* inputs[] = { left, right };
    double* doubles[] = { nullptr, nullptr };

    // A dispatcher that throws answers 0 to the host.
    EXPECT_EQ (block->dispatcher (block, effGetProgram, 0, 0, nullptr, 0.0f), 0);
    EXPECT_NO_THROW (block->processReplacing (block, inputs, outputs, 4));
    EXPECT_NO_THROW (block->process (block, inputs, outputs, 4));
    EXPECT_NO_THROW (block->processDoubleReplacing (block, doubles, doubles, 0));
    EXPECT_NO_THROW (block->setParameter (block, 0, 0.5f));
    EXPECT_EQ (block->getParameter (block, 0), 0.0f);

    // A replacing process that failed leaves silence, not half a block of garbage.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (left[i], 0.0f);
        EXPECT_EQ (right[i], 0.0f);
    }

    // Closing still answers 1 and destroys the instance, even though the overriding dispatcher
    // throws for every opcode.
    EXPECT_EQ (block->dispatcher (block, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ (destructions, 1);
}

TEST (AudioEffect, CloseAnswersOneWhateverTheDispatcherSays)
{
    int destructions = 0;
    auto* effect = new ClosingEffect (destructions);
    AEffect* block = effect->getAeffect();

    // Opcodes other than effClose go to the override and return its 42.
    EXPECT_EQ (block->dispatcher (block, effOpen, 0, 0, nullptr, 0.0f), 42);
    EXPECT_EQ (block->dispatcher (block, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ (destructions, 1);
}

TEST (AudioEffect, EntryPointsReachTheVirtualOperations)
{
    CallLog log;
    int destructions = 0;
    // Null host; the block's entry points must still reach setParameter and processReplacing,
    // logged in call order.
    auto* effect = new ProbeEffect (nullptr, 1, 4, log, destructions);
    AEffect* block = effect->getAeffect();

    block->setParameter (block, 2, 0.25f);
    block->processReplacing (block, nullptr, nullptr, 64);
    EXPECT_EQ (log.calls, (std::vector<std::string> { "setParameter(2,0.25)", "processReplacing(64)" }));

    block->dispatcher (block, effClose, 0, 0, nullptr, 0.0f);
}
