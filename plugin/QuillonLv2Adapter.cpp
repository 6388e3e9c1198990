#include "plugin/QuillonLv2Adapter.h"
#include "plugin/Lv2StateText.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

// JUCE's own entry points, renamed on the Quillon_LV2 target (plugin/CMakeLists.txt) so that the
// ones at the end of this file are those hosts find.
extern "C" const LV2_Descriptor* juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* juce_lv2ui_descriptor (uint32_t index);

namespace
{
// The extension data with which JUCE's build step (juce_lv2_helper) writes the bundle's turtle
// files. It takes no instance, so it is passed on as it is.
constexpr const char* juceTurtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

// Room for this plug-in's event traffic (13 parameters, a time position) many times over. A
// host's sequence larger than this is not cut but goes whole with a run's first piece.
constexpr uint32_t sequenceBytes = 64 * 1024;
constexpr uint32_t sequenceBodyCapacity = sequenceBytes - sizeof (LV2_Atom);

// JUCE's wrapper keeps an instance's state as properties named after the plug-in's URI.
LV2_URID mapStateProperty (const LV2_URID_Map& map, const char* pluginUri, const char* name)
{
    const auto uri = std::string (pluginUri) + ":" + name;
    return map.map (map.handle, uri.c_str());
}

bool hasUri (const LV2_Feature& feature, const char* uri) noexcept
{
    return feature.URI != nullptr && std::strcmp (feature.URI, uri) == 0;
}

template <typename Data>
Data findFeatureData (const LV2_Feature* const* features, const char* uri) noexcept
{
    if (features != nullptr)
        for (auto* const* feature = features; *feature != nullptr; ++feature)
            if (hasUri (**feature, uri))
                return static_cast<Data> ((*feature)->data);

    return nullptr;
}

// An integer option of either atom type, 4 or 8 bytes long: one host sends its size_t block
// lengths as 8-byte atom:Int.
std::optional<int64_t> readInteger (const LV2_Options_Option& option, LV2_URID atomInt, LV2_URID atomLong) noexcept
{
    if (option.type != atomInt && option.type != atomLong)
        return {};

    if (option.size == sizeof (int32_t))
    {
        int32_t value;
        std::memcpy (&value, option.value, sizeof (value));
        return value;
    }

    if (option.size == sizeof (int64_t))
    {
        int64_t value;
        std::memcpy (&value, option.value, sizeof (value));
        return value;
    }

    return {};
}

uint32_t chooseMaxBlockLength (const LV2_Options_Option* options, const LV2_URID_Map& map) noexcept
{
    if (options == nullptr)
        return QuillonLv2Adapter::fallbackMaxBlockLength;

    const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto atomInt = map.map (map.handle, LV2_ATOM__Int);
    const auto atomLong = map.map (map.handle, LV2_ATOM__Long);

    for (auto* option = options; option->key != 0 && option->value != nullptr; ++option)
    {
        if (option->key != key)
            continue;

        const auto length = readInteger (*option, atomInt, atomLong);

        if (! length.has_value() || *length <= 0)
            break;

        return static_cast<uint32_t> (std::min<int64_t> (*length, QuillonLv2Adapter::maxPreparedBlockLength));
    }

    return QuillonLv2Adapter::fallbackMaxBlockLength;
}

/** Calls back with each whole event of the sequence, in order; stops at the first event that
    overruns the sequence's size, so a malformed sequence is read only within its bounds. Returns
    where it stopped, counted from the start of the sequence's body: at or beyond the sequence's
    size when every event was whole. */
template <typename Callback>
uint64_t forEachEvent (const LV2_Atom_Sequence& sequence, Callback&& callback) noexcept
{
    const auto* body = reinterpret_cast<const uint8_t*> (&sequence.body);
    const uint64_t size = sequence.atom.size;

    uint64_t position = sizeof (LV2_Atom_Sequence_Body);

    while (position + sizeof (LV2_Atom_Event) <= size)
    {
        const auto& event = *reinterpret_cast<const LV2_Atom_Event*> (body + position);
        const uint64_t eventSize = sizeof (LV2_Atom_Event) + event.body.size;

        if (position + eventSize > size)
            return position;

        callback (event);
        position += (eventSize + 7) & ~uint64_t { 7 };
    }

    return position;
}

void startSequence (LV2_Atom_Sequence& sequence, LV2_URID atomSequence, uint32_t unit) noexcept
{
    sequence.atom.type = atomSequence;
    sequence.body.unit = unit;
    sequence.body.pad = 0;
    lv2_atom_sequence_clear (&sequence);
}

LV2_Atom_Sequence& asSequence (std::vector<uint64_t>& storage) noexcept
{
    return *reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
}
} // namespace

//==============================================================================
QuillonLv2Adapter::QuillonLv2Adapter (const LV2_Descriptor& juceDescriptorToWrap, const LV2_URID_Map& map, uint32_t maxBlockLengthToUse)
    : juceDescriptor (juceDescriptorToWrap),
      maxBlockLength (maxBlockLengthToUse),
      atomSequence (map.map (map.handle, LV2_ATOM__Sequence)),
      atomFrameTime (map.map (map.handle, LV2_ATOM__frameTime)),
      atomInt (map.map (map.handle, LV2_ATOM__Int)),
      atomString (map.map (map.handle, LV2_ATOM__String)),
      stateProgram (mapStateProperty (map, juceDescriptorToWrap.URI, "Program")),
      stateString (mapStateProperty (map, juceDescriptorToWrap.URI, "StateString")),
      silentInput (maxBlockLength, 0.0f),
      ignoredOutput (maxBlockLength, 0.0f),
      pieceInput (sequenceBytes / sizeof (uint64_t), 0),
      juceOutput (sequenceBytes / sizeof (uint64_t), 0)
{
}

QuillonLv2Adapter::~QuillonLv2Adapter()
{
    if (juceInstance != nullptr)
        juceDescriptor.cleanup (juceInstance);
}

const LV2_Descriptor* QuillonLv2Adapter::getDescriptor (uint32_t index) noexcept
{
    const auto* jucePlugin = juce_lv2_descriptor (index);

    if (jucePlugin == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor { jucePlugin->URI, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData };
    return &descriptor;
}

const LV2UI_Descriptor* QuillonLv2Adapter::getUiDescriptor (uint32_t index) noexcept
{
    const auto* juceUi = juce_lv2ui_descriptor (index);

    if (juceUi == nullptr)
        return nullptr;

    // Only instantiation sees the plug-in's instance; the rest takes JUCE's own UI handle.
    static const LV2UI_Descriptor descriptor { juceUi->URI, instantiateUi, juceUi->cleanup, juceUi->port_event, juceUi->extension_data };
    return &descriptor;
}

//==============================================================================
LV2_Handle QuillonLv2Adapter::instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const auto* jucePlugin = juce_lv2_descriptor (0);
    const auto* map = findFeatureData<const LV2_URID_Map*> (features, LV2_URID__map);

    // Without the map no event can be read or written: JUCE refuses such a host too.
    if (jucePlugin == nullptr || map == nullptr || map->map == nullptr)
        return nullptr;

    try
    {
        const auto* options = findFeatureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options);
        std::unique_ptr<QuillonLv2Adapter> adapter (new QuillonLv2Adapter (*jucePlugin, *map, chooseMaxBlockLength (options, *map)));

        if (! adapter->createJuceInstance (sampleRate, bundlePath, features, *map))
            return nullptr;

        return adapter.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

bool QuillonLv2Adapter::createJuceInstance (double sampleRate, const char* bundlePath, const LV2_Feature* const* hostFeatures, const LV2_URID_Map& map)
{
    // JUCE reads its features while it instantiates and keeps none of them.
    const auto maxBlockLengthForJuce = static_cast<int32_t> (maxBlockLength);
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, map.map (map.handle, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map.map (map.handle, LV2_ATOM__Int), &maxBlockLengthForJuce },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature boundedBlockLength { LV2_BUF_SIZE__boundedBlockLength, nullptr };

    std::vector<const LV2_Feature*> features;

    if (hostFeatures != nullptr)
        for (auto* const* feature = hostFeatures; *feature != nullptr; ++feature)
            if (! hasUri (**feature, LV2_OPTIONS__options) && ! hasUri (**feature, LV2_BUF_SIZE__boundedBlockLength))
                features.push_back (*feature);

    features.push_back (&optionsFeature);
    features.push_back (&boundedBlockLength);
    features.push_back (nullptr);

    juceInstance = juceDescriptor.instantiate (&juceDescriptor, sampleRate, bundlePath, features.data());

    if (juceInstance == nullptr)
        return false;

    juceState = static_cast<const LV2_State_Interface*> (juceDescriptor.extension_data (LV2_STATE__interface));
    juceDescriptor.connect_port (juceInstance, eventOutputPort, juceOutput.data());
    return true;
}

void QuillonLv2Adapter::connectPort (LV2_Handle instance, uint32_t port, void* data)
{
    if (auto* adapter = static_cast<QuillonLv2Adapter*> (instance))
        adapter->connect (port, data);
}

void QuillonLv2Adapter::activate (LV2_Handle instance)
{
    if (auto* adapter = static_cast<QuillonLv2Adapter*> (instance))
        adapter->juceDescriptor.activate (adapter->juceInstance);
}

void QuillonLv2Adapter::run (LV2_Handle instance, uint32_t numSamples)
{
    if (auto* adapter = static_cast<QuillonLv2Adapter*> (instance))
        adapter->process (numSamples);
}

void QuillonLv2Adapter::deactivate (LV2_Handle instance)
{
    if (auto* adapter = static_cast<QuillonLv2Adapter*> (instance))
        adapter->juceDescriptor.deactivate (adapter->juceInstance);
}

void QuillonLv2Adapter::cleanup (LV2_Handle instance)
{
    delete static_cast<QuillonLv2Adapter*> (instance);
}

//==============================================================================
const void* QuillonLv2Adapter::extensionData (const char* uri)
{
    static const LV2_State_Interface stateInterface { saveState, restoreState };

    if (uri == nullptr)
        return nullptr;

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &stateInterface;

    // Anything else of JUCE's that took an instance would be handed the adapter's, so only the
    // instance-free turtle recall is passed on.
    if (std::strcmp (uri, juceTurtleRecallUri) == 0)
        if (const auto* jucePlugin = juce_lv2_descriptor (0))
            return jucePlugin->extension_data (uri);

    return nullptr;
}

LV2_State_Status QuillonLv2Adapter::saveState (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags, const LV2_Feature* const* features)
{
    const auto* adapter = static_cast<QuillonLv2Adapter*> (instance);

    if (adapter == nullptr || adapter->juceState == nullptr || store == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    return adapter->juceState->save (adapter->juceInstance, store, handle, flags, features);
}

LV2_State_Status QuillonLv2Adapter::restoreState (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags, const LV2_Feature* const* features)
{
    const auto* adapter = static_cast<QuillonLv2Adapter*> (instance);

    if (adapter == nullptr || adapter->juceState == nullptr || retrieve == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    if (! adapter->canJuceDecodeState (retrieve, handle))
        return LV2_STATE_ERR_UNKNOWN;

    return adapter->juceState->restore (adapter->juceInstance, retrieve, handle, flags, features);
}

bool QuillonLv2Adapter::canJuceDecodeState (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) const noexcept
{
    // In JUCE's order: a program index, if there is one, is all it reads.
    size_t sizeInBytes = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const auto* program = retrieve (handle, stateProgram, &sizeInBytes, &type, &flags);

    if (program != nullptr && type == atomInt && sizeInBytes == sizeof (int32_t))
        return true;

    // A missing or mistyped string JUCE refuses itself, with the status that tells which. A
    // damaged one it would decode as far as it could, after allocating whatever its byte count
    // says: that, and a value it would read past, is refused here before JUCE sees it.
    const auto* text = retrieve (handle, stateString, &sizeInBytes, &type, &flags);

    if (text == nullptr || type != atomString)
        return true;

    return isDecodableStateText (text, sizeInBytes);
}

LV2UI_Handle QuillonLv2Adapter::instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath, LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    const auto* juceUi = juce_lv2ui_descriptor (0);

    if (juceUi == nullptr)
        return nullptr;

    try
    {
        // JUCE's editor reaches the processor through the instance the host hands over, which
        // must therefore be JUCE's own. JUCE refuses a missing one.
        LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, nullptr };
        std::vector<const LV2_Feature*> juceFeatures;

        if (features != nullptr)
        {
            for (auto* const* feature = features; *feature != nullptr; ++feature)
            {
                if (! hasUri (**feature, LV2_INSTANCE_ACCESS_URI))
                {
                    juceFeatures.push_back (*feature);
                    continue;
                }

                if (const auto* adapter = static_cast<const QuillonLv2Adapter*> ((*feature)->data))
                    instanceAccess.data = adapter->juceInstance;

                juceFeatures.push_back (&instanceAccess);
            }
        }

        juceFeatures.push_back (nullptr);
        return juceUi->instantiate (juceUi, pluginUri, bundlePath, write, controller, widget, juceFeatures.data());
    }
    catch (...)
    {
        return nullptr;
    }
}

//==============================================================================
void QuillonLv2Adapter::connect (uint32_t port, void* data) noexcept
{
    // The audio and sequence ports reach JUCE in run(), piece by piece.
    if (port < numAudioPorts)
        hostAudio[port] = static_cast<float*> (data);
    else if (port == eventInputPort)
        hostInput = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port == eventOutputPort)
        hostOutput = static_cast<LV2_Atom_Sequence*> (data);
    else
        juceDescriptor.connect_port (juceInstance, port, data);
}

void QuillonLv2Adapter::process (uint32_t numSamples) noexcept
{
    startHostOutput();

    const auto numPieces = numSamples <= maxBlockLength ? 1u : 1u + (numSamples - 1u) / maxBlockLength;
    const auto isInputWhole = isInputWithinItsSize();
    const auto isInputCut = (numPieces > 1 || ! isInputWhole) && canCutInput();

    for (uint32_t piece = 0; piece < numPieces; ++piece)
    {
        const auto begin = piece * maxBlockLength;
        const auto length = std::min (maxBlockLength, numSamples - begin);
        const auto* input = inputForPiece (begin, begin + length, piece == 0, piece + 1 == numPieces, isInputCut, isInputWhole);

        connectJuceAudio (begin);
        juceDescriptor.connect_port (juceInstance, eventInputPort, const_cast<LV2_Atom_Sequence*> (input));
        clearJuceOutput();
        juceDescriptor.run (juceInstance, length);
        appendJuceOutput (begin);
    }
}

void QuillonLv2Adapter::connectJuceAudio (uint32_t offset) noexcept
{
    for (uint32_t port = 0; port < numAudioPorts; ++port)
    {
        auto* standIn = port < numAudioInputs ? silentInput.data() : ignoredOutput.data();
        juceDescriptor.connect_port (juceInstance, port, hostAudio[port] != nullptr ? hostAudio[port] + offset : standIn);
    }
}

bool QuillonLv2Adapter::canCutInput() const noexcept
{
    // A sequence whose size does not cover its body's header has no unit to read and no event;
    // it goes whole with the first piece, and JUCE too reads no more of it than its atom header.
    return hostInput != nullptr
           && hostInput->atom.type == atomSequence
           && hostInput->atom.size >= sizeof (LV2_Atom_Sequence_Body)
           && (hostInput->body.unit == 0 || hostInput->body.unit == atomFrameTime)
           && hostInput->atom.size <= sequenceBodyCapacity;
}

bool QuillonLv2Adapter::isInputWithinItsSize() const noexcept
{
    // JUCE reads whatever starts before the sequence's end as a whole event: a last event that
    // runs past atom.size would be read past the host's buffer.
    if (hostInput == nullptr || hostInput->atom.type != atomSequence || hostInput->atom.size < sizeof (LV2_Atom_Sequence_Body))
        return true;

    return forEachEvent (*hostInput, [] (const LV2_Atom_Event&) {}) >= hostInput->atom.size;
}

const LV2_Atom_Sequence* QuillonLv2Adapter::inputForPiece (uint32_t begin, uint32_t end, bool isFirst, bool isLast, bool isInputCut, bool isInputWhole) noexcept
{
    auto& piece = asSequence (pieceInput);

    if (! isInputCut)
    {
        // As JUCE reads an uncut run: every event at the start. A sequence JUCE would read past
        // its end, and that could not be cut to its whole events, goes without events.
        if (isFirst && isInputWhole)
            return hostInput;

        startSequence (piece, atomSequence, 0);
        return &piece;
    }

    // Cut: canCutInput() found the host's sequence long enough for its body.
    startSequence (piece, atomSequence, hostInput->body.unit);

    // The host's sequence fits into the piece's (canCutInput()), so every event that belongs fits.
    forEachEvent (*hostInput, [&] (const LV2_Atom_Event& event) {
        const auto frames = event.time.frames;

        if ((frames < begin && ! isFirst) || (frames >= end && ! isLast))
            return;

        if (auto* copy = lv2_atom_sequence_append_event (&piece, sequenceBodyCapacity, &event))
            copy->time.frames = std::clamp<int64_t> (frames - begin, 0, end - begin - 1);
    });

    return &piece;
}

void QuillonLv2Adapter::startHostOutput() noexcept
{
    // The host gives the room it has in atom.size before each run. Rounded down to whole atom
    // words, so that lv2_atom_sequence_append_event's padding can never overrun it.
    hostOutputCapacity = 0;

    if (hostOutput == nullptr || hostOutput->atom.size < sizeof (LV2_Atom_Sequence_Body))
        return;

    hostOutputCapacity = hostOutput->atom.size & ~7u;
    startSequence (*hostOutput, atomSequence, 0);
}

void QuillonLv2Adapter::clearJuceOutput() noexcept
{
    // JUCE writes its sequence from the start of the buffer, within the room atom.size gives.
    auto& output = asSequence (juceOutput);
    output.atom.size = sequenceBodyCapacity;
    output.atom.type = 0;
}

void QuillonLv2Adapter::appendJuceOutput (uint32_t offset) noexcept
{
    const auto& written = asSequence (juceOutput);

    if (hostOutputCapacity == 0 || written.atom.type != atomSequence)
        return;

    forEachEvent (written, [&] (const LV2_Atom_Event& event) {
        if (auto* copy = lv2_atom_sequence_append_event (hostOutput, hostOutputCapacity, &event))
            copy->time.frames += offset;
    });
}

//==============================================================================
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return QuillonLv2Adapter::getDescriptor (index);
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return QuillonLv2Adapter::getUiDescriptor (index);
}
