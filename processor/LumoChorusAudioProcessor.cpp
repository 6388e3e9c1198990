#include "processor/LumoChorusAudioProcessor.h"

#include "dsp/MidSideWidth.h"
#include "editor/LumoChorusAudioProcessorEditor.h"
#include "processor/SettingsXml.h"

#include <cmath>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
// JUCE's reverb computes its buffer sizes in int and overflows above about 1.3 MHz.
constexpr double maxSampleRate = 768000.0;
constexpr int maxPreparedBlockSize = 1 << 18;
constexpr float outputAttackMs = 300.0f;
constexpr float outputReleaseMs = 500.0f;
constexpr float smoothingFactor = 0.9f;
constexpr float envelopeLevelScale = 10.0f;

// Anything beyond this is no audio signal; limiting it keeps every sum in the chain far from
// overflowing into an infinity that would stay in the delay lines and the reverb for good.
constexpr float maxInputMagnitude = 1.0e5f;

std::unique_ptr<TindralDSP::FeedbackDelay> makeTailDelay (double sampleRate)
{
    using Delay = TindralDSP::FeedbackDelay;
    auto delay = std::make_unique<Delay>();
    delay->setSampleRate (sampleRate);
    delay->setParameter (Delay::timeIndex, 0.01f); // 0.08 s
    delay->setParameter (Delay::feedbackIndex, 0.42f);
    delay->setParameter (Delay::dryGainIndex, 0.7f);
    delay->setParameter (Delay::wetGainIndex, 0.2f);
    return delay;
}

// Non-finite samples count as silence: one NaN would otherwise stay in the delay lines and the
// reverb's filters and silence the plug-in for good.
void sanitiseChannels (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = samples[i];
            samples[i] = std::isfinite (x) ? juce::jlimit (-maxInputMagnitude, maxInputMagnitude, x) : 0.0f;
        }
    }
}
} // namespace

//==============================================================================
void LumoChorusAudioProcessor::PendingSetting::set (float newValue) noexcept
{
    value.store (newValue, std::memory_order_relaxed);
    isPending.store (true, std::memory_order_release);
}

bool LumoChorusAudioProcessor::PendingSetting::take (float& valueOut) noexcept
{
    if (! isPending.exchange (false, std::memory_order_acquire))
        return false;

    valueOut = value.load (std::memory_order_relaxed);
    return true;
}

//==============================================================================
LumoChorusAudioProcessor::LumoChorusAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    outputEnvelope.setAttack (outputAttackMs);
    outputEnvelope.setRelease (outputReleaseMs);

    // Index order matters: "Envelope Switch" and "Envelope Destination" re-apply the first two.
    chorusFrequency = addFloatParameter ("Chorus Frequency", chorusFrequencyIndex, 0.2f);
    chorusDepth = addFloatParameter ("Chorus Depth", chorusDepthIndex, 0.5f);
    chorusWaveform = addFloatParameter ("Chorus Waveform", chorusWaveformIndex, 0.0f);
    chorusVoices = addFloatParameter ("Chorus Voices", chorusVoicesIndex, 0.5f);
    chorusStereo = addFloatParameter ("Chorus Stereo", chorusStereoIndex, 0.5f);
    chorusInterpolation = addFloatParameter ("Chorus Interpolation", chorusInterpolationIndex, 0.0f);
    chorusTail = addFloatParameter ("Chorus Tail", chorusTailIndex, 0.0f);
    envelopeSwitch = addFloatParameter ("Envelope Switch", envelopeSwitchIndex, 0.0f);
    envelopeDestination = addFloatParameter ("Envelope Destination", envelopeDestinationIndex, 0.0f);
    envelopeAttack = addFloatParameter ("Envelope Attack", envelopeAttackIndex, 0.5f);
    envelopeRelease = addFloatParameter ("Envelope Release", envelopeReleaseIndex, 0.5f);
    output = addFloatParameter ("Output", outputIndex, 0.5f);
    dspBypass = addFloatParameter ("DSP Bypass", dspBypassIndex, 0.0f);

    currentPresetName = "01 Default";

    // These deliberately replace what the defaults just wrote; the parameters' values reach the
    // fields again at the next prepareToPlay().
    currentSampleRate = fallbackSampleRate;
    dryGain = 0.5f;
    wetGain = 0.5f;
    midGainTarget = 1.0f;
    sideGainTarget = 1.0f;
    midGain = 1.0f;
    sideGain = 1.0f;
    baseRate = 1.0f;
    reapplyPending = true;
    startupState = 0.0f;
    envelopeLevel = 0.0f;

    loadDefaultPreset();
}

LumoChorusAudioProcessor::~LumoChorusAudioProcessor() = default;

FloatParameter* LumoChorusAudioProcessor::addFloatParameter (const juce::String& parameterName, int index, float defaultValue)
{
    auto* parameter = new FloatParameter (parameterName, index, this, defaultValue);
    addParameter (parameter);
    return parameter;
}

void LumoChorusAudioProcessor::loadDefaultPreset()
{
    // Only looks: construction must create no folders, since hosts and build tools instantiate the
    // plug-in merely to scan it.
    const auto folder = locations.findPresetsFolder();
    if (folder == juce::File())
        return;

    const juce::File preset (folder.getFullPathName() + "/" + currentPresetName + PresetLocations::getPresetExtension());
    if (preset.existsAsFile())
        loadSettingsFile (preset.getFullPathName());
}

//==============================================================================
const juce::String LumoChorusAudioProcessor::getName() const
{
    return QUILLON_PRODUCT_NAME;
}

void LumoChorusAudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    // A bogus estimate must not allocate gigabytes; longer blocks, if they really come, are
    // handled by the block path's resize.
    const auto samplesPerBlock = juce::jlimit (0, maxPreparedBlockSize, estimatedSamplesPerBlock);
    const auto rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? juce::jmin (sampleRate, maxSampleRate)
                                                                     : fallbackSampleRate;

    // Hosts re-activate a plug-in on their audio thread (a VST3 host starting an export, for one)
    // with nothing changed: then the objects in place are restarted rather than built anew.
    if (isPrepared.load (std::memory_order_relaxed) && rate == currentSampleRate && samplesPerBlock <= preparedBlockSize)
        restartPreparedObjects (samplesPerBlock);
    else
        buildPreparedObjects (rate, samplesPerBlock);
}

void LumoChorusAudioProcessor::buildPreparedObjects (double rate, int samplesPerBlock)
{
    // Everything new is built and configured here, without the lock, so a block never waits for
    // an allocation; the lock is held only to exchange it.
    // Sized through setSize(), not the constructor: the constructor reserves a few bytes less than
    // setSize() later asks for the same length, and a block of the prepared length after a shorter
    // one would then allocate.
    juce::AudioBuffer<float> newDryBuffer;
    juce::AudioBuffer<float> newMonoBuffer;
    newDryBuffer.setSize (2, samplesPerBlock);
    newMonoBuffer.setSize (2, samplesPerBlock);
    newMonoBuffer.clear();

    auto newChorus = std::make_unique<TindralDSP::Chorus>();
    newChorus->setSampleRate (rate);

    const auto newReverbParameters = TindralDSP::TailReverb::chorusTailParameters();
    auto newReverb = std::make_unique<TindralDSP::TailReverb>();
    newReverb->setSampleRate (rate);
    newReverb->setParameters (newReverbParameters);

    auto newFeedbackDelay = makeTailDelay (rate);
    auto newInputEnvelope = std::make_unique<TindralDSP::EnvelopeFollower>();

    {
        const juce::ScopedLock lock (getCallbackLock());

        currentSampleRate = rate;
        preparedBlockSize = samplesPerBlock;
        std::swap (dryBuffer, newDryBuffer);
        std::swap (monoBuffer, newMonoBuffer);
        std::swap (chorus, newChorus);
        std::swap (reverb, newReverb);
        reverbParameters = newReverbParameters;
        std::swap (feedbackDelay, newFeedbackDelay);
        std::swap (inputEnvelope, newInputEnvelope);
        isPrepared = true;

        finishPreparation();
    }
    // The replaced objects are freed here, after the lock.
}

void LumoChorusAudioProcessor::restartPreparedObjects (int samplesPerBlock)
{
    const juce::ScopedLock lock (getCallbackLock());

    // Within the room the buffers have had since they were built: no allocation.
    dryBuffer.setSize (2, samplesPerBlock, false, false, true);
    monoBuffer.setSize (2, samplesPerBlock, false, false, true);
    monoBuffer.clear();

    // Each object returns to the state it had when built: silent lines, the chorus's phase and
    // glides at their start, the reverb gliding from JUCE's defaults to its settings again.
    chorus->reset();
    reverb->restart();
    reverb->setParameters (reverbParameters);
    feedbackDelay->reset();
    inputEnvelope->reset();

    finishPreparation();
}

// Callback lock held. The meter starts from silence, and every parameter's value reaches the DSP
// objects (and the processor's fields) again.
void LumoChorusAudioProcessor::finishPreparation()
{
    outputEnvelope.reset();

    for (auto* parameter : getParameters())
        if (auto* floatParameter = dynamic_cast<FloatParameter*> (parameter))
            applyParameterChange (floatParameter->getIndex(), floatParameter->getValue());

    applyPendingSettings();
}

void LumoChorusAudioProcessor::releaseResources()
{
}

bool LumoChorusAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto isMonoOrStereo = input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    return isMonoOrStereo && input == layouts.getMainOutputChannelSet();
}

//==============================================================================
void LumoChorusAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Some hosts flush parameters with empty blocks; they must not use up the start-up's silent
    // and fade-in blocks.
    if (buffer.getNumSamples() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Hosts already hold this (re-entrant) lock around the block; taking it here as well keeps the
    // DSP objects safe from prepareToPlay() for callers that do not.
    const juce::ScopedLock lock (getCallbackLock());

    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    if (! bypassed.load (std::memory_order_relaxed))
    {
        if (numInputs == 1 && buffer.getNumChannels() >= 1)
            processMono (buffer);
        else if (numInputs == 2 && buffer.getNumChannels() >= 2)
            processStereo (buffer);
    }

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);
}

void LumoChorusAudioProcessor::processMono (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (monoBuffer.getNumSamples() != numSamples)
        monoBuffer.setSize (2, numSamples, false, false, true);

    monoBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
    monoBuffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
    processStereo (monoBuffer);
    dspUtils.copyFirstChannel (buffer, monoBuffer);
}

void LumoChorusAudioProcessor::processStereo (juce::AudioBuffer<float>& buffer) noexcept
{
    sanitiseChannels (buffer, 2);

    const auto numSamples = buffer.getNumSamples();
    const auto chainStart = runStartup (buffer);

    if (chainStart == 0)
    {
        processChain (buffer);
    }
    else if (chainStart < numSamples)
    {
        // The rest of the block, as a block of its own; two channel pointers need no allocation.
        juce::AudioBuffer<float> rest (buffer.getArrayOfWritePointers(), 2, chainStart, numSamples - chainStart);
        processChain (rest);
    }
}

void LumoChorusAudioProcessor::processChain (juce::AudioBuffer<float>& buffer) noexcept
{
    copyDry (buffer);
    applyPendingSettings();
    modulateOrRestore (buffer);

    if (chorus != nullptr)
        chorus->process (buffer, 2, 2);

    applyWidth (buffer);
    applyTail (buffer);
    dspUtils.mixBuffers (buffer, dryBuffer, wetGain.load (std::memory_order_relaxed), dryGain.load (std::memory_order_relaxed));

    if (isPrepared.load (std::memory_order_relaxed))
        outputEnvelope.process (buffer);
}

int LumoChorusAudioProcessor::runStartup (juce::AudioBuffer<float>& buffer) noexcept
{
    // A stretch of silence, then a stretch of the unprocessed input fading in, so that the
    // chain's delay lines fill before anything of it is heard. Each stage takes at most
    // startupStageSamples, so a host that renders offline in long blocks loses only the head
    // of its first block, not the whole of its first two.
    const auto numSamples = buffer.getNumSamples();
    auto stageStart = 0;

    if (startupState.load (std::memory_order_relaxed) == 0.0f)
    {
        const auto silentSamples = juce::jmin (numSamples, startupStageSamples);
        buffer.clear (0, silentSamples);
        stageStart = silentSamples;
        startupState.store (1.0f, std::memory_order_relaxed);
    }

    if (startupState.load (std::memory_order_relaxed) == 1.0f && stageStart < numSamples)
    {
        // Sample k of the fade has gain k / fadeSamples.
        const auto fadeSamples = juce::jmin (numSamples - stageStart, startupStageSamples);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, stageStart, fadeSamples, 0.0f, 1.0f);

        stageStart += fadeSamples;
        startupState.store (2.0f, std::memory_order_relaxed);
    }

    return stageStart;
}

void LumoChorusAudioProcessor::copyDry (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (dryBuffer.getNumSamples() != numSamples)
        dryBuffer.setSize (2, numSamples, false, false, true);

    dryBuffer.clear();
    dryBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
    dryBuffer.copyFrom (1, 0, buffer, 1, 0, numSamples);
}

void LumoChorusAudioProcessor::modulateOrRestore (juce::AudioBuffer<float>& buffer) noexcept
{
    using Chorus = TindralDSP::Chorus;
    const auto isModulating = FloatParameter::isSwitchOnForValue (envelopeSwitch->getValue());

    if (isModulating && inputEnvelope != nullptr && chorus != nullptr)
    {
        inputEnvelope->process (buffer);
        const auto level = envelopeLevelScale * inputEnvelope->getMeanLevel();
        envelopeLevel = (envelopeLevel - level) * smoothingFactor + level;

        // Every destination value moves one of the two, as its text says.
        if (FloatParameter::isRateDestinationForValue (envelopeDestination->getValue()))
            applyChorusSetting (Chorus::rateIndex, baseRate.load (std::memory_order_relaxed) * envelopeLevel);
        else
            applyChorusSetting (Chorus::gainIndex, chorusDepth->getValue() * envelopeLevel);
    }
    else if (! isModulating && reapplyPending.exchange (false, std::memory_order_relaxed))
    {
        // Puts the unmodulated rate and tap gain back. Cleared first, so that a switch change
        // arriving meanwhile is not lost.
        reapplyRateAndDepth();
        applyPendingSettings();
    }
}

void LumoChorusAudioProcessor::applyWidth (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto midTarget = midGainTarget.load (std::memory_order_relaxed);
    const auto sideTarget = sideGainTarget.load (std::memory_order_relaxed);
    TindralDSP::MidSideWidth::process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(),
                                       midGain, sideGain, midTarget, sideTarget);
}

void LumoChorusAudioProcessor::applyTail (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! FloatParameter::isSwitchOnForValue (chorusTail->getValue()) || reverb == nullptr || feedbackDelay == nullptr)
        return;

    feedbackDelay->process (buffer, 2, 2);
    reverb->processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

//==============================================================================
void LumoChorusAudioProcessor::applyParameterChange (int parameterIndex, float newValue)
{
    applyParameterEffect (parameterIndex, newValue);

    // Posting a message takes the message queue's lock and may allocate, which a host's audio
    // thread (where automation arrives) must never wait for; elsewhere the change is only marked.
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendChangeMessage();
    else
        changedOffMessageThread.store (true, std::memory_order_release);
}

bool LumoChorusAudioProcessor::takeChangeMadeOffMessageThread() noexcept
{
    return changedOffMessageThread.exchange (false, std::memory_order_acquire);
}

// The only code that knows what each parameter index does to the processor.
void LumoChorusAudioProcessor::applyParameterEffect (int parameterIndex, float v) noexcept
{
    using Chorus = TindralDSP::Chorus;

    switch (parameterIndex)
    {
        case chorusFrequencyIndex: setChorusRate (v); break;
        case chorusDepthIndex: setChorusSetting (Chorus::gainIndex, v); break;
        case chorusWaveformIndex: setChorusSetting (Chorus::waveformIndex, (float) FloatParameter::waveformCodeForValue (v)); break;
        case chorusVoicesIndex: setChorusSetting (Chorus::voicesIndex, (float) FloatParameter::voiceCountForValue (v)); break;
        case chorusStereoIndex: setStereoWidth (v); break;
        case chorusInterpolationIndex: setChorusSetting (Chorus::interpolationIndex, FloatParameter::isLinearInterpolationForValue (v) ? 2.0f : 3.0f); break;
        case chorusTailIndex: break; // read by every block
        case envelopeSwitchIndex:
            reapplyRateAndDepth();
            reapplyPending.store (true, std::memory_order_relaxed);
            break;
        case envelopeDestinationIndex: reapplyRateAndDepth(); break;
        case envelopeAttackIndex: setInputEnvelopeAttackMs (FloatParameter::maxAttackMs * v); break;
        case envelopeReleaseIndex: setInputEnvelopeReleaseMs (FloatParameter::maxReleaseMs * v); break;
        case outputIndex: setOutputMix (v); break;
        case dspBypassIndex: bypassed.store (FloatParameter::isBypassedForValue (v), std::memory_order_relaxed); break;
        default: jassertfalse; break;
    }
}

void LumoChorusAudioProcessor::setChorusRate (float value) noexcept
{
    const auto rateHz = FloatParameter::chorusRateHzForValue (value);
    baseRate.store (rateHz, std::memory_order_relaxed);
    setChorusSetting (TindralDSP::Chorus::rateIndex, rateHz);
}

void LumoChorusAudioProcessor::setStereoWidth (float value) noexcept
{
    setChorusSetting (TindralDSP::Chorus::stereoIndex, value > 0.5f ? 1.0f : 0.0f);

    const auto width = 2.0f * value;
    const auto mid = 1.0f + width > 2.0f ? 1.0f / (1.0f + width) : 0.5f;
    midGainTarget.store (mid, std::memory_order_relaxed);
    sideGainTarget.store (width * mid, std::memory_order_relaxed);
}

void LumoChorusAudioProcessor::setOutputMix (float value) noexcept
{
    wetGain.store (value * value, std::memory_order_relaxed);
    dryGain.store (1.0f - value * value, std::memory_order_relaxed);
}

// The envelope's switch and destination decide whether the rate and the tap gain are modulated;
// their unmodulated settings are queued again whenever either changes.
void LumoChorusAudioProcessor::reapplyRateAndDepth() noexcept
{
    applyParameterEffect (chorusFrequencyIndex, chorusFrequency->getValue());
    applyParameterEffect (chorusDepthIndex, chorusDepth->getValue());
}

void LumoChorusAudioProcessor::setChorusSetting (int chorusIndex, float newValue) noexcept
{
    if (juce::isPositiveAndBelow (chorusIndex, numChorusSettings))
        pendingChorusSettings[(size_t) chorusIndex].set (newValue);
}

void LumoChorusAudioProcessor::setInputEnvelopeAttackMs (float milliseconds) noexcept
{
    pendingAttackMs.set (milliseconds);
}

void LumoChorusAudioProcessor::setInputEnvelopeReleaseMs (float milliseconds) noexcept
{
    pendingReleaseMs.set (milliseconds);
}

// Callback lock held: the only place besides the modulation where the DSP objects get settings.
// Settings made before the objects exist stay pending until prepareToPlay() installs them.
void LumoChorusAudioProcessor::applyPendingSettings() noexcept
{
    if (chorus != nullptr)
    {
        for (int index = 0; index < numChorusSettings; ++index)
        {
            float newValue = 0.0f;
            if (pendingChorusSettings[(size_t) index].take (newValue))
                applyChorusSetting (index, newValue);
        }
    }

    if (inputEnvelope != nullptr)
    {
        float milliseconds = 0.0f;
        if (pendingAttackMs.take (milliseconds))
            inputEnvelope->setAttack (milliseconds);
        if (pendingReleaseMs.take (milliseconds))
            inputEnvelope->setRelease (milliseconds);
    }
}

void LumoChorusAudioProcessor::applyChorusSetting (int chorusIndex, float newValue) noexcept
{
    chorus->setParameter (chorusIndex, newValue);
    appliedChorusSettings[(size_t) chorusIndex] = newValue;
}

//==============================================================================
double LumoChorusAudioProcessor::getTailLengthSeconds() const
{
    return tailLengthSeconds;
}

bool LumoChorusAudioProcessor::acceptsMidi() const
{
    return false;
}

bool LumoChorusAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* LumoChorusAudioProcessor::createEditor()
{
    return new LumoChorusAudioProcessorEditor (this);
}

bool LumoChorusAudioProcessor::hasEditor() const
{
    return true;
}

int LumoChorusAudioProcessor::getNumPrograms()
{
    return 0;
}

int LumoChorusAudioProcessor::getCurrentProgram()
{
    return 0;
}

void LumoChorusAudioProcessor::setCurrentProgram (int)
{
}

const juce::String LumoChorusAudioProcessor::getProgramName (int)
{
    return {};
}

void LumoChorusAudioProcessor::changeProgramName (int, const juce::String&)
{
}

void LumoChorusAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SettingsXml::getState (*this, destData);
}

void LumoChorusAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    SettingsXml::setState (*this, data, sizeInBytes);
    notifyListenersOfAllValues();
}

void LumoChorusAudioProcessor::timerCallback()
{
}

//==============================================================================
juce::Result LumoChorusAudioProcessor::loadSettingsFile (const juce::String& path)
{
    // A relative path would be read against whatever folder the host happens to run in.
    if (! juce::File::isAbsolutePath (path))
        return juce::Result::fail ("Could not read the preset file \"" + path + "\": it has no full path");

    const auto result = SettingsXml::loadFile (*this, juce::File (path));

    if (result.wasOk())
        notifyListenersOfAllValues();

    return result;
}

void LumoChorusAudioProcessor::notifyListenersOfAllValues()
{
    // State and presets are applied with plain setValue. Hosts that mirror parameter values (an
    // LV2 host's control ports, for one) learn of them only through the listeners, and would
    // otherwise keep showing, and later send back, the values from before the restore.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

juce::Result LumoChorusAudioProcessor::saveSettingsFile (const juce::File& file)
{
    return SettingsXml::saveFile (*this, file);
}

bool LumoChorusAudioProcessor::isBypassed() const
{
    return bypassed.load (std::memory_order_relaxed);
}

TindralDSP::EnvelopeFollower* LumoChorusAudioProcessor::getOutputEnvelope()
{
    const auto hasRun = startupState.load (std::memory_order_relaxed) >= 1.0f;
    return hasRun && isPrepared.load (std::memory_order_relaxed) ? &outputEnvelope : nullptr;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LumoChorusAudioProcessor();
}
