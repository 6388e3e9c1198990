#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <vector>

/** Quillon's LV2 entry points: JUCE's LV2 wrapper, reached through its renamed lv2_descriptor and
    lv2ui_descriptor, behind a layer that takes hosts as they are and keeps JUCE within the block
    length it prepared for.

    - Instantiation reads bufsz:maxBlockLength as a 4- or 8-byte atom:Int or atom:Long (one host
      sends an 8-byte atom:Int). Where a host gives no usable maximum (no options feature, no such
      option, another type or size, zero or less), the instance is prepared for
      fallbackMaxBlockLength; a maximum above maxPreparedBlockLength is taken as that. JUCE's
      instance is then made with an options feature that holds only this length, as a 4-byte
      atom:Int, and with bufsz:boundedBlockLength, whatever the host gave.
    - run() cuts a run longer than the prepared maximum into pieces no longer than it, each with
      the audio ports at its offset. An input event goes with the piece its frame falls in, at its
      time within the piece (before the run's start: the first piece; at or after its end: the
      last); a sequence that cannot be cut (not in frames, too large for the adapter's copy, or
      too short to hold a sequence body) goes whole with the first piece, where JUCE would have
      read it. JUCE reads no event that starts beyond a sequence's atom.size, so of one too short
      for a body it reads the atom header alone; but it reads an event that starts within the
      size whole, so a sequence whose last event runs past its size is cut, even within the
      maximum, to the whole events before that one (or, if it cannot be cut, goes without any). JUCE writes each piece's output events into the
      adapter's own sequence, from which they are appended to the host's, at the piece's offset,
      so that none is overwritten by the next piece; events that do not fit into the host's
      buffer are dropped.
    - A null audio port reads as silence or writes nowhere, and a null output sequence port drops
      the events, rather than JUCE dereferencing the null pointer.
    - A restore whose state string JUCE would take but could not decode safely (see
      isDecodableStateText) is refused with LV2_STATE_ERR_UNKNOWN before JUCE reads it, so the
      settings stay as they were. A program index, a missing string and one of another type go to
      JUCE as they are, as do good strings, with or without their terminating zero byte.
    - Everything that hands JUCE the instance (connect_port, activate, run, deactivate, cleanup,
      the state interface, the UI's instance access) hands it JUCE's own. Other extension data
      is JUCE's turtle recall, which its build step uses without an instance, or nothing.

    Threads: as LV2 has them. Instantiation and cleanup may allocate; run() and connect_port()
    belong to the audio thread, where the adapter allocates nothing and takes no lock (JUCE takes
    the processor's callback lock for each piece). JUCE's run itself still reallocates its buffer
    whenever a run (or piece) is longer than the one before it, within the prepared maximum; that
    is in JUCE's code, beyond this layer's reach. */
class QuillonLv2Adapter
{
public:
    /** The plug-in's descriptor for index 0, null for any other. */
    static const LV2_Descriptor* getDescriptor (uint32_t index) noexcept;

    /** The editor's descriptor for index 0, null for any other. */
    static const LV2UI_Descriptor* getUiDescriptor (uint32_t index) noexcept;

    /** The block length an instance is prepared for when the host gives no usable maximum. */
    static constexpr uint32_t fallbackMaxBlockLength = 4096;
    /** The most an instance is prepared for, as in the VST 2.4 adapter; longer runs are cut. */
    static constexpr uint32_t maxPreparedBlockLength = 16384;

    /** The ports JUCE's wrapper declares for Quillon's stereo buses, in the order of dsp.ttl:
        the audio inputs, the audio outputs, the input and the output sequence, then the latency,
        free-wheeling and enabled controls, which go to JUCE as they are. The adapter's test checks
        the built bundle against this layout. */
    static constexpr uint32_t numAudioInputs = 2;
    static constexpr uint32_t numAudioOutputs = 2;
    static constexpr uint32_t numAudioPorts = numAudioInputs + numAudioOutputs;
    static constexpr uint32_t eventInputPort = numAudioPorts;
    static constexpr uint32_t eventOutputPort = numAudioPorts + 1;

    ~QuillonLv2Adapter();

    QuillonLv2Adapter (const QuillonLv2Adapter&) = delete;
    QuillonLv2Adapter& operator= (const QuillonLv2Adapter&) = delete;

private:
    QuillonLv2Adapter (const LV2_Descriptor& juceDescriptorToWrap, const LV2_URID_Map& map, uint32_t maxBlockLengthToUse);

    static LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features);
    static void connectPort (LV2_Handle instance, uint32_t port, void* data);
    static void activate (LV2_Handle instance);
    static void run (LV2_Handle instance, uint32_t numSamples);
    static void deactivate (LV2_Handle instance);
    static void cleanup (LV2_Handle instance);
    static const void* extensionData (const char* uri);
    static LV2_State_Status saveState (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags, const LV2_Feature* const* features);
    static LV2_State_Status restoreState (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags, const LV2_Feature* const* features);
    static LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath, LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features);

    /** Makes JUCE's instance with the host's features, its options and bounded block length
        replaced by the adapter's; false if JUCE refuses. */
    bool createJuceInstance (double sampleRate, const char* bundlePath, const LV2_Feature* const* hostFeatures, const LV2_URID_Map& map);

    /** False if JUCE would take the state from a string that isDecodableStateText refuses. */
    bool canJuceDecodeState (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) const noexcept;

    void connect (uint32_t port, void* data) noexcept;
    void process (uint32_t numSamples) noexcept;
    void connectJuceAudio (uint32_t offset) noexcept;
    bool canCutInput() const noexcept;
    bool isInputWithinItsSize() const noexcept;
    const LV2_Atom_Sequence* inputForPiece (uint32_t begin, uint32_t end, bool isFirst, bool isLast, bool isInputCut, bool isInputWhole) noexcept;
    void startHostOutput() noexcept;
    void clearJuceOutput() noexcept;
    void appendJuceOutput (uint32_t offset) noexcept;

    const LV2_Descriptor& juceDescriptor;
    LV2_Handle juceInstance = nullptr;
    const LV2_State_Interface* juceState = nullptr;
    const uint32_t maxBlockLength;
    const LV2_URID atomSequence, atomFrameTime, atomInt, atomString;
    const LV2_URID stateProgram, stateString;

    std::array<float*, numAudioPorts> hostAudio {};
    const LV2_Atom_Sequence* hostInput = nullptr;
    LV2_Atom_Sequence* hostOutput = nullptr;
    uint32_t hostOutputCapacity = 0;

    // Sized once, so that run() never allocates: stand-ins for unconnected audio ports, one
    // piece's input events, and JUCE's output events. The sequences are uint64_t for the 8-byte
    // alignment atoms need.
    std::vector<float> silentInput, ignoredOutput;
    std::vector<uint64_t> pieceInput, juceOutput;
};
