/*
 * Maps the requested size rounded up to whole pages plus one extra page, and makes that last page
 * inaccessible. The usable bytes are then placed so that they end exactly where it begins.
 */
#include "tests/support/GuardedBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

GuardedBytes::GuardedBytes (std::size_t sizeInBytes)
{
    const auto pageBytes = static_cast<std::size_t> (::sysconf (_SC_PAGESIZE));
    // For 5000 bytes with 4096-byte pages: 8192 readable, 12288 mapped, and bytes starting at
    // offset 3192, so byte 4999 sits at 8191.
    const auto readableBytes = (sizeInBytes + pageBytes - 1) / pageBytes * pageBytes;
    auto* pages = ::mmap (nullptr, readableBytes + pageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (pages == MAP_FAILED)
        return;

    mapping = pages;
    mappedBytes = readableBytes + pageBytes;
    auto* guardPage = static_cast<unsigned char*> (mapping) + readableBytes;

    // If protecting fails, get() stays null, though the destructor still unmaps the pages.
    if (::mprotect (guardPage, pageBytes, PROT_NONE) == 0)
        bytes = guardPage - sizeInBytes;
}

GuardedBytes::GuardedBytes (const void* bytesToCopy, std::size_t sizeInBytes)
    : GuardedBytes (sizeInBytes)
{
    if (bytes != nullptr && sizeInBytes > 0)
        std::memcpy (bytes, bytesToCopy, sizeInBytes);
}

GuardedBytes::~GuardedBytes()
{
    if (mapping != nullptr)
        ::munmap (mapping, mappedBytes);
}
