#pragma once

#include <cstddef>

/** Writable bytes that end where a page nobody may read begins, so that reading even one byte past
    them crashes the test instead of passing unnoticed. Plain C++, for tests that link no JUCE. */
class GuardedBytes
{
public:
    /** sizeInBytes bytes, their contents undefined. */
    explicit GuardedBytes (std::size_t sizeInBytes);

    /** A copy of the given bytes. */
    GuardedBytes (const void* bytesToCopy, std::size_t sizeInBytes);

    ~GuardedBytes();

    GuardedBytes (const GuardedBytes&) = delete;
    GuardedBytes& operator= (const GuardedBytes&) = delete;

    /** Null when the pages could not be had. */
    void* get() const noexcept { return bytes; }

private:
    std::size_t mappedBytes = 0;
    void* mapping = nullptr;
    unsigned char* bytes = nullptr;
};
