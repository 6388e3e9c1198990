#pragma once

#include "dsp/Chorus.h"
#include "dsp/DspUtils.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/FeedbackDelay.h"
#include "dsp/TailReverb.h"
#include "processor/FloatParameter.h"
#include "processor/PresetLocations.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The Quillon plug-in: a stereo chorus with an envelope-modulated rate or depth, a mid/side
    width stage, an optional delay-and-reverb tail and a dry/wet mix.

    Threads:
    - processBlock() runs on the audio thread and holds the callback lock for the whole block.
    - prepareToPlay() builds new DSP objects without the lock and exchanges them with the lock
      held, so no block ever sees an object while it is replaced; when nothing changed it
      restarts the objects in place with the lock held instead.
    - Parameters may change on any thread; their settings reach the DSP objects at the start of the
      next block (or at the end of prepareToPlay), never from the changing thread itself.
    - The output follower that getOutputEnvelope() hands out lives as long as the processor, and its
      level may be read from any thread.
    - Every parameter change made on the message thread sends this object's change message
      (asynchronously); changes made elsewhere are only marked (takeChangeMadeOffMessageThread()). */
class LumoChorusAudioProcessor : public juce::AudioProcessor,
                                 public juce::ChangeBroadcaster,
                                 public juce::Timer
{
public:
    /** Creates the 13 parameters with their defaults, then loads "01 Default" from the preset
        folder when that file exists. Creates no folders and needs no display. */
    LumoChorusAudioProcessor();
    ~LumoChorusAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    /** Sample rates that are not positive finite numbers count as 44100 Hz; rates above 768 kHz
        count as 768 kHz. Never call it while another thread is inside prepareToPlay().

        At the rate of the previous call and with a block size no larger than the one the DSP
        objects were last built for, it keeps the objects and buffers it has, returns them to the
        state they had when built and reapplies every parameter, all under the callback lock; off
        the message thread this allocates and frees nothing, so hosts may call it on their audio
        thread. Otherwise it builds new objects (allocating, outside the lock) and exchanges them
        under the lock. Either way the meter's follower starts from silence, the start-up blocks
        are not repeated, and the width glide and the envelope modulation's level carry on. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;

    /** Main input and output alike, one or two channels. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Runs the effect chain on a one- or two-channel block in place (blocks with another input
        count pass unchanged, as do all blocks while bypassed) and clears the outputs beyond the
        input count. Allocates only when a block is longer than any before.

        Once in the processor's life, the first startupStageSamples samples that reach the chain
        come out silent and the next startupStageSamples are the unprocessed input faded in from
        gain 0 (the fade is shorter when it begins in a block shorter than that: sample k of a fade
        of length L has gain k / L); the chain takes over from the next sample on, within the same
        block. Blocks left alone by the bypass or by their channel count do not count. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    static constexpr int startupStageSamples = 512;
    using juce::AudioProcessor::processBlock;

    /** How long the output may go on after the input stops: the longest ring-out of a full-scale
        input, whatever the settings (tail on, five voices, envelope-modulated depth), until the
        output stays below -90 dBFS, rounded up. The same with the tail off: hosts ask when they
        choose and keep the answer, so a tail switched on later would be cut short. */
    double getTailLengthSeconds() const override;
    static constexpr double tailLengthSeconds = 3.5;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    /** None: the settings live in the host's state and in preset files. Hosts list every program
        as a preset of their own, and a program here could only be nameless and do nothing. */
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void timerCallback() override;

    //==============================================================================
    /** Applies the preset file at the full path. A path that is not absolute, a missing, unreadable,
        corrupt or foreign file changes nothing, and the failure's message names the reason. */
    juce::Result loadSettingsFile (const juce::String& path);

    /** Writes the current settings as a preset file, creating missing parent folders. */
    juce::Result saveSettingsFile (const juce::File& file);

    /** Applies what the parameter of that index (a ParameterIndex) now being newValue (0..1) means
        for the processor, then, on the message thread, sends the change message; on any other
        thread it only marks the change for takeChangeMadeOffMessageThread(). Each FloatParameter
        calls this from its setValue(). Any thread, also with the callback lock held; off the
        message thread it takes no lock and allocates nothing, and it never touches a DSP object
        (the settings reach them at the next block). Other indices change nothing. */
    void applyParameterChange (int parameterIndex, float newValue);

    /** True once after any parameter changed off the message thread (a host's automation, most
        often), which sent no change message; an editor polls this. Any thread. */
    bool takeChangeMadeOffMessageThread() noexcept;

    /** True while "DSP Bypass" is 0.5 or above. Any thread. */
    bool isBypassed() const;

    /** The follower of the final output, for a level meter: null until the processor has been
        prepared and has processed its first block. The pointer stays valid for the processor's
        whole life, and its levels may be read from any thread. */
    TindralDSP::EnvelopeFollower* getOutputEnvelope();

    //==============================================================================
    FloatParameter* chorusFrequency = nullptr;
    FloatParameter* chorusDepth = nullptr;
    FloatParameter* chorusWaveform = nullptr;
    FloatParameter* chorusVoices = nullptr;
    FloatParameter* chorusStereo = nullptr;
    FloatParameter* chorusInterpolation = nullptr;
    FloatParameter* chorusTail = nullptr;
    FloatParameter* envelopeSwitch = nullptr;
    FloatParameter* envelopeDestination = nullptr;
    FloatParameter* envelopeAttack = nullptr;
    FloatParameter* envelopeRelease = nullptr;
    FloatParameter* output = nullptr;
    FloatParameter* dspBypass = nullptr;

    /** Name, without extension, of the preset file last chosen. Message thread only. */
    juce::String currentPresetName { "01 Default" };

private:
    friend struct ProcessorTestAccess;

    void notifyListenersOfAllValues();

    /** A setting made on any thread for a DSP object that only the block's thread touches. */
    struct PendingSetting
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> isPending { false };

        void set (float newValue) noexcept;
        bool take (float& valueOut) noexcept;
    };

    static constexpr int numChorusSettings = 8;

    FloatParameter* addFloatParameter (const juce::String& parameterName, int index, float defaultValue);
    void loadDefaultPreset();

    void buildPreparedObjects (double rate, int samplesPerBlock);
    void restartPreparedObjects (int samplesPerBlock);
    void finishPreparation();

    void applyParameterEffect (int parameterIndex, float newValue) noexcept;
    void setChorusRate (float value) noexcept;
    void setStereoWidth (float value) noexcept;
    void setOutputMix (float value) noexcept;
    void reapplyRateAndDepth() noexcept;
    void setChorusSetting (int chorusIndex, float newValue) noexcept;
    void setInputEnvelopeAttackMs (float milliseconds) noexcept;
    void setInputEnvelopeReleaseMs (float milliseconds) noexcept;
    void applyPendingSettings() noexcept;
    void applyChorusSetting (int chorusIndex, float newValue) noexcept;

    void processMono (juce::AudioBuffer<float>& buffer) noexcept;
    void processStereo (juce::AudioBuffer<float>& buffer) noexcept;
    void processChain (juce::AudioBuffer<float>& buffer) noexcept;
    /** Silences and fades in what the start-up stages cover of the block; returns the index of
        the first sample they leave to the chain (the block's length when they take all of it). */
    int runStartup (juce::AudioBuffer<float>& buffer) noexcept;
    void copyDry (const juce::AudioBuffer<float>& buffer) noexcept;
    void modulateOrRestore (juce::AudioBuffer<float>& buffer) noexcept;
    void applyWidth (juce::AudioBuffer<float>& buffer) noexcept;
    void applyTail (juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    std::atomic<bool> bypassed { false };
    std::atomic<bool> changedOffMessageThread { false };

    std::unique_ptr<TindralDSP::EnvelopeFollower> inputEnvelope;
    TindralDSP::EnvelopeFollower outputEnvelope;
    float envelopeLevel = 0.0f;
    std::atomic<float> baseRate { 1.0f };
    std::atomic<bool> reapplyPending { true };

    std::unique_ptr<TindralDSP::Chorus> chorus;
    std::unique_ptr<TindralDSP::TailReverb> reverb; // juce::Reverb, bit for bit, faster
    juce::Reverb::Parameters reverbParameters;
    std::unique_ptr<TindralDSP::FeedbackDelay> feedbackDelay;

    std::atomic<float> dryGain { 0.5f };
    std::atomic<float> wetGain { 0.5f };
    std::atomic<float> midGainTarget { 1.0f };
    std::atomic<float> sideGainTarget { 1.0f };
    float midGain = 1.0f;
    float sideGain = 1.0f;

    double currentSampleRate = 44100.0;
    // Samples per channel the scratch buffers were built for; only prepareToPlay() uses it.
    int preparedBlockSize = 0;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> monoBuffer;
    TindralDSP::DspUtils dspUtils;
    PresetLocations locations;
    std::atomic<float> startupState { 0.0f };

    // True once prepareToPlay() has installed the DSP objects; stands for "the objects exist".
    std::atomic<bool> isPrepared { false };
    std::array<PendingSetting, numChorusSettings> pendingChorusSettings;
    PendingSetting pendingAttackMs;
    PendingSetting pendingReleaseMs;
    // What the chorus was last told, per setting index (block thread only).
    std::array<float, numChorusSettings> appliedChorusSettings {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumoChorusAudioProcessor)
};

/** Creates a new processor; the caller owns it. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
