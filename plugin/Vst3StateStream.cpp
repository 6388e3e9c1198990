/*
 * Serves a read-only IBStream over an owned copy of the state bytes, with its own reference count.
 * position is the one state that read, seek and tell share; it stays within 0 to data.size(). read
 * clamps to the bytes left and succeeds even at the end, with numBytesRead telling how many bytes
 * came, and write always fails.
 */
#include "plugin/Vst3StateStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

Vst3StateStream::Vst3StateStream (std::vector<char> bytes) noexcept
    : data (std::move (bytes))
{
}

tresult PLUGIN_API Vst3StateStream::queryInterface (const TUID queriedIid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IBStream::iid))
    {
        addRef();
        *obj = static_cast<IBStream*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API Vst3StateStream::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API Vst3StateStream::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

//==============================================================================
tresult PLUGIN_API Vst3StateStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;

    // A null buffer is accepted only for a read of zero bytes.
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;

    // Example: size 10, position 8, numBytes 5 gives min(5, 2) = 2; at the end it gives 0 and
    // nothing is copied. The int64 difference fits back into int32 because numBytes does.
    const auto count = static_cast<int32> (std::min<int64> (numBytes, static_cast<int64> (data.size()) - position));

    if (count > 0)
    {
        std::memcpy (buffer, data.data() + position, static_cast<size_t> (count));
        position += count;
    }

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return kResultOk;
}

tresult PLUGIN_API Vst3StateStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;

    return kResultFalse;
}

tresult PLUGIN_API Vst3StateStream::seek (int64 pos, int32 mode, int64* result)
{
    const auto size = static_cast<int64> (data.size());
    int64 base = 0;

    switch (mode)
    {
        case kIBSeekSet: base = 0; break;
        case kIBSeekCur: base = position; break;
        case kIBSeekEnd: base = size; break;
        // An unknown mode leaves position unchanged.
        default: return kInvalidArgument;
    }

    // Compared without adding, so that no offset can overflow.
    if (pos < -base || pos > size - base)
        return kResultFalse;

    // The check above keeps this within 0 to size. Example: size 10, position 4, kIBSeekCur: pos
    // -5 is refused (-5 < -4), and pos 6 lands on 10, the end.
    position = base + pos;

    if (result != nullptr)
        *result = position;

    return kResultOk;
}

tresult PLUGIN_API Vst3StateStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = position;
    return kResultOk;
}
