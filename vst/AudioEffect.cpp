/*
 * Implements the effect base that sits between the host's C calls and a subclass's virtual
 * members. The constructor fills the AEffect block with static callbacks and stores the instance
 * in its object field. Each static callback recovers the instance from the block, forwards the
 * call to a virtual member and catches anything thrown. dispatcher maps the opcodes to those
 * members, and after an effClose the callback deletes the instance. Requests to the host go
 * through askHost, and the text helpers format values and hand them to copyBoundedText.
 */
#include "vst/AudioEffect.h"

#include "vst/BoundedText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr VstInt32 defaultUniqueId = 0x4E6F4566; // "NoEf"

VstIntPtr widened (VstInt32 result)
{
    return static_cast<VstIntPtr> (result);
}
// Bool answers reach the host as 1 or 0.
VstIntPtr widened (bool result)
{
    return result ? 1 : 0;
}

AudioEffect* instanceOf (AEffect* e)
{
    // object was set to this in the constructor; a null block gives no instance.
    return e != nullptr ? static_cast<AudioEffect*> (e->object) : nullptr;
}

void clearOutputs (AEffect* e, float** outputs, VstInt32 sampleFrames)
{
    if (e == nullptr || outputs == nullptr || sampleFrames <= 0)
        return;

    // The channel count is read from the block, so it follows setNumOutputs(); null channels are
    // skipped.
    for (VstInt32 channel = 0; channel < e->numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            std::memset (outputs[channel], 0, sizeof (float) * static_cast<std::size_t> (sampleFrames));
}
} // namespace

AudioEffect::AudioEffect (audioMasterCallback audioMasterToUse, VstInt32 numProgramsToUse, VstInt32 numParamsToUse)
    : audioMaster (audioMasterToUse),
      numPrograms (numProgramsToUse),
      numParams (numParamsToUse)
{
    // Fields not set below, such as flags, initialDelay and the qualities, start at zero;
    // setFlag() ORs bits into flags and relies on that.
    std::memset (&cEffect, 0, sizeof (cEffect));

    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchCallback;
    cEffect.process = processCallback;
    cEffect.setParameter = setParameterCallback;
    cEffect.getParameter = getParameterCallback;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // Defaults of one input and two outputs, which a subclass changes with setNumInputs() and
    // setNumOutputs().
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = defaultUniqueId;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingCallback;

    // Not virtual here: the constructor only ever sets the base's own bit.
    AudioEffect::canProcessReplacing (true);
    cEffect.processDoubleReplacing = processDoubleReplacingCallback;
}

AudioEffect::~AudioEffect()
{
    // The base owns the editor; deleting a null editor does nothing.
    delete editor;
}

//==============================================================================
VstIntPtr AudioEffect::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Texts and pointer addresses from the host are written through; a null one gets nothing.
    const bool hasPtr = ptr != nullptr;

    switch (static_cast<std::uint32_t> (opcode))
    {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            return 0;

        case effSetProgram:
            // The lower bound matters: the index is stored unchecked and used by subclasses.
            if (value >= 0 && value < numPrograms)
                setProgram (static_cast<VstInt32> (value));
            return 0;

        case effGetProgram:
            return widened (getProgram());
        case effSetProgramName:
            if (hasPtr)
                setProgramName (static_cast<char*> (ptr));
            return 0;
        case effGetProgramName:
            if (hasPtr)
                getProgramName (static_cast<char*> (ptr));
            return 0;
        case effGetParamLabel:
            if (hasPtr)
                getParameterLabel (index, static_cast<char*> (ptr));
            return 0;
        case effGetParamDisplay:
            if (hasPtr)
                getParameterDisplay (index, static_cast<char*> (ptr));
            return 0;
        case effGetParamName:
            if (hasPtr)
                getParameterName (index, static_cast<char*> (ptr));
            return 0;
        case effSetSampleRate:
            setSampleRate (opt);
            return 0;
        case effSetBlockSize:
            // value is narrowed from pointer width to 32 bits.
            setBlockSize (static_cast<VstInt32> (value));
            return 0;

        case effMainsChanged:
            // Any nonzero value means the effect is switched on.
            if (value != 0)
                resume();
            else
                suspend();
            return 0;

        case effEditGetRect:
            // On success ptr receives the address of the editor's rectangle, not a copy of it.
            return (editor != nullptr && hasPtr) ? widened (editor->getRect (static_cast<ERect**> (ptr))) : 0;

        case effEditOpen:
            // ptr is the host's parent window and is forwarded even when null.
            return editor != nullptr ? widened (editor->open (ptr)) : 0;
        case effEditClose:
            if (editor != nullptr)
                editor->close();
            return 0;
        case effEditIdle:
            if (editor != nullptr)
                editor->idle();
            return 0;
        case effIdentify:
            return kEffectIdentifyAnswer;
        case effGetChunk:
            // A nonzero index asks for a preset rather than a bank; the answer is the byte count
            // the subclass reports.
            return hasPtr ? widened (getChunk (static_cast<void**> (ptr), index != 0)) : 0;
        case effSetChunk:
            // ptr and the byte count in value are forwarded unchecked.
            return widened (setChunk (ptr, static_cast<VstInt32> (value), index != 0));
        default:
            // Unknown opcodes answer 0 and change nothing.
            return 0;
    }
}

//==============================================================================
// The static entry points are the C boundary: nothing may be thrown across it.

VstIntPtr AudioEffect::dispatchCallback (AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    auto* effect = instanceOf (e);

    if (effect == nullptr)
        return 0;

    VstIntPtr result = 0;

    try
    {
        result = effect->dispatcher (opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        // A throwing dispatcher answers 0 to the host.
        result = 0;
    }

    // Checked after dispatch, so close() has run (or thrown) before the delete, and the host gets
    // 1 either way.
    if (opcode == effClose)
    {
        // The block lives inside the instance: nothing may touch it after this.
        delete effect;
        return 1;
    }

    return result;
}

void AudioEffect::processCallback (AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (auto* effect = instanceOf (e))
    {
        try
        {
            // The accumulating process adds to outputs; if it throws, the outputs hold whatever it
            // had added so far.
            effect->process (inputs, outputs, sampleFrames);
        }
        catch (...)
        {
        }
    }
}

void AudioEffect::processReplacingCallback (AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (auto* effect = instanceOf (e))
    {
        try
        {
            effect->processReplacing (inputs, outputs, sampleFrames);
        }
        catch (...)
        {
            // A replacing process owes the host every output sample.
            clearOutputs (e, outputs, sampleFrames);
        }
    }
}

void AudioEffect::processDoubleReplacingCallback (AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames)
{
    if (auto* effect = instanceOf (e))
    {
        try
        {
            // If it throws, the outputs keep whatever the subclass had written so far; unlike the
            // float path, they are not cleared.
            effect->processDoubleReplacing (inputs, outputs, sampleFrames);
        }
        catch (...)
        {
        }
    }
}

void AudioEffect::setParameterCallback (AEffect* e, VstInt32 index, float value)
{
    if (auto* effect = instanceOf (e))
    {
        try
        {
            effect->setParameter (index, value);
        }
        catch (...)
        {
        }
    }
}

float AudioEffect::getParameterCallback (AEffect* e, VstInt32 index)
{
    if (auto* effect = instanceOf (e))
    {
        try
        {
            return effect->getParameter (index);
        }
        catch (...)
        {
        }
    }

    // Answered for a null block and for a getter that throws.
    return 0.0f;
}

//==============================================================================
void AudioEffect::setParameterAutomated (VstInt32 index, float value)
{
    // The change is in place before the host hears of it.
    setParameter (index, value);

    VstIntPtr answer = 0;
    // value travels in opt; the host's answer is ignored.
    askHost (audioMasterAutomate, index, 0, nullptr, value, answer);
}

void AudioEffect::getProgramName (char* name)
{
    // With maxLen 0 only the terminator fits, which leaves an empty text.
    copyBoundedText ("", name, 0);
}

void AudioEffect::getParameterLabel (VstInt32, char* label)
{
    copyBoundedText ("", label, 0);
}

void AudioEffect::getParameterDisplay (VstInt32, char* text)
{
    copyBoundedText ("", text, 0);
}

void AudioEffect::getParameterName (VstInt32, char* text)
{
    copyBoundedText ("", text, 0);
}

void AudioEffect::setFlag (VstInt32 flag, bool state)
{
    // Only the given bits change; the other flags are kept.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

//==============================================================================
bool AudioEffect::askHost (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt, VstIntPtr& answer)
{
    // Cleared first, so callers read 0 when there is no host.
    answer = 0;

    if (audioMaster == nullptr)
        return false;

    // Passing the instance's own block tells the host which effect is asking.
    answer = audioMaster (&cEffect, opcode, index, value, ptr, opt);
    return true;
}

VstInt32 AudioEffect::getMasterVersion()
{
    VstIntPtr answer = 0;

    // A missing host and an answer of 0 both give version 1.
    if (askHost (audioMasterVersion, 0, 0, nullptr, 0.0f, answer))
        if (const auto version = static_cast<VstInt32> (answer); version != 0)
            return version;

    return 1;
}

VstInt32 AudioEffect::getCurrentUniqueId()
{
    VstIntPtr answer = 0;
    askHost (audioMasterCurrentId, 0, 0, nullptr, 0.0f, answer);
    return static_cast<VstInt32> (answer);
}

void AudioEffect::masterIdle()
{
    VstIntPtr answer = 0;
    askHost (audioMasterIdle, 0, 0, nullptr, 0.0f, answer);
}

// The host answers 0 for a connected pin.
bool AudioEffect::isInputConnected (VstInt32 input)
{
    VstIntPtr answer = 0;
    askHost (audioMasterPinConnected, input, 0, nullptr, 0.0f, answer);
    // With no host the answer stays 0, which reads as connected.
    return static_cast<VstInt32> (answer) == 0;
}

bool AudioEffect::isOutputConnected (VstInt32 output)
{
    VstIntPtr answer = 0;
    // value 1 marks the query as one about an output; the input query above passes 0.
    askHost (audioMasterPinConnected, output, 1, nullptr, 0.0f, answer);
    return static_cast<VstInt32> (answer) == 0;
}

//==============================================================================
void AudioEffect::dB2string (float value, char* text, VstInt32 maxLen)
{
    // Example: 0.5 gives 20*log10(0.5) = -6.0206, which float2string truncates to "-6.02059".
    if (value <= 0.0f)
        copyBoundedText ("-oo", text, maxLen);
    else
        float2string (static_cast<float> (20.0 * std::log10 (static_cast<double> (value))), text, maxLen);
}

void AudioEffect::Hz2string (float samples, char* text, VstInt32 maxLen)
{
    const float rate = getSampleRate();
    // A period of 0 shows as 0 rather than dividing by it. Example: at 44100 Hz, 100 samples give
    // 441, written as "441.0000".
    float2string (samples == 0.0f ? 0.0f : rate / samples, text, maxLen);
}

void AudioEffect::ms2string (float samples, char* text, VstInt32 maxLen)
{
    // A sample rate of 0 gives inf or NaN, which float2string writes as "Huge!" or "NaN".
    float2string (static_cast<float> (static_cast<double> (samples) * 1000.0 / static_cast<double> (getSampleRate())), text, maxLen);
}

void AudioEffect::float2string (float value, char* text, VstInt32 maxLen)
{
    // The 8 characters include the sign and the point.
    constexpr int totalCharacters = 8;

    if (std::isnan (value))
        return copyBoundedText ("NaN", text, maxLen);

    const bool isNegative = value < 0.0f;

    // These bounds keep the integer part within the range of uint32 for the cast below.
    if ((isNegative && value < -9999999.0f) || (! isNegative && static_cast<double> (value) > 99999999.0))
        return copyBoundedText ("Huge!", text, maxLen);

    const double magnitude = std::fabs (static_cast<double> (value));

    char digits[24] = {};
    int length = 0;

    if (isNegative)
        digits[length++] = '-';

    // Every digit of the integer part is written, even where that leaves no room for a fraction.
    char integerDigits[12] = {};
    int numIntegerDigits = 0;

    // The numIntegerDigits == 0 test writes a single 0 for magnitudes below 1; digits are
    // collected lowest first, then reversed.
    for (auto integerPart = static_cast<std::uint32_t> (std::floor (magnitude)); numIntegerDigits == 0 || integerPart > 0; integerPart /= 10)
        integerDigits[numIntegerDigits++] = static_cast<char> ('0' + integerPart % 10);

    while (numIntegerDigits > 0)
        digits[length++] = integerDigits[--numIntegerDigits];

    digits[length++] = '.';

    // Digits are truncated, never rounded: 0.7f (just below 0.7) shows as 0.699999. The
    // fraction is worked out in double, where the float's value is exact.
    const int numFractionDigits = totalCharacters - length;

    if (numFractionDigits > 0)
    {
        double m = std::fmod (magnitude, 1.0) * std::pow (10.0, numFractionDigits);

        for (int i = numFractionDigits - 1; i >= 0; --i)
        {
            // Digits are filled from the last place backwards, each taken from fmod(m, 10) and
            // truncated; once m reaches 0, the remaining places are 0.
            digits[length + i] = m <= 0.0 ? '0' : static_cast<char> ('0' + static_cast<int> (std::fmod (m, 10.0)));
            m /= 10.0;
        }

        length += numFractionDigits;
    }

    digits[length] = 0;
    copyBoundedText (digits, text, maxLen);
}

void AudioEffect::int2string (VstInt32 value, char* text, VstInt32 maxLen)
{
    // Nine digits at most either side; the lower bound also keeps the magnitude of the
    // smallest 32-bit value out of reach.
    if (value >= 100000000 || value <= -1000000000)
        return copyBoundedText ("Huge!", text, maxLen);

    char digits[16] = {};
    // 16 bytes hold any value that passes the bounds check, sign and terminator included.
    std::snprintf (digits, sizeof (digits), "%d", static_cast<int> (value));
    copyBoundedText (digits, text, maxLen);
}
