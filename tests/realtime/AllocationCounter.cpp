/*
 * Replaces malloc, calloc and realloc for the whole executable, forwarding each to glibc's
 * internal entry points. Calls are counted only on threads that have a Scope open. A Scope records
 * its thread's running total when it opens, and count returns the growth since then.
 */
#include "tests/realtime/AllocationCounter.h"

#include <cstddef>

namespace
{
// Plain zero-initialised thread-locals: reading them never allocates.
thread_local int openScopes = 0;
thread_local long allocations = 0;

inline void noteAllocation() noexcept
{
    // The total is never reset, so nested scopes each see their own difference from the point they
    // opened.
    if (openScopes > 0)
        ++allocations;
}
} // namespace

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
    // The replacements call these instead of malloc itself, which would recurse into the
    // replacement forever.
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* block, std::size_t size);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }
}

namespace AllocationCounter
{
Scope::Scope() noexcept
    : startCount (allocations)
{
    ++openScopes;
}

Scope::~Scope()
{
    --openScopes;
}

long Scope::count() const noexcept
{
    return allocations - startCount;
}
} // namespace AllocationCounter
