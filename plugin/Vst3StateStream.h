#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <atomic>
#include <vector>

// The interfaces have no virtual destructor by design: an object deletes itself in release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** A read-only stream over bytes it owns, for handing JUCE's wrapper a state that was checked:
    every read gives as many bytes as asked for, up to the end, and succeeds; seek and tell work
    within the bytes; write fails. Starts with a count of one, which the creator owns. */
class Vst3StateStream final : public Steinberg::IBStream
{
public:
    explicit Vst3StateStream (std::vector<char> bytes) noexcept;
    virtual ~Vst3StateStream() = default;

    Vst3StateStream (const Vst3StateStream&) = delete;
    Vst3StateStream& operator= (const Vst3StateStream&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

private:
    const std::vector<char> data;
    Steinberg::int64 position = 0;
    std::atomic<Steinberg::uint32> refCount { 1 };
};
#pragma GCC diagnostic pop
